// The framework's window classes on real windows: binding at creation, the
// message map, the exception boundary of the window procedure, self-deleting
// objects, temporary objects and their idle clean-up, subclassing,
// reflection, the pump's pre-translation chain, idle counts and thread
// messages; and the collections.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "afxwin.h"
#include "window_messages.h"

namespace {
// Real windows are created and messages sent or posted, while the classes here write down what
// reaches them and in what order. Posted messages pass through the one application object,
// theTestApp, whose pump is driven by PumpUntil or by Run. That object and g_trace are shared by
// the tests, so a test clears the trace before reading it and puts back what it changed in the
// application. Private messages start at WM_APP, a range the system does not use.
constexpr UINT kThrowStd = WM_APP + 1;
constexpr UINT kThrowFramework = WM_APP + 2;
constexpr UINT kDouble = WM_APP + 3;  // answers wParam * 2
constexpr UINT kPosted = WM_APP + 4;
constexpr UINT kThreadPing = WM_APP + 10;
constexpr UINT kThreadThrow = WM_APP + 11;
constexpr UINT kOriginalAnswer = WM_APP + 21;  // answered 77 by the original procedure only
constexpr int kCommandId = 5;

// A global, because objects that have already deleted themselves still need a place to leave their
// last entry.
std::vector<std::string> g_trace;  // pre-translation and life-cycle events, in order

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  // The separator is added from the second item on, and an empty list gives an empty string. The
  // tests can then compare a whole sequence at once.
  for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
  return out;
}

class CCountedException : public CException {
public:
  CCountedException() { ++alive; }
  ~CCountedException() override { --alive; }
  // The number of living instances. If it is the same before and after a throw, the catcher has
  // deleted the exception.
  static inline int alive = 0;
};

