// The tab window: its two kinds of window, its property table, the page
// events and the showing of the current page.
#include "tab_unit.h"

#include "container_wnd.h"
#include "record_list.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"
#include "window_registry.h"

namespace {
constexpr char kClassName[] = "_OV_Tab";
constexpr int kControlsCurrentPage = 0x7FFFFFFF;  // ShowTabPage: ask the control
// TCS_RIGHT has the same value as TCS_BOTTOM (0x0002), so these two bits, 0x0082 together, cover
// all four positions.
constexpr DWORD kPositionBits = TCS_BOTTOM | TCS_VERTICAL;

// 0 top, 1 bottom, 2 left, 3 right.
DWORD PositionStyle(int position) {
  switch (position) {
    case 1: return TCS_BOTTOM;
    case 2: return TCS_VERTICAL;
    case 3: return TCS_VERTICAL | TCS_RIGHT;
    default: return 0;
  }
}

void ApplyPosition(CTabUnit& unit, HWND) { unit.ApplyPosition(); }
void ApplyMultiLine(CTabUnit& unit, HWND live) {
  // The plain window is no tab control, so its style is left alone.
  if (live && unit.ShowsHeaders()) ChangeStyleInPlace(live, TCS_MULTILINE, unit.m_props.m_multiLine ? TCS_MULTILINE : 0);
}
void KeepCaption(CTabUnit& unit, HWND) { KeepOneCaption(unit.m_props.m_captions); }
void ShowPage(CTabUnit& unit, HWND) {
  // The number is stored as given, so SetCurrentTab first limits it to the captions. Selecting by
  // code sends no TCN_SELCHANGE, so the units must be switched here.
  unit.SetCurrentTab(unit.m_props.m_currentPage);
  unit.ShowCurrentPage();
}
// A click moves the control's selection without writing m_currentPage, so a read asks the window
// rather than the record.
void ReadPage(const CTabUnit& unit, PropertyValue* value) { value->value = static_cast<uint32_t>(unit.GetCurrentTab()); }
// The kind of window stays until the unit is made again.
void ApplyHeaders(CTabUnit& unit, HWND live) {
  if (!live) return;
  // The new flag is already stored here, so ApplyPosition passes its own hidden-headers test and
  // brings back the stored position.
  if (unit.m_props.m_hideHeaders) ChangeStyleInPlace(live, kPositionBits, TCS_BOTTOM);
  else unit.ApplyPosition();
}
void Repaint(CTabUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}

using Row = UnitProperty<CTabUnit>;
constexpr Row kTabProperties[] = {
    Prop<CTabUnit, PROP_TYPE_CHOICE, &CTabProps::m_position>().Highest(kTabHighestPosition).Then(&ApplyPosition),
    Prop<CTabUnit, PROP_TYPE_BOOL, &CTabProps::m_multiLine>().Then(&ApplyMultiLine),
    Prop<CTabUnit, PROP_TYPE_FONT, &CTabProps::m_font>(),
    Prop<CTabUnit, PROP_TYPE_BLOB, &CTabProps::m_captions>().Then(&KeepCaption).Recreates(),
    Prop<CTabUnit, PROP_TYPE_INT, &CTabProps::m_currentPage>().Then(&ShowPage).ReadsLive(&ReadPage),
    Prop<CTabUnit, PROP_TYPE_BOOL, &CTabProps::m_hideHeaders>().Then(&ApplyHeaders),
    Prop<CTabUnit, PROP_TYPE_BOOL, &CTabProps::m_fillBackground>().Then(&Repaint),
    Prop<CTabUnit, PROP_TYPE_BACKCOLOR, &CTabProps::m_backColour>().Then(&Repaint),
};
static_assert(std::size(kTabProperties) == kTabPropertyCount);
static_assert(MatchesCoreRows(kTabProperties, CORE_TAB));

// The right side cannot be taken by a live control: a tab with headers
// placed there is made again.
int __stdcall TabSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  // The shared entry stores the value and runs the hooks first, so the test below sees the new
  // state. Position 3 set while the headers are hidden keeps the shared answer; showing the
  // headers later, with 3 still stored, answers 1.
  int answer = UnitSetPropertyEntry<CTabUnit, kTabProperties>(object, index, value, message);
  const CTabUnit* unit = LiveUnitOf<CTabUnit>(object);
  if (unit && (index == TAB_POSITION || index == TAB_HIDE_HEADERS) && !unit->m_props.m_hideHeaders &&
      unit->m_props.m_position == 3)
    return 1;
  return answer;
}
}  // namespace

