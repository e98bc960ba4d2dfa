// CChkListBoxProps: the check list box's nine own properties (property
// number less 8), their defaults and archive layout. The items' check states
// are the control's alone: they are not part of the record.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "collections.h"
#include "unit_props.h"

enum ChkListBoxProperty : int {
  CHKLIST_BORDER = 0,
  CHKLIST_SORTED = 1,
  CHKLIST_MULTI_COLUMN = 2,
  CHKLIST_ROW_SPACING = 3,
  CHKLIST_SINGLE_CHECK = 4,
  CHKLIST_FONT = 5,
  CHKLIST_CURRENT_ITEM = 6,
  CHKLIST_ITEMS = 7,
  CHKLIST_ITEM_DATA = 8,
  kChkListBoxPropertyCount = 9,
};

constexpr int kChkListBoxPropsVersion = 1;
constexpr int kHighestChkListBorder = 5;
constexpr int kHighestChkListSpacing = 0x7FFF;

class CChkListBoxProps : public CUnitProps {
public:
  CChkListBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_border;  // 0-5, as SetBorderStyle
  int32_t m_sorted;
  int32_t m_multiColumn;
  int32_t m_rowSpacing;  // pixels added to the item height, 0-0x7FFF
  int32_t m_singleCheck;  // 1: at most one item checked, drawn as radio images
  CByteBuffer m_font;
  int32_t m_currentItem;  // 0-based, -1 none
  CStringArray m_items;
  CByteBuffer m_itemData;  // an int32 word per item
};