// Records every message it gets and what its handlers saw.
class CRecordWnd : public CWnd {
public:
  explicit CRecordWnd(std::string name = "wnd") : m_name(std::move(name)) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recording comes before dispatch, so messages without a handler and those whose handler
    // throws are in the list too.
    m_messages.Add(kotest::MessageStep(m_hWnd, message, wParam, lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  BOOL PreTranslateMessage(MSG*) override {
    g_trace.push_back(m_name);
    // TRUE means the message is taken: later links of the chain are not asked and it is not
    // dispatched.
    return m_swallow;
  }

  std::string m_name;
  kotest::Sequence m_messages{kotest::MessageName};
  BOOL m_swallow = FALSE;
  bool m_boundAtNcCreate = false;
  bool m_boundAtCreate = false;
  int m_commands = 0;

protected:
  LRESULT OnNcCreate(WPARAM wParam, LPARAM lParam) {
    // Checked before default processing, so the object has to be in the map when the message
    // arrives and not just after creation. The default result is passed on because FALSE from
    // WM_NCCREATE would cancel the window.
    m_boundAtNcCreate = FromHandlePermanent(m_hWnd) == this;
    return DefWindowProc(WM_NCCREATE, wParam, lParam);
  }
  LRESULT OnCreate(WPARAM, LPARAM) {
    // Also checks that the framework's current message describes this call. Returning 0 lets
    // creation go on; -1 would destroy the window.
    m_boundAtCreate = m_hWnd && FromHandlePermanent(m_hWnd) == this && GetCurrentMessage()->hwnd == m_hWnd &&
                      GetCurrentMessage()->message == WM_CREATE;
    return 0;
  }
  // Thrown by value, while the framework exception in the next handler is thrown as a pointer to a
  // heap object. The window procedure has to deal with both kinds.
  LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
  LRESULT OnThrowFramework(WPARAM, LPARAM) { throw new CCountedException; }
  LRESULT OnDouble(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
  void OnCommandId() { ++m_commands; }

  DECLARE_MESSAGE_MAP()
};

// Messages not listed here go on to the map of CWnd.
BEGIN_MESSAGE_MAP(CRecordWnd, CWnd)
  ON_MESSAGE(WM_NCCREATE, OnNcCreate)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(kThrowStd, OnThrowStd)
  ON_MESSAGE(kThrowFramework, OnThrowFramework)
  ON_MESSAGE(kDouble, OnDouble)
  ON_COMMAND(kCommandId, OnCommandId)
END_MESSAGE_MAP()

// A control-like child that handles reflected notifications itself.
class CReflectingWnd : public CRecordWnd {
public:
  using CRecordWnd::CRecordWnd;
  WPARAM m_reflectedWParam = 0;
  int m_reflected = 0;

protected:
  LRESULT OnReflectedCommand(WPARAM wParam, LPARAM) {
    m_reflectedWParam = wParam;
    ++m_reflected;
    return 0;
  }
  LRESULT OnReflectedNotify(WPARAM, LPARAM lParam) {
    ++m_reflected;
    // Code 9 gives a result unlike the default, so a test can see that the child's answer becomes
    // the answer to WM_NOTIFY.
    return reinterpret_cast<const NMHDR*>(lParam)->code == 9 ? 123 : 0;
  }

  DECLARE_MESSAGE_MAP()
};

// Names CRecordWnd as its base, so the handlers recorded there keep working in this class.
BEGIN_MESSAGE_MAP(CReflectingWnd, CRecordWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectedCommand)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectedNotify)
END_MESSAGE_MAP()

// Lives on the heap and deletes itself after its window's last message.
class CSelfDeletingWnd : public CWnd {
public:
  CSelfDeletingWnd() { g_trace.push_back("constructed"); }
  ~CSelfDeletingWnd() override { g_trace.push_back("deleted"); }
  // A copy of the handle, set by the test, because m_hWnd is already null when PostNcDestroy looks
  // the window up.
  HWND m_window = nullptr;

protected:
  LRESULT OnDestroy(WPARAM, LPARAM) {
    g_trace.push_back("WM_DESTROY");
    return 0;
  }
  LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam) {
    g_trace.push_back("WM_NCDESTROY");
    return DefWindowProc(WM_NCDESTROY, wParam, lParam);
  }
  // Runs when the window is gone and the object is out of the map. The object must come from new,
  // and nothing may touch a member after the delete.
  void PostNcDestroy() override {
    bool unbound = m_hWnd == nullptr && FromHandlePermanent(m_window) == nullptr;
    g_trace.push_back(unbound ? "PostNcDestroy unbound" : "PostNcDestroy still bound");
    delete this;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_NCDESTROY, OnNcDestroy)
END_MESSAGE_MAP()

// The process's application object, as the runtime's is.
class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp("framework_gui_test") {}

  BOOL PreTranslateMessage(MSG* msg) override {
    // The base class walks the windows first. The word "thread" is therefore added last, and just
    // when no window took the message.
    if (CWinApp::PreTranslateMessage(msg)) return TRUE;
    g_trace.push_back("thread");
    return FALSE;
  }
  // A script replaces the framework's idle work completely, so no temporary objects are cleaned up
  // while one is set.
  BOOL OnIdle(LONG count) override { return m_idleScript ? m_idleScript(count) : CWinApp::OnIdle(count); }
  BOOL InitInstance() override {
    ++m_initCalls;
    return TRUE;
  }
  int ExitInstance() override {
    ++m_exitCalls;
    // The base result is passed on, since it becomes the exit code of the process or module.
    return CWinApp::ExitInstance();
  }

  int m_initCalls = 0;
  int m_exitCalls = 0;

  std::function<BOOL(LONG)> m_idleScript;
  std::vector<std::pair<WPARAM, LPARAM>> m_pings;

protected:
  void OnThreadPing(WPARAM wParam, LPARAM lParam) { m_pings.emplace_back(wParam, lParam); }
  void OnThreadThrow(WPARAM, LPARAM) { throw new CCountedException; }

  DECLARE_MESSAGE_MAP()
};

// Thread messages have no window, so they are matched in the application's own map. Their handlers
// return nothing.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_THREAD_MESSAGE(kThreadPing, OnThreadPing)
  ON_THREAD_MESSAGE(kThreadThrow, OnThreadThrow)
END_MESSAGE_MAP()

CTestApp theTestApp;

BOOL CreateTopLevel(CWnd& wnd, const char* title = "test") {
  return wnd.CreateEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr);
}

