// The date picker's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "date_picker_props.h"

#include "unit_dates.h"

void CDatePickerProps::Reset() {
  m_canType = 0;
  m_upDown = 0;
  m_date = 0;
  m_earliest = 0;
  m_latest = 0;
  m_font.Free();
  m_border = 1;
  m_dataSource.Empty();
  m_dataColumn.Empty();
}

// Archive layout: version; can type, up-down; the date, earliest and latest
// (8 bytes each); border; the font data; from version 2 the data source and
// data column.
int CDatePickerProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDatePickerPropsVersion, [&](int version) {
    ExchangeWord(ar, m_canType);
    ExchangeWord(ar, m_upDown);
    ExchangeDate(ar, m_date);
    ExchangeDate(ar, m_earliest);
    ExchangeDate(ar, m_latest);
    ExchangeWord(ar, m_border);
    SerializeFontData(m_font, ar);
    if (version < 2) return;
    SerializeText(m_dataSource, ar);
    SerializeText(m_dataColumn, ar);
  });
}
