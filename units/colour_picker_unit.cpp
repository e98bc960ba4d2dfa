// The colour picker unit: creation, its property table and its event.
#include "colour_picker_unit.h"

#include "unit_property_table.h"

namespace {
// Connects the button with its property record in both directions. The property table pairs each
// record field with a follow-up function that brings the button into line, and a choice in the
// popup is written back to the record before the event is raised. Create applies both fields
// before it makes the window.
void ShowColour(CColorPickerUnit& unit, HWND) { unit.ShowColour(); }
void ApplyTransparentAllowed(CColorPickerUnit& unit, HWND) { unit.ApplyTransparentAllowed(); }

using Row = UnitProperty<CColorPickerUnit>;
constexpr Row kColorPickerProperties[] = {
    Prop<CColorPickerUnit, PROP_TYPE_COLOR_OR_NONE, &CColorPickerProps::m_colour>().Then(&ShowColour),
    Prop<CColorPickerUnit, PROP_TYPE_BOOL, &CColorPickerProps::m_transparentAllowed>().Then(
        &ApplyTransparentAllowed),
};
static_assert(std::size(kColorPickerProperties) == kColorPickerPropertyCount);
static_assert(MatchesCoreRows(kColorPickerProperties, CORE_COLOR_PICKER));
static_assert(!HasTexts(kColorPickerProperties));
}  // namespace

void CColorPickerUnit::ShowColour() {
  COLORREF colour = m_props.m_colour;
  // The substitution is for display: the record keeps its transparent colour, which can show again
  // once the switch is 1.
  if (colour == kTransparentColour && m_props.m_transparentAllowed != 1) colour = 0;
  SetColour(colour);
}

void CColorPickerUnit::ApplyTransparentAllowed() {
  m_transparentText = m_props.m_transparentAllowed == 1 ? "透明" : "";
}

// A template's transparent colour does not survive where it is not allowed.
bool CColorPickerUnit::Create(const UnitCreateArgs& args) {
  ApplyTransparentAllowed();
  // Unlike ShowColour, this changes the record itself: 0xFF000000 becomes 0.
  if (m_props.m_transparentAllowed != 1 && m_props.m_colour == kTransparentColour) m_props.m_colour = 0;
  SetColour(m_props.m_colour);
  return CreateUnitWindow("BUTTON", "", args.style, args);
}

BEGIN_MESSAGE_MAP(CColorPickerUnit, CColourPicker)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(UWM_COLOUR_SELECTED, OnColourSelected)
END_MESSAGE_MAP()

LRESULT CColorPickerUnit::OnColourSelected(WPARAM wParam, LPARAM lParam) {
  // This map entry takes the message ahead of the base class's, so the base handler is called by
  // hand. It must run first, because GetColour below reads what it stored.
  LRESULT answer = OnSelEndOK(wParam, lParam);
  if (!m_designFlag) m_props.m_colour = GetColour();
  RaiseEvent(EVENT_COLOUR_CHOSEN);
  return answer;
}

void* __stdcall ColorPickerGetInterface(int service) {
  return UnitInterface<CColorPickerUnit, kColorPickerProperties>(service);
}
