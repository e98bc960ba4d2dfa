// The slider window: creation, its property table, the selection and the
// position event.
#include "slider_bar_unit.h"

#include <commctrl.h>

#include "unit_property_table.h"

namespace {
// Indexed by m_ticks. On a vertical slider the same style bits mean left for top and right for
// bottom.
constexpr DWORD kTickStyles[] = {TBS_NOTICKS, TBS_TOP, TBS_BOTTOM, TBS_BOTH};

// Sizes and the tick frequency go to the control within [1, span].
LPARAM WithinSpan(const CSliderBarProps& p, int32_t value) { return std::max<int32_t>(1, std::min(value, p.Span())); }

// Only the value sent is bounded; the property keeps what was set. With a span of 10, a frequency
// of 50 is sent as 10 and one of 0 as 1.
void SetTickFrequency(CSliderBarUnit& unit, HWND live) {
  if (live) ::SendMessageA(live, TBM_SETTICFREQ, WithinSpan(unit.m_props, unit.m_props.m_tickFrequency), 0);
}
// Unlike the tick frequency, the step is bounded in the property itself, with or without a window,
// and then held to the span for the control. SetLineSize works the same way.
void SetPageSize(CSliderBarUnit& unit, HWND live) {
  unit.m_props.m_pageSize = BoundedStep(unit.m_props.m_pageSize);
  if (live) ::SendMessageA(live, TBM_SETPAGESIZE, 0, WithinSpan(unit.m_props, unit.m_props.m_pageSize));
}
void SetLineSize(CSliderBarUnit& unit, HWND live) {
  unit.m_props.m_lineSize = BoundedStep(unit.m_props.m_lineSize);
  if (live) ::SendMessageA(live, TBM_SETLINESIZE, 0, WithinSpan(unit.m_props, unit.m_props.m_lineSize));
}
void SetRange(CSliderBarUnit& unit, HWND live) {
  const CSliderBarProps& p = unit.m_props;
  if (live) ::SendMessageA(live, TBM_SETRANGE, TRUE, RangeParam(p.m_minimum, p.m_maximum));
}
// The property is left as stored even when the control gets a position pulled into the range;
// OnReflectScroll later overwrites it with the control's own.
void SetPosition(CSliderBarUnit& unit, HWND live) {
  const CSliderBarProps& p = unit.m_props;
  if (live) ::SendMessageA(live, TBM_SETPOS, TRUE, PullIntoRange(p.m_position, p.m_minimum, p.m_maximum));
}
// The control has a selection range only if Create gave it TBS_ENABLESELRANGE, which depends on
// the same property.
void SetSelection(CSliderBarUnit& unit, HWND live) {
  if (live && unit.m_props.m_showSelection == 1) unit.ApplySelection();
}
// Outside design mode the selection is the control's: the user may have
// changed it through the program's messages.
void ReadSelectionStart(const CSliderBarUnit& unit, PropertyValue* value) {
  HWND live = unit.LiveWindow();
  value->value = live && !unit.m_designFlag ? static_cast<uint32_t>(::SendMessageA(live, TBM_GETSELSTART, 0, 0))
                                            : static_cast<uint32_t>(unit.m_props.m_selectionStart);
}
void ReadSelectionLength(const CSliderBarUnit& unit, PropertyValue* value) {
  HWND live = unit.LiveWindow();
  if (!live || unit.m_designFlag) {
    value->value = static_cast<uint32_t>(unit.m_props.m_selectionLength);
    return;
  }
  // The control keeps a start and an end, not a length: a selection from 20 to 50 reads as 30.
  LRESULT start = ::SendMessageA(live, TBM_GETSELSTART, 0, 0);
  value->value = static_cast<uint32_t>(::SendMessageA(live, TBM_GETSELEND, 0, 0) - start);
}

using Row = UnitProperty<CSliderBarUnit>;
// Orientation, ticks and the selection switch recreate the window because Create turns them into
// window styles. The two step sizes have no Highest since their setters apply BoundedStep. Rows
// follow the property index order.
constexpr Row kSliderBarProperties[] = {
    Prop<CSliderBarUnit, PROP_TYPE_CHOICE, &CSliderBarProps::m_border>().Highest(5).Then(&ApplyBorderStyle<CSliderBarUnit>),
    Prop<CSliderBarUnit, PROP_TYPE_CHOICE, &CSliderBarProps::m_vertical>().Highest(1).RecreatesWhenChanged(),
    Prop<CSliderBarUnit, PROP_TYPE_CHOICE, &CSliderBarProps::m_ticks>().Highest(TICKS_BOTH).RecreatesWhenChanged(),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_tickFrequency>().Highest(kRangeHighest).Then(&SetTickFrequency),
    Prop<CSliderBarUnit, PROP_TYPE_BOOL, &CSliderBarProps::m_showSelection>().RecreatesWhenChanged(),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_selectionStart>()
        .Highest(kRangeHighest)
        .Then(&SetSelection)
        .ReadsLive(&ReadSelectionStart),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_selectionLength>()
        .Highest(kRangeHighest)
        .Then(&SetSelection)
        .ReadsLive(&ReadSelectionLength),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_pageSize>().Then(&SetPageSize),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_lineSize>().Then(&SetLineSize),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_minimum>().Highest(kRangeHighest).Then(&SetRange),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_maximum>().Highest(kRangeHighest).Then(&SetRange),
    Prop<CSliderBarUnit, PROP_TYPE_INT, &CSliderBarProps::m_position>().Highest(kRangeHighest).Then(&SetPosition),
};
static_assert(std::size(kSliderBarProperties) == kSliderBarPropertyCount);
static_assert(MatchesCoreRows(kSliderBarProperties, CORE_SLIDER_BAR));
}  // namespace

