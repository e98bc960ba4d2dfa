// The check box and radio box windows: creation with their picture, their
// property tables, colours, clicks and focus.
#include "check_box_unit.h"

#include "truth_text.h"

#include "notification_reflection.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
// Makes the check box and the radio box units from one set of templates, instantiated for each
// class. The steps named in the property rows take no value: they read the record, so the new
// value must already be in m_props when they run. The checked state travels both ways, from the
// record to the control on a set and back through ReadCheck before a property read. The check box
// adds a link to a data cell, and the radio box adds a flag that holds back clicks caused by a
// focus change.
template <class Unit>
void Restyle(Unit& unit, HWND live) {
  ChangeStyleInPlace(live, kTwoStateStyleMask, TwoStateStyleBits(unit.m_props));
}
template <class Unit>
void SetCaption(Unit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
}
template <class Unit>
void Repaint(Unit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}
template <class Unit>
void NewBackground(Unit& unit, HWND live) {
  // The brush is renewed even when there is no window; only the repaint needs one.
  unit.MakeBackgroundBrush();
  Repaint(unit, live);
}
template <class Unit>
void SetCheck(Unit& unit, HWND live) {
  if (live) ::SendMessageA(live, BM_SETCHECK, unit.m_props.m_checked == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The rows both units share, in index order.
template <class Unit>
constexpr UnitProperty<Unit> SharedRow(int index) {
  using P = CTwoStateProps;
  switch (index) {
    // A button cannot change between text, icon and bitmap in place.
    case TWO_STATE_PICTURE: return Prop<Unit, PROP_TYPE_PICTURE, &P::m_picture>().Recreates();
    case TWO_STATE_PUSH_LIKE: return Prop<Unit, PROP_TYPE_BOOL, &P::m_pushLike>().Then(&Restyle<Unit>);
    case TWO_STATE_FLAT: return Prop<Unit, PROP_TYPE_BOOL, &P::m_flat>().Then(&Restyle<Unit>);
    case TWO_STATE_CAPTION: return Prop<Unit, PROP_TYPE_TEXT, &P::m_caption>().Then(&SetCaption<Unit>);
    case TWO_STATE_LEFT_TEXT: return Prop<Unit, PROP_TYPE_BOOL, &P::m_leftText>().Then(&Restyle<Unit>);
    case TWO_STATE_HALIGN: return Prop<Unit, PROP_TYPE_CHOICE, &P::m_hAlign>().Highest(2).Then(&Restyle<Unit>);
    case TWO_STATE_VALIGN: return Prop<Unit, PROP_TYPE_CHOICE, &P::m_vAlign>().Highest(2).Then(&Restyle<Unit>);
    case TWO_STATE_TEXT_COLOUR: return Prop<Unit, PROP_TYPE_COLOR, &P::m_textColour>().Then(&Repaint<Unit>);
    case TWO_STATE_BACK_COLOUR:
      return Prop<Unit, PROP_TYPE_BACKCOLOR, &P::m_backColour>().Then(&NewBackground<Unit>);
    case TWO_STATE_FONT: return Prop<Unit, PROP_TYPE_FONT, &P::m_font>();
    // Index 10, TWO_STATE_CHECKED, ends here, and so would an index outside the shared range. Pass
    // 0 to 10 only; the check box's 11 and 12 have rows of their own in its table.
    default: return Prop<Unit, PROP_TYPE_BOOL, &P::m_checked>().Then(&SetCheck<Unit>);
  }
}

using CheckRow = UnitProperty<CCheckBoxUnit>;
constexpr CheckRow kCheckBoxProperties[] = {
    SharedRow<CCheckBoxUnit>(0), SharedRow<CCheckBoxUnit>(1), SharedRow<CCheckBoxUnit>(2),
    SharedRow<CCheckBoxUnit>(3), SharedRow<CCheckBoxUnit>(4), SharedRow<CCheckBoxUnit>(5),
    SharedRow<CCheckBoxUnit>(6), SharedRow<CCheckBoxUnit>(7), SharedRow<CCheckBoxUnit>(8),
    SharedRow<CCheckBoxUnit>(9), SharedRow<CCheckBoxUnit>(10),
    Prop<CCheckBoxUnit, PROP_TYPE_DATA_SOURCE, &CCheckBoxProps::m_dataSource>().Then(&RebindDataLink<CCheckBoxUnit>),
    Prop<CCheckBoxUnit, PROP_TYPE_DATA_COLUMN, &CCheckBoxProps::m_dataColumn>().Then(&RebindDataLink<CCheckBoxUnit>),
};
static_assert(std::size(kCheckBoxProperties) == kCheckBoxPropertyCount);
static_assert(MatchesCoreRows(kCheckBoxProperties, CORE_CHECK_BOX));

using RadioRow = UnitProperty<CRadioBoxUnit>;
// The radio box ends at index 10, as its record has no data source or data column.
constexpr RadioRow kRadioBoxProperties[] = {
    SharedRow<CRadioBoxUnit>(0), SharedRow<CRadioBoxUnit>(1), SharedRow<CRadioBoxUnit>(2),
    SharedRow<CRadioBoxUnit>(3), SharedRow<CRadioBoxUnit>(4), SharedRow<CRadioBoxUnit>(5),
    SharedRow<CRadioBoxUnit>(6), SharedRow<CRadioBoxUnit>(7), SharedRow<CRadioBoxUnit>(8),
    SharedRow<CRadioBoxUnit>(9), SharedRow<CRadioBoxUnit>(10),
};
static_assert(std::size(kRadioBoxProperties) == kRadioBoxPropertyCount);
static_assert(MatchesCoreRows(kRadioBoxProperties, CORE_RADIO_BOX));

// Reading the checked state asks the control and stores its answer first.
template <class Unit, const auto& Table>
int __stdcall TwoStateGetProperty(void* object, int index, PropertyValue* value) {
  // A click changes the control and not the record, so without ReadCheck the caller would get the
  // value last stored. With no live window the stored value stands.
  if (index == TWO_STATE_CHECKED)
    if (Unit* unit = LiveUnitOf<Unit>(object)) unit->ReadCheck();
  return UnitGetPropertyEntry<Unit, Table>(object, index, value);
}

template <class Unit, const auto& Table>
void* TwoStateInterface(int service) {
  // Only the getter is replaced; the other services come from the shared template. As the table is
  // a template argument, each unit gets a plain function of its own that needs no extra state.
  if (service == UNIT_GET_PROPERTY) return reinterpret_cast<void*>(&TwoStateGetProperty<Unit, Table>);
  return UnitInterface<Unit, Table>(service);
}
}  // namespace

template <class Props>
void CTwoStateUnit<Props>::MakeBackgroundBrush() {
  // This runs at creation and again at each change of the background colour, so the earlier brush
  // is deleted first and GDI brushes do not pile up.
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(this->m_props.m_backColour));
}

