// The program and environment commands, called by number with real argument
// records: command lines split inside real child processes (the probe
// fixture splits its own through kovert.dll), programs started with Run, the
// environment they inherit, windows loaded from a real template, and the
// withdrawn commands' fatal errors.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "command_line_split.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "form_windows.h"
#include "helper_table.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_properties.h"

using namespace kotest::slots;

namespace {
// Numbers by which Call picks a command. kRef and kGetSubAdr are the withdrawn ones, whose calls
// end the program with a message.
enum : int { kRef = 54, kGetCmdLine = 64, kGetRunPath = 65, kGetRunFileName = 66, kGetEnv = 67, kPutEnv = 68,
             kRun = 176, kLoadWin = 200, kGetSubAdr = 207, kGetHWnd = 215 };

std::string ProbePath() { return kotest::FolderOfSelf() + "\\process_probe.exe"; }

// The defaults mark what the probe did not report: written stays false when there is no report
// file, and -2 is no SW_ show state, so a missing show line cannot match an expected one.
struct ProbeReport {
  bool written = false;
  int show = -2;
  std::string value;
  std::vector<std::string> args;
};

// Takes lines by their prefix and skips others. The file is read in binary, so bytes arrive
// unchanged. For an argument line the five characters of the prefix and the closing bracket are
// cut: "arg [b c]" has 9 characters, so 3 are kept from position 5, giving "b c", and "arg []"
// gives an empty argument.
ProbeReport ReadReport(const std::string& path) {
  ProbeReport r;
  std::ifstream in(path, std::ios::binary);
  if (!in) return r;
  r.written = true;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("show ", 0) == 0) r.show = std::stoi(line.substr(5));
    if (line.rfind("value ", 0) == 0) r.value = line.substr(6);
    if (line.rfind("arg [", 0) == 0) r.args.push_back(line.substr(5, line.size() - 6));
  }
  return r;
}

// The probe writes its report where this names, and sleeps first if asked.
class ProbeEnvironment {
public:
  // Sets the variables in this process, because a child gets them by inheriting its parent's
  // environment. The object must therefore exist before the probe is started.
  explicit ProbeEnvironment(int sleepMs = 0) {
    SetEnvironmentVariableA("KOVERT_PROBE_REPORT", report_.c_str());
    SetEnvironmentVariableA("KOVERT_PROBE_SLEEP", std::to_string(sleepMs).c_str());
  }
  // Passing null removes a variable. Two of these objects should not overlap, since the first to
  // go takes the variables away from the other.
  ~ProbeEnvironment() {
    SetEnvironmentVariableA("KOVERT_PROBE_REPORT", nullptr);
    SetEnvironmentVariableA("KOVERT_PROBE_SLEEP", nullptr);
  }
  ProbeReport Report() const { return ReadReport(report_); }
  // Waits for the report of a probe not waited for, so the folder can go.
  ProbeReport AwaitReport() const {
    // At most 400 tries of 50 ms, 20 seconds in all. After that the caller gets an empty report
    // whose written is false.
    for (int waited = 0; waited < 20000; waited += 50) {
      ProbeReport r = Report();
      if (r.written) return r;
      Sleep(50);
    }
    return {};
  }

private:
  // Must stay declared before report_, whose initializer calls dir_.Path: members are initialized
  // in order of declaration.
  kotest::TempDir dir_;
  std::string report_ = dir_.Path("report.txt");
};

