// Replacing one item's text in a combo box, list box or check list box. The
// controls have no message for it, so the item is deleted and inserted again
// with its data word, and the selection (and a list's top and caret) put
// back where they were.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The messages of one control family.
struct ListMessages {
  UINT getCount, getCurSel, setCurSel, getTextLen, getText, getItemData, setItemData, deleteString,
      insertString;
  bool keepsTopAndCaret;  // a list box also keeps its top index and caret
};
extern const ListMessages kComboBoxMessages;
extern const ListMessages kListBoxMessages;

// The item's text, its length asked first; empty for a position outside the list.
std::string ListItemText(HWND control, const ListMessages& messages, int position);

// State a control keeps per item beyond its data word (the check list box's
// check and enabled states): remembered before the item is deleted and
// restored on the item inserted at the same position, before its data word.
struct KeptItemState {
  std::function<void(int position)> remember;
  std::function<void(int position)> restore;
};

// False for a position outside 0 .. count - 1 (nothing changes). The same
// text leaves the item untouched. Otherwise the text is replaced; true.
bool ReplaceListItemText(HWND control, const ListMessages& messages, int position, const char* text,
                         const KeptItemState* kept = nullptr);
