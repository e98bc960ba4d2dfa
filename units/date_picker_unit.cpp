// The date picker window: creation, its property table and the debounced
// change event.
#include "date_picker_unit.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "date_text.h"
#include "unit_dates.h"
#include "unit_property_table.h"

namespace {
// Shared by every date picker of the process: a burst of changes (a held
// arrow key, a drag in the drop-down) raises the event once, and a handler
// that changes a date does not raise it again inside itself.
DWORD lastDateChangeTick = 0;
// Set around the raise in OnDateChanged, so a change message dispatched while the handler runs,
// for instance by a message box it shows, raises nothing.
bool raisingDateChange = false;

void ShowDate(CDatePickerUnit& unit, HWND live) {
  // A date set through the property counts as a change just as the user's does, so CommitValue
  // will write it to the bound cell.
  unit.m_link.m_changed = true;
  if (live) unit.ShowDate();
}
void ApplyLimits(CDatePickerUnit& unit, HWND live) {
  if (live) unit.ApplyLimits();
}
// Outside design mode the date is the control's.
void ReadDate(const CDatePickerUnit& unit, PropertyValue* value) {
  // The stored date is the answer in design mode, without a window, or when the control reports no
  // valid date.
  double date = unit.m_props.m_date;
  SYSTEMTIME time{};
  HWND live = unit.LiveWindow();
  if (live && !unit.m_designFlag &&
      ::SendMessageA(live, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
    date = DateOfSystemTime(time);
  std::memcpy(value, &date, 8);
}

using Row = UnitProperty<CDatePickerUnit>;
// The rows stand in the order of DatePickerProperty. The first two are read only in Create, as
// window styles, so a change of either needs a new window.
constexpr Row kDatePickerProperties[] = {
    Prop<CDatePickerUnit, PROP_TYPE_BOOL, &CDatePickerProps::m_canType>().RecreatesWhenChanged(),
    Prop<CDatePickerUnit, PROP_TYPE_CHOICE, &CDatePickerProps::m_upDown>().Highest(1).RecreatesWhenChanged(),
    Prop<CDatePickerUnit, PROP_TYPE_DATETIME, &CDatePickerProps::m_date>().Then(&ShowDate).ReadsLive(&ReadDate),
    Prop<CDatePickerUnit, PROP_TYPE_DATETIME, &CDatePickerProps::m_earliest>().Then(&ApplyLimits),
    Prop<CDatePickerUnit, PROP_TYPE_DATETIME, &CDatePickerProps::m_latest>().Then(&ApplyLimits),
    Prop<CDatePickerUnit, PROP_TYPE_FONT, &CDatePickerProps::m_font>(),
    Prop<CDatePickerUnit, PROP_TYPE_CHOICE, &CDatePickerProps::m_border>().Highest(5).Then(&ApplyBorderStyle<CDatePickerUnit>),
    Prop<CDatePickerUnit, PROP_TYPE_DATA_SOURCE, &CDatePickerProps::m_dataSource>()
        .Then(&RebindDataLink<CDatePickerUnit>),
    Prop<CDatePickerUnit, PROP_TYPE_DATA_COLUMN, &CDatePickerProps::m_dataColumn>()
        .Then(&RebindDataLink<CDatePickerUnit>),
};
static_assert(std::size(kDatePickerProperties) == kDatePickerPropertyCount);
static_assert(MatchesCoreRows(kDatePickerProperties, CORE_DATE_PICKER));
}  // namespace

void CDatePickerUnit::ShowDate() {
  SYSTEMTIME time = DateOrNow(m_props.m_date);
  ::SendMessageA(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void CDatePickerUnit::ApplyLimits() {
  SYSTEMTIME limits[2];
  // The flags tell the control which of the two entries count, the earliest date being the first
  // and the latest the second.
  DWORD flags = DateLimits(m_props.m_earliest, m_props.m_latest, limits);
  ::SendMessageA(m_hWnd, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(limits));
}

void CDatePickerUnit::Reload() {
  double date = 0;
  const CString text = m_link.CellText();
  // A failed parse may have touched the date, so it is set back to 0, which DateOrNow turns into
  // the present moment.
  if (text.IsEmpty() || !TextToDateTime(text, date)) date = 0;
  SYSTEMTIME time = DateOrNow(date);
  // The message is sent, not posted, so a notification it causes arrives before the call returns
  // and OnReflectNotify still finds the flag set.
  m_reloading = true;
  ::SendMessageA(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  m_reloading = false;
  m_link.m_changed = false;
}

void CDatePickerUnit::FollowReadOnly() { m_link.EnableUnlessReadOnly(*this); }

void CDatePickerUnit::CommitValue() {
  SYSTEMTIME time{};
  // Without a change nothing is written, so merely showing an empty cell as today's date does not
  // fill it.
  if (m_designFlag || !m_link.m_changed ||
      ::SendMessageA(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
    return;
  char text[40];
  // The numbers are not padded and the time of day is left out: 5 March 2024 becomes "2024年3月5日".
  // Each field is a 16-bit number of at most five digits, so the buffer holds the longest text.
  std::snprintf(text, sizeof text, "%d年%d月%d日", time.wYear, time.wMonth, time.wDay);
  m_link.WriteCell(text);
}

bool CDatePickerUnit::Create(const UnitCreateArgs& args) {
  DWORD style = args.style | (m_props.m_canType == 1 ? DTS_APPCANPARSE : 0) |
                (m_props.m_upDown == 1 ? DTS_UPDOWN : 0) | DTS_LONGDATEFORMAT;
  if (!CreateUnitWindow(DATETIMEPICK_CLASSA, nullptr, style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  ApplyLimits();
  // This calls the method and not the property step of the same name, which would also mark the
  // stored date as changed.
  ShowDate();
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

BEGIN_MESSAGE_MAP(CDatePickerUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
  ON_MESSAGE(UWM_DATE_CHANGED, OnDateChanged)
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

LRESULT CDatePickerUnit::OnReflectNotify(WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    // The control may report the reload's own change; a user's change counts
    // for the write-back at once, whatever the debounced event does with it.
    case DTN_DATETIMECHANGE:
      if (m_reloading) break;
      m_link.m_changed = true;
      // Posted, so the program's handler runs after the control has finished its own notification.
      PostMessage(UWM_DATE_CHANGED, 0, 0);
      break;
    case NM_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case NM_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

LRESULT CDatePickerUnit::OnDateChanged(WPARAM, LPARAM) {
  DWORD now = ::GetTickCount();
  // The gap is measured from the last change, not from the last event. Changes at ticks 1000, 1050
  // and 1120 raise one event, at 1000, and the next needs a tick above 1220. The unsigned
  // subtraction stays right when the tick count wraps to 0.
  if (now - lastDateChangeTick > kDateChangeQuietMs && !raisingDateChange) {
    raisingDateChange = true;
    RaiseEvent(EVENT_DATE_CHANGED);
    raisingDateChange = false;
  }
  // Changes that raised nothing move the tick too, which keeps a long burst quiet until it pauses.
  lastDateChangeTick = now;
  return 0;
}

void* __stdcall DatePickerGetInterface(int service) {
  return UnitInterface<CDatePickerUnit, kDatePickerProperties>(service);
}
