// The records of the scroll bars, progress bar and slider. Their archives
// are part of the template format: version 1, then every field in index
// order; change nothing here without a new version number.
#include "range_props.h"

void CScrollBarProps::Reset() {
  m_minimum = 1;
  m_maximum = 100;
  m_pageChange = 10;
  m_lineChange = 1;
  m_position = 1;
  m_track = 1;
}

int CScrollBarProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kRangePropsVersion, [&](int) {
    ExchangeWord(ar, m_minimum);
    ExchangeWord(ar, m_maximum);
    ExchangeWord(ar, m_pageChange);
    ExchangeWord(ar, m_lineChange);
    ExchangeWord(ar, m_position);
    ExchangeWord(ar, m_track);
  });
}

void CProcessBarProps::Reset() {
  m_border = 3;
  m_vertical = 0;
  m_smooth = 0;
  m_minimum = 0;
  m_maximum = 100;
  m_position = 0;
}

int CProcessBarProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kRangePropsVersion, [&](int) {
    ExchangeWord(ar, m_border);
    ExchangeWord(ar, m_vertical);
    ExchangeWord(ar, m_smooth);
    ExchangeWord(ar, m_minimum);
    ExchangeWord(ar, m_maximum);
    ExchangeWord(ar, m_position);
  });
}

void CSliderBarProps::Reset() {
  m_border = 0;
  m_vertical = 0;
  m_ticks = TICKS_BOTTOM_RIGHT;
  m_tickFrequency = 1;
  m_showSelection = 0;
  m_selectionStart = 0;
  m_selectionLength = 0;
  m_pageSize = 5;
  m_lineSize = 1;
  m_minimum = 1;
  m_maximum = 10;
  m_position = 1;
}

int CSliderBarProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kRangePropsVersion, [&](int) {
    for (int32_t* field : {&m_border, &m_vertical, &m_ticks, &m_tickFrequency, &m_showSelection, &m_selectionStart,
                           &m_selectionLength, &m_pageSize, &m_lineSize, &m_minimum, &m_maximum, &m_position})
      ExchangeWord(ar, *field);
  });
}
