// CWinThread: a thread with a message pump, idle work and a message map for
// messages posted to the thread itself (null window).
//
// Run: while no message waits, OnIdle(0), OnIdle(1), ... as long as it
// answers TRUE; then messages are pumped one by one while any waits. A
// pumped message that IsIdleMessage accepts starts a new idle period (the
// count goes back to 0); WM_PAINT, the caret-blink timer (0x0118) and a
// mouse move to the place of the last one do not. When OnIdle answers FALSE
// the pump waits for the next message. WM_QUIT ends Run with ExitInstance's
// answer.
// PumpMessage: takes one message into m_msgCur; FALSE at WM_QUIT. The
// message goes to PreTranslateMessage and, unless that answers TRUE, is
// translated and dispatched.
// PreTranslateMessage (base): a thread message goes to the thread's map;
// any other runs the window chain (CWnd::WalkPreTranslateTree) from its
// window up to the main window; a window outside the main window's tree
// is then offered to the main window. Overrides that add the thread's own
// pre-translation call the base first, so the thread comes after the windows.
// OnIdle (base): count 0 answers TRUE; from count 1 on the temporary window,
// GDI, device-context and menu objects are freed and the answer is FALSE.
//
// Not done: starting threads (AfxBeginThread), command-state updates at idle.
#pragma once
#include <windows.h>

#include "cmd_target.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance();  // FALSE: a thread object must say what it starts with
  virtual int Run();
  virtual BOOL PumpMessage();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnIdle(LONG count);
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual int ExitInstance();  // answers the WM_QUIT exit code
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  // Runs the map's handler of a thread message; FALSE when there is none.
  // A handler's exception ends here and counts as handled.
  BOOL DispatchThreadMessageEx(MSG* msg);

  CWnd* m_pMainWnd = nullptr;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};  // the message being pumped

  DECLARE_MESSAGE_MAP()

private:
  POINT m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
};

// This thread's thread object (the application object on the thread that
// constructed it); null when there is none.
CWinThread* AfxGetThread();
