// The runtime's message loops: idle callbacks newest first, dropped with
// their window, the modal loop's ends, and the pending-message pump.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "afxwin.h"
#include "sequence.h"

namespace {
// Steps named by one letter: the idle callback or the window object that was called.
std::string Letter(uint32_t what) { return std::string(1, static_cast<char>(what)); }

kotest::Sequence g_log(Letter);
HWND g_windowA = nullptr, g_windowB = nullptr;
int g_steps = 0;

void __cdecl IdleA(uint32_t data) { g_log.Add(0, 0, 'A', {data}); }
// Each step posts a message, so that the loop comes back to idle time.
void __cdecl IdleB(uint32_t data) {
  g_log.Add(0, 0, 'B', {data});
  if (++g_steps == 2) DestroyWindow(g_windowA);
  if (g_steps == 4)
    PostQuitMessage(5);
  else
    PostMessageA(g_windowB, WM_NULL, 0, 0);
}
void __cdecl Ignored(uint32_t data) { g_log.Add(0, 0, 'X', {data}); }

HWND PlainWindow() { return CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); }

void Register(HWND window, void (*fn)(uint32_t), uint32_t data) {
  IdleCallbackRecord record{reinterpret_cast<uint32_t>(window), reinterpret_cast<uint32_t>(fn), data};
  ko_NotifySys(REQ_ADD_IDLE_CALLBACK, reinterpret_cast<int>(&record), 0);
}

void DrainQueue() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}
}  // namespace

TEST(MessageLoop, IdleCallbacksRunNewestFirstAndGoWithTheirWindow) {
  DrainQueue();
  g_windowA = PlainWindow();
  HWND b = g_windowB = PlainWindow();
  Register(g_windowA, IdleA, 1);
  Register(b, IdleB, 2);
  Register(b, Ignored, 3);        // a second callback for one window is ignored
  Register(nullptr, Ignored, 4);  // as is one without a window
  EXPECT_EQ(theApp.m_idleHwnds.GetDwordCount(), 2);
  // Every idle step runs B then A; the second step destroys A's window, so A
  // is dropped there before it would run. The fourth step posts the quit.
  EXPECT_EQ(theApp.RunMessageLoop(0), 5);
  using kotest::kArgs;
  EXPECT_TRUE(kotest::Matches({{'B', kArgs, {2}}, {'A', kArgs, {1}}, {'B', kArgs, {2}}, {'B', kArgs, {2}},
                               {'B', kArgs, {2}}},
                              g_log))
      << "each with its own data; the ignored callbacks never run";
  EXPECT_EQ(theApp.m_idleHwnds.GetDwordCount(), 1);
  ko_NotifySys(REQ_REMOVE_IDLE_CALLBACK, reinterpret_cast<int>(b), 0);
  EXPECT_EQ(theApp.m_idleHwnds.GetDwordCount(), 0);
  DestroyWindow(b);
}

namespace {
constexpr UINT kEndModal = WM_APP + 1;
LRESULT CALLBACK ModalEnder(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kEndModal) {
    theApp.m_modalWindowId = 0;
    return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}
}  // namespace

TEST(MessageLoop, TheModalLoopEndsWithItsWindowAndPassesTheQuitOn) {
  DrainQueue();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ModalEnder;
  wc.lpszClassName = "kotest_modal";
  RegisterClassA(&wc);
  HWND window = CreateWindowA("kotest_modal", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  theApp.m_modalWindowId = 0x02000001;
  PostMessageA(window, WM_NULL, 0, 0);
  PostMessageA(window, kEndModal, 0, 0);
  PostMessageA(window, WM_NULL, 0, 0);
  EXPECT_EQ(theApp.RunMessageLoop(1), 0);
  MSG left;
  EXPECT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE)) << "it leaves at once, messages still waiting";

  DrainQueue();
  theApp.m_modalWindowId = 0x02000001;
  PostQuitMessage(9);
  EXPECT_EQ(theApp.RunMessageLoop(1), 0);
  EXPECT_EQ(theApp.RunMessageLoop(0), 9) << "the quit ends the modal loop, then the main loop";
  DestroyWindow(window);
}