// The id goes in as the menu argument, which a child window takes as its control id.
BOOL CreateChild(CWnd& wnd, HWND parent, int id) {
  return wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

// Pumps through the application until a message with this number was taken.
void PumpUntil(UINT message) {
  // Looks without removing, so that PumpMessage, which waits on an empty queue, is called when
  // there is something to take. The limit of 1000 ends the loop if other messages keep coming.
  MSG peek;
  for (int i = 0; i < 1000 && ::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE); ++i) {
    ASSERT_TRUE(theTestApp.PumpMessage());
    // m_msgCur still holds the message just taken, whether it was dispatched or swallowed. When
    // this returns, its handling is complete.
    if (theTestApp.m_msgCur.message == message) return;
  }
  FAIL() << "message " << std::hex << message << " never arrived";
}

TEST(Window, CreateExBindsBeforeTheFirstMessageAndKeepsTheOrder) {
  CRecordWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd));
  // Kept aside because m_hWnd is null after DestroyWindow, and the map must then be asked for the
  // old handle.
  HWND window = wnd.m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
  EXPECT_EQ(CWnd::FromHandle(window), &wnd);
  EXPECT_TRUE(wnd.m_boundAtNcCreate);
  EXPECT_TRUE(wnd.m_boundAtCreate);
  ASSERT_FALSE(wnd.m_messages.empty());
  // For this kind of window WM_GETMINMAXINFO comes even before WM_NCCREATE, so binding in
  // WM_NCCREATE would be too late.
  EXPECT_EQ(wnd.m_messages.steps().front().what, static_cast<UINT>(WM_GETMINMAXINFO))
      << "the object missed early messages";

  // Only these messages are compared: the system may send others in between.
  auto watched = [&] {
    return wnd.m_messages.Only({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_SIZE,
                                WM_MOVE, WM_DESTROY, WM_NCDESTROY});
  };
  using kotest::kFirstArg;
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(reinterpret_cast<uint32_t>(window), 0,
                                                 {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}}),
                              watched()));

  // A window created hidden learns its size and place when first shown.
  wnd.m_messages.Clear();
  // Shows the window without activating it, which keeps activation out of the test.
  wnd.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(kotest::Matches({{WM_SHOWWINDOW, kFirstArg, {TRUE}}, {WM_SIZE, kFirstArg, {SIZE_RESTORED}}, {WM_MOVE}},
                              watched()));

  wnd.m_messages.Clear();
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_TRUE(kotest::Matches({{WM_DESTROY}, {WM_NCDESTROY}}, watched()));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(Window, CreateExWithAnUnknownClassFailsAndLeavesTheObjectFree) {
  CRecordWnd wnd;
  // No window is made, so no message can complete the binding. The object must be dropped as the
  // one waiting for a window, or the next window would be bound to it.
  EXPECT_FALSE(wnd.CreateEx(0, "NoSuchClassHere", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  // The next creation on this thread still binds its own object.
  CRecordWnd next;
  ASSERT_TRUE(CreateTopLevel(next));
  EXPECT_TRUE(next.m_boundAtCreate);
}

TEST(Window, NestedCreationBindsEachObjectToItsOwnWindow) {
  // A child created from the parent's WM_CREATE handler.
  struct CParentWnd : CRecordWnd {
    CRecordWnd child{"child"};
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      LRESULT result = CRecordWnd::WindowProc(message, wParam, lParam);
      // The parent's CreateEx has not returned yet, so two creations overlap on this thread. The
      // inner one must bind the child and leave the parent's binding as it was.
      if (message == WM_CREATE) CreateChild(child, m_hWnd, 7);
      return result;
    }
  } parent;
  ASSERT_TRUE(CreateTopLevel(parent));
  ASSERT_NE(parent.child.m_hWnd, nullptr);
  EXPECT_EQ(::GetParent(parent.child.m_hWnd), parent.m_hWnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(parent.child.m_hWnd), &parent.child);
  EXPECT_TRUE(parent.child.m_boundAtCreate);
  EXPECT_TRUE(parent.m_boundAtCreate);
}

TEST(Window, HandlerExceptionsEndAtTheWindowProcedure) {
  CRecordWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd));
  // A handler that throws answers 0, and the exception must not pass through the system code
  // between sender and window procedure.
  EXPECT_EQ(wnd.SendMessage(kThrowStd), 0);
  int before = CCountedException::alive;
  EXPECT_EQ(wnd.SendMessage(kThrowFramework), 0);
  EXPECT_EQ(CCountedException::alive, before) << "a thrown CException* must be deleted";
  // Still bound and working, also for posted messages.
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.SendMessage(kDouble, 21), 42);
  // A posted message takes the other way in, through the pump and its dispatch, and has to end the
  // same way.
  ASSERT_TRUE(wnd.PostMessage(kThrowFramework));
  PumpUntil(kThrowFramework);
  EXPECT_EQ(CCountedException::alive, before);
  EXPECT_EQ(wnd.SendMessage(kDouble, 4), 8);
}

