// CListBoxUnit: the list box, the system "LISTBOX" control with an item list
// and a data word per item, a border, single, multi-column or extended
// selection, colours, a row spacing and a font.
//
// Not done yet: binding to a data column (the data source, column and
// binding option are stored, archived, converted and answered; attaching,
// reloading and writing back come with the data links). A list box with a
// data source is already created unsorted.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "list_box.h"
#include "list_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

enum ListBoxEvent : int {
  EVENT_LIST_SELECTION_CHANGED = 0,
  EVENT_LIST_DOUBLE_CLICKED = 1,
};

class CListBoxUnit : public CUnitWnd<CListBox, CListBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();

  CBrush m_background;
  CByteBuffer m_itemListAnswer;  // the last item-list answer of a property read
  int m_changing = 0;  // set only while a reload selects the bound value
  int32_t m_kept = 0;  // a property's value before a set changes it

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the list box's property table.
void* __stdcall ListBoxGetInterface(int service);
