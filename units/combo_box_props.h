// CComboBoxProps: the combo box's seventeen own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "collections.h"
#include "cstring.h"
#include "unit_props.h"

enum ComboBoxProperty : int {
  COMBO_KIND = 0,
  COMBO_TEXT = 1,
  COMBO_MAX_LENGTH = 2,
  COMBO_SEL_START = 3,
  COMBO_SEL_LENGTH = 4,
  COMBO_SELECTED_TEXT = 5,  // not stored
  COMBO_SORTED = 6,
  COMBO_ROW_SPACING = 7,
  COMBO_TEXT_COLOUR = 8,
  COMBO_BACK_COLOUR = 9,
  COMBO_FONT = 10,
  COMBO_CURRENT_ITEM = 11,
  COMBO_ITEMS = 12,
  COMBO_ITEM_DATA = 13,
  COMBO_DATA_SOURCE = 14,
  COMBO_DATA_COLUMN = 15,
  COMBO_BINDING_OPTION = 16,
  kComboBoxPropertyCount = 17,
};

enum ComboKind : int { COMBO_SIMPLE = 0, COMBO_DROP_DOWN = 1, COMBO_DROP_DOWN_LIST = 2 };

// Version 2 added the data source and column, version 3 the binding option.
constexpr int kComboBoxPropsVersion = 3;
constexpr int kHighestComboKind = 2;
// Lengths, positions and spacings go into 16-bit message fields.
constexpr int kHighestListWord = 0x7FFF;

class CComboBoxProps : public CUnitProps {
public:
  CComboBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_kind;
  CString m_text;
  int32_t m_maxLength;  // 0: the system's limit
  int32_t m_selStart;
  int32_t m_selLength;
  int32_t m_sorted;
  int32_t m_rowSpacing;  // pixels added to the list's item height
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
  int32_t m_currentItem;  // -1 none
  CStringArray m_items;
  CByteBuffer m_itemData;  // one int32 word per item
  CString m_dataSource;
  CString m_dataColumn;
  int32_t m_bindingOption;
};