// Starts the probe under a crafted command line (the program name in it need
// not be the probe's) and waits for it.
ProbeReport RunProbeAs(const std::string& commandLine) {
  // Made before CreateProcessA, which gives the child a copy of the environment as it stands at
  // that moment.
  ProbeEnvironment env;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  // CreateProcessA takes a writable buffer for the command line, so the constant text is copied
  // first.
  std::string line = commandLine;
  // The executable is named apart from the command line, which leaves the first word of the line
  // free to be anything, even a name without its closing quote. If the start fails, the report
  // comes back with written false.
  if (!CreateProcessA(ProbePath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &process))
    return {};
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return env.Report();
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Reads a one-dimensional text array: word 0 is the number of dimensions, word 1 the number of
// elements, and the text pointers follow from word 2. A null pointer counts as an empty text, and
// a count of 0 gives an empty vector.
std::vector<std::string> Texts(const int32_t* array) {
  std::vector<std::string> out;
  EXPECT_EQ(array[0], 1);
  auto* elements = reinterpret_cast<char* const*>(array + 2);
  for (int i = 0; i < array[1]; ++i) out.push_back(elements[i] ? elements[i] : "");
  return out;
}

using Args = std::vector<std::string>;

// A program that binds the core library, as every caller of commands has.
void LoadProgram() {
  ImageBuilder b = kotest::NewProgram(0);
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

// Whether block is a live block of the runtime heap.
bool IsLiveHeapBlock(const void* block) { return HeapValidate(GetProcessHeap(), 0, block) != 0; }
}  // namespace

// ---- the command line -----------------------------------------------------

TEST(GetCmdLine, ChildrenReportTheirCommandLineSplit) {
  struct Case {
    const char* what;
    std::string line;
    Args want;
  } cases[] = {
      {"plain and quoted arguments", "probe a \"b c\" d", {"a", "b c", "d"}},
      {"a quoted name holding a blank", "\"my probe\" x", {"x"}},
      {"a quote right after an argument", "probe a\"b c\"", {"a", "b c"}},
      {"nothing after the name", "probe", {}},
      {"blanks after the name", "probe    ", {}},
      {"a quoted name without its closing quote", "\"probe a b", {}},
      {"an empty quoted argument", "probe \"\" z", {"", "z"}},
      {"an unclosed quoted argument", "probe a \"b c", {"a", "b c"}},
      {"tabs separate", "probe a\tb", {"a", "b"}},
      {"no escape character", "probe a\\\"b c\"", {"a\\", "b c"}},
      {"two-byte characters with ASCII trail bytes", "probe 乗 \"癆 x\"", {"乗", "癆 x"}},
  };
  // A probe that failed to start also has no arguments, which would match the cases wanting none,
  // so written is asserted before the arguments are compared.
  for (const Case& c : cases) {
    ProbeReport r = RunProbeAs(c.line);
    ASSERT_TRUE(r.written) << c.what;
    EXPECT_EQ(r.args, c.want) << c.what;
  }
}

// Lead bytes followed by bytes no GBK character has as its trail, which a
// real command line cannot carry through the system's conversions.
TEST(GetCmdLine, TheSplitterStepsOverTwoByteCharacters) {
  // 0x81 is a GBK lead byte and takes the next byte with it, whatever that is. In the first case
  // the quote after 0x81 belongs to the pair and opens nothing, so the argument runs on to the
  // blank: \x81"x, then y. When the text ends right after a lead byte, the splitter must stop
  // there and not step over the terminating zero.
  struct Case {
    const char* what;
    const char* line;
    Args want;
  } cases[] = {
      {"a trail quote in a plain argument", "p \x81\"x y", {"\x81\"x", "y"}},
      {"a trail quote in a quoted argument", "p \"a\x81\" b\" c", {"a\x81\" b", "c"}},
      {"a trail blank in a plain argument", "p a\x81 b", {"a\x81 b"}},
      {"a trail quote in a quoted name", "\"p\x81\" x\" y", {"y"}},
      {"a trail blank in a plain name", "p\x81 x y", {"y"}},
      {"a lead byte before the end", "p a\x81", {"a\x81"}},
      {"a lead byte before the end of a quoted argument", "p \"a\x81", {"a\x81"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.want) << c.what;
  EXPECT_EQ(SplitCommandLine(nullptr), Args{});
}

SCENARIO(GetCmdLine, TheVariableGetsANewArrayAndItsOldOneIsFreed) {
  LoadProgram();
  // Builds by hand the array the variable holds beforehand: 12 bytes for two header words, one
  // dimension and one element, and one 4-byte text pointer.
  auto* old = static_cast<int32_t*>(HelperAlloc(12));
  old[0] = 1;
  old[1] = 1;
  char* oldText = AllocText("old");
  // From here on the array owns the text, so freeing the array has to free the text as well.
  std::memcpy(&old[2], &oldText, 4);
  int32_t* variable = old;
  // The command gets the address of the variable, not the array, because it has to put a new
  // pointer in it.
  Call(kGetCmdLine, {Of(TYPE_TEXT | TYPE_ARRAY_FLAG, &variable)});
  ASSERT_NE(variable, nullptr);
  // Needed for the checks below: had the new array the old address, asking whether old is still
  // live would be asking about the new block.
  ASSERT_NE(variable, old);
  EXPECT_EQ(variable[0], 1);
  EXPECT_FALSE(IsLiveHeapBlock(old));
  EXPECT_FALSE(IsLiveHeapBlock(oldText));
  EXPECT_TRUE(IsLiveHeapBlock(variable));
  EXPECT_EQ(Texts(variable), SplitCommandLine(GetCommandLineA())) << "this process's own line";
}

SCENARIO(ProgramCommands, RunPathAndFileNameAreTheProgramFiles) {
  LoadProgram();
  std::string self = kotest::SelfPath();
  EXPECT_EQ(AsText(Call(kGetRunPath, {})), kotest::FolderOfSelf()) << "no trailing backslash";
  EXPECT_EQ(AsText(Call(kGetRunFileName, {})), self.substr(self.rfind('\\') + 1));
}

// ---- starting programs ----------------------------------------------------

TEST(Run, TheWindowModeGivesTheShowStateClamped) {
  // Modes run from 0 to 6 and values outside go to the nearest end: 9 acts as 6 and minimizes, -7
  // acts as 0 and hides. Leaving the mode out equals mode 2, the normal window.
  struct Case {
    ValueSlot mode;
    int show;
  } cases[] = {{Omitted(), SW_SHOWNORMAL}, {Int(0), SW_HIDE}, {Int(1), SW_HIDE},
               {Int(2), SW_SHOWNORMAL}, {Int(3), SW_SHOWMINIMIZED}, {Int(4), SW_SHOWMAXIMIZED},
               {Int(5), SW_SHOWNOACTIVATE}, {Int(6), SW_MINIMIZE}, {Int(9), SW_MINIMIZE},
               {Int(-7), SW_HIDE}};
  std::string line = Quoted(ProbePath()) + " m";
  for (const Case& c : cases) {
    // Used in failure messages alone. An omitted slot has type 0 and holds no number to read, so
    // -100 stands for it.
    int mode = c.mode.type ? AsInt(c.mode) : -100;
    // A new folder for each case, so that a report from the case before cannot pass for this one.
    ProbeEnvironment env;
    ASSERT_EQ(AsInt(Call(kRun, {Text(line.c_str()), Bool(true), c.mode})), 1) << mode;
    ProbeReport r = env.Report();
    ASSERT_TRUE(r.written) << "waited for: " << mode;
    EXPECT_EQ(r.show, c.show) << mode;
    EXPECT_EQ(r.args, Args{"m"});
  }
}

TEST(Run, WaitingReturnsAfterTheProgramEndsAndNotWaitingBeforeIt) {
  std::string line = Quoted(ProbePath());
  {
    // The probe sleeps before it writes, so a command that returned early would find no report
    // here.
    ProbeEnvironment env(1500);
    EXPECT_EQ(AsInt(Call(kRun, {Text(line.c_str()), Bool(true)})), 1);
    EXPECT_TRUE(env.Report().written) << "the program had ended";
  }
  // The sleep is longer than the limit of 4000 ms checked below: a command that waited would need
  // at least 5000 ms and fail, while a slow process start still has room.
  ProbeEnvironment env(5000);
  auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(AsInt(Call(kRun, {Text(line.c_str()), Bool(false)})), 1);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
  EXPECT_FALSE(env.Report().written) << "returned before the program ended";
  EXPECT_LT(took.count(), 4000);
  // Keeps env, and with it the report's folder, until the probe has finished sleeping and written.
  EXPECT_TRUE(env.AwaitReport().written);
}

TEST(Run, AProgramThatCannotStartAnswersZero) {
  // The folder is new and empty, so the file named in it cannot exist. A null command line is
  // answered with 0 in the same way.
  kotest::TempDir dir;
  std::string missing = Quoted(dir.Path("nothing here.exe"));
  EXPECT_EQ(AsInt(Call(kRun, {Text(missing.c_str()), Bool(true)})), 0);
  EXPECT_EQ(AsInt(Call(kRun, {Text(nullptr), Bool(false)})), 0);
}

// ---- the environment ------------------------------------------------------

TEST(Environment, PutEnvIsSeenByGetEnvAndByProgramsStartedLater) {
  const std::string line = Quoted(ProbePath());
  // Asks a newly started child for the value. Each call starts its own probe and waits for it, so
  // the answer shows the environment as it is at that call.
  auto probeValue = [&] {
    ProbeEnvironment env;
    Call(kRun, {Text(line.c_str()), Bool(true)});
    return env.Report().value;
  };
  EXPECT_EQ(AsInt(Call(kPutEnv, {Text("KOVERT_PROBE_VALUE"), Text("值 1")})), 1);
  EXPECT_EQ(AsText(Call(kGetEnv, {Text("KOVERT_PROBE_VALUE")})), "值 1");
  EXPECT_EQ(probeValue(), "值 1");

  EXPECT_EQ(AsInt(Call(kPutEnv, {Text("KOVERT_PROBE_VALUE"), Text(nullptr)})), 1);
  // Read as a raw pointer because the answer for a variable that does not exist is null, which has
  // to be told apart from an empty text.
  EXPECT_EQ(ValueOf<const char*>(Call(kGetEnv, {Text("KOVERT_PROBE_VALUE")})), nullptr) << "removed";
  EXPECT_EQ(probeValue(), "(unset)");
  EXPECT_EQ(ValueOf<const char*>(Call(kGetEnv, {Text("KOVERT_NEVER_SET")})), nullptr);
}

TEST(Environment, PutEnvRefusesNamesThatWouldSetAnotherVariable) {
  EXPECT_EQ(AsInt(Call(kPutEnv, {Text(""), Text("1")})), 0);
  EXPECT_EQ(AsInt(Call(kPutEnv, {Text(nullptr), Text("1")})), 0);
  // Joined to its value this name would read KOVERT_A=B=1, which sets KOVERT_A to "B=1". The
  // GetEnv call below checks that no such variable came about.
  EXPECT_EQ(AsInt(Call(kPutEnv, {Text("KOVERT_A=B"), Text("1")})), 0);
  EXPECT_EQ(AsInt(Call(kPutEnv, {Text("=KOVERT_A"), Text("1")})), 0);
  EXPECT_EQ(ValueOf<const char*>(Call(kGetEnv, {Text("KOVERT_A")})), nullptr) << "not set through the name";
  EXPECT_EQ(ValueOf<const char*>(Call(kGetEnv, {Text("")})), nullptr);
}

// ---- windows --------------------------------------------------------------

namespace {
// Windows have the odd numbers 1 to 9, and LoadTemplates gives their records the even ones from 2
// to 10. kNotLoaded is in the template but no test loads it, which makes it differ from a number
// the program does not have, such as 40.
constexpr uint32_t kMain = WindowId(1), kSecond = WindowId(3), kOwned = WindowId(5), kModal = WindowId(7);
constexpr uint32_t kNotLoaded = WindowId(9), kButton = UnitId(20);

// A reference is two words, the window's id and then the unit's id. Unit 0 names the window
// itself, and a reference to a unit carries that unit's type.
ValueSlot WindowRef(uint32_t window, uint32_t unit = 0, TypeCode type = CORE_WINDOW) {
  ValueSlot s{};
  std::memcpy(s.value, &window, 4);
  std::memcpy(s.value + 4, &unit, 4);
  s.type = type;
  return s;
}

// Five windows, none loaded yet; the second holds a button "确定".
void LoadTemplates() {
  ImageBuilder b = kotest::NewProgram(0);
  b.code().ret();
  TemplateWriter t;
  const char* captions[] = {"主", "第二", "从属", "模态", "未载"};
  for (uint32_t i = 0; i < 5; ++i) {
    // For i = 1 this gives window 3 (kSecond) with record 4 and its left edge at 90, so the forms
    // lie 40 apart.
    WindowTemplate& w = t.addWindow(WindowId(1 + 2 * i));
    w.records.addUnit(WindowRecordId(2 + 2 * i), kotest::FormRecord(captions[i], 50 + 40 * i, 50, 240, 160));
  }
  UnitRecordSpec button;
  button.typeCode = CORE_BUTTON;
  button.name = "按钮";
  button.left = 10;
  button.top = 10;
  button.width = 80;
  button.height = 24;
  button.flags = kUnitVisible;
  kobuild::ButtonProperties caption;
  caption.caption = "确定";
  button.propertyData = kobuild::ButtonPropertyBytes(caption);
  // The index counts from 0, so 1 is the second window, kSecond.
  t.window(1).records.addUnit(kButton, button);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

using kotest::ExpectFatalBox;
}  // namespace

SCENARIO(ProgramCommands, LoadWinCreatesTheWindowAndGetHWndNamesItsWindows) {
  LoadTemplates();
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(kMain), Omitted(), Bool(false)})), 1);
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(kSecond)})), 1);
  // The forms share one window class, so the caption tells them apart.
  HWND main = FindWindowA("QZWindow", "主"), second = FindWindowA("QZWindow", "第二");
  ASSERT_TRUE(main && second);
  EXPECT_EQ(reinterpret_cast<HWND>(AsInt(Call(kGetHWnd, {WindowRef(kMain)}))), main);
  EXPECT_EQ(reinterpret_cast<HWND>(AsInt(Call(kGetHWnd, {WindowRef(kSecond)}))), second);
  HWND button = reinterpret_cast<HWND>(AsInt(Call(kGetHWnd, {WindowRef(kSecond, kButton, CORE_BUTTON)})));
  ASSERT_TRUE(IsWindow(button));
  EXPECT_TRUE(IsChild(second, button));
  EXPECT_EQ(kotest::TextOf(button), "确定");

  // An owner given by reference: the window is loaded under it.
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(kOwned), WindowRef(kMain), Bool(false)})), 1);
  HWND owned = FindWindowA("QZWindow", "从属");
  ASSERT_TRUE(owned);
  // The reference sets the owner, not a parent: the new window stays a top-level one.
  EXPECT_EQ(GetWindow(owned, GW_OWNER), main);

  // An owner that is not loaded, or a window the program does not have.
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(kModal), WindowRef(kNotLoaded), Bool(false)})), 0);
  EXPECT_EQ(FindWindowA("QZWindow", "模态"), nullptr) << "nothing loaded";
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(WindowId(40))})), 0);
}

