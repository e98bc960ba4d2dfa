// CChkListBoxUnit: the check list box, the framework's check list box with
// the unit's properties, its events and a single-check mode in which at most
// one item stays checked and the check boxes are drawn as the radio images
// of bitmap 1038.
//
// Events: 0 the selection changed, 1 the user's click or key changed an
// item's check state, 2 a double click; the focus events. None has arguments.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "byte_buffer.h"
#include "check_list_box.h"
#include "chk_list_box_props.h"
#include "gdi_objects.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_CHKLIST_SELECTION_CHANGED = 0;
constexpr int EVENT_CHKLIST_CHECK_CHANGED = 1;
constexpr int EVENT_CHKLIST_DOUBLE_CLICKED = 2;

class CChkListBoxUnit : public CUnitWnd<CCheckListBox, CChkListBoxProps> {
public:
  CChkListBoxUnit();
  bool Create(const UnitCreateArgs& args);
  bool SingleCheck() const { return m_props.m_singleCheck == 1; }
  // Every checked item after the first one checked is unchecked.
  void KeepFirstCheck();

  void DrawItem(DRAWITEMSTRUCT* item) override;

  LRESULT OnLButtonDownChecked(WPARAM, LPARAM);
  LRESULT OnLButtonDblClkChecked(WPARAM, LPARAM);
  LRESULT OnKeyDownChecked(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);

  CByteBuffer m_itemListAnswer;  // the last item-list answer of UNIT_GET_PROPERTY
  int m_firstChecked = -1;  // the first checked item before the current input, in single-check mode
  CBitmap m_radioImages;  // bitmap 1038: unchecked, checked, indeterminate side by side
  int m_imageWidth = 0, m_imageHeight = 0;
  int32_t m_keptSpacing = 0;  // the row spacing before a set
  int32_t m_keptSingleCheck = 0;  // the single-check switch before a set

  DECLARE_MESSAGE_MAP()

private:
  // The base's handling of an input message with the single-check rule and
  // event 1 when the input changed a check state.
  LRESULT WithCheckWatch(LRESULT (CCheckListBox::*handle)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam);
  std::vector<uint8_t> CheckStates() const;
  void DrawRadioImage(const DRAWITEMSTRUCT& item);
};

// The interface function (standard call, callee pops): the shared unit
// services from the check list box's property table.
void* __stdcall ChkListBoxGetInterface(int service);
