/*
 * Filters typing in an edit control: the message map brings WM_CHAR to OnChar, which drops what
 * Passes refuses and leaves the rest to the default handling.
 */
#include "number_edit.h"

namespace {
bool Passes(int mode, unsigned ch) {
  if (ch < 32) return true;  // backspace, paste and the other control keys
  bool digit = ch >= '0' && ch <= '9';
  switch (mode) {
    case CNumberEdit::kDigits: return digit;
    case CNumberEdit::kInteger: return digit || ch == '-';
    case CNumberEdit::kDecimal: return digit || ch == '-' || ch == '.';
    default: return true;
  }
}
}  // namespace

BEGIN_MESSAGE_MAP(CNumberEdit, CEdit)
  ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

CNumberEdit::~CNumberEdit() { DestroyWindow(); }

LRESULT CNumberEdit::OnChar(WPARAM wParam, LPARAM lParam) {
  // Returning without DefWindowProc keeps the character out of the edit.
  if (!Passes(m_mode, static_cast<unsigned>(wParam))) return 0;
  return DefWindowProc(WM_CHAR, wParam, lParam);
}
