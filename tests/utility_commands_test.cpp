// The runtime and window utility commands, called by number with real
// argument records: console programs run from the console probe fixture
// (one of them leaves a program of its own behind, still holding the
// pipes), the wait cursor, and a form loaded from a real template that is
// activated, given a tray icon and shaped by a picture made by ImageMagick.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "builder_names.h"
#include "child_process.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "form_properties.h"
#include "helper_table.h"
#include "icon_files.h"
#include "picture_fixtures.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "unit_pixels.h"
#include "unit_common.h"
#include "unit_properties.h"
#include "win_form_unit.h"
#include "window_objects.h"

using namespace kotest::slots;

namespace {
enum : int { kSetWaitCursor = 413, kRestroeCursor = 414, kSetShapePic = 430, kActivateWnd = 432,
             kSetTrayIcon = 450, kRunConsoleApp = 678 };

// ---- console programs ----
std::string Probe(const std::string& arguments) {
  return "\"" + kotest::FolderOfSelf() + "\\console_probe.exe\" " + arguments;
}

// The program's variables for RunConsoleApp; the texts start as old heap
// texts, which the command must replace.
struct ConsoleRun {
  char* output = AllocText("old output");
  char* errors = AllocText("old errors");
  int32_t exitCode = 77;
  bool ran = false;
  ~ConsoleRun() {
    HelperFree(output);
    HelperFree(errors);
  }
  std::string Output() const { return output ? output : ""; }
  std::string Errors() const { return errors ? errors : ""; }
};

void RunConsole(ConsoleRun& run, const std::string& commandLine) {
  ValueSlot result = Call(kRunConsoleApp, {Text(commandLine.c_str()), Of(TYPE_TEXT, &run.output),
                                           Of(TYPE_TEXT, &run.errors), Of(TYPE_INT, &run.exitCode)});
  run.ran = AsInt(result) == 1;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- the form fixture ----
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwnRecord = WindowRecordId(2);
constexpr uint32_t kButton = UnitId(3);
constexpr uint32_t kMissing = UnitId(99);
constexpr COLORREF kFormColour = RGB(0, 160, 0);

kobuild::Image FormImage() {
  ImageBuilder b;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  b.code().ret();
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own;
  own.name = "主窗口";
  own.left = 60;
  own.top = 50;
  own.width = 120;
  own.height = 80;
  own.flags = kUnitVisible;
  kobuild::FormProperties form;
  form.caption = "工具命令";
  form.borderStyle = 0;
  form.backColour = kFormColour;
  form.startState = 0;
  own.propertyData = kobuild::FormPropertyBytes(form);
  w.records.addUnit(kOwnRecord, own);
  UnitRecordSpec button;
  button.typeCode = CORE_BUTTON;
  button.name = "按钮";
  button.left = 5;
  button.top = 50;
  button.width = 50;
  button.height = 24;
  button.flags = kUnitVisible;
  kobuild::ButtonProperties caption;
  button.propertyData = kobuild::ButtonPropertyBytes(caption);
  w.records.addUnit(kButton, button);
  b.setTemplates(t.bytes());
  return b.build();
}

// Loads the image and creates the form with its button; the form object.
CWinFormUnit* LoadForm() {
  theApp.LoadImage(Place(FormImage()), 0, nullptr);
  WindowRecord* window = nullptr;
  EXPECT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  EXPECT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  kotest::PumpPaints();
  return FormFromObject(theApp.FindLiveUnit(kWindow, 0, false));
}

ValueSlot Ref(uint32_t window, uint32_t unit, TypeCode type) { return UnitRef(window, unit, type); }
ValueSlot Form() { return Ref(kWindow, 0, CORE_WINDOW); }
ValueSlot Button(uint32_t id = kButton) { return Ref(kWindow, id, CORE_BUTTON); }

ValueSlot ByteSet(uint8_t* heapSet) { return Of(TYPE_BYTES, heapSet); }
uint8_t* HeapBytes(const std::vector<uint8_t>& bytes) {
  return AllocByteSet(bytes.data(), static_cast<int>(bytes.size()));
}

bool InRegion(HWND window, int x, int y) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  bool inside = GetWindowRgn(window, region) != ERROR && PtInRegion(region, x, y);
  DeleteObject(region);
  return inside;
}

// A plain visible top-level window of this thread, to take the activation.
HWND OtherTopLevel() {
  return CreateWindowExA(0, "STATIC", "另一个", WS_POPUP | WS_VISIBLE | WS_CAPTION, 300, 300, 100, 60, nullptr,
                         nullptr, nullptr, nullptr);
}

void ExpectMissingUnitBox(const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}
}  // namespace

