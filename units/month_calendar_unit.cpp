// The month calendar window: creation, its property table, the selection
// and the selection event.
#include "month_calendar_unit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ole_date_time.h"
#include "unit_dates.h"
#include "unit_property_table.h"

namespace {
// The colours in the order the control takes them, and whether "default"
// resolves to the button face.
struct ColourRow {
  // The MCSC_ index that MCM_SETCOLOR takes in wParam.
  int part;
  // A pointer to member, so that one constant table serves the record of any calendar.
  COLORREF CMonthCalendarProps::*field;
  bool resolved;
};
constexpr ColourRow kColours[] = {
    {MCSC_TEXT, &CMonthCalendarProps::m_textColour, false},
    {MCSC_BACKGROUND, &CMonthCalendarProps::m_background, true},
    {MCSC_MONTHBK, &CMonthCalendarProps::m_monthBackground, true},
    {MCSC_TITLETEXT, &CMonthCalendarProps::m_titleText, false},
    {MCSC_TITLEBK, &CMonthCalendarProps::m_titleBackground, true},
    {MCSC_TRAILINGTEXT, &CMonthCalendarProps::m_trailingText, false},
};

// The record counts days as the message does, from 0 for Monday, so the value goes over
// unconverted. Without a window nothing is sent; Create calls this step again.
void FirstDay(CMonthCalendarUnit& unit, HWND live) {
  if (live) ::SendMessageA(live, MCM_SETFIRSTDAYOFWEEK, 0, unit.m_props.m_firstDay);
}
void MonthDelta(CMonthCalendarUnit& unit, HWND live) {
  if (live) ::SendMessageA(live, MCM_SETMONTHDELTA, unit.m_props.m_monthDelta, 0);
}
void Today(CMonthCalendarUnit& unit, HWND live) {
  if (live) unit.ApplyToday();
}
// The earliest and the latest date share this step because MCM_SETRANGE sets both limits in one
// message.
void Limits(CMonthCalendarUnit& unit, HWND live) {
  if (live) unit.ApplyLimits();
}
void MaxSelection(CMonthCalendarUnit& unit, HWND live) {
  // This stands before the window test, so the record is corrected even while no window exists.
  if (unit.m_props.m_maxSelection <= 0) unit.m_props.m_maxSelection = 1;
  if (!live) return;
  // The new count must reach the control before the selection does: ApplySelection reads it back
  // and cuts the range to it.
  unit.ApplyMaxSelection();
  unit.ApplySelection();
}
void Selection(CMonthCalendarUnit& unit, HWND live) {
  if (live) unit.ApplySelection();
}
void Colours(CMonthCalendarUnit& unit, HWND live) {
  if (live) unit.ApplyColours();
}

// The answer is the double itself, its eight bytes copied over the start of the PropertyValue.
void AnswerDate(double date, PropertyValue* value) { std::memcpy(value, &date, 8); }
bool LiveOutsideDesign(const CMonthCalendarUnit& unit) { return unit.LiveWindow() && !unit.m_designFlag; }

void ReadToday(const CMonthCalendarUnit& unit, PropertyValue* value) {
  SYSTEMTIME time{};
  // The control's own today is answered only when the message succeeds; otherwise the stored date
  // is.
  if (LiveOutsideDesign(unit) && ::SendMessageA(unit.m_hWnd, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&time)))
    return AnswerDate(DateOfSystemTime(time), value);
  AnswerDate(unit.m_props.m_today, value);
}
// The selection's start (0) or end (1) as the control holds it.
void ReadSelection(const CMonthCalendarUnit& unit, int end, PropertyValue* value) {
  SYSTEMTIME range[2]{};
  if (LiveOutsideDesign(unit)) {
    // Each message works in one mode only: MCM_GETSELRANGE fills both entries of a
    // multiple-selection calendar, while MCM_GETCURSEL gives the single day. That day is written
    // to range[end], the entry read below, so start and end answer the same day in single mode.
    bool read = unit.m_props.m_multiSelect == 1
                    ? ::SendMessageA(unit.m_hWnd, MCM_GETSELRANGE, 0, reinterpret_cast<LPARAM>(range)) != 0
                    : ::SendMessageA(unit.m_hWnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&range[end])) != 0;
    if (read) return AnswerDate(DateOfSystemTime(range[end]), value);
  }
  // Reached in design mode, without a window, or when the control refused the message.
  AnswerDate(end ? unit.m_props.m_selectionEnd : unit.m_props.m_selectionStart, value);
}
void ReadStart(const CMonthCalendarUnit& unit, PropertyValue* value) { ReadSelection(unit, 0, value); }
void ReadEnd(const CMonthCalendarUnit& unit, PropertyValue* value) { ReadSelection(unit, 1, value); }

