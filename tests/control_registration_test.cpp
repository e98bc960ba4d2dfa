// Controls and type libraries registered for the run, against the Wine
// registry: the binder registers kotestctl.dll (which adds and removes its
// own CLSID key) when the control wrapper finds it unknown, a type library
// written here with CreateTypeLib2 is registered, and the child process's
// shut-down removes both; what the program did not register stays.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "builder_names.h"
#include "child_process.h"
#include "class_registry.h"
#include "runtime_app.h"
#include "scenario.h"
#include "split_token.h"
#include "temp_dir.h"

namespace {
const char kControlGuid[] = "4b4f544553544354524c303030303031";  // kotestctl.dll's CLSID
const char kControlKey[] = "CLSID\\{4b4f5445-5354-4354-524c-303030303031}";
constexpr int kDebugRun = 2;  // the header's program type of a run from the editor
const char kServerKey[] = "CLSID\\{4b4f5445-5354-4354-524c-303030303031}\\InprocServer32";

// What Wine's own registry tool sees.
bool RegToolFinds(const std::string& path) {
  kotest::ChildResult r = kotest::RunChild("reg.exe query \"HKCR\\" + path + "\"");
  return r.started && r.exitCode == 0;
}

// A program whose second library is the test control, started through the
// control wrapper; its code calls the library's first command.
Image ControlProgram(int programType) {
  ImageBuilder b;
  b.programType = programType;
  b.setHelperSection(56);
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.addLibrary(std::string("@kotestctl.dll\r") + kControlGuid + "\r1\r0\r测试控件");
  b.code().callLibraryCommand(1, 0, {});
  b.code().ret();
  return b.build();
}

// The program's error handler: reports what the registry holds while the
// program still runs, then lets it end without the message box.
int __stdcall ReportRegistry(int, const char* text) {
  std::printf("registered: %d %d\n[%s]\n", kotest::ClassKeyExists(kServerKey), RegToolFinds(kServerKey), text);
  std::fflush(stdout);
  return 1;
}

void RunControlProgram(int programType) {
  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&ReportRegistry);
  ko_Init(Place(ControlProgram(programType)));
}

// A program image loaded without running, so that the runtime knows its
// directories.
void LoadAnImage() {
  ImageBuilder b;
  b.setHelperSection(56);
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}
}  // namespace

TEST(ControlRegistration, SplitTokenSplitsInPlace) {
  char text[] = "{guid}#1.2##";
  char* rest = nullptr;
  EXPECT_STREQ(SplitToken(text, '#', &rest), "{guid}");
  EXPECT_STREQ(SplitToken(nullptr, '#', &rest), "1.2");
  EXPECT_STREQ(SplitToken(nullptr, '#', &rest), "");
  EXPECT_STREQ(SplitToken(nullptr, '#', &rest), "") << "at the end the token is empty, never null";
  EXPECT_EQ(rest, text + sizeof text - 1);
  EXPECT_STREQ(SplitToken(nullptr, '#', &rest), "");
}

// The wrapper finds the control unknown, the binder registers it and asks
// once more (now the wrapper knows it, but this control has no class object
// to make one from); the fatal error that follows shuts the program down,
// which removes the registration.
FATAL_SCENARIO(ControlRegistration, TheBinderRegistersAControlForTheRun, false, [](const kotest::FatalRun& run) {
  kotest::RegistryLeftovers leftovers{kControlKey};
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.result.output.find("registered: 1 1"), std::string::npos) << run.result.output;
  EXPECT_NE(run.result.output.find("组件“{4b4f5445-5354-4354-524c-303030303031}”无法创建"),
            std::string::npos)
      << run.result.output;
  EXPECT_FALSE(kotest::ClassKeyExists(kControlKey)) << "shut-down unregistered the control";
  EXPECT_FALSE(RegToolFinds(kControlKey));
}) {
  ASSERT_FALSE(kotest::ClassKeyExists(kControlKey));
  RunControlProgram(0);
}

// A debug run registers nothing, so the wrapper's first answer stands.
FATAL_SCENARIO(ControlRegistration, ADebugRunRegistersNothing, false, [](const kotest::FatalRun& run) {
  kotest::RegistryLeftovers leftovers{kControlKey};
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.result.output.find("registered: 0 0"), std::string::npos) << run.result.output;
  EXPECT_NE(run.result.output.find("未在Windows系统中注册"), std::string::npos) << run.result.output;
  EXPECT_FALSE(kotest::ClassKeyExists(kControlKey));
}) {
  RunControlProgram(kDebugRun);
}

