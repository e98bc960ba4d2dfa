// CListBox: the list box control's object. Thin wrappers over its messages;
// positions, counts and answers are the control's own (LB_ERR is -1).
//
// Not done: creation by the object (units create through CWnd::CreateEx),
// the owner-draw hooks (DrawItem, MeasureItem, CompareItem, DeleteItem: a
// derived class that draws its items handles the reflected messages itself),
// selection ranges, tab stops, column width, locale and anchor messages.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "wnd.h"

class CListBox : public CWnd {
public:
  int GetCount() const { return Answer(LB_GETCOUNT); }
  int GetTopIndex() const { return Answer(LB_GETTOPINDEX); }
  int SetTopIndex(int index) { return Answer(LB_SETTOPINDEX, index); }
  int GetCurSel() const { return Answer(LB_GETCURSEL); }
  int SetCurSel(int index) { return Answer(LB_SETCURSEL, index); }
  int GetCaretIndex() const { return Answer(LB_GETCARETINDEX); }
  int SetCaretIndex(int index, BOOL scroll = TRUE) { return Answer(LB_SETCARETINDEX, index, scroll); }
  // Multiple-selection lists.
  int GetSel(int index) const { return Answer(LB_GETSEL, index); }
  int SetSel(int index, BOOL select = TRUE) { return Answer(LB_SETSEL, select, index); }
  int GetSelCount() const { return Answer(LB_GETSELCOUNT); }

  int GetTextLen(int index) const { return Answer(LB_GETTEXTLEN, index); }
  // The item's text; empty for a position outside the list.
  void GetText(int index, CString& text) const {
    int length = GetTextLen(index);
    if (length <= 0) {
      text.Empty();
      return;
    }
    int got = static_cast<int>(SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.GetBuffer(length))));
    text.ReleaseBuffer(got < 0 ? 0 : got);
  }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, index)); }
  int SetItemData(int index, DWORD_PTR data) { return Answer(LB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
  int GetItemHeight(int index) const { return Answer(LB_GETITEMHEIGHT, index); }
  int SetItemHeight(int index, UINT height) { return Answer(LB_SETITEMHEIGHT, index, MAKELPARAM(height, 0)); }

  int AddString(const char* text) { return Answer(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  int InsertString(int index, const char* text) {
    return Answer(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
  }
  int DeleteString(UINT index) { return Answer(LB_DELETESTRING, index); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // The first item after `after` (-1: from the start) that begins with the text, selected.
  int SelectString(int after, const char* text) {
    return Answer(LB_SELECTSTRING, after, reinterpret_cast<LPARAM>(text));
  }

private:
  int Answer(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(SendMessage(message, wParam, lParam));
  }
};
