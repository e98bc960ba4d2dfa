// The spin window: creation, its property table and the step event.
#include "spin_unit.h"

#include <commctrl.h>

#include "unit_property_table.h"

namespace {
using Row = UnitProperty<CSpinUnit>;
constexpr Row kSpinProperties[] = {
    Prop<CSpinUnit, PROP_TYPE_CHOICE, &CSpinProps::m_orientation>().Highest(SPIN_VERTICAL).RecreatesWhenChanged(),
    Prop<CSpinUnit, PROP_TYPE_BOOL, &CSpinProps::m_hotTrack>().RecreatesWhenChanged(),
};
static_assert(std::size(kSpinProperties) == kSpinPropertyCount);
static_assert(MatchesCoreRows(kSpinProperties, CORE_SPIN));
}  // namespace

// No range is set: with the control's own (minimum 100, maximum 0) its up
// and right arrows report a negative delta.
bool CSpinUnit::Create(const UnitCreateArgs& args) {
  DWORD style = args.style | (m_props.m_orientation == SPIN_HORIZONTAL ? UDS_HORZ : 0) |
                (m_props.m_hotTrack == 1 ? UDS_HOTTRACK : 0);
  if (!CreateUnitWindow(UPDOWN_CLASSA, nullptr, style, args)) return false;
  // The control may size itself while it is created.
  ::MoveWindow(m_hWnd, args.x, args.y, args.width, args.height, TRUE);
  return true;
}

BEGIN_MESSAGE_MAP(CSpinUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
END_MESSAGE_MAP()

// The program receives +1 for up or right and -1 for down or left, never the
// control's raw delta; the control applies its change (result 0).
LRESULT CSpinUnit::OnReflectNotify(WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->code != UDN_DELTAPOS) return 0;
  const auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
  RaiseEvent(EVENT_SPIN_STEP, change->iDelta < 0 ? 1 : -1);
  return 0;
}

void* __stdcall SpinGetInterface(int service) { return UnitInterface<CSpinUnit, kSpinProperties>(service); }
