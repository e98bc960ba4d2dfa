// The month calendar's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "month_calendar_props.h"

#include "unit_dates.h"

void CMonthCalendarProps::Reset() {
  m_noToday = 0;
  m_noTodayCircle = 0;
  m_firstDay = 0;
  m_weekNumbers = 0;
  m_monthDelta = 0;
  m_today = 0;
  m_earliest = 0;
  m_latest = 0;
  m_multiSelect = 0;
  m_maxSelection = 1;
  m_selectionStart = 0;
  m_selectionEnd = 0;
  m_font.Free();
  m_textColour = 0;
  m_background = COLOUR_DEFAULT;
  m_monthBackground = 0xFFFFFF;
  m_titleText = 0;
  m_titleBackground = COLOUR_DEFAULT;
  m_trailingText = 0xC0C0C0;
  m_border = 0;
}

// Archive layout: version; properties 0 to 11 in index order (dates as 8
// bytes); 13 to 19 in index order; the font data.
int CMonthCalendarProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kMonthCalendarPropsVersion, [&](int) {
    ExchangeWord(ar, m_noToday);
    ExchangeWord(ar, m_noTodayCircle);
    ExchangeWord(ar, m_firstDay);
    ExchangeWord(ar, m_weekNumbers);
    ExchangeWord(ar, m_monthDelta);
    ExchangeDate(ar, m_today);
    ExchangeDate(ar, m_earliest);
    ExchangeDate(ar, m_latest);
    ExchangeWord(ar, m_multiSelect);
    ExchangeWord(ar, m_maxSelection);
    ExchangeDate(ar, m_selectionStart);
    ExchangeDate(ar, m_selectionEnd);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_background);
    ExchangeWord(ar, m_monthBackground);
    ExchangeWord(ar, m_titleText);
    ExchangeWord(ar, m_titleBackground);
    ExchangeWord(ar, m_trailingText);
    ExchangeWord(ar, m_border);
    SerializeFontData(m_font, ar);
  });
}
