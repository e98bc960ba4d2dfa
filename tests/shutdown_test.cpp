// The end of a program, by every path: the image's clean-up routine and the
// support library's unload notice (both write to a log) run once each, in
// that order, and the process ends with the program's exit code. A fatal
// error runs no clean-up routine.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "builder_names.h"
#include "helper_table.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"
#include "form_properties.h"

namespace {
constexpr char kTestLibSpec[] = "kotestlib.dll\r4b4f544553544c494230303030303031\r2\r3\r测试支持库";

// One log per test run; the scenarios' children inherit its name.
const std::string& LogPath() {
  static const std::string path = [] {
    char existing[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KOTESTLIB_LOG", existing, sizeof existing);
    if (n && n < sizeof existing) return std::string(existing);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string p = std::string(temp) + "kovert-shutdown-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(p.c_str());  // process ids come back
    SetEnvironmentVariableA("KOTESTLIB_LOG", p.c_str());
    return p;
  }();
  return path;
}
const bool g_logNamed = !LogPath().empty();

// What the children wrote; the log is removed for the next test.
std::string TakeLog() {
  std::ifstream in(LogPath());
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileA(LogPath().c_str());
  return text.str();
}

// Loads and runs a program that sets its clean-up routine (it logs
// "cleanup") and binds the test library (which logs its unload notice).
void RunProgram() {
  ImageBuilder b;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.addLibrary(kTestLibSpec);
  b.setHelperSection(56);
  int log = b.addDllCommand("kotestlib.dll", "LogStep");
  uint32_t text = b.addConstText("cleanup");
  X86Emitter& code = b.code();
  Label cleanup = code.bindNew();
  code.pushAddress(RelocBase::constant, text);
  code.callDllCommand(log);
  code.ret();
  Label entry = code.bindNew();
  code.pushLabel(cleanup);
  code.callService(3);  // SetImageCleanup
  code.addEsp(4);
  code.callLibraryCommand(1, 0, {Slot::Int(5)});  // binds the test library
  code.ret();
  b.setEntry(entry);
  ko_Init(Place(b.build()));
}

void ExpectOrderlyEnd(const kotest::FatalRun& run, DWORD exitCode) {
  EXPECT_EQ(run.result.exitCode, exitCode) << run.result.output;
  EXPECT_EQ(TakeLog(), "cleanup\nunload\n");
}
}  // namespace

FATAL_SCENARIO(Shutdown, ByTheExitEntry, false, [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 7); }) {
  RunProgram();
  HelperExitProgram(7);
}

FATAL_SCENARIO(Shutdown, ByTheEndProgramRequest, false, [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 8); }) {
  RunProgram();
  ko_NotifySys(REQ_END_PROGRAM, 8, 0);
}

FATAL_SCENARIO(Shutdown, FromAnotherThread, false, [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 9); }) {
  RunProgram();
  std::thread other([] { HelperExitProgram(9); });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);  // the hand-over arrives here
  other.join();
}

FATAL_SCENARIO(Shutdown, WhenTheEntryCodeReturns, false, [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 0); }) {
  RunProgram();  // the process then ends normally, and the runtime with it
}

FATAL_SCENARIO(Shutdown, ByExitDllOfTheFirstInstance, false,
               [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 0); }) {
  RunProgram();
  ko_Exit_DLL(1, nullptr);
  EXPECT_EQ(theApp.m_shuttingDown, 1);
  EXPECT_TRUE(theApp.m_images.empty());
  EXPECT_TRUE(theApp.m_libInfos.empty());
  theApp.Shutdown(0);  // a second run changes nothing but the event lock
}

FATAL_SCENARIO(Shutdown, ByTheFrameworksExit, false, [](const kotest::FatalRun& run) { ExpectOrderlyEnd(run, 0); }) {
  RunProgram();
  theApp.ExitInstance();
}

FATAL_SCENARIO(Shutdown, AFatalErrorRunsNoCleanupRoutine, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(TakeLog(), "unload\n");
}) {
  RunProgram();
  HelperRaiseError(1, 0, 0);
}

// Through the real library: a program that leaves its window open and whose
// entry code simply returns. The runtime then ends inside the library's
// detach, under the loader lock, and must neither hang nor fault there.
TEST(Shutdown, ThroughTheLibraryWhenTheEntryCodeReturnsWithAWindowOpen) {
  ImageBuilder b;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  X86Emitter& code = b.code();
  Label entry = code.bindNew();
  b.reloc1().ids.push_back(code.pushImm(WindowId(1)));
  code.callHelper(11);  // HelperLoadStartWindow
  code.addEsp(4);
  code.ret();
  b.setEntry(entry);
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(1));
  UnitRecordSpec own;
  own.name = "窗口";
  own.width = 200;
  own.height = 100;
  own.flags = kUnitVisible;
  kobuild::FormProperties form;
  form.caption = "未关闭";
  own.propertyData = kobuild::FormPropertyBytes(form);
  w.records.addUnit(WindowRecordId(2), own);
  b.setTemplates(t.bytes());

  kotest::TempDir dir;
  std::string image = dir.Path("open.img");
  kobuild::WriteImageFile(image, b.build().bytes);
  std::string bin = kotest::FolderOfSelf();
  kotest::ChildResult r = kotest::RunChild("\"" + bin + "\\korun.exe\" \"" + image + "\"", 30000);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
