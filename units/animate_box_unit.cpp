// The animation box window: creation with its clip, its property table and
// the design-time picture.
#include "animate_box_unit.h"

#include <commctrl.h>

#include "unit_design_bitmap.h"
#include "unit_property_table.h"

namespace {
// An empty file name is passed as null, which closes the current clip; PlayIfAsked then does
// nothing.
void OpenFile(CAnimateBoxUnit& unit, HWND live) {
  if (!live || unit.m_designFlag) return;
  unit.OpenClip(unit.m_props.m_file.IsEmpty() ? nullptr : static_cast<const char*>(unit.m_props.m_file));
  unit.PlayIfAsked();
}
// Values other than 0 and 1 neither start nor stop the clip.
void AutoPlay(CAnimateBoxUnit& unit, HWND live) {
  if (!live || unit.m_designFlag) return;
  if (unit.m_props.m_autoPlay == 1) {
    unit.PlayIfAsked();
  } else if (unit.m_props.m_autoPlay == 0) {
    ::SendMessageA(live, ACM_STOP, 0, 0);
  }
}
// The count is corrected before the window is looked at, so the record is also put right in design
// mode or without a window: -5 becomes -1.
void PlayCount(CAnimateBoxUnit& unit, HWND live) {
  if (unit.m_props.m_playCount < kPlayWithoutEnd) unit.m_props.m_playCount = kPlayWithoutEnd;
  if (live && !unit.m_designFlag) unit.PlayIfAsked();
}

using Row = UnitProperty<CAnimateBoxUnit>;
constexpr Row kAnimateBoxProperties[] = {
    Prop<CAnimateBoxUnit, PROP_TYPE_FILENAME, &CAnimateBoxProps::m_file>().Then(&OpenFile),
    // Centring and transparency are creation styles.
    Prop<CAnimateBoxUnit, PROP_TYPE_BOOL, &CAnimateBoxProps::m_centre>().RecreatesWhenChanged(),
    Prop<CAnimateBoxUnit, PROP_TYPE_BOOL, &CAnimateBoxProps::m_transparent>().RecreatesWhenChanged(),
    Prop<CAnimateBoxUnit, PROP_TYPE_BOOL, &CAnimateBoxProps::m_autoPlay>().Then(&AutoPlay),
    Prop<CAnimateBoxUnit, PROP_TYPE_INT, &CAnimateBoxProps::m_playCount>().Then(&PlayCount),
};
// Stops the build when a property is added to the enum or to the table but not to both.
static_assert(std::size(kAnimateBoxProperties) == kAnimateBoxPropertyCount);
static_assert(MatchesCoreRows(kAnimateBoxProperties, CORE_ANIMATE_BOX));

// In design mode every property is only stored; a new window closes the clip first.
int __stdcall AnimateBoxSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  int answer = UnitSetPropertyEntry<CAnimateBoxUnit, kAnimateBoxProperties>(object, index, value, message);
  CAnimateBoxUnit* unit = LiveUnitOf<CAnimateBoxUnit>(object);
  // Tested after the shared setter has run, so the value is stored but its answer is replaced by
  // 0.
  if (!unit || unit->m_designFlag) return 0;
  if (answer == 1 && unit->LiveWindow()) unit->OpenClip(nullptr);
  return answer;
}
}  // namespace

// True when the control opened the clip. Needs a window; null closes the clip.
bool CAnimateBoxUnit::OpenClip(const char* file) {
  return ::SendMessageA(m_hWnd, ACM_OPENA, 0, reinterpret_cast<LPARAM>(file)) != 0;
}

// Does not look at the design flag, so callers must. The play count goes out as the repeat count,
// where -1 repeats endlessly; the high word 0xFFFF stands for the last frame.
void CAnimateBoxUnit::PlayIfAsked() {
  if (m_props.m_autoPlay != 1 || m_props.m_file.IsEmpty()) return;
  ::SendMessageA(m_hWnd, ACM_PLAY, static_cast<WPARAM>(m_props.m_playCount), MAKELONG(0, 0xFFFF));
}

// Centring and transparency must be in the style before the window exists. A clip that fails to
// open does not fail the creation: the box stays empty and the answer is still true.
bool CAnimateBoxUnit::Create(const UnitCreateArgs& args) {
  DWORD style = args.style | (m_props.m_centre == 1 ? ACS_CENTER : 0) |
                (m_props.m_transparent == 1 ? ACS_TRANSPARENT : 0) | (m_designFlag ? WS_BORDER : 0);
  if (!CreateUnitWindow(ANIMATE_CLASSA, nullptr, style, args)) return false;
  if (m_designFlag || m_props.m_file.IsEmpty()) return true;
  if (OpenClip(m_props.m_file)) PlayIfAsked();
  return true;
}

BEGIN_MESSAGE_MAP(CAnimateBoxUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

LRESULT CAnimateBoxUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  if (!m_designFlag) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_ANIMATE_BOX_DESIGN);
  return 0;
}

void* __stdcall AnimateBoxGetInterface(int service) {
  // The setter is answered here because it must also close the clip and answer 0 in design mode;
  // other services come from the shared table.
  if (service == UNIT_SET_PROPERTY) return reinterpret_cast<void*>(&AnimateBoxSetProperty);
  return UnitInterface<CAnimateBoxUnit, kAnimateBoxProperties>(service);
}