using Unit = CMonthCalendarUnit;
using P = CMonthCalendarProps;
using Row = UnitProperty<Unit>;
// The rows follow the order of MonthCalendarProperty. Switches that map to creation styles rebuild
// the window, while the others send their message to the live control. Start and end of the
// selection share one step, as the control takes them together.
constexpr Row kMonthCalendarProperties[] = {
    // The style switches are creation styles.
    Prop<Unit, PROP_TYPE_BOOL, &P::m_noToday>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_noTodayCircle>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_firstDay>().Highest(6).Then(&FirstDay),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_weekNumbers>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_INT, &P::m_monthDelta>().Highest(kMaxMonthDelta).Then(&MonthDelta),
    Prop<Unit, PROP_TYPE_DATETIME, &P::m_today>().Then(&Today).ReadsLive(&ReadToday),
    Prop<Unit, PROP_TYPE_DATETIME, &P::m_earliest>().Then(&Limits),
    Prop<Unit, PROP_TYPE_DATETIME, &P::m_latest>().Then(&Limits),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_multiSelect>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_INT, &P::m_maxSelection>().Then(&MaxSelection),
    Prop<Unit, PROP_TYPE_DATETIME, &P::m_selectionStart>().Then(&Selection).ReadsLive(&ReadStart),
    Prop<Unit, PROP_TYPE_DATETIME, &P::m_selectionEnd>().Then(&Selection).ReadsLive(&ReadEnd),
    Prop<Unit, PROP_TYPE_FONT, &P::m_font>(),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_textColour>().Then(&Colours),
    Prop<Unit, PROP_TYPE_BACKCOLOR, &P::m_background>().Then(&Colours),
    Prop<Unit, PROP_TYPE_BACKCOLOR, &P::m_monthBackground>().Then(&Colours),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_titleText>().Then(&Colours),
    Prop<Unit, PROP_TYPE_BACKCOLOR, &P::m_titleBackground>().Then(&Colours),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_trailingText>().Then(&Colours),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_border>().Highest(5).Then(&ApplyBorderStyle<CMonthCalendarUnit>),
};
// A property added without a row, or the reverse, stops the build here.
static_assert(std::size(kMonthCalendarProperties) == kMonthCalendarPropertyCount);
static_assert(MatchesCoreRows(kMonthCalendarProperties, CORE_MONTH_CALENDAR));
}  // namespace

void CMonthCalendarUnit::ApplyToday() {
  SYSTEMTIME today = DateOrNow(m_props.m_today);
  SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
}

void CMonthCalendarUnit::ApplyLimits() {
  SYSTEMTIME limits[2];
  // The flags tell the control which of the two entries hold a limit; it ignores an entry whose
  // flag is missing.
  DWORD flags = DateLimits(m_props.m_earliest, m_props.m_latest, limits);
  SendMessage(MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(limits));
}

// The control accepts this message only with MCS_MULTISELECT; in single mode it has no effect.
void CMonthCalendarUnit::ApplyMaxSelection() { SendMessage(MCM_SETMAXSELCOUNT, m_props.m_maxSelection, 0); }

void CMonthCalendarUnit::ApplySelection() {
  // Without a stored start the selection begins at the present moment, and the record keeps its 0.
  double start = m_props.m_selectionStart != 0 ? m_props.m_selectionStart : DateNow();
  SYSTEMTIME range[2] = {DateOrNow(start), {}};
  // A single-selection calendar takes one day, so the stored end plays no part.
  if (m_props.m_multiSelect != 1) {
    SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&range[0]));
    return;
  }
  double end = m_props.m_selectionEnd != 0 ? m_props.m_selectionEnd : start;
  // The limit is read from the control, not the record, so the cut follows what the control really
  // accepts.
  int most = static_cast<int>(SendMessage(MCM_GETMAXSELCOUNT, 0, 0));
  double days = (COleDateTime(end) - COleDateTime(start)).GetTotalDays();
  // The range counts both its ends, so a difference equal to the limit is already one day too
  // long. With a limit of 7, March 1 to March 10 differs by 9 days and is cut to start plus 6,
  // March 7; March 1 to March 7 differs by 6 and stays.
  if (std::floor(days) >= most) {
    end = (COleDateTime(start) + COleDateTimeSpan(std::max(most - 1, 0))).m_dt;
    // Only an end that was set is replaced by the cut one; an unset end stays 0 and keeps
    // following the start.
    if (m_props.m_selectionEnd != 0) m_props.m_selectionEnd = end;
  }
  range[1] = DateOrNow(end);
  SendMessage(MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(range));
}

void CMonthCalendarUnit::ApplyColours() {
  for (const ColourRow& row : kColours) {
    COLORREF colour = m_props.*row.field;
    // Only the background rows pass through ResolveColour; the text colours are sent exactly as
    // stored.
    SendMessage(MCM_SETCOLOR, row.part, row.resolved ? ResolveColour(colour) : colour);
  }
}

bool CMonthCalendarUnit::Create(const UnitCreateArgs& args) {
  const CMonthCalendarProps& p = m_props;
  // These four switches are window styles given at creation, which is why their properties rebuild
  // the window.
  DWORD style = args.style | (p.m_noToday == 1 ? MCS_NOTODAY : 0) | (p.m_noTodayCircle == 1 ? MCS_NOTODAYCIRCLE : 0) |
                (p.m_weekNumbers == 1 ? MCS_WEEKNUMBERS : 0) | (p.m_multiSelect == 1 ? MCS_MULTISELECT : 0);
  if (!CreateUnitWindow(MONTHCAL_CLASSA, nullptr, style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  // The same steps that serve the property table bring the new window to the stored state.
  FirstDay(*this, m_hWnd);
  MonthDelta(*this, m_hWnd);
  ApplyToday();
  ApplyLimits();
  // This has to precede ApplySelection, which asks the control for its maximum.
  ApplyMaxSelection();
  ApplySelection();
  ApplyColours();
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

BEGIN_MESSAGE_MAP(CMonthCalendarUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
END_MESSAGE_MAP()

LRESULT CMonthCalendarUnit::OnReflectNotify(WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  // MCN_SELCHANGE also comes when scrolling to another month moves the selection, not only when
  // the user picks a day.
  if (header && header->code == MCN_SELCHANGE) RaiseEvent(EVENT_SELECTION_CHANGED);
  return 0;
}

void* __stdcall MonthCalendarGetInterface(int service) {
  return UnitInterface<CMonthCalendarUnit, kMonthCalendarProperties>(service);
}
