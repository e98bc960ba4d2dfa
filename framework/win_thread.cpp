/*
 * Runs a thread's message loop: idle work while the queue is empty, then messages one at a time
 * through pre-translation and dispatch. The current message stays in m_msgCur, which the idle test
 * and the exit code both read after the pump has returned. Messages without a window go to the
 * thread's own map instead of a window procedure.
 */
#include "win_thread.h"

#include "dc.h"
#include "exceptions.h"
#include "gdi_objects.h"
#include "menu.h"
#include "thread_state.h"
#include "win_app.h"
#include "wnd.h"

namespace {
constexpr UINT kCaretBlinkTimer = 0x0118;  // the system timer behind caret blinking
}

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() : m_nThreadID(::GetCurrentThreadId()) {}

CWinThread::~CWinThread() {
  AfxThreadState& state = AfxGetThreadState();
  if (state.currentThread == this) state.currentThread = nullptr;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG count = 0;
  for (;;) {
    // The peek leaves the message queued for PumpMessage. With the base OnIdle an idle period is
    // two calls: count 0 answers TRUE, count 1 frees the temporaries and ends it.
    while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(count++)) idle = FALSE;
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        count = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
  if (got == 0) return FALSE;
  if (got < 0) return TRUE;  // nothing was taken
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  if (!msg->hwnd) return DispatchThreadMessageEx(msg);
  CWnd* main = GetMainWnd();
  HWND mainWindow = main ? main->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(mainWindow, msg)) return TRUE;
  if (mainWindow && msg->hwnd != mainWindow && !::IsChild(mainWindow, msg->hwnd))
    return main->PreTranslateMessage(msg);
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count <= 0) return TRUE;
  CWnd::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  CMenu::DeleteTempMap();
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    // Two WM_MOUSEMOVE in a row at (10, 20): the first restarts idle work, the second does not. A
    // WM_NCMOUSEMOVE at that point counts as new, since the message differs.
    bool same = msg->message == m_nMsgLast && msg->pt.x == m_ptCursorLast.x && msg->pt.y == m_ptCursorLast.y;
    m_ptCursorLast = msg->pt;
    m_nMsgLast = msg->message;
    return !same;
  }
  return msg->message != WM_PAINT && msg->message != kCaretBlinkTimer;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* msg) {
  const MessageMapEntry* entry = FindMessageEntry(msg->message, MsgSig::vwl);
  if (!entry) return FALSE;
  try {
    CallVwl(*entry, msg->wParam, msg->lParam);
  } catch (CException* e) {
    if (e) e->Delete();
  } catch (...) {
  }
  return TRUE;
}

CWinThread* AfxGetThread() {
  if (CWinThread* thread = AfxGetThreadState().currentThread) return thread;
  CWinApp* app = AfxGetApp();
  // The application object answers only on its constructing thread, whose id the constructor
  // stored.
  return app && app->m_nThreadID == ::GetCurrentThreadId() ? app : nullptr;
}