TEST(Window, SelfDeletingObjectGoesAfterTheLastMessage) {
  g_trace.clear();
  // The object deletes itself, so the test does not delete it and uses just the saved handle once
  // the window is destroyed.
  auto* wnd = new CSelfDeletingWnd;
  ASSERT_TRUE(CreateTopLevel(*wnd));
  HWND window = wnd->m_hWnd;
  wnd->m_window = window;
  // Destroyed by the plain Win32 call, so the object learns of it from the window's messages
  // alone.
  ASSERT_TRUE(::DestroyWindow(window));
  EXPECT_EQ(Join(g_trace), "constructed WM_DESTROY WM_NCDESTROY PostNcDestroy unbound deleted");
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
  EXPECT_FALSE(::IsWindow(window));
}

TEST(Window, EmbeddedObjectDestroysItsWindowWhenItGoes) {
  HWND window;
  {
    CRecordWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    // The object leaves scope with its window still open, so its destructor has to destroy the
    // window and remove the map entry.
    window = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(Window, ForeignWindowGetsATemporaryObjectUntilIdleCleanUp) {
  // Created without a CWnd, so the permanent map knows nothing of it and FromHandle has to make a
  // temporary object.
  HWND foreign = ::CreateWindowExA(0, AfxRegisterWndClass(0), "foreign", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                   nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
  CWnd* temporary = CWnd::FromHandle(foreign);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, foreign);
  EXPECT_EQ(CWnd::FromHandle(foreign), temporary) << "one temporary object per window";
  CHandleMap* map = AfxGetWindowMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->LookupTemporary(foreign), temporary);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

  // The qualified call goes past the test's own OnIdle and runs the framework's version. The first
  // count keeps temporaries; the second frees them.
  EXPECT_TRUE(theTestApp.CWinApp::OnIdle(0));
  EXPECT_EQ(map->LookupTemporary(foreign), temporary) << "count 0 does not clean up";
  EXPECT_FALSE(theTestApp.CWinApp::OnIdle(1));
  EXPECT_EQ(map->LookupTemporary(foreign), nullptr);
  // The whole map is checked, so temporaries left by earlier tests must have gone as well.
  EXPECT_EQ(map->GetTemporaryCount(), 0);
  EXPECT_TRUE(::IsWindow(foreign)) << "clean-up must not destroy the window";
  ::DestroyWindow(foreign);
}

LRESULT CALLBACK OriginalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kOriginalAnswer) return 77;
  // Default processing would give 0, so -1 tells that this procedure and not the object got the
  // message.
  if (message == kDouble) return -1;  // shadowed by the object's map
  return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST(Window, SubclassingKeepsTheOriginalProcedureForDefaultProcessing) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OriginalProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = "KoFwOriginal";
  ::RegisterClassA(&wc);
  HWND window = ::CreateWindowExA(0, "KoFwOriginal", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                  wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  CRecordWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(window));
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
  // The object's map answers 5 * 2 = 10, ahead of the original procedure's -1.
  EXPECT_EQ(::SendMessageA(window, kDouble, 5, 0), 10);
  // No map entry exists for this number, so it falls to default processing, which for a subclassed
  // window means its original procedure.
  EXPECT_EQ(::SendMessageA(window, kOriginalAnswer, 0, 0), 77);
  CRecordWnd other;
  EXPECT_FALSE(other.SubclassWindow(window)) << "a window has one object";

  // Undoing gives back the handle, clears both directions of the binding and restores the old
  // procedure, so the same message answers -1 again.
  EXPECT_EQ(wnd.UnsubclassWindow(), window);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)), &OriginalProc);
  EXPECT_EQ(::SendMessageA(window, kDouble, 5, 0), -1);

  CWnd attached;
  ASSERT_TRUE(attached.Attach(window));
  EXPECT_EQ(CWnd::FromHandlePermanent(window), &attached);
  // Detach gives up the window without destroying it; the test still needs the handle to destroy
  // it itself.
  EXPECT_EQ(attached.Detach(), window);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
  ::DestroyWindow(window);
}

