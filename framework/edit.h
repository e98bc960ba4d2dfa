// CEdit: the edit control's object. Thin wrappers over its messages.
//
// Not done: creation by the object (edits come from dialog templates), the
// undo, line and margin messages.
#pragma once
#include <windows.h>

#include "wnd.h"

class CEdit : public CWnd {
public:
  // Selects start..end (end -1: to the end of the text) and, unless told
  // not to, scrolls the caret into view.
  void SetSel(int start, int end, BOOL noScroll = FALSE) const {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
};
