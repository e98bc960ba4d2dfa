// CListBoxUnit: the list box, the system "LISTBOX" control with an item list
// and a data word per item, a border, single, multi-column or extended
// selection, colours, a row spacing and a font. Bound to a data column it
// selects the item equal to the current row's cell and writes the selected
// item's text back; a list box with a data source is created unsorted.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "list_box.h"
#include "list_box_props.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

enum ListBoxEvent : int {
  EVENT_LIST_SELECTION_CHANGED = 0,
  EVENT_LIST_DOUBLE_CLICKED = 1,
};

class CListBoxUnit : public CUnitWnd<CListBox, CListBoxProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();
  bool IsMultipleSelection() const { return m_props.m_multipleSelection == 1; }
  // Selects only the item equal to the bound cell's text (none when no item
  // is).
  void Reload() override;
  // Enabled exactly while there is no model or it is writable.
  void FollowReadOnly() override;
  // The selected item's text; nothing without a selected item (the caret
  // item of a multiple-selection list counts only when it is selected).
  void CommitValue() override;

  CBrush m_background;
  CByteBuffer m_itemListAnswer;  // the last item-list answer of a property read
  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};
  int m_changing = 0;  // set only while a reload selects the bound value
  int32_t m_kept = 0;  // a property's value before a set changes it

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);
  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the list box's property table.
void* __stdcall ListBoxGetInterface(int service);
