// CMonthCalendarProps: the month calendar's twenty own properties (property
// number less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "unit_contract.h"
#include "unit_props.h"

// The property table of the calendar window has one row for each value, in this order, and a
// static_assert there compares the counts.
enum MonthCalendarProperty : int {
  CALENDAR_NO_TODAY = 0,
  CALENDAR_NO_TODAY_CIRCLE = 1,
  CALENDAR_FIRST_DAY = 2,
  CALENDAR_WEEK_NUMBERS = 3,
  CALENDAR_MONTH_DELTA = 4,
  CALENDAR_TODAY = 5,
  CALENDAR_EARLIEST = 6,
  CALENDAR_LATEST = 7,
  CALENDAR_MULTI_SELECT = 8,
  CALENDAR_MAX_SELECTION = 9,
  CALENDAR_SELECTION_START = 10,
  CALENDAR_SELECTION_END = 11,
  CALENDAR_FONT = 12,
  CALENDAR_TEXT_COLOUR = 13,
  CALENDAR_BACKGROUND = 14,
  CALENDAR_MONTH_BACKGROUND = 15,
  CALENDAR_TITLE_TEXT = 16,
  CALENDAR_TITLE_BACKGROUND = 17,
  CALENDAR_TRAILING_TEXT = 18,
  CALENDAR_BORDER = 19,
  kMonthCalendarPropertyCount = 20,
};

constexpr int kMonthCalendarPropsVersion = 1;
// The highest month delta the property table accepts: 1200 months, or a hundred years.
constexpr int32_t kMaxMonthDelta = 1200;

class CMonthCalendarProps : public CUnitProps {
public:
  CMonthCalendarProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_noToday;
  int32_t m_noTodayCircle;
  int32_t m_firstDay;  // 0 Monday .. 6 Sunday
  int32_t m_weekNumbers;
  // Months moved by one click on a scroll arrow; 0 leaves the control's default, the number of
  // months it shows.
  int32_t m_monthDelta;
  double m_today;  // OLE dates; 0: not set
  double m_earliest;
  double m_latest;
  int32_t m_multiSelect;
  // Setting the property turns zero or less into 1.
  int32_t m_maxSelection;  // days
  // When this is 0, the selection starts at the present day.
  double m_selectionStart;
  // Used only with multiple selection; 0 ends the range on its starting day.
  double m_selectionEnd;
  CByteBuffer m_font;
  COLORREF m_textColour;
  COLORREF m_background;
  COLORREF m_monthBackground;
  COLORREF m_titleText;
  COLORREF m_titleBackground;
  COLORREF m_trailingText;
  int32_t m_border;
};