TEST(MessageLoop, PendingPumpStopsBeforeTheQuit) {
  DrainQueue();
  PostQuitMessage(1);
  EXPECT_NE(theApp.PumpPendingMessages(), 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(theApp.PumpPendingMessages(), 0);
}

namespace {
kotest::Sequence g_offered(Letter);
struct Recorder : CWnd {
  explicit Recorder(char name, bool takes = false) : name(name), takes(takes) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    g_offered.Add(reinterpret_cast<uint32_t>(msg->hwnd), 0, static_cast<uint32_t>(name), {msg->message});
    return takes;
  }
  char name;
  bool takes;
};

Recorder g_childObject('C');
LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == UWM_GET_WINDOW_OBJECT) return reinterpret_cast<LRESULT>(&g_childObject);
  return DefWindowProcA(h, msg, w, l);
}
}  // namespace

TEST(MessageLoop, PreTranslationWalksUpToTheMainWindowOnly) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = "kotest_child";
  RegisterClassA(&wc);
  Recorder top('T'), main('M');
  ASSERT_TRUE(top.CreateEx(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
  ASSERT_TRUE(main.CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 40, 40, top.m_hWnd, nullptr));
  HWND child = CreateWindowA("kotest_child", "", WS_CHILD, 0, 0, 10, 10, main.m_hWnd, nullptr, nullptr, nullptr);
  theApp.m_pMainWnd = &main;
  MSG msg = {};
  msg.hwnd = child;
  msg.message = WM_KEYDOWN;
  EXPECT_FALSE(theApp.PreTranslateMessage(&msg));
  // Each object is offered the child's own message.
  const kotest::Row offeredC = {'C', kotest::kArgs | kotest::kSource, {WM_KEYDOWN}, reinterpret_cast<uint32_t>(child)};
  kotest::Row offeredM = offeredC;
  offeredM.what = 'M';
  EXPECT_TRUE(kotest::Matches({offeredC, offeredM}, g_offered))
      << "the child's object (asked for), then the main window; never above it";
  g_offered.Clear();
  g_childObject.takes = true;
  EXPECT_TRUE(theApp.PreTranslateMessage(&msg));
  EXPECT_TRUE(kotest::Matches({offeredC}, g_offered));
  theApp.m_pMainWnd = nullptr;
  DestroyWindow(child);
}

namespace {
LPARAM g_bogusAnswer = 0;
LRESULT CALLBACK BogusProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == UWM_GET_WINDOW_OBJECT) return g_bogusAnswer;
  return DefWindowProcA(h, msg, w, l);
}
}  // namespace

// A window of another class may answer anything; only a live window object of
// ours is offered the message, so bogus addresses are never called into.
TEST(MessageLoop, PreTranslationIgnoresObjectsItDoesNotKnow) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = BogusProc;
  wc.lpszClassName = "kotest_bogus";
  RegisterClassA(&wc);
  Recorder main('M');
  ASSERT_TRUE(main.CreateEx(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr));
  HWND child = CreateWindowA("kotest_bogus", "", WS_CHILD, 0, 0, 10, 10, main.m_hWnd, nullptr, nullptr, nullptr);
  theApp.m_pMainWnd = &main;
  int stack = 0;
  auto* gone = new Recorder('G');
  delete gone;
  const LPARAM answers[] = {0x10, static_cast<LPARAM>(0xDEADBEEF), reinterpret_cast<LPARAM>(&stack),
                            reinterpret_cast<LPARAM>(gone)};
  const kotest::Row offeredM = {'M', kotest::kArgs | kotest::kSource, {WM_KEYDOWN}, reinterpret_cast<uint32_t>(child)};
  for (LPARAM answer : answers) {
    g_bogusAnswer = answer;
    g_offered.Clear();
    MSG msg = {};
    msg.hwnd = child;
    msg.message = WM_KEYDOWN;
    EXPECT_FALSE(theApp.PreTranslateMessage(&msg));
    EXPECT_TRUE(kotest::Matches({offeredM}, g_offered)) << std::hex << answer;
  }
  // The same through the pump: a posted key reaches the known object only.
  g_offered.Clear();
  DrainQueue();
  PostMessageA(child, WM_KEYDOWN, 0, 0);
  PostQuitMessage(0);
  theApp.RunMessageLoop(0);
  EXPECT_TRUE(kotest::Matches({offeredM}, g_offered));
  theApp.m_pMainWnd = nullptr;
  g_offered.Clear();
  DestroyWindow(child);
}
