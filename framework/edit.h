// CEdit: the edit control's object. Thin wrappers over its messages.
//
// Not done: creation by the object (edits come from dialog templates or are
// created through CWnd::CreateEx), the undo, line and margin messages.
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
  // The selection's start and end, in the control's own positions.
  void GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) const {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  // 0: the system's limit.
  void LimitText(int maximum) const { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maximum)); }
  // 0 shows the characters again.
  void SetPasswordChar(char c) const { SendMessage(EM_SETPASSWORDCHAR, static_cast<BYTE>(c)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) const { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
};
