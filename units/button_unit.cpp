// The button window: creation with its picture, its property table, the
// default-button query and the click and focus events.
#include "button_unit.h"

#include "unit_property_table.h"

namespace {
// Runs a push button as a unit. The property table ties each field of the record to its type and,
// where one is needed, to a step that brings the live window into line; Create builds the window
// from the same record. Creation and later restyling both take their bits from ButtonStyleBits.
// Clicks arrive as reflected WM_COMMAND messages and leave as unit events.
void Restyle(CButtonUnit& unit, HWND live) { ChangeStyleInPlace(live, kButtonStyleMask, ButtonStyleBits(unit.m_props)); }
void SetCaption(CButtonUnit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
}

using Row = UnitProperty<CButtonUnit>;
constexpr Row kButtonProperties[] = {
    // A button cannot change between text, icon and bitmap in place.
    Prop<CButtonUnit, PROP_TYPE_PICTURE, &CButtonProps::m_picture>().Recreates(),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_default>().Highest(1).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_TEXT, &CButtonProps::m_caption>().Then(&SetCaption),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_hAlign>().Highest(2).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_vAlign>().Highest(2).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_FONT, &CButtonProps::m_font>(),
};
// The build stops when the number of rows and the number of ButtonProperty values differ, so a new
// property needs both.
static_assert(std::size(kButtonProperties) == kButtonPropertyCount);
static_assert(MatchesCoreRows(kButtonProperties, CORE_BUTTON));
}  // namespace

bool CButtonUnit::Create(const UnitCreateArgs& args) {
  // The picture's style bits are needed for creation, so Prepare runs before the window exists and
  // Show after it.
  DWORD picture = m_picture.Prepare(m_props.m_picture, ::GetSysColor(COLOR_BTNFACE));
  DWORD style = args.style | ButtonStyleBits(m_props) | BS_MULTILINE | picture;
  if (!CreateUnitWindow("BUTTON", m_props.m_caption, style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  m_picture.Show(m_hWnd);
  return true;
}

BEGIN_MESSAGE_MAP(CButtonUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

LRESULT CButtonUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == BN_CLICKED) RaiseEvent(EVENT_BUTTON_CLICKED);
  return 0;
}

int __stdcall ButtonIsDefault(void* object) {
  CButtonUnit* unit = LiveUnitOf<CButtonUnit>(object);
  if (!unit || !unit->m_hWnd) return 0;
  // The low bits hold the button type as a number and are compared whole: BS_DEFPUSHBUTTON is 1,
  // and testing that single bit would also accept BS_AUTOCHECKBOX, which is 3. The answer follows
  // the window's current style, not m_default.
  return (unit->GetStyle() & 0x1F) == BS_DEFPUSHBUTTON ? 1 : 0;
}

void* __stdcall ButtonGetInterface(int service) {
  if (service == UNIT_IS_DEFAULT_BUTTON) return reinterpret_cast<void*>(&ButtonIsDefault);
  return UnitInterface<CButtonUnit, kButtonProperties>(service);
}
