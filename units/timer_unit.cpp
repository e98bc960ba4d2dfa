// The timer window: its class, its one property and the timer event.
#include "timer_unit.h"

#include "resource_ids.h"
#include "unit_design_bitmap.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_Timer";

// Runs before the setter stores, the last moment the old period can be read; ApplyPeriod compares
// against it.
void KeepPeriod(CTimerUnit& unit) { unit.m_storedPeriod = unit.m_props.m_period; }
// A negative period is 0; an unchanged one leaves the interval running.
void ApplyPeriod(CTimerUnit& unit, HWND) {
  // Limiting comes before the comparison: -5 set over a stored 0 becomes 0 and counts as
  // unchanged.
  if (unit.m_props.m_period < 0) unit.m_props.m_period = 0;
  if (unit.m_props.m_period == unit.m_storedPeriod || unit.m_designFlag) return;
  unit.Restart();
}

using Row = UnitProperty<CTimerUnit>;
constexpr Row kTimerProperties[] = {
    Prop<CTimerUnit, PROP_TYPE_INT, &CTimerProps::m_period>().Before(&KeepPeriod).Then(&ApplyPeriod),
};
static_assert(std::size(kTimerProperties) == kTimerPropertyCount);
static_assert(MatchesCoreRows(kTimerProperties, CORE_TIMER));
}  // namespace

void CTimerUnit::Restart() {
  HWND live = LiveWindow();
  if (!live) return;
  if (m_running) ::KillTimer(live, kUnitTimerId);
  // m_running holds whether SetTimer succeeded, so KillTimer is called only for a timer that was
  // set. A change from 250 to 0 kills the timer and sets none.
  m_running = m_props.m_period > 0 && ::SetTimer(live, kUnitTimerId, static_cast<UINT>(m_props.m_period), nullptr);
}

// No timer is set here: OnCreate does it while the window is being created.
bool CTimerUnit::Create(const UnitCreateArgs& args) {
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  return CreateUnitWindow(className, nullptr, args.style | (m_designFlag == 1 ? WS_BORDER : 0), args);
}

BEGIN_MESSAGE_MAP(CTimerUnit, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

LRESULT CTimerUnit::OnCreate(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
  // An answer of -1 refuses the window, so no timer is set for it.
  if (result == -1) return -1;
  if (m_props.m_period > 0 && !m_designFlag)
    m_running = ::SetTimer(m_hWnd, kUnitTimerId, static_cast<UINT>(m_props.m_period), nullptr) != 0;
  return result;
}

// Every timer message of the window raises the event.
LRESULT CTimerUnit::OnTimer(WPARAM wParam, LPARAM lParam) {
  // The event comes last because its handler may destroy the unit; nothing of the object is read
  // after it.
  DefWindowProc(WM_TIMER, wParam, lParam);
  RaiseEvent(EVENT_TIMER);
  return 0;
}

LRESULT CTimerUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_DESTROY, wParam, lParam);
  // During WM_DESTROY the handle is still valid, so the timer can be killed through it.
  if (m_running) ::KillTimer(m_hWnd, kUnitTimerId);
  m_running = false;
  return result;
}

LRESULT CTimerUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  if (!m_designFlag) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_TIMER_DESIGN);
  return 0;
}

void* __stdcall TimerGetInterface(int service) { return UnitInterface<CTimerUnit, kTimerProperties>(service); }
