// A unit's answer to the reflected control-colour message: the text colour
// (when the unit has one), the resolved background colour, and its brush.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "unit_support.h"

inline LRESULT AnswerReflectedColours(LPARAM lParam, const COLORREF* text, COLORREF back, HBRUSH brush) {
  auto* record = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
  if (!record || !record->hDC) return 0;
  if (text) ::SetTextColor(record->hDC, *text);
  ::SetBkColor(record->hDC, ResolveColour(back));
  return reinterpret_cast<LRESULT>(brush);
}
