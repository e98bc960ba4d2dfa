// CComboBoxUnit: the combo box, the system "COMBOBOX" control as a simple,
// drop-down or drop-down list box, with an item list and a data word per
// item, the edit field's text, selection and selected text, colours, a row
// spacing and a font. Its selection event is posted to itself, so that a
// handler sees the new selection. Bound to a data column it selects (or,
// with an edit field, shows) the current row's cell and writes the selected
// item's text (or the field's) back.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "combo_box.h"
#include "combo_box_props.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

enum ComboBoxEvent : int {
  EVENT_COMBO_SELECTED = 0,
  EVENT_COMBO_EDITED = 1,
  EVENT_COMBO_DROPPED_DOWN = 2,
  EVENT_COMBO_CLOSED_UP = 3,
  EVENT_COMBO_DOUBLE_CLICKED = 4,
};

// Posted by the unit to itself when a selection is made.
constexpr UINT UWM_COMBO_SELECTED = 0xA711;
// Drop-down boxes are at least this high: the height includes the dropped list.
constexpr int kComboDropDownHeight = 160;

class CComboBoxUnit : public CUnitWnd<CComboBox, CComboBoxProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();
  bool HasEditField() const { return m_props.m_kind != COMBO_DROP_DOWN_LIST; }
  // The edit selection from the record (start, start + length).
  void ShowEditSelection();
  // The control's edit selection in characters; false when it has none.
  bool LiveEditSelection(int& start, int& end) const;
  // Property 5: the selection of the live edit field replaced by text, the caret after it.
  void ReplaceSelectedText(const char* text);
  // A drop-down list selects the item equal to the bound cell's text (none
  // when no item is); the other kinds show the text, all of it selected.
  void Reload() override;
  // Enabled exactly while there is no model or it is writable.
  void FollowReadOnly() override;
  void CommitValue() override;

  CBrush m_background;
  CByteBuffer m_itemListAnswer;  // the last item-list answer of a property read
  CString m_selectedTextAnswer;  // the last selected-text answer
  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};
  int m_changing = 0;  // set only while a bound value is written into the control
  int32_t m_kept = 0;  // a property's value before a set changes it

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnChildCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);
  LRESULT OnSelected(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the combo box's property table.
void* __stdcall ComboBoxGetInterface(int service);
