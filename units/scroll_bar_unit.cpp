// The scroll bar window: creation, the property table of both bars and the
// scrolling codes.
#include "scroll_bar_unit.h"

#include "runtime_app.h"
#include "unit_property_table.h"

namespace {
// The steps take the base class; the table of each bar holds them through Step.
void SetRange(CScrollBarUnit& unit, HWND live) {
  // The control gets the bounds in ascending order even when the record holds them reversed, so 50
  // and 10 become a range of 10 to 50.
  const CScrollBarProps& p = unit.m_props;
  if (live) ::SetScrollRange(live, SB_CTL, std::min(p.m_minimum, p.m_maximum), std::max(p.m_minimum, p.m_maximum), TRUE);
}
// The page and line steps need no window call: they live only in the record, where OnReflectScroll
// reads them. BoundedStep corrects the stored value in place, so 0 or -5 becomes 1 and 40000
// becomes 32767.
void BoundPage(CScrollBarUnit& unit, HWND) { unit.m_props.m_pageChange = BoundedStep(unit.m_props.m_pageChange); }
void BoundLine(CScrollBarUnit& unit, HWND) { unit.m_props.m_lineChange = BoundedStep(unit.m_props.m_lineChange); }
// Moving the thumb enables the arrows again; a disabled bar stays disabled.
void MoveThumb(CScrollBarUnit& unit, HWND live) {
  if (!live) return;
  ::SetScrollPos(live, SB_CTL, unit.ShownPosition(), TRUE);
  if (!::IsWindowEnabled(live)) ::EnableScrollBar(live, SB_CTL, ESB_DISABLE_BOTH);
}

// A pointer to a function taking CScrollBarUnit& does not convert to one taking a derived class.
// This wrapper gives each step the derived signature, and the call inside converts the reference
// to the base.
template <class Unit, void (*Fn)(CScrollBarUnit&, HWND)>
void Step(Unit& unit, HWND live) {
  Fn(unit, live);
}

// One table for each bar class, with the rows in ScrollBarProperty order. The page and line rows
// set no highest value because their steps bound both ends themselves.
template <class Unit>
constexpr UnitProperty<Unit> kScrollBarProperties[] = {
    Prop<Unit, PROP_TYPE_INT, &CScrollBarProps::m_minimum>().Highest(kRangeHighest).Then(&Step<Unit, &SetRange>),
    Prop<Unit, PROP_TYPE_INT, &CScrollBarProps::m_maximum>().Highest(kRangeHighest).Then(&Step<Unit, &SetRange>),
    Prop<Unit, PROP_TYPE_INT, &CScrollBarProps::m_pageChange>().Then(&Step<Unit, &BoundPage>),
    Prop<Unit, PROP_TYPE_INT, &CScrollBarProps::m_lineChange>().Then(&Step<Unit, &BoundLine>),
    Prop<Unit, PROP_TYPE_INT, &CScrollBarProps::m_position>().Highest(kRangeHighest).Then(&Step<Unit, &MoveThumb>),
    Prop<Unit, PROP_TYPE_BOOL, &CScrollBarProps::m_track>(),
};
// Counting one bar's table is enough, since both are instances of the same template.
static_assert(std::size(kScrollBarProperties<CHScrollBarUnit>) == kScrollBarPropertyCount);
static_assert(MatchesCoreRows(kScrollBarProperties<CHScrollBarUnit>, CORE_H_SCROLL_BAR));
static_assert(MatchesCoreRows(kScrollBarProperties<CVScrollBarUnit>, CORE_V_SCROLL_BAR));
}  // namespace

bool CScrollBarUnit::Create(const UnitCreateArgs& args) {
  if (!CreateUnitWindow("SCROLLBAR", nullptr, args.style | (m_vertical ? SBS_VERT : 0), args)) return false;
  // The range is set before the position so that the thumb is placed within the record's bounds
  // and not those of a new control.
  SetRange(*this, m_hWnd);
  ::SetScrollPos(m_hWnd, SB_CTL, ShownPosition(), TRUE);
  return true;
}

BEGIN_MESSAGE_MAP(CScrollBarUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_HSCROLL, OnReflectScroll)
  ON_MESSAGE(WM_REFLECT_BASE + WM_VSCROLL, OnReflectScroll)
  ON_MESSAGE(UWM_GET_WINDOW_OBJECT, OnGetWindowObject)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

// Containers reflect scrolling to the object this answers.
LRESULT CScrollBarUnit::OnGetWindowObject(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(static_cast<CWnd*>(this)); }

// Works out the wanted position from the scroll code, bounds it, and only on a real change stores
// it, moves the thumb and raises the event. Both orientations come here, as the codes have the
// same values for horizontal and vertical bars.
LRESULT CScrollBarUnit::OnReflectScroll(WPARAM wParam, LPARAM) {
  int code = LOWORD(wParam);
  // This code only marks the end of a scrolling action and carries no movement.
  if (code == SB_ENDSCROLL) return 0;
  // The bounds come from the control, where SetRange put them in ascending order, so SB_TOP and
  // SB_BOTTOM work with the smaller and larger value even if the record is reversed.
  int minimum = 0, maximum = 0;
  ::GetScrollRange(m_hWnd, SB_CTL, &minimum, &maximum);
  int32_t position = m_props.m_position;
  switch (code) {
    case SB_LINEUP: position -= m_props.m_lineChange; break;
    case SB_LINEDOWN: position += m_props.m_lineChange; break;
    case SB_PAGEUP: position -= m_props.m_pageChange; break;
    case SB_PAGEDOWN: position += m_props.m_pageChange; break;
    // Without tracking, the drag leaves the position as it was, and the thumb's final place
    // arrives with SB_THUMBPOSITION on release.
    case SB_THUMBTRACK:
      if (!m_props.m_track) break;
      [[fallthrough]];
    // The message carries the thumb position in 16 bits, which is enough because the range rows
    // stop at kRangeHighest.
    case SB_THUMBPOSITION: position = HIWORD(wParam); break;
    case SB_TOP: position = minimum; break;
    case SB_BOTTOM: position = maximum; break;
    default: break;
  }
  // A step may overshoot the range: from 95 with a page of 10 and a range of 1 to 100, 105 is
  // pulled back to 100.
  position = PullIntoRange(position, minimum, maximum);
  // A line up at the minimum, for example, ends here and raises no event.
  if (position == m_props.m_position) return 0;
  // The record is updated before the event is raised, so a handler that reads the position finds
  // the new one.
  m_props.m_position = position;
  ::SetScrollPos(m_hWnd, SB_CTL, position, TRUE);
  RaiseEvent(EVENT_POSITION_CHANGED);
  return 0;
}

void* __stdcall HScrollBarGetInterface(int service) {
  return UnitInterface<CHScrollBarUnit, kScrollBarProperties<CHScrollBarUnit>>(service);
}
void* __stdcall VScrollBarGetInterface(int service) {
  return UnitInterface<CVScrollBarUnit, kScrollBarProperties<CVScrollBarUnit>>(service);
}