void CTabUnit::ApplyPosition() {
  HWND live = LiveWindow();
  if (!live || m_props.m_hideHeaders) return;
  ChangeStyleInPlace(live, kPositionBits, PositionStyle(m_props.m_position));
}

// Makes the system tab control when ShowsHeaders holds, else a plain window of the unit's own
// class. m_ownWindow records the choice, because the headers property can change later while the
// window stays the same kind.
bool CTabUnit::Create(const UnitCreateArgs& args) {
  HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.controlId));
  if (ShowsHeaders()) {
    DWORD style = args.style | WS_CHILD;
    if (m_props.m_hideHeaders) style |= TCS_BOTTOM;  // a design host shows the pages' tabs below
    else style |= PositionStyle(m_props.m_position) | (m_props.m_multiLine == 1 ? TCS_MULTILINE : 0);
    if (!CreateUnitWindow(0, WC_TABCONTROLA, nullptr, style, args, args.parent, id)) return false;
  } else {
    const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                    ::LoadCursorA(nullptr, IDC_ARROW),
                                                    static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
    // Without filling, this style lets the siblings beneath paint first, and the null class brush
    // does not erase them.
    DWORD exStyle = m_props.m_fillBackground ? 0 : WS_EX_TRANSPARENT;
    if (!CreateUnitWindow(exStyle, className, "", args.style | WS_CHILD | WS_CLIPSIBLINGS, args, args.parent, id))
      return false;
    m_ownWindow = true;
  }
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  // Captions and a selection exist only in the tab control; the plain window takes its page from
  // the record.
  if (m_ownWindow) return true;
  for (int i = 0; i < m_props.m_captions.GetSize(); ++i) InsertItem(i, m_props.m_captions[i]);
  int count = GetItemCount();
  if (count > 0) {
    // With 3 items, a stored page 5 selects 2 and -1 selects 0. The record itself is not changed.
    int page = m_props.m_currentPage < count - 1 ? m_props.m_currentPage : count - 1;
    SetCurSel(page < 0 ? 0 : page);
  }
  return true;
}

int CTabUnit::GetCurrentTab() const {
  if (m_ownWindow || !ShowsHeaders() || !LiveWindow()) return m_props.m_currentPage;
  return GetCurSel();
}

void CTabUnit::SetCurrentTab(int page) {
  int last = m_props.m_captions.GetSize() - 1;
  // The upper limit is applied first, so an empty list (last = -1) still ends at page 0. With 3
  // captions, 7 becomes 2 and -4 becomes 0.
  if (page > last) page = last;
  if (page < 0) page = 0;
  m_props.m_currentPage = page;
  if (!m_ownWindow && ShowsHeaders() && LiveWindow()) SetCurSel(page);
}