TEST(Window, NotificationsAreReflectedToTheChildsObject) {
  CRecordWnd parent("parent");
  CReflectingWnd reflecting("reflecting");
  CRecordWnd plain("plain");
  ASSERT_TRUE(CreateTopLevel(parent));
  // Both children get the same id, so the handle in lParam is all that tells their notifications
  // apart.
  ASSERT_TRUE(CreateChild(reflecting, parent.m_hWnd, kCommandId));
  ASSERT_TRUE(CreateChild(plain, parent.m_hWnd, kCommandId));

  // The low word is the control id and the high word the notification code. The child is expected
  // to receive the value unchanged.
  WPARAM command = MAKEWPARAM(kCommandId, BN_CLICKED);
  parent.SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(reflecting.m_hWnd));
  EXPECT_EQ(reflecting.m_reflected, 1);
  EXPECT_EQ(reflecting.m_reflectedWParam, command);
  EXPECT_EQ(parent.m_commands, 0) << "a reflected command is not the parent's";

  parent.SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(plain.m_hWnd));
  EXPECT_EQ(parent.m_commands, 1) << "a child without a reflection handler leaves it to the parent";
  parent.SendMessage(WM_COMMAND, command, 0);
  EXPECT_EQ(parent.m_commands, 2) << "menu command";

  // WM_NOTIFY names its sender inside the header, so the child is found from hwndFrom and not from
  // wParam.
  NMHDR header{reflecting.m_hWnd, static_cast<UINT_PTR>(kCommandId), 9};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kCommandId, reinterpret_cast<LPARAM>(&header)), 123);
  EXPECT_EQ(reflecting.m_reflected, 2);
}

// --- the pump ---

struct ChainCase {
  const char* name;
  const char* target;     // "leaf", "panel", "main", "other"
  const char* swallower;  // the window whose pre-translation answers TRUE, or ""
  // The expected trace, with the names in the order they were asked.
  const char* trace;
  // Whether the target's window procedure should see the message at all.
  bool dispatched;
};

TEST(Pump, PreTranslationRunsFromTheTargetUpToTheMainWindowThenTheThread) {
  CRecordWnd main("main"), panel("panel"), leaf("leaf"), other("other");
  ASSERT_TRUE(CreateTopLevel(main));
  // Builds main > panel > leaf, with other as a second top-level window outside that tree.
  ASSERT_TRUE(CreateChild(panel, main.m_hWnd, 1));
  ASSERT_TRUE(CreateChild(leaf, panel.m_hWnd, 2));
  ASSERT_TRUE(CreateTopLevel(other));
  std::map<std::string, CRecordWnd*> windows = {
      {"main", &main}, {"panel", &panel}, {"leaf", &leaf}, {"other", &other}};
  // The walk upwards stops at this window. A message from outside its tree goes up its own parents
  // and is then offered to the main window as well.
  theTestApp.m_pMainWnd = &main;

  const ChainCase cases[] = {
      {"child's message", "leaf", "", "leaf panel main thread", true},
      {"the parent takes it", "leaf", "panel", "leaf panel", false},
      {"the main window takes it", "leaf", "main", "leaf panel main", false},
      {"main window's own", "main", "", "main thread", true},
      {"outside the main window's tree", "other", "", "other main thread", true},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [name, wnd] : windows) {
      // At most one window swallows in a case; an empty swallower matches no name. The records are
      // cleared too, so the count below belongs to this case alone.
      wnd->m_swallow = name == c.swallower;
      wnd->m_messages.Clear();
    }
    g_trace.clear();
    CRecordWnd* target = windows[c.target];
    ASSERT_TRUE(target->PostMessage(kPosted));
    // Works for swallowed messages as well, because the pump has taken them even when they are not
    // dispatched.
    PumpUntil(kPosted);
    EXPECT_EQ(Join(g_trace), c.trace);
    bool got = target->m_messages.Count(kPosted) == 1;
    EXPECT_EQ(got, c.dispatched);
  }
  // The main window is a local of this test, and the application outlives it.
  theTestApp.m_pMainWnd = nullptr;
}

