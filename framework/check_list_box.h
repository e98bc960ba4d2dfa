// CCheckListBox: an owner-drawn list box ("LISTBOX" with LBS_OWNERDRAWFIXED
// and LBS_HASSTRINGS, added when the window is created) whose items each
// carry a check state (0 unchecked, 1 checked, 2 indeterminate) and an
// enabled flag.
//
// - Each item's list-box data word points to the object's own record of the
//   item: the user's data word, its check state, its enabled flag. The object
//   answers LB_SETITEMDATA and LB_GETITEMDATA from the record, so whoever
//   sends them reads and writes the user's word; records are made when an
//   item is added or inserted and freed when it is deleted, the list is reset
//   or the window is destroyed.
// - A click on an item's check box, or Space on the caret item, toggles its
//   check state (1 from 0, 0 from 1 or 2) unless the item is disabled; a
//   double click on the box toggles it again. The click goes on to the list
//   box, which selects the item.
// - The owner-draw request comes back to the object as a reflected
//   WM_DRAWITEM: DrawItem draws the standard check box (DrawFrameControl),
//   then the item's text beside it. Derived classes may draw the box
//   themselves and call DrawItemText for the rest.
// - The item height follows the font: the taller of the font's text and the
//   check box, set at creation and on every WM_SETFONT.
//
// Not done: variable-height items, multiple-selection toggling (Space
// toggles the caret item only), a caller-chosen check style.
#pragma once
#include <windows.h>

#include <vector>

#include "wnd.h"

class CCheckListBox : public CWnd {
public:
  static constexpr int kCheckBoxSize = 13;  // the standard box, square
  static constexpr DWORD kRequiredStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  // -1 for an index outside the list.
  int GetCheck(int index) const;
  // The state is held to 0-2; the item is redrawn. Nothing for an index outside the list.
  void SetCheck(int index, int state);
  BOOL IsEnabled(int index) const;  // FALSE outside the list
  void Enable(int index, BOOL enable = TRUE);

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  virtual void DrawItem(DRAWITEMSTRUCT* item);

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnAddString(WPARAM, LPARAM);
  LRESULT OnInsertString(WPARAM, LPARAM);
  LRESULT OnDeleteString(WPARAM, LPARAM);
  LRESULT OnResetContent(WPARAM, LPARAM);
  LRESULT OnSetItemData(WPARAM, LPARAM);
  LRESULT OnGetItemData(WPARAM, LPARAM);
  LRESULT OnReflectDrawItem(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

protected:
  // The item's background and text in item.rcItem (its left edge already past
  // the check box), and the focus rectangle; only the focus rectangle for a
  // focus change alone.
  void DrawItemText(const DRAWITEMSTRUCT& item);
  // Whether the item is drawn as selected: the window and the item enabled.
  bool ShowsSelected(const DRAWITEMSTRUCT& item) const;

private:
  struct ItemRecord {
    DWORD_PTR data = 0;
    int check = 0;
    bool enabled = true;
  };
  ItemRecord* RecordAt(int index) const;  // null outside the list
  LRESULT Added(LRESULT index);
  // Frees every record; the items keep data word 0.
  void FreeRecords();
  void Toggle(int index);
  // The item whose check box is under a client point, or -1.
  int CheckBoxAt(LPARAM point) const;
  void RedrawItem(int index) const;
  int ItemHeightForFont() const;
};