// ---- console programs ----

TEST(RunConsoleApp, CapturesOutputErrorsAndExitCode) {
  struct Case {
    const char* arguments;
    std::string output, errors;
    int32_t exitCode;
  } cases[] = {
      {"write hello oops 3", "hello", "oops", 3},
      {"write 输出 \"\" 0", "输出", "", 0},
      {"write \"\" \"\" -2", "", "", -2},
      // More than a pipe holds: the program blocks until the pipe is drained.
      {"fill 70000", std::string(70000, 'x'), "", 0},
  };
  for (const Case& c : cases) {
    ConsoleRun run;
    RunConsole(run, Probe(c.arguments));
    EXPECT_TRUE(run.ran) << c.arguments;
    EXPECT_EQ(run.Output(), c.output) << c.arguments;
    EXPECT_EQ(run.Errors(), c.errors) << c.arguments;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
  }
}

TEST(RunConsoleApp, AProgramThatCannotStartEmptiesTheVariables) {
  for (const char* line : {"", "no_such_program_here.exe"}) {
    ConsoleRun run;
    RunConsole(run, line);
    EXPECT_FALSE(run.ran) << line;
    EXPECT_EQ(run.output, nullptr) << line;
    EXPECT_EQ(run.errors, nullptr) << line;
    EXPECT_EQ(run.exitCode, -1) << line;
  }
  EXPECT_EQ(AsInt(Call(kRunConsoleApp, {Omitted()})), 0);
  // Without variables the program still runs.
  EXPECT_EQ(AsInt(Call(kRunConsoleApp, {Text(Probe("write a b 1").c_str())})), 1);
}

// The probe starts a program that keeps the pipes' write ends for 4 s and
// then writes once more: the command answers when the probe ends, and once
// it has closed its read ends that late write fails, so no read end went
// to either program.
TEST(RunConsoleApp, AProgramLeftBehindNeitherHoldsTheCallerNorThePipes) {
  kotest::TempDir dir;
  std::string report = dir.Path("late.txt");
  ConsoleRun run;
  auto start = std::chrono::steady_clock::now();
  RunConsole(run, Probe("leave \"" + report + "\""));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(run.Output(), "left");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_LT(ms, 3000) << "waited for the program left behind";
  std::string late;
  for (int waited = 0; waited < 15000 && late.empty(); waited += 100) {
    Sleep(100);
    late = ReadWhole(report);
  }
  EXPECT_EQ(late, "late write failed");
}

// ---- the wait cursor ----

TEST(WaitCursor, NestedCallsRestoredOnceGiveTheFirstCursorBack) {
  HCURSOR before = LoadCursorA(nullptr, IDC_CROSS);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(before);
  Call(kSetWaitCursor, {});
  EXPECT_EQ(GetCursor(), wait);
  Call(kSetWaitCursor, {});
  EXPECT_EQ(GetCursor(), wait);
  Call(kRestroeCursor, {});
  EXPECT_EQ(GetCursor(), before);
  // Nothing saved any more: a second restore leaves the cursor alone.
  HCURSOR other = LoadCursorA(nullptr, IDC_IBEAM);
  SetCursor(other);
  Call(kRestroeCursor, {});
  EXPECT_EQ(GetCursor(), other);
  // The next wait cursor saves afresh.
  Call(kSetWaitCursor, {});
  Call(kRestroeCursor, {});
  EXPECT_EQ(GetCursor(), other);
}

// ---- the form commands ----

SCENARIO(FormUtilities, ActivateAWindowAndAUnit) {
  CWinFormUnit* form = LoadForm();
  ASSERT_NE(form, nullptr);
  HWND other = OtherTopLevel();
  SetActiveWindow(other);
  ASSERT_EQ(GetActiveWindow(), other);
  Call(kActivateWnd, {Form()});
  EXPECT_EQ(GetActiveWindow(), form->m_hWnd);

  SetActiveWindow(other);
  HWND button = HandleOfWindowObject(theApp.FindLiveUnit(kWindow, kButton, false));
  ASSERT_TRUE(button);
  Call(kActivateWnd, {Button()});
  EXPECT_EQ(GetActiveWindow(), other) << "a child window is never the active window";
  DestroyWindow(other);
}

