// CEditSpinButton: the up-down buddy of a single-line edit box, a sibling
// window at the box's right edge. In step mode it counts the box's number up
// or down within its range, wrapping at the ends; otherwise it hands the
// press to the box as event 1.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "spin_button_ctrl.h"

class CEditBoxUnit;

class CEditSpinButton : public CSpinButtonCtrl {
public:
  CEditBoxUnit* m_owner = nullptr;  // null until the buddy exists
  bool m_stepMode = false;

  LRESULT OnReflectNotify(WPARAM, LPARAM);
  LRESULT OnReflectCtlColor(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};