void CSliderBarUnit::ApplySelection() {
  const CSliderBarProps& p = m_props;
  // The end is worked out from the stored start, before that is pulled into the range. With a
  // range of 10 to 100, start 5 and length 10 select 10 to 15, not 10 to 20.
  int32_t end = PullIntoRange(p.m_selectionStart + p.m_selectionLength, p.m_minimum, p.m_maximum);
  int32_t start = PullIntoRange(p.m_selectionStart, p.m_minimum, p.m_maximum);
  SendMessage(TBM_SETSEL, TRUE, MAKELPARAM(start, end));
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CSliderBarUnit::Create(const UnitCreateArgs& args) {
  const CSliderBarProps& p = m_props;
  // ClampChoice keeps the index inside kTickStyles. TBS_AUTOTICKS is needed for the tick frequency
  // to have any effect.
  DWORD style = args.style | (p.m_vertical ? TBS_VERT : 0) | kTickStyles[ClampChoice(p.m_ticks, TICKS_BOTH)] |
                (p.m_showSelection == 1 ? TBS_ENABLESELRANGE : 0) | TBS_AUTOTICKS;
  if (!CreateUnitWindow(TRACKBAR_CLASSA, nullptr, style, args)) return false;
  // The range goes first because the control holds a position to its current range, which is 0 to
  // 100 at creation: a position of 500 sent earlier would end up as 100.
  SetRange(*this, m_hWnd);
  SetPosition(*this, m_hWnd);
  SetLineSize(*this, m_hWnd);
  SetPageSize(*this, m_hWnd);
  SetTickFrequency(*this, m_hWnd);
  SetSelection(*this, m_hWnd);
  ApplyBorderStyle(*this, m_hWnd);
  return true;
}

// A trackbar reports moves to its parent, as WM_HSCROLL or WM_VSCROLL by orientation; they arrive
// here as reflected messages, and one handler serves both.
BEGIN_MESSAGE_MAP(CSliderBarUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_HSCROLL, OnReflectScroll)
  ON_MESSAGE(WM_REFLECT_BASE + WM_VSCROLL, OnReflectScroll)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

// Every move the control reports raises the event, also one that leaves the
// position where it was.
LRESULT CSliderBarUnit::OnReflectScroll(WPARAM wParam, LPARAM) {
  // The end of tracking comes after the moves were already reported, so it would only raise an
  // extra event.
  if (LOWORD(wParam) == TB_ENDTRACK) return 0;
  // The position is asked for because the message carries it only while the thumb is dragged. It
  // is stored before the event, so a handler finds the new value in the property. No member is
  // used after the event, which matters if a handler destroys the unit.
  m_props.m_position = static_cast<int32_t>(SendMessage(TBM_GETPOS, 0, 0));
  RaiseEvent(EVENT_SLIDER_POSITION_CHANGED);
  return 0;
}

void* __stdcall SliderBarGetInterface(int service) {
  return UnitInterface<CSliderBarUnit, kSliderBarProperties>(service);
}
