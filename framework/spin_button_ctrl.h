// CSpinButtonCtrl: the up-down control's object ("msctls_updown32"). Thin
// wrappers over its messages; the class must be registered first
// (RegisterCommonControlClasses).
//
// Not done: buddy windows, acceleration, the base and position messages.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

class CSpinButtonCtrl : public CWnd {
public:
  void SetRange32(int lower, int upper) const {
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
  }
  void GetRange32(int& lower, int& upper) const {
    lower = upper = 0;
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }
};
