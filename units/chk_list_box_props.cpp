// The check list box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "chk_list_box_props.h"

void CChkListBoxProps::Reset() {
  m_border = 1;
  m_sorted = 0;
  m_multiColumn = 0;
  m_rowSpacing = 0;
  m_singleCheck = 0;
  m_font.Free();
  m_currentItem = -1;
  m_items.RemoveAll();
  m_itemData.Free();
}

// Archive layout: version; border, sorted, multi-column, row spacing, single
// check, current item; the font data and the item data; the item list. The
// border and the spacing are held to their ranges when loaded.
int CChkListBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kChkListBoxPropsVersion, [&](int) {
    ExchangeBoundedWord(ar, m_border, 0, kHighestChkListBorder);
    ExchangeWord(ar, m_sorted);
    ExchangeWord(ar, m_multiColumn);
    ExchangeBoundedWord(ar, m_rowSpacing, 0, kHighestChkListSpacing);
    ExchangeWord(ar, m_singleCheck);
    ExchangeWord(ar, m_currentItem);
    SerializeFontData(m_font, ar);
    m_itemData.Serialize(ar);
    SerializeTextArray(m_items, ar);
  });
}