template <class Props>
void CTwoStateUnit<Props>::ReadCheck() {
  // Only BST_CHECKED counts as 1; an indeterminate control is stored as 0. Without a window the
  // field keeps its value.
  if (HWND live = this->LiveWindow())
    this->m_props.m_checked = ::SendMessageA(live, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

template <class Props>
bool CTwoStateUnit<Props>::CreateTwoState(const UnitCreateArgs& args, DWORD kindStyle) {
  const Props& p = this->m_props;
  // The brush is made before the window, so that a colour question finds it ready from the start.
  MakeBackgroundBrush();
  DWORD picture = m_picture.Prepare(p.m_picture, ResolveColour(p.m_backColour));
  DWORD style = args.style | kindStyle | TwoStateStyleBits(p) | picture;
  if (!this->CreateUnitWindow("BUTTON", p.m_caption, style, args)) return false;
  ApplyUnitFont(this->m_hWnd, &this->m_font, p.m_font);
  m_picture.Show(this->m_hWnd);
  // The check state is no part of the window style, so it can be sent only once the window exists.
  // A record value other than 1 leaves the button unchecked.
  this->SendMessage(BM_SETCHECK, p.m_checked == 1 ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// The control asks its parent for colours; the parent hands the question back here.
template <class Props>
LRESULT CTwoStateUnit<Props>::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  // A brush given in answer to a colour message must outlive the handler, because the system
  // paints with it afterwards. That is why m_background is a member and not a local.
  return AnswerReflectedColours(lParam, &this->m_props.m_textColour, this->m_props.m_backColour, m_background);
}

// The member functions are defined in this source file, so other files can link to them only for
// the record types instantiated here. A further record type needs its own line.
template class CTwoStateUnit<CCheckBoxProps>;
template class CTwoStateUnit<CRadioBoxProps>;

BEGIN_MESSAGE_MAP(CCheckBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

void CCheckBoxUnit::Reload() {
  // BM_SETCHECK sends no BN_CLICKED, so loading a row is not reported as a click.
  SendMessage(BM_SETCHECK, IsTrueText(m_link.CellText()) ? BST_CHECKED : BST_UNCHECKED);
}

void CCheckBoxUnit::FollowReadOnly() { m_link.EnableUnlessReadOnly(*this); }

// Only a state the user changed is written: a cell whose truth already
// matches keeps its own word ("1", "TRUE", or a text that is no truth word).
void CCheckBoxUnit::CommitValue() {
  // The state is reduced to 0 or 1 to compare with the cell's truth. A checked box over "TRUE"
  // compares 1 with 1 and writes nothing; once the user clears it, 0 differs from 1 and the cell
  // gets FormatBool(0).
  const int checked = SendMessage(BM_GETCHECK) == BST_CHECKED ? 1 : 0;
  if (checked != IsTrueText(m_link.CellText())) m_link.WriteCell(FormatBool(checked));
}

LRESULT CCheckBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == BN_CLICKED) RaiseEvent(EVENT_TWO_STATE_CLICKED);
  return 0;
}

// The focus messages go to the radio box's own handlers, unlike the check box's, so that both pass
// through PassFocus.
BEGIN_MESSAGE_MAP(CRadioBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_SETFOCUS, OnGotFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnLostFocus)
END_MESSAGE_MAP()

LRESULT CRadioBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  // The check made by a focus change still takes effect in the control; only its event is held
  // back.
  if (HIWORD(wParam) == BN_CLICKED && !m_inFocusProcessing) RaiseEvent(EVENT_TWO_STATE_CLICKED);
  return 0;
}

LRESULT CRadioBoxUnit::PassFocus(UINT message, WPARAM wParam, LPARAM lParam) {
  // The button sends BN_CLICKED synchronously, inside the default processing, so the flag has to
  // cover just that call. It is cleared before the focus event is raised, so that a click made by
  // an event handler counts again.
  m_inFocusProcessing = true;
  LRESULT answer = DefWindowProc(message, wParam, lParam);
  m_inFocusProcessing = false;
  RaiseFocusEvent(m_windowId, m_unitId, message == WM_SETFOCUS);
  return answer;
}

void* __stdcall CheckBoxGetInterface(int service) {
  return TwoStateInterface<CCheckBoxUnit, kCheckBoxProperties>(service);
}
void* __stdcall RadioBoxGetInterface(int service) {
  return TwoStateInterface<CRadioBoxUnit, kRadioBoxProperties>(service);
}