TEST(Pump, ThreadMessagesGoToTheThreadsMap) {
  theTestApp.m_pings.clear();
  g_trace.clear();
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kThreadPing, 11, 22));
  PumpUntil(kThreadPing);
  ASSERT_EQ(theTestApp.m_pings.size(), 1u);
  EXPECT_EQ(theTestApp.m_pings[0], std::make_pair(WPARAM{11}, LPARAM{22}));
  EXPECT_EQ(Join(g_trace), "") << "a handled thread message goes no further";

  int before = CCountedException::alive;
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kThreadThrow, 0, 0));
  // The exception ends inside the pump, which goes on: PumpUntil requires PumpMessage to answer
  // TRUE.
  PumpUntil(kThreadThrow);
  EXPECT_EQ(CCountedException::alive, before);

  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kPosted, 0, 0));
  PumpUntil(kPosted);
  EXPECT_EQ(Join(g_trace), "thread") << "without a handler the thread's own pre-translation sees it";
  EXPECT_EQ(AfxGetThread(), &theTestApp);
  EXPECT_EQ(AfxGetApp(), &theTestApp);
}

TEST(App, DllEntryHooksRunInitAndExit) {
  HINSTANCE module = AfxGetInstanceHandle();
  // The application is shared, so the hooks are checked by how much the counters change.
  int init = theTestApp.m_initCalls, exit = theTestApp.m_exitCalls;
  EXPECT_TRUE(AfxDllProcessAttach(module));
  EXPECT_EQ(theTestApp.m_hInstance, module);
  EXPECT_EQ(theTestApp.m_initCalls, init + 1);
  // The base ExitInstance answers the wParam of the last message, where WM_QUIT carries its code.
  // That is how 3 comes out of the detach hook.
  theTestApp.m_msgCur.wParam = 3;  // the last quit's code
  EXPECT_EQ(AfxDllProcessDetach(), 3);
  EXPECT_EQ(theTestApp.m_exitCalls, exit + 1);
}

// One step of an idle script: the count OnIdle must get, a message to post
// to the thread before answering, and the answer.
struct IdleStep {
  LONG count;
  UINT post;  // 0: nothing; WM_QUIT: quit with code 7
  BOOL answer;
};

TEST(Pump, IdleCountsRestartAfterMessagesThatAreNotPaintTimerOrRepeatedMoves) {
  // The message posted in one row decides the count expected in the next. After kPosted at count 2
  // the next count is 0; after WM_PAINT at count 0 it is 1. A FALSE answer stops idling until a
  // message arrives, and the row has already posted one.
  const IdleStep steps[] = {
      {0, 0, TRUE},
      {1, 0, TRUE},
      {2, kPosted, FALSE},        // no more idle wanted: waits, the message restarts the period
      {0, WM_PAINT, TRUE},        // paint does not restart
      {1, WM_MOUSEMOVE, TRUE},    // a first mouse move restarts
      {0, WM_MOUSEMOVE, TRUE},    // the same place again does not
      {1, 0x0118, TRUE},          // nor the caret-blink timer
      {2, WM_QUIT, FALSE},
  };
  std::vector<LONG> counts;
  size_t next = 0;
  theTestApp.m_idleScript = [&](LONG count) -> BOOL {
    counts.push_back(count);
    // Reached when OnIdle is called more often than planned. Quitting here makes the test fail on
    // its counts instead of running on, and 99 cannot be confused with the planned 7.
    if (next >= std::size(steps)) {
      ::PostQuitMessage(99);
      return FALSE;
    }
    const IdleStep& step = steps[next++];
    if (step.post == WM_QUIT)
      ::PostQuitMessage(7);
    else if (step.post)
      ::PostThreadMessageA(::GetCurrentThreadId(), step.post, 0, 0);
    return step.answer;
  };
  int exits = theTestApp.m_exitCalls;
  // Runs the whole loop until WM_QUIT. Its code, 7, comes back through ExitInstance.
  int exitCode = theTestApp.Run();
  // The script refers to locals of this test, so it must be removed before they go.
  theTestApp.m_idleScript = nullptr;
  EXPECT_EQ(theTestApp.m_exitCalls, exits + 1) << "Run ends through ExitInstance";

  std::vector<LONG> expected;
  for (const IdleStep& step : steps) expected.push_back(step.count);
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(exitCode, 7);
}

