// Passing control notifications from a container window back to the child
// unit that sent them, also when the child's window object belongs to another
// module (a support library with its own window map): such a window is asked
// for its object with UWM_GET_WINDOW_OBJECT.
//
// Not done: notification lock-out per window (the framework has none) and the
// command-state update routing of menu commands (every command counts as enabled).
#pragma once
#include <windows.h>

#include "wnd.h"

// The reflected control-colour message (0xBC19) that controls without an
// object here are sent; its lParam is the framework's AFX_CTLCOLOR record.
constexpr UINT WM_REFLECT_CTLCOLOR = WM_REFLECT_BASE + WM_CTLCOLOR;
static_assert(WM_REFLECT_CTLCOLOR == 0xBC19);
using ReflectedCtlColor = AFX_CTLCOLOR;

// Non-zero when child's object handled the current message as a reflected notification.
BOOL ReflectToChild(HWND child, LRESULT* result);
// The same for a child given by its (possibly temporary) object: the object the
// child's window answers to UWM_GET_WINDOW_OBJECT, else the given object.
BOOL ReflectToChildObject(CWnd* child, LRESULT* result = nullptr);
// WM_NOTIFY of a container: to the sender first, else the container's command handlers.
BOOL ReflectNotify(CWnd* window, WPARAM wParam, NMHDR* header, LRESULT* result);
// WM_COMMAND of a container; see the source for the steps.
BOOL ReflectCommand(CWnd* window, WPARAM wParam, LPARAM lParam);
// WM_DRAWITEM: owner-drawn menu items by their menu object, other items by their control.
BOOL ReflectDrawItem(UINT controlId, DRAWITEMSTRUCT* item, LRESULT* result = nullptr);
// WM_CTLCOLOR...: the current message handled by the child's own object.
BOOL ReflectCtlColor(CWnd* child, LRESULT* result);
