// The list box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "list_box_props.h"

void CListBoxProps::Reset() {
  m_border = 1;
  m_sorted = 0;
  m_multiColumn = 0;
  m_rowSpacing = 1;
  m_textColour = 0;
  m_backColour = 0xFFFFFF;
  m_font.Free();
  m_multipleSelection = 0;
  m_currentItem = -1;
  m_items.RemoveAll();
  m_itemData.Free();
  m_dataSource.Empty();
  m_dataColumn.Empty();
  m_bindingOption = 0;
}

// Archive layout: version; border, sorted, multi-column, row spacing, text
// colour, background colour, multiple selection, current item; the font
// data and the item data; the item list; from version 2 the data source and
// column; from version 3 the binding option.
int CListBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kListBoxPropsVersion, [&](int version) {
    ExchangeBoundedWord(ar, m_border, 0, kHighestListBorder);
    for (int32_t* word : {&m_sorted, &m_multiColumn, &m_rowSpacing}) ExchangeWord(ar, *word);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_multipleSelection);
    ExchangeWord(ar, m_currentItem);
    SerializeFontData(m_font, ar);
    m_itemData.Serialize(ar);
    SerializeTextArray(m_items, ar);
    if (version < 2) return;
    SerializeText(m_dataSource, ar);
    SerializeText(m_dataColumn, ar);
    if (version < 3) return;
    ExchangeWord(ar, m_bindingOption);
  });
}