// --- collections ---

TEST(Collections, StringArray) {
  CStringArray a;
  EXPECT_EQ(a.Add("一"), 0);
  EXPECT_EQ(a.Add("two"), 1);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetAt(0), "一");
  EXPECT_EQ(a.GetAt(2), "") << "out of range reads empty";
  EXPECT_EQ(a.GetAt(-1), "");
  // SetAt does not grow the array. An index past the end is ignored, unlike SetAtGrow below.
  a.SetAt(5, "ignored");
  EXPECT_EQ(a.GetSize(), 2);

  // Growing from 2 to 5 fills the gap at indexes 2 and 3 with empty strings.
  a.SetAtGrow(4, "five");
  ASSERT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a.GetAt(3), "");
  EXPECT_EQ(a.GetAt(4), "five");
  // Puts two copies of "x" after the first item. Removing index 0 then leaves x, x, two, two empty
  // strings and five.
  a.InsertAt(1, "x", 2);
  a.RemoveAt(0);
  std::vector<std::string> got;
  for (int i = 0; i < a.GetSize(); ++i) got.emplace_back(a[i]);
  EXPECT_EQ(got, (std::vector<std::string>{"x", "x", "two", "", "", "five"}));
  // From index 4 just two items are left, so the size goes from 6 to 4 although 10 were asked for.
  a.RemoveAt(4, 10);  // clamped at the end
  EXPECT_EQ(a.GetSize(), 4);
  a.RemoveAt(9);
  EXPECT_EQ(a.GetSize(), 4);
  // The answer is the index of the first item added, here the old size 4. Source and target are
  // the same array, so the number to copy must be fixed before growing, or it would not end at 8.
  EXPECT_EQ(a.Append(a), 4) << "appending itself";
  EXPECT_EQ(a.GetSize(), 8);
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

TEST(Collections, PointerAndWordArrays) {
  CPtrArray p;
  int x = 0;
  // Indexes 0 and 1 are filled with null pointers. Removing the first then moves &x from index 2
  // to 1.
  p.SetAtGrow(2, &x);
  ASSERT_EQ(p.GetSize(), 3);
  EXPECT_EQ(p.GetAt(0), nullptr);
  EXPECT_EQ(p.GetAt(2), &x);
  p.RemoveAt(0);
  EXPECT_EQ(p.GetAt(1), &x);

  CDWordArray d;
  for (DWORD v : {10u, 20u, 30u}) d.Add(v);
  // The array becomes 10, 20, 30, 0, 0, 60. Removing two items at index 1 gives 10, 0, 0, 60.
  d.InsertAt(5, 60);  // past the end: grows with zeros
  ASSERT_EQ(d.GetSize(), 6);
  EXPECT_EQ(d.GetAt(4), 0u);
  EXPECT_EQ(d.GetAt(5), 60u);
  d.RemoveAt(1, 2);
  EXPECT_EQ(std::vector<DWORD>(d.GetData(), d.GetData() + d.GetSize()), (std::vector<DWORD>{10, 0, 0, 60}));
  EXPECT_EQ(d.GetUpperBound(), 3);
}

