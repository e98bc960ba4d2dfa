// CNumberEdit: an edit control that lets only the characters of its mode
// through as they are typed. Text that arrives otherwise (pasted, set by the
// program) is not filtered, and where signs and points stand is not checked.
// The input box and the record editor bind it to their edits.
#pragma once
#include "edit.h"

class CNumberEdit : public CEdit {
public:
  enum Mode { kAnyText = 1, kInteger = 2, kDecimal = 3, kPassword = 4, kDigits = 5 };

  CNumberEdit() = default;
  ~CNumberEdit() override;

  int m_mode = kAnyText;  // a mode this class does not know lets everything through

  DECLARE_MESSAGE_MAP()

private:
  LRESULT OnChar(WPARAM wParam, LPARAM lParam);
};
