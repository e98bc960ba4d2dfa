// The debugging commands seen from a real debugger (this test debugs a child
// of its own executable and reads what the child sends), the same child run
// without one, and the sound commands seen through the request door.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command_slots.h"
#include "raw_files.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"

using namespace kotest::slots;

namespace {
enum : int { kGetTickCount = 194, kPlayMusic = 195, kPlayStop = 196, kOutputDebugText = 197, kStop = 198,
             kAssert = 199 };

// Both texts keep the "* " prefix because DebugScenario drops lines without it and the comparison
// is for exact equality.
const char kStopText[] = "* 程序执行被“暂停”命令所中断 *";
const char kAssertText[] = "* 执行“检查”命令时不能满足检查条件 *";

// exitCode starts at 0xFFFFFFFF and changes only on the exit event, so a child that never started
// or never ended cannot pass for one that returned 0.
struct DebugRun {
  bool started = false;
  DWORD exitCode = 0xFFFFFFFF;
  std::vector<std::string> texts;        // the runtime's lines ("* " first), in order
  std::vector<std::string> breaksAfter;  // for each breakpoint, the line sent before it
};

// The event carries an address in the child's memory, so the bytes are copied across with
// ReadProcessMemory. Wide, zero-length and unreadable strings give an empty text, which the caller
// drops because it lacks the "* " prefix.
std::string ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  if (info.fUnicode || info.nDebugStringLength == 0) return {};
  std::string text(info.nDebugStringLength, '\0');
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, info.lpDebugStringData, text.data(), text.size(), &got)) return {};
  // Cuts at the first zero byte, searching no further than the bytes read. If "* 1" arrives as
  // four bytes with its terminator, it becomes three; otherwise it would not equal the expected
  // string.
  text.resize(strnlen(text.c_str(), got));
  return text;
}

// Runs the scenario under this process as its debugger, letting the child go
// on after every breakpoint.
DebugRun DebugScenario(const char* name) {
  DebugRun run;
  std::string line = "\"" + kotest::SelfPath() + "\" --gtest_filter=Scenario." + name + " --kovert-child";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Debug events go to the thread that created the process, so the creation and the wait loop must
  // stay on the same thread.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si,
                      &pi))
    return run;
  run.started = true;
  std::string last;
  bool ended = false;
  // Unsigned subtraction keeps the 60-second limit right even if the tick count wraps. The 200 ms
  // wait below returns regularly, so a silent child cannot hold the loop past the limit.
  for (DWORD start = GetTickCount(); !ended && GetTickCount() - start < 60000;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 200)) continue;
    DWORD answer = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // The debugger owns the file handle that comes with this event and with each DLL load, and
        // would leak it if it were not closed here.
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        std::string text = ReadDebugString(pi.hProcess, event.u.DebugString);
        if (text.rfind("* ", 0) == 0) {
          run.texts.push_back(text);
          // Remembered so that a later breakpoint can be tied to the line sent just before it.
          last = text;
        }
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        // The loader's own breakpoint comes before any line of the runtime.
        if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
          if (!last.empty()) run.breaksAfter.push_back(last);
        } else {
          // Hands other exceptions back to the child's own handlers. DBG_CONTINUE would mark them
          // as handled and hide a real crash.
          answer = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        run.exitCode = event.u.ExitProcess.dwExitCode;
        // Sets a flag rather than leaving the loop, because the exit event too must be continued
        // before the child can finish.
        ended = true;
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
  }
  if (!ended) TerminateProcess(pi.hProcess, 0xDEAD);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

TEST(DebugCommands, DebuggerSeesTheLinesAndTheBreaks) {
  DebugRun run = DebugScenario("DebugTextsAndBreaks");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0u);
  // The first call gives two lines, "* 1" and "* " for the empty text. The call without arguments
  // gives none, and 3.5 and true give one each.
  EXPECT_EQ(run.texts, (std::vector<std::string>{"* 1", "* ", "* 3.5", "* 真", kStopText, kAssertText, "* end"}));
  // No break for the true condition: one after each breaking command only.
  EXPECT_EQ(run.breaksAfter, (std::vector<std::string>{kStopText, kAssertText}));
}

// Without a debugger, the stop command and the failed check must not end the child, or the
// scenario would not pass.
TEST(DebugCommands, WithoutDebuggerTheProgramGoesOn) { kotest::ExpectScenarioPasses("DebugTextsAndBreaks"); }