TEST(Collections, MapStringToPtr) {
  CMapStringToPtr map;
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  void* value = reinterpret_cast<void*>(1);
  EXPECT_FALSE(map.Lookup("none", value));
  EXPECT_FALSE(map.RemoveKey("none"));

  // A standard map receives the same changes and serves as the model to compare with.
  std::map<std::string, void*> expected;
  for (int i = 0; i < 100; ++i) {
    std::string key = "key" + std::to_string(i);
    // Values start at 1, so a null found later cannot be a stored number.
    map.SetAt(key.c_str(), reinterpret_cast<void*>(static_cast<INT_PTR>(i + 1)));
    expected[key] = reinterpret_cast<void*>(static_cast<INT_PTR>(i + 1));
  }
  map.SetAt("Key1", reinterpret_cast<void*>(500));  // case matters
  expected["Key1"] = reinterpret_cast<void*>(500);
  map.SetAt("key2", reinterpret_cast<void*>(600));  // replaces
  expected["key2"] = reinterpret_cast<void*>(600);
  // An empty key and a null value are both allowed. Lookup's TRUE, not the value, tells that the
  // key exists.
  map.SetAt("", nullptr);
  expected[""] = nullptr;
  // The index operator adds a missing key and gives a reference to its value.
  map["中文"] = reinterpret_cast<void*>(700);
  expected["中文"] = reinterpret_cast<void*>(700);
  EXPECT_TRUE(map.RemoveKey("key50"));
  expected.erase("key50");
  // 100 numbered keys, plus "Key1", the empty key and the Chinese one, less key50, make 102.
  // Setting key2 again adds nothing.
  EXPECT_EQ(map.GetCount(), static_cast<int>(expected.size()));

  for (auto& [key, v] : expected) {
    void* found = nullptr;
    EXPECT_TRUE(map.Lookup(key.c_str(), found)) << key;
    EXPECT_EQ(found, v) << key;
  }
  EXPECT_FALSE(map.Lookup("key50", value));

  std::map<std::string, void*> seen;
  // GetNextAssoc moves pos on and sets it to null after the last entry. The order is not part of
  // the test, so the entries are collected in a sorted map, where a second visit would make
  // emplace fail.
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key;
    void* v;
    map.GetNextAssoc(pos, key, v);
    EXPECT_TRUE(seen.emplace(std::string(key), v).second) << "visited twice: " << key;
  }
  EXPECT_EQ(seen, expected);

  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_FALSE(map.Lookup("key1", value));
}

TEST(Collections, PtrList) {
  CPtrList list;
  int v[5] = {};
  list.AddTail(&v[1]);
  list.AddTail(&v[3]);
  list.AddHead(&v[0]);
  // The position must stay valid while neighbours are inserted on both sides of it. The list goes
  // from 0, 1, 3 to 0, 1, 2, 3 and then 0, 1, 2, 3, 4.
  POSITION three = list.Find(&v[3]);
  list.InsertBefore(three, &v[2]);
  list.InsertAfter(three, &v[4]);
  // The list holds pointers into v; subtracting v turns them back into indexes that are easy to
  // compare.
  auto Walk = [&] {
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<int*>(list.GetNext(pos)) - v);
    return out;
  };
  EXPECT_EQ(Walk(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), &v[2]);
  EXPECT_EQ(list.FindIndex(5), nullptr);

  // Removal while walking: GetNext has already moved on.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // Keeps the node just read, because GetNext moves pos to the following one. Removing at pos
    // instead would take the wrong node and break the walk.
    POSITION at = pos;
    int* p = static_cast<int*>(list.GetNext(pos));
    if ((p - v) % 2 == 1) list.RemoveAt(at);
  }
  EXPECT_EQ(Walk(), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(list.RemoveHead(), &v[0]);
  EXPECT_EQ(list.RemoveTail(), &v[4]);
  EXPECT_EQ(list.GetHead(), &v[2]);
  EXPECT_EQ(list.GetTail(), &v[2]);
  std::vector<int> backwards;
  // Makes the list 1, 2, so walking back from the tail must give 2 and then 1.
  list.AddHead(&v[1]);
  for (POSITION pos = list.GetTailPosition(); pos;) backwards.push_back(static_cast<int*>(list.GetPrev(pos)) - v);
  EXPECT_EQ(backwards, (std::vector<int>{2, 1}));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}
}  // namespace
