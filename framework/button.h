// CButton: the button control's object (push buttons, check boxes, radio
// buttons). Thin wrappers over its messages.
//
// Not done: creation by the object (buttons come from dialog templates or
// are created through CWnd::CreateEx), owner drawing, images, the state
// and style messages.
#pragma once
#include <windows.h>

#include "wnd.h"

class CButton : public CWnd {
public:
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};
