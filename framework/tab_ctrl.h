// CTabCtrl: the system tab control's object. Thin wrappers over the
// messages the tab unit sends; items carry text only.
//
// Not done: creation by the object, images, item data, tool tips, hit tests.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

class CTabCtrl : public CWnd {
public:
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // The previously selected item, or -1.
  int SetCurSel(int item) const { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(item))); }
  // The new item's index, or -1.
  int InsertItem(int item, const char* text) const {
    TCITEMA entry{};
    entry.mask = TCIF_TEXT;
    entry.pszText = const_cast<char*>(text);
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
  }
  BOOL SetItemText(int item, const char* text) const {
    TCITEMA entry{};
    entry.mask = TCIF_TEXT;
    entry.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
  }
};
