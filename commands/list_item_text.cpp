/*
 * Reads one item's text and swaps it for another, driving either kind of control through a
 * ListMessages table so that the same steps serve both. ReplaceListItemText first records what a
 * deletion disturbs, lets ListItemText tell whether the text differs at all, and only then
 * deletes, inserts and restores. Nothing is held between calls: both functions check the position
 * against a count freshly asked from the control.
 */
#include "list_item_text.h"

#include <cstring>
#include <vector>

const ListMessages kComboBoxMessages = {CB_GETCOUNT,   CB_GETCURSEL,    CB_SETCURSEL,
                                        CB_GETLBTEXTLEN, CB_GETLBTEXT,  CB_GETITEMDATA,
                                        CB_SETITEMDATA, CB_DELETESTRING, CB_INSERTSTRING,
                                        false};
const ListMessages kListBoxMessages = {LB_GETCOUNT,    LB_GETCURSEL,    LB_SETCURSEL,
                                       LB_GETTEXTLEN,  LB_GETTEXT,      LB_GETITEMDATA,
                                       LB_SETITEMDATA, LB_DELETESTRING, LB_INSERTSTRING,
                                       true};

namespace {
int Count(HWND control, const ListMessages& m) {
  return static_cast<int>(::SendMessageA(control, m.getCount, 0, 0));
}
}  // namespace

std::string ListItemText(HWND control, const ListMessages& m, int position) {
  // Count is negative when the control fails the message, and then no position passes this test.
  if (position < 0 || position >= Count(control, m)) return {};
  LRESULT length = ::SendMessageA(control, m.getTextLen, position, 0);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = ::SendMessageA(control, m.getText, position, reinterpret_cast<LPARAM>(text.data()));
  if (got < 0) return {};
  // The length asked first can exceed what is copied, so the smaller one wins: 8 announced and 5
  // copied give 5 characters.
  return std::string(text.data(), static_cast<size_t>(got < length ? got : length));
}

bool ReplaceListItemText(HWND control, const ListMessages& m, int position, const char* text,
                         const KeptItemState* kept) {
  if (!text) text = "";
  if (position < 0 || position >= Count(control, m)) return false;
  // Read before the deletion, which clears the selection when this item holds it; -1 means that
  // nothing is selected.
  LRESULT selection = ::SendMessageA(control, m.getCurSel, 0, 0);
  LRESULT top = -1, caret = -1;
  if (m.keepsTopAndCaret) {
    top = ::SendMessageA(control, LB_GETTOPINDEX, 0, 0);
    caret = ::SendMessageA(control, LB_GETCARETINDEX, 0, 0);
  }
  if (ListItemText(control, m, position) == text) return true;
  LRESULT data = ::SendMessageA(control, m.getItemData, position, 0);
  if (kept && kept->remember) kept->remember(position);
  ::SendMessageA(control, m.deleteString, position, 0);
  LRESULT at = ::SendMessageA(control, m.insertString, position, reinterpret_cast<LPARAM>(text));
  if (at >= 0) {
    if (kept && kept->restore) kept->restore(static_cast<int>(at));
    ::SendMessageA(control, m.setItemData, at, data);
  }
  if (selection != -1) ::SendMessageA(control, m.setCurSel, selection, 0);
  if (m.keepsTopAndCaret) {
    // Selecting an item can scroll the list box to it, so the top index has to be set after the
    // selection.
    if (top != -1) ::SendMessageA(control, LB_SETTOPINDEX, top, 0);
    if (caret != -1) ::SendMessageA(control, LB_SETCARETINDEX, caret, 1);
  }
  return true;
}
