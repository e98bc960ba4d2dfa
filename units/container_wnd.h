// CContainerWnd: the window base of the units that hold other units (the
// form, the shape box, the group box). It relays its children's
// notifications, owner-draw requests, colour questions and scroll messages
// back to the child units, so that every unit receives its own reflected
// notifications whatever its parent is.
#pragma once
#include <windows.h>

#include "afxwin.h"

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
