// CComboBox: the combo box control's object. Thin wrappers over its messages;
// positions, counts and answers are the control's own (CB_ERR is -1).
//
// Not done: creation by the object (units create through CWnd::CreateEx),
// the owner-draw hooks, the drop-down state and width, extended UI and
// locale messages.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "wnd.h"

class CComboBox : public CWnd {
public:
  int GetCount() const { return Answer(CB_GETCOUNT); }
  int GetCurSel() const { return Answer(CB_GETCURSEL); }
  int SetCurSel(int index) { return Answer(CB_SETCURSEL, index); }
  // The edit field's selection: start in the low word, end in the high
  // word; CB_ERR for a box without an edit field.
  DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
  BOOL SetEditSel(int start, int end) {
    return Answer(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))) == TRUE;
  }
  BOOL LimitText(int maxChars) { return Answer(CB_LIMITTEXT, maxChars) == TRUE; }

  int GetLBTextLen(int index) const { return Answer(CB_GETLBTEXTLEN, index); }
  // The item's text; empty for a position outside the list.
  void GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    if (length <= 0) {
      text.Empty();
      return;
    }
    int got =
        static_cast<int>(SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.GetBuffer(length))));
    text.ReleaseBuffer(got < 0 ? 0 : got);
  }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, index)); }
  int SetItemData(int index, DWORD_PTR data) { return Answer(CB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
  // index 0: the list's items; -1: the selection field.
  int GetItemHeight(int index) const { return Answer(CB_GETITEMHEIGHT, index); }
  int SetItemHeight(int index, UINT height) { return Answer(CB_SETITEMHEIGHT, index, MAKELPARAM(height, 0)); }

  int AddString(const char* text) { return Answer(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  int InsertString(int index, const char* text) {
    return Answer(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
  }
  int DeleteString(UINT index) { return Answer(CB_DELETESTRING, index); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  // The first item after `after` (-1: from the start) that begins with the text, selected.
  int SelectString(int after, const char* text) {
    return Answer(CB_SELECTSTRING, after, reinterpret_cast<LPARAM>(text));
  }

private:
  int Answer(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(SendMessage(message, wParam, lParam));
  }
};