// Runs in the child for both tests above. The order of its calls is the order of the lines and
// breaks they expect, so change them together.
TEST(Scenario, DebugTextsAndBreaks) {
  Call(kOutputDebugText, {Int(1), Text("")});
  Call(kOutputDebugText, {});  // nothing at all
  Call(kOutputDebugText, {Double(3.5), Bool(true)});
  Call(kStop, {});
  Call(kAssert, {Int(1)});
  Call(kAssert, {Int(0)});
  Call(kOutputDebugText, {Text("end")});
}

TEST(DebugCommands, TickCountIsTheSystems) {
  DWORD before = GetTickCount();
  DWORD got = static_cast<DWORD>(AsInt(Call(kGetTickCount, {})));
  // Unsigned differences check both bounds: with before at 1000, a result of 999 would give
  // 0xFFFFFFFF and fail.
  EXPECT_LE(got - before, GetTickCount() - before);
}

// ---- the sound commands, through a request door that records ----

struct SoundRequest {
  int code;
  std::string data;
  int loop;
};
std::vector<SoundRequest> g_requests;
int g_playAnswer = 1;

// Stands in for the player. The sound's address arrives as an int, and its bytes are copied during
// the call so that the test can read them after the command has returned.
int __stdcall RecordSoundRequest(int code, int p1, int) {
  SoundRequest seen{code, {}, 0};
  if (code == REQ_PLAY_SOUND) {
    auto* record = reinterpret_cast<const SoundRecord*>(p1);
    seen.data.assign(reinterpret_cast<const char*>(static_cast<uintptr_t>(record->data)),
                     static_cast<size_t>(record->length));
    seen.loop = record->loop;
  }
  g_requests.push_back(seen);
  return code == REQ_PLAY_SOUND ? g_playAnswer : 0;
}

class SoundCommands : public testing::Test {
protected:
  void SetUp() override {
    g_requests.clear();
    g_playAnswer = 1;
    RequestFunction = RecordSoundRequest;
  }
  // The pointer is global, so it is cleared to keep the recorder out of later tests in this
  // executable.
  void TearDown() override { RequestFunction = nullptr; }
};

ValueSlot Set(const std::string& bytes) { return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size()))); }

TEST_F(SoundCommands, FileAndByteSetReachThePlayer) {
  kotest::TempDir dir;
  // The explicit length of 16 keeps the three zero bytes; without it the string would end after
  // the fifth byte.
  const std::string wave("RIFF\x08\0\0\0WAVEdata", 16);
  ASSERT_TRUE(WriteRawFile(dir.Path("sound.wav"), std::vector<uint8_t>(wave.begin(), wave.end())));
  std::string path = dir.Path("sound.wav");

  EXPECT_EQ(AsInt(Call(kPlayMusic, {Text(path.c_str()), Int(1)})), 1);
  EXPECT_EQ(AsInt(Call(kPlayMusic, {Set("MThd-song")})), 1);
  g_playAnswer = 0;  // the player refuses
  EXPECT_EQ(AsInt(Call(kPlayMusic, {Set("MThd-song")})), 0);
  Call(kPlayStop, {});

  // Three plays and one stop. The refused play is recorded as well, which puts the stop request at
  // index 3.
  ASSERT_EQ(g_requests.size(), 4u);
  EXPECT_EQ(g_requests[0].code, REQ_PLAY_SOUND);
  EXPECT_EQ(g_requests[0].data, wave);
  EXPECT_EQ(g_requests[0].loop, 1);
  EXPECT_EQ(g_requests[1].data, "MThd-song");
  EXPECT_EQ(g_requests[1].loop, 0);
  EXPECT_EQ(g_requests[3].code, REQ_STOP_SOUND);
}

TEST_F(SoundCommands, NothingToPlayAnswersFalseWithoutAsking) {
  kotest::TempDir dir;
  ASSERT_TRUE(WriteRawFile(dir.Path("empty.wav"), {}));
  std::string missing = dir.Path("missing.wav"), empty = dir.Path("empty.wav");
  // In order: no such file, a file of no bytes, an empty path, an empty byte set, a value of the
  // wrong type, and no argument.
  std::vector<std::vector<ValueSlot>> cases = {
      {Text(missing.c_str())}, {Text(empty.c_str())}, {Text("")}, {Set("")}, {Int(5)}, {}};
  for (auto& args : cases) EXPECT_EQ(AsInt(Call(kPlayMusic, args)), 0);
  EXPECT_TRUE(g_requests.empty());
}
}  // namespace
