// The combo box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "combo_box_props.h"

void CComboBoxProps::Reset() {
  m_kind = COMBO_DROP_DOWN;
  m_text.Empty();
  m_maxLength = 0;
  m_selStart = 0;
  m_selLength = 0;
  m_sorted = 0;
  m_rowSpacing = 1;
  m_textColour = 0;
  m_backColour = 0xFFFFFF;
  m_font.Free();
  m_currentItem = -1;
  m_items.RemoveAll();
  m_itemData.Free();
  m_dataSource.Empty();
  m_dataColumn.Empty();
  m_bindingOption = 0;
}

// Archive layout: version; kind, maximum length, selection start and
// length, sorted, row spacing, text colour, background colour, current
// item; the font data and the item data; the text; the item list; from
// version 2 the data source and column; from version 3 the binding option.
int CComboBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kComboBoxPropsVersion, [&](int version) {
    ExchangeBoundedWord(ar, m_kind, 0, kHighestComboKind);
    for (int32_t* word : {&m_maxLength, &m_selStart, &m_selLength, &m_sorted, &m_rowSpacing})
      ExchangeWord(ar, *word);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_currentItem);
    SerializeFontData(m_font, ar);
    m_itemData.Serialize(ar);
    SerializeText(m_text, ar);
    SerializeTextArray(m_items, ar);
    if (version < 2) return;
    SerializeText(m_dataSource, ar);
    SerializeText(m_dataColumn, ar);
    if (version < 3) return;
    ExchangeWord(ar, m_bindingOption);
  });
}
