// CListBoxProps: the list box's fourteen own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "collections.h"
#include "cstring.h"
#include "unit_props.h"

enum ListBoxProperty : int {
  LIST_BORDER = 0,
  LIST_SORTED = 1,
  LIST_MULTI_COLUMN = 2,
  LIST_ROW_SPACING = 3,
  LIST_TEXT_COLOUR = 4,
  LIST_BACK_COLOUR = 5,
  LIST_FONT = 6,
  LIST_MULTIPLE_SELECTION = 7,
  LIST_CURRENT_ITEM = 8,
  LIST_ITEMS = 9,
  LIST_ITEM_DATA = 10,
  LIST_DATA_SOURCE = 11,
  LIST_DATA_COLUMN = 12,
  LIST_BINDING_OPTION = 13,
  kListBoxPropertyCount = 14,
};

// Version 2 added the data source and column, version 3 the binding option.
constexpr int kListBoxPropsVersion = 3;
constexpr int kHighestListBorder = 5;
// Spacings go into 16-bit message fields.
constexpr int kHighestListSpacing = 0x7FFF;

class CListBoxProps : public CUnitProps {
public:
  CListBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_border;
  int32_t m_sorted;
  int32_t m_multiColumn;
  int32_t m_rowSpacing;  // pixels added to the item height
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
  int32_t m_multipleSelection;  // extended selection
  int32_t m_currentItem;  // -1 none
  CStringArray m_items;
  CByteBuffer m_itemData;  // one int32 word per item
  CString m_dataSource;
  CString m_dataColumn;
  int32_t m_bindingOption;
};
