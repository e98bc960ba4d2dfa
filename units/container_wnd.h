// CContainerWnd: the window base of the units that hold other units (the
// form, the shape box, the group box). It relays its children's
// notifications, owner-draw requests, colour questions and scroll messages
// back to the child units, so that every unit receives its own reflected
// notifications whatever its parent is.
#pragma once
#include <windows.h>

#include "afxwin.h"

// The message-map rows of the relays, for CContainerWnd and for container
// units on another window base, which declare the same five handlers.
#define ON_CONTAINER_RELAYS()                  \
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)          \
  ON_MESSAGE(WM_COMPAREITEM, OnCompareItem)    \
  ON_MESSAGE(WM_DELETEITEM, OnDeleteItem)      \
  ON_MESSAGE(WM_CTLCOLORMSGBOX, OnCtlColor)    \
  ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColor)      \
  ON_MESSAGE(WM_CTLCOLORLISTBOX, OnCtlColor)   \
  ON_MESSAGE(WM_CTLCOLORBTN, OnCtlColor)       \
  ON_MESSAGE(WM_CTLCOLORDLG, OnCtlColor)       \
  ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnCtlColor) \
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColor)    \
  ON_MESSAGE(WM_HSCROLL, OnScroll)             \
  ON_MESSAGE(WM_VSCROLL, OnScroll)

class CContainerWnd : public CWnd {
public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  LRESULT OnDrawItem(WPARAM, LPARAM);
  LRESULT OnCompareItem(WPARAM, LPARAM);
  LRESULT OnDeleteItem(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};
