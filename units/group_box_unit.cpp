// The group box window: creation, its property table, colours and the
// container relays.
#include "group_box_unit.h"

#include "notification_reflection.h"
#include "unit_property_table.h"

namespace {
void SetCaption(CGroupBoxUnit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
}
// BS_CENTER is BS_LEFT and BS_RIGHT combined, so it covers whichever alignment bit was set before.
void Realign(CGroupBoxUnit& unit, HWND live) {
  ChangeStyleInPlace(live, BS_CENTER, GroupBoxAlignmentStyle(unit.m_props.m_alignment));
}
void Repaint(CGroupBoxUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}
// The brush is rebuilt even without a window, and before the repaint, because erasing and the
// colour answer both use m_background.
void NewBackground(CGroupBoxUnit& unit, HWND live) {
  unit.MakeBackgroundBrush();
  Repaint(unit, live);
}

using Row = UnitProperty<CGroupBoxUnit>;
// Rows stand in GroupBoxProperty order, from caption 0 to font 4, and a new row must keep to it.
// Then names the function that brings a live window into line with the changed record.
constexpr Row kGroupBoxProperties[] = {
    Prop<CGroupBoxUnit, PROP_TYPE_TEXT, &CGroupBoxProps::m_caption>().Then(&SetCaption),
    Prop<CGroupBoxUnit, PROP_TYPE_CHOICE, &CGroupBoxProps::m_alignment>().Highest(2).Then(&Realign),
    Prop<CGroupBoxUnit, PROP_TYPE_COLOR, &CGroupBoxProps::m_textColour>().Then(&Repaint),
    Prop<CGroupBoxUnit, PROP_TYPE_BACKCOLOR, &CGroupBoxProps::m_backColour>().Then(&NewBackground),
    Prop<CGroupBoxUnit, PROP_TYPE_FONT, &CGroupBoxProps::m_font>(),
};
static_assert(std::size(kGroupBoxProperties) == kGroupBoxPropertyCount);
static_assert(MatchesCoreRows(kGroupBoxProperties, CORE_GROUP_BOX));
}  // namespace

void CGroupBoxUnit::MakeBackgroundBrush() {
  // The former brush is released first, so repeated colour changes do not pile up GDI handles.
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

bool CGroupBoxUnit::Create(const UnitCreateArgs& args) {
  // The brush is made before the window, which can ask for its colours or erase itself as soon as
  // it exists.
  MakeBackgroundBrush();
  DWORD style = args.style | BS_GROUPBOX | GroupBoxAlignmentStyle(m_props.m_alignment);
  if (!CreateUnitWindow("BUTTON", m_props.m_caption, style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  return true;
}

BEGIN_MESSAGE_MAP(CGroupBoxUnit, CContainerWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

// The control asks its parent for colours; the parent hands the question back here.
LRESULT CGroupBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  auto* record = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
  if (!record || !record->hDC) return 0;
  ::SetTextColor(record->hDC, m_props.m_textColour);
  ::SetBkColor(record->hDC, ResolveColour(m_props.m_backColour));
  // The brush comes from the same resolved colour as the text background set above, so the
  // caption's cells match their surroundings. The member keeps ownership of the handle.
  return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background));
}

LRESULT CGroupBoxUnit::OnEraseBackground(WPARAM wParam, LPARAM lParam) {
  RECT client;
  GetClientRect(&client);
  // Without a brush the fill is skipped and only the default handling runs.
  if (m_background.m_hObject) ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
  return DefWindowProc(WM_ERASEBKGND, wParam, lParam);
}

void* __stdcall GroupBoxGetInterface(int service) {
  return UnitInterface<CGroupBoxUnit, kGroupBoxProperties>(service);
}