SCENARIO(ProgramCommands, AModalLoadWinReturnsWhenTheWindowCloses) {
  LoadTemplates();
  ASSERT_EQ(AsInt(Call(kLoadWin, {Int(kMain)})), 1);
  bool shown = false;
  // The modal load holds up this thread until its window closes, so the closing has to come from
  // another thread, started beforehand.
  std::thread closer([&] {
    HWND modal = kotest::WaitForWindow("模态", 10000);
    shown = modal != nullptr;
    // Posted, so that the thread that owns the window handles the close in its own message loop.
    if (modal) PostMessageA(modal, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(AsInt(Call(kLoadWin, {Int(kModal), Omitted(), Bool(true)})), 1);
  // The closer writes shown, so it may be read only after the join.
  closer.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(FindWindowA("QZWindow", "模态"), nullptr) << "closed before the command returned";
  EXPECT_TRUE(IsWindow(FindWindowA("QZWindow", "主")));
}

// The window is loaded and only unit 99 is missing, so the message comes from the search for the
// unit. The first block checks how the run ended, the second is what the run does.
FATAL_SCENARIO(ProgramCommands, GetHWndOfAMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadTemplates();
  Call(kLoadWin, {Int(kSecond)});
  Call(kGetHWnd, {WindowRef(kSecond, UnitId(99), CORE_BUTTON)});
}

// The template has this window but nothing loaded it. The message is the same as for a missing
// unit.
FATAL_SCENARIO(ProgramCommands, GetHWndOfAWindowNotLoadedEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadTemplates();
  Call(kGetHWnd, {WindowRef(kNotLoaded)});
}

// ---- withdrawn commands ---------------------------------------------------

FATAL_SCENARIO(ProgramCommands, RefEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "“参考”命令已不再支持");
}) {
  Call(kRef, {Int(1)});
}

FATAL_SCENARIO(ProgramCommands, GetSubAdrEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "“取子程序地址”命令不被支持");
}) {
  Call(kGetSubAdr, {});
}
