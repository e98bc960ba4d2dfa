// The progress bar window: creation and its property table.
#include "process_bar_unit.h"

#include <commctrl.h>

#include "unit_property_table.h"

namespace {
// Both bounds travel in one message, so a change to either sends the pair again. RangeParam puts
// them in order: a minimum of 100 and a maximum of 20 reach the control as 20 to 100. Without a
// window only the record holds the change, and Create sends it later.
void SetRange(CProcessBarUnit& unit, HWND live) {
  const CProcessBarProps& p = unit.m_props;
  if (live) ::SendMessageA(live, PBM_SETRANGE, 0, RangeParam(p.m_minimum, p.m_maximum));
}
// The position is bounded only on its way to the control. With a range of 0 to 100, a stored 150
// shows as 100 while m_position stays 150.
void SetPosition(CProcessBarUnit& unit, HWND live) {
  const CProcessBarProps& p = unit.m_props;
  if (live) ::SendMessageA(live, PBM_SETPOS, PullIntoRange(p.m_position, p.m_minimum, p.m_maximum), 0);
}

using Row = UnitProperty<CProcessBarUnit>;
// The rows stand in the order of the ProcessBarProperty numbers. The vertical and smooth rows
// recreate the window because Create passes their styles only when the window is made.
constexpr Row kProcessBarProperties[] = {
    Prop<CProcessBarUnit, PROP_TYPE_CHOICE, &CProcessBarProps::m_border>().Highest(5).Then(&ApplyBorderStyle<CProcessBarUnit>),
    Prop<CProcessBarUnit, PROP_TYPE_CHOICE, &CProcessBarProps::m_vertical>().Highest(1).RecreatesWhenChanged(),
    Prop<CProcessBarUnit, PROP_TYPE_CHOICE, &CProcessBarProps::m_smooth>().Highest(1).RecreatesWhenChanged(),
    Prop<CProcessBarUnit, PROP_TYPE_INT, &CProcessBarProps::m_minimum>().Highest(kRangeHighest).Then(&SetRange),
    Prop<CProcessBarUnit, PROP_TYPE_INT, &CProcessBarProps::m_maximum>().Highest(kRangeHighest).Then(&SetRange),
    Prop<CProcessBarUnit, PROP_TYPE_INT, &CProcessBarProps::m_position>().Highest(kRangeHighest).Then(&SetPosition),
};
static_assert(std::size(kProcessBarProperties) == kProcessBarPropertyCount);
static_assert(MatchesCoreRows(kProcessBarProperties, CORE_PROCESS_BAR));
}  // namespace

bool CProcessBarUnit::Create(const UnitCreateArgs& args) {
  DWORD style = args.style | (m_props.m_vertical ? PBS_VERTICAL : 0) | (m_props.m_smooth ? PBS_SMOOTH : 0);
  if (!CreateUnitWindow(PROGRESS_CLASSA, nullptr, style, args)) return false;
  // The range goes first because the control limits a position to the range it has at that moment:
  // 500 sent before a range of 0 to 1000 would stop at the default maximum of 100.
  SetRange(*this, m_hWnd);
  SetPosition(*this, m_hWnd);
  ApplyBorderStyle(*this, m_hWnd);
  return true;
}

void* __stdcall ProcessBarGetInterface(int service) {
  return UnitInterface<CProcessBarUnit, kProcessBarProperties>(service);
}