// Nothing is recorded (so shut-down removes nothing) for a control already
// known to Windows, whose own routine is then not called either, for a
// control whose registration fails, or without a file that loads.
SCENARIO(ControlRegistration, OnlyRegistrationsTheProgramMadeAreRecorded) {
  LoadAnImage();
  kotest::RegistryLeftovers leftovers{kControlKey};
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kControlKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(theApp.RegisterControl(kControlGuid, "kotestctl.dll", 1), 0);
  EXPECT_FALSE(kotest::ClassKeyExists(kServerKey)) << "the control's own registration did not run";
  kotest::RemoveClassKeyTree(kControlKey);

  EXPECT_EQ(theApp.RegisterControl(kControlGuid, "kotestctl_fails.dll", 1), 0);
  EXPECT_EQ(theApp.RegisterControl(kControlGuid, "kotest_absent.ocx", 1), 0);
  EXPECT_EQ(theApp.RegisterControl(kControlGuid, "", 1), 0);
  EXPECT_TRUE(theApp.m_regControlGuids.empty());
  EXPECT_TRUE(theApp.m_regControlFiles.empty());

  // Known before the program ran: shut-down leaves it.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kControlKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(theApp.RegisterControl(kControlGuid, "kotestctl.dll", 1), 0);
  theApp.Shutdown(0);
  EXPECT_TRUE(kotest::ClassKeyExists(kControlKey));
}

namespace {
struct TypeLibraryCase {
  const char* env;      // the variable that hands the child its text and file
  WORD major, minor;
  LCID locale;
  const char* suffix;   // version and locale parts of the registration text
  const char* localeKey;
};
const TypeLibraryCase kTypeLibraries[] = {
    {"KOTEST_TLB_LOCALE", 1, 2, 2052, "#1.2#2052", "804"},
    {"KOTEST_TLB_NO_LOCALE", 3, 10, 0, "#3.10", "0"},  // no third part: locale 0
};

std::string GuidText(const GUID& guid) {
  wchar_t wide[40];
  StringFromGUID2(guid, wide, 40);
  char text[40];
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

// Writes an empty type library with a new GUID; answers its braced GUID text.
std::string WriteTypeLibrary(const std::string& path, const TypeLibraryCase& c) {
  wchar_t widePath[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
  GUID guid;
  EXPECT_EQ(CoCreateGuid(&guid), S_OK);
  ICreateTypeLib2* library = nullptr;
  EXPECT_EQ(CreateTypeLib2(SYS_WIN32, widePath, &library), S_OK);
  if (!library) return "";
  library->SetGuid(guid);
  library->SetVersion(c.major, c.minor);
  library->SetLcid(c.locale);
  wchar_t name[] = L"KovertTest";
  library->SetName(name);
  EXPECT_EQ(library->SaveAllChanges(), S_OK);
  library->Release();
  return GuidText(guid);
}

std::string VersionKey(const std::string& guid, const TypeLibraryCase& c) {
  char version[32];
  std::snprintf(version, sizeof version, "%x.%x", c.major, c.minor);
  return "TypeLib\\" + guid + "\\" + version + "\\" + c.localeKey + "\\win32";
}
}  // namespace

// Registered for the run (once: a second registration finds the GUID known),
// seen through the registry, and gone after the child's shut-down.
TEST(ControlRegistration, TypeLibrariesAreRegisteredForTheRun) {
  kotest::TempDir folder;
  std::string guids[2];
  for (int i = 0; i < 2; ++i) {
    const TypeLibraryCase& c = kTypeLibraries[i];
    const std::string file = folder.Path("kotest" + std::to_string(i) + ".tlb");
    guids[i] = WriteTypeLibrary(file, c);
    ASSERT_FALSE(guids[i].empty());
    SetEnvironmentVariableA(c.env, (guids[i] + c.suffix + "|" + file).c_str());
  }
  kotest::RegistryLeftovers first{"TypeLib\\" + guids[0]}, second{"TypeLib\\" + guids[1]};
  kotest::ExpectScenarioPasses("TypeLibrariesRegisteredInTheChild");
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(kotest::ClassKeyExists("TypeLib\\" + guids[i])) << guids[i];
    EXPECT_FALSE(RegToolFinds("TypeLib\\" + guids[i])) << guids[i];
    SetEnvironmentVariableA(kTypeLibraries[i].env, nullptr);
  }
}

TEST(Scenario, TypeLibrariesRegisteredInTheChild) {
  LoadAnImage();
  for (const TypeLibraryCase& c : kTypeLibraries) {
    const std::string handed = kotest::EnvText(c.env);
    const size_t bar = handed.find('|');
    ASSERT_NE(bar, std::string::npos) << c.env;
    const std::string text = handed.substr(0, bar), file = handed.substr(bar + 1);
    EXPECT_EQ(theApp.RegisterControl(text.c_str(), file.c_str(), 1), 1) << text;
    EXPECT_EQ(theApp.RegisterControl(text.c_str(), file.c_str(), 1), 0) << text;
    const std::string key = VersionKey(text.substr(0, text.find('#')), c);
    EXPECT_TRUE(kotest::ClassKeyExists(key)) << key;
    EXPECT_TRUE(RegToolFinds(key)) << key;
  }
  EXPECT_EQ(theApp.m_regControlGuids.size(), 2u);
  // The process's end shuts the runtime down.
}
