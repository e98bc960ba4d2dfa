// CButtonUnit: the push button on the system button class, with a
// multi-line caption, alignment, an optional picture and the default-button
// switch; it raises its click event from the reflected BN_CLICKED.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "BUTTON" class (bound at creation) instead of a CButton.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "button_props.h"
#include "button_picture.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_BUTTON_CLICKED = 0;

class CButtonUnit : public CUnitWnd<CWnd, CButtonProps> {
public:
  bool Create(const UnitCreateArgs& args);

  ButtonPicture m_picture;  // shown by the control

  LRESULT OnReflectCommand(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the button's property table, and UNIT_IS_DEFAULT_BUTTON.
void* __stdcall ButtonGetInterface(int service);
int __stdcall ButtonIsDefault(void* unit);
