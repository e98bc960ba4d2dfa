// CWnd: a C++ object bound to a window through the thread's window map.
//
// - Every message of a window with an object goes through AfxWndProc, which
//   calls the object's WindowProc. WindowProc asks OnWndMsg (command and
//   notify messages first, then the message map) and sends what is not
//   handled to DefWindowProc, which calls the window procedure the window
//   had before it was bound (or the system's default one).
// - AfxWndProc is a boundary: a handler's exception (a C++ exception, or a
//   CException* thrown by pointer, which is deleted) ends there, and the
//   message then gets the default processing's answer.
// - CreateEx binds the object while the window is being created (a CBT hook
//   for the duration of the call), so WM_GETMINMAXINFO, WM_NCCREATE and
//   WM_CREATE already reach the object.
// - After WM_NCDESTROY the window procedure is restored, the object leaves
//   the map with m_hWnd cleared and PostNcDestroy runs: objects created with
//   new override it to delete themselves.
// - Reflection: a parent that receives a notification from a child can hand
//   the message back to the child's object (ReflectLastMsg), which sees it as
//   WM_REFLECT_BASE + message through OnChildNotify.
//
// - A message that the map does not handle and that a child sends to its
//   parent (control colours, owner-draw items, scrolling, parent notices) is
//   offered to the child's object as a reflected message; see OnWndMsg in
//   wnd.cpp. The control-colour messages are reflected as one message,
//   WM_REFLECT_BASE + WM_CTLCOLOR, whose lParam points to an AFX_CTLCOLOR;
//   the child's answer is its brush, and null leaves the message unhandled.
//
// Not done: dialogs, controls, the frame and view classes, command-state
// updating, tool tips, scroll bars.
#pragma once
#include <windows.h>

#include <cstddef>

#include "cmd_target.h"
#include "cstring.h"

// A notification reflected to the child's own object arrives as this offset
// plus the original message number.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// The control-colour message of old, under which the WM_CTLCOLORxxx
// messages are reflected.
constexpr UINT WM_CTLCOLOR = 0x0019;

// lParam of a reflected control-colour message.
struct AFX_CTLCOLOR {
  HWND hWnd;      // the child
  HDC hDC;        // its device context (the message's wParam)
  UINT nCtlType;  // CTLCOLOR_MSGBOX ... CTLCOLOR_STATIC: the message less WM_CTLCOLORMSGBOX
};
static_assert(sizeof(AFX_CTLCOLOR) == 12);
static_assert(offsetof(AFX_CTLCOLOR, hDC) == 4);
static_assert(offsetof(AFX_CTLCOLOR, nCtlType) == 8);

class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
public:
  CWnd();
  // An object that still owns its window destroys it.
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Window map.
  // True while `object` is a window object of this framework that has not
  // been destroyed: addresses handed in from outside are checked with it.
  static bool IsLiveObject(const void* object);
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  static void DeleteTempMap();
  BOOL Attach(HWND window);  // FALSE for null or a window that already has an object
  HWND Detach();

  // Creation and destruction.
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  BOOL SubclassWindow(HWND window);
  HWND UnsubclassWindow();

  // Message handling.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND: from a control, offered to the control's object as a
  // reflected message first; then the command handlers of the map.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // WM_NOTIFY: offered to the sending control's object as a reflected message.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void PostNcDestroy() {}

  // Reflection.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);
  // A child's message to this window that the map does not handle: control
  // colours, owner-draw items (a menu's go to its CMenu object), scrolling,
  // list-box keys and the creation and destruction notices are reflected to
  // the child's object. FALSE when nothing handled it.
  BOOL ReflectFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Hands the message being handled to child's permanent object; FALSE when
  // the thread has no window map or the child has no object.
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  // The message the innermost window procedure on this thread is handling.
  static const MSG* GetCurrentMessage();

  // From msg's window up through its parents, each window's object gets
  // PreTranslateMessage until one answers TRUE; stops after stop.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

  // Thin wrappers.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }
  void UpdateWindow() const { ::UpdateWindow(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) const { return ::EnableWindow(m_hWnd, enable); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  void SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) const {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void Invalidate(BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, nullptr, erase); }

  // Menus (menu.cpp): the objects answered are as CMenu::FromHandle gives them.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);  // null removes the menu; the old menu is not destroyed
  void DrawMenuBar() const { ::DrawMenuBar(m_hWnd); }
  CMenu* GetSystemMenu(BOOL revert) const;

  // Device contexts and fonts (dc.cpp): temporary objects.
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

  WNDPROC m_pfnSuper = nullptr;  // the window procedure before binding; null: the system default

  DECLARE_MESSAGE_MAP()

private:
  friend LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  friend LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam);
  void BindProcedure();      // our procedure in, the old one kept in m_pfnSuper
  void FinishNcDestroy();    // after the window's last message
};

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The module the framework is linked into (the DLL for the runtime).
HINSTANCE AfxGetInstanceHandle();
// A window class with the system default procedure (objects bind at creation)
// for these settings, registered on first use; the name stays valid.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);