void CTabUnit::ShowCurrentPage() {
  if (m_designFlag) {
    if (m_designHost && ::IsWindow(m_designHost))
      ::SendMessageA(m_designHost, UWM_DESIGN_SHOW_PAGE, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return;
  }
  auto* registry = reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
  WindowRecord* window = nullptr;
  // The child units are reached through the record of the owning window; if that window is not
  // registered, no page is switched.
  if (!registry || !registry->Find(m_windowId, &window, nullptr)) return;
  // The plain window has no selection to ask, so the stored page is passed for it.
  bool ownPage = m_ownWindow || !ShowsHeaders();
  window->units.ShowTabPage(window->units.Find(m_unitId), 1, ownPage ? m_props.m_currentPage : kControlsCurrentPage);
}

BEGIN_MESSAGE_MAP(CTabUnit, CTabCtrl)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(UWM_UNITS_READY, OnUnitsReady)
  ON_CONTAINER_RELAYS()
END_MESSAGE_MAP()

LRESULT CTabUnit::OnReflectNotify(WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case NM_CLICK: RaiseEvent(EVENT_TAB_CLICKED); return 0;
    // A nonzero result to TCN_SELCHANGING makes the control keep its present page.
    case TCN_SELCHANGING: return RaiseEvent(EVENT_TAB_CHANGING).ReturnedFalse() ? 1 : 0;
    case TCN_SELCHANGE: {
      // The handle is copied before the event because the object may be gone afterwards.
      // IsLiveObject must be asked first, as m_hWnd can be read only from a live object; the
      // comparison then rules out a tab that has another window by now.
      HWND window = m_hWnd;
      RaiseEvent(EVENT_TAB_CHANGED);
      // The handler may have destroyed the tab.
      if (CWnd::IsLiveObject(this) && ::IsWindow(window) && m_hWnd == window) ShowCurrentPage();
      return 0;
    }
    default: return 0;
  }
}

LRESULT CTabUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  if (m_designFlag || !m_ownWindow || !m_props.m_fillBackground) return DefWindowProc(WM_PAINT, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT clip;
  if (::GetClipBox(dc, &clip) != NULLREGION && !::IsRectEmpty(&clip)) {
    // The brush is made for each paint, so a changed colour needs only the invalidation done by
    // Repaint.
    HBRUSH brush = ::CreateSolidBrush(ResolveColour(m_props.m_backColour));
    ::FillRect(dc, &clip, brush);
    ::DeleteObject(brush);
  }
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

LRESULT CTabUnit::OnUnitsReady(WPARAM, LPARAM) {
  // Create selects a page but switches no units; the starting page's units are shown on this
  // message.
  ShowCurrentPage();
  return 0;
}

// Notifications of the page units arrive at their parent, the tab; the shared relays reflect them
// back to the controls.
BOOL CTabUnit::OnCommand(WPARAM wParam, LPARAM lParam) { return ContainerOnCommand(this, wParam, lParam); }
BOOL CTabUnit::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ContainerOnNotify(this, wParam, lParam, result);
}
LRESULT CTabUnit::OnDrawItem(WPARAM wParam, LPARAM lParam) { return ContainerOnDrawItem(this, wParam, lParam); }
LRESULT CTabUnit::OnCompareItem(WPARAM wParam, LPARAM lParam) { return ContainerOnCompareItem(this, wParam, lParam); }
LRESULT CTabUnit::OnDeleteItem(WPARAM wParam, LPARAM lParam) { return ContainerOnDeleteItem(this, wParam, lParam); }
LRESULT CTabUnit::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  // One handler serves several colour messages, so the number is taken from the message in
  // progress.
  return ContainerOnCtlColor(this, GetCurrentMessage()->message, wParam, lParam);
}
LRESULT CTabUnit::OnScroll(WPARAM wParam, LPARAM lParam) {
  return ContainerOnScroll(this, GetCurrentMessage()->message, wParam, lParam);
}

int TabCurrentPageOf(uint32_t tabObject) {
  const CTabUnit* tab = LiveUnitOf<CTabUnit>(reinterpret_cast<void*>(tabObject));
  return tab ? tab->GetCurrentTab() : -1;
}

void* __stdcall TabGetInterface(int service) {
  // Only the setter is the tab's own, for its re-creation answer; the other services come from the
  // table.
  if (service == UNIT_SET_PROPERTY) return reinterpret_cast<void*>(&TabSetProperty);
  return UnitInterface<CTabUnit, kTabProperties>(service);
}