SCENARIO(FormUtilities, TrayIconFromAFileOrItsBytes) {
  CWinFormUnit* form = LoadForm();
  ASSERT_NE(form, nullptr);
  kotest::TempDir dir;
  std::string icons = dir.Path("two.ico");
  std::vector<uint8_t> twoSizes = kotest::MakeIcon({32, 16});
  std::ofstream(icons, std::ios::binary).write(reinterpret_cast<const char*>(twoSizes.data()),
                                                static_cast<std::streamsize>(twoSizes.size()));
  Call(kSetTrayIcon, {Form(), Text(icons.c_str()), Text("提示")});
  EXPECT_EQ(kotest::IconWidth(form->m_trayIcon), 16) << "the 16-pixel image is the first choice";

  // The bytes of an icon with only a 32-pixel image, through a unit of the form.
  uint8_t* only32 = HeapBytes(kotest::MakeIcon({32}));
  Call(kSetTrayIcon, {Button(), ByteSet(only32)});
  EXPECT_EQ(kotest::IconWidth(form->m_trayIcon), 32);
  HelperFree(only32);

  // No icon, a file that is missing or no icon: the tray icon goes.
  std::string notAnIcon = kotest::PictureFixture("base.png");
  for (ValueSlot icon : {Omitted(), Text("Z:\\no\\such.ico"), Text(notAnIcon.c_str())}) {
    Call(kSetTrayIcon, {Form(), Text(icons.c_str())});
    ASSERT_NE(form->m_trayIcon, nullptr);
    Call(kSetTrayIcon, {Form(), icon});
    EXPECT_EQ(form->m_trayIcon, nullptr);
  }
}

SCENARIO(FormUtilities, ShapeFromAPictureLeavesTheTransparentPixelsOut) {
  CWinFormUnit* form = LoadForm();
  ASSERT_NE(form, nullptr);
  HWND w = form->m_hWnd;
  std::string shape = kotest::PictureFixture("shape.bmp");  // red L on white, 120 x 80
  EXPECT_EQ(AsInt(Call(kSetShapePic, {Form(), Text(shape.c_str())})), 1);
  const POINT in[] = {{0, 0}, {59, 0}, {30, 79}, {60, 40}, {119, 79}};
  const POINT out[] = {{60, 0}, {119, 0}, {119, 39}, {80, 20}};
  for (POINT p : in) EXPECT_TRUE(InRegion(w, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : out) EXPECT_FALSE(InRegion(w, p.x, p.y)) << p.x << "," << p.y;

  // On the screen the form shows only inside the L.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  kotest::PumpPaints();
  Sleep(300);
  kotest::PumpPaints();
  EXPECT_TRUE(kotest::SaveScreenshot(w, "set_shape_pic.bmp"));
  RECT r;
  GetWindowRect(w, &r);
  HDC screen = GetDC(nullptr);
  for (POINT p : in) EXPECT_EQ(GetPixel(screen, r.left + p.x, r.top + p.y), kFormColour) << p.x << "," << p.y;
  for (POINT p : out) EXPECT_NE(GetPixel(screen, r.left + p.x, r.top + p.y), kFormColour) << p.x << "," << p.y;
  ReleaseDC(nullptr, screen);

  // Red as the transparent colour, from the picture's bytes: the white quarter is all that is left.
  uint8_t* bytes = HeapBytes(kotest::FixtureBytes("shape.bmp"));
  EXPECT_EQ(AsInt(Call(kSetShapePic, {Form(), ByteSet(bytes), Int(RGB(255, 0, 0))})), 1);
  HelperFree(bytes);
  for (POINT p : out) EXPECT_TRUE(InRegion(w, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : in) EXPECT_FALSE(InRegion(w, p.x, p.y)) << p.x << "," << p.y;

  // No picture, a missing file or bytes that are no picture answer false and keep the shape.
  uint8_t* junk = AllocByteSet("junk", 4);
  for (ValueSlot picture : {Omitted(), Text(""), Text("Z:\\no\\such.bmp"), ByteSet(nullptr), ByteSet(junk)})
    EXPECT_EQ(AsInt(Call(kSetShapePic, {Form(), picture})), 0);
  HelperFree(junk);
  EXPECT_TRUE(InRegion(w, 80, 20));
}

FATAL_SCENARIO(FormUtilities, ActivatingAMissingUnitEndsTheProgram, true, ExpectMissingUnitBox) {
  LoadForm();
  Call(kActivateWnd, {Button(kMissing)});
}

FATAL_SCENARIO(FormUtilities, ShapingAMissingWindowEndsTheProgram, true, ExpectMissingUnitBox) {
  LoadForm();
  Call(kSetShapePic, {Ref(WindowId(50), 0, CORE_WINDOW), Text(kotest::PictureFixture("shape.bmp").c_str())});
}
