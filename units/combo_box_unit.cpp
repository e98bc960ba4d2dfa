// The combo box window: creation from the record, its property table, the
// edit field's selection and selected text, colours and its events.
#include "combo_box_unit.h"

#include <string>

#include "edit_positions.h"
#include "item_list.h"
#include "list_unit_support.h"
#include "notification_reflection.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
// The kind is the index, so the order has to follow ComboKind: simple, drop-down, drop-down list.
// Create puts the kind through ClampChoice before it looks up a style here.
constexpr DWORD kKindStyles[] = {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST};

CString WindowText(HWND window) {
  CString text;
  if (window) CWnd::FromHandle(window)->GetWindowText(text);
  return text;
}
// The field's text as bytes. The positions LiveEditSelection returns are offsets into this string.
std::string FieldText(const CComboBoxUnit& unit) { return EditText(unit.m_hWnd); }

using Steps = ListUnitSteps<CComboBoxUnit, CB_GETITEMHEIGHT, CB_SETITEMHEIGHT>;

// Runs before a new kind is stored. KindBackground compares the value kept here with the new one.
void KeepKind(CComboBoxUnit& unit) { unit.m_kept = unit.m_props.m_kind; }
// A drop-down box shows white where a simple box shows the dialog colour.
void KindBackground(CComboBoxUnit& unit, HWND) {
  COLORREF& back = unit.m_props.m_backColour;
  // Setting the same kind again must not touch the colour: a simple box that the program made
  // white would otherwise turn to the default colour.
  if (unit.m_props.m_kind == unit.m_kept) return;
  // Only the two standard backgrounds are exchanged; another colour stays. Going from drop-down to
  // simple turns 0xFFFFFF into COLOUR_DEFAULT, while going from drop-down to drop-down list keeps
  // white.
  if (unit.m_props.m_kind != COMBO_SIMPLE && back == COLOUR_DEFAULT) back = 0xFFFFFF;
  if (unit.m_props.m_kind == COMBO_SIMPLE && back == 0xFFFFFF) back = COLOUR_DEFAULT;
  unit.MakeBackgroundBrush();
}
// Without a window or an edit field the text only stays in the record; Create shows it when a
// window with a field is made.
void ShowText(CComboBoxUnit& unit, HWND live) {
  if (live && unit.HasEditField()) ::SetWindowTextA(live, unit.m_props.m_text);
}
void ApplyMaxLength(CComboBoxUnit& unit, HWND live) {
  if (live && unit.HasEditField()) unit.LimitText(unit.m_props.m_maxLength);
}
// -1 for the start puts the caret at the end, -1 for the length selects
// everything; other negative values are 0.
int EditTextLength(CComboBoxUnit& unit, HWND live) {
  // A length in bytes, as the record counts them. With no window or no field it is 0, so a start
  // of -1 is then stored as 0.
  return live && unit.HasEditField() ? static_cast<int>(EditText(live).size()) : 0;
}
void NewSelectionStart(CComboBoxUnit& unit, HWND live) {
  CComboBoxProps& p = unit.m_props;
  // The -1 is replaced in the record by the position it stands for at this moment: with "hello" in
  // the field, start becomes 5 and length 0. Text set later does not move it.
  if (p.m_selStart == -1) {
    p.m_selStart = EditTextLength(unit, live);
    p.m_selLength = 0;
  } else if (p.m_selStart < 0) {
    p.m_selStart = 0;
  }
  if (live) unit.ShowEditSelection();
}
void NewSelectionLength(CComboBoxUnit& unit, HWND live) {
  CComboBoxProps& p = unit.m_props;
  // With "hello" in the field, -1 becomes length 5. The start has to go back to 0 as well, or
  // start plus length would lie beyond the text.
  if (p.m_selLength == -1) {
    p.m_selLength = EditTextLength(unit, live);
    p.m_selStart = 0;
  } else if (p.m_selLength < 0) {
    p.m_selLength = 0;
  }
  if (live) unit.ShowEditSelection();
}
void SelectCurrent(CComboBoxUnit& unit, HWND live) {
  // The clamped number is stored before it is selected, so that the record and the control are
  // given the same item.
  unit.m_props.m_currentItem = ClampToControl(live, CB_GETCOUNT, unit.m_props.m_currentItem);
  if (live) unit.SetCurSel(unit.m_props.m_currentItem);
}

// Outside design mode the text, the edit selection and the current item are
// the control's; the text and the current item read are stored.
CComboBoxUnit& Storing(const CComboBoxUnit& unit) { return const_cast<CComboBoxUnit&>(unit); }
// In design mode, or without a window, reads are answered from the record.
bool AsksControl(const CComboBoxUnit& unit) { return unit.LiveWindow() && !unit.m_designFlag; }
void ReadText(const CComboBoxUnit& unit, PropertyValue* value) {
  CComboBoxUnit& u = Storing(unit);
  if (AsksControl(unit)) u.m_props.m_text = WindowText(unit.m_hWnd);
  TextToValue(u.m_props.m_text, value);
}
void ReadSelectionStart(const CComboBoxUnit& unit, PropertyValue* value) {
  int start = 0, end = 0;
  // A box without an edit selection answers 0. Unlike the text and the current item, the live
  // value is not written to the record.
  value->value = static_cast<uint32_t>(!AsksControl(unit)                  ? unit.m_props.m_selStart
                                       : unit.LiveEditSelection(start, end) ? start
                                                                            : 0);
}
void ReadSelectionLength(const CComboBoxUnit& unit, PropertyValue* value) {
  int start = 0, end = 0;
  value->value = static_cast<uint32_t>(!AsksControl(unit)                  ? unit.m_props.m_selLength
                                       : unit.LiveEditSelection(start, end) ? end - start
                                                                            : 0);
}
// Asks the control in design mode too, since the record has no field for this text. The answer is
// kept in the unit, not in a local, so that it still exists after the return.
void ReadSelectedText(const CComboBoxUnit& unit, PropertyValue* value) {
  CComboBoxUnit& u = Storing(unit);
  int start = 0, end = 0;
  // Emptied first, so that a box with no edit selection answers an empty text and not the previous
  // answer.
  u.m_selectedTextAnswer.Empty();
  // The offsets are bytes: "hello" with the selection 1 to 3 gives "el".
  if (unit.LiveWindow() && unit.LiveEditSelection(start, end))
    u.m_selectedTextAnswer = FieldText(unit).substr(start, end - start).c_str();
  TextToValue(u.m_selectedTextAnswer, value);
}
void ReadCurrentItem(const CComboBoxUnit& unit, PropertyValue* value) {
  CComboBoxUnit& u = Storing(unit);
  // GetCurSel gives -1 when nothing is selected, which is also the record's value for no item.
  if (AsksControl(unit)) u.m_props.m_currentItem = unit.GetCurSel();
  value->value = static_cast<uint32_t>(u.m_props.m_currentItem);
}

using Row = UnitProperty<CComboBoxUnit>;
using P = CComboBoxProps;
using U = CComboBoxUnit;
// Property 5 is no field of the record: its row names the text for the
// table's type check only, ComboBoxSetProperty takes its value.
constexpr Row kComboBoxProperties[] = {
    Prop<U, PROP_TYPE_CHOICE, &P::m_kind>().Highest(kHighestComboKind).RecreatesWhenChanged().Before(&KeepKind)
        .Then(&KindBackground),
    Prop<U, PROP_TYPE_TEXT, &P::m_text>().Then(&ShowText).ReadsLive(&ReadText),
    Prop<U, PROP_TYPE_INT, &P::m_maxLength>().Highest(kHighestListWord).Then(&ApplyMaxLength),
    Prop<U, PROP_TYPE_INT, &P::m_selStart>().Then(&NewSelectionStart).ReadsLive(&ReadSelectionStart),
    Prop<U, PROP_TYPE_INT, &P::m_selLength>().Then(&NewSelectionLength).ReadsLive(&ReadSelectionLength),
    Prop<U, PROP_TYPE_TEXT, &P::m_text>().ReadsLive(&ReadSelectedText),
    Prop<U, PROP_TYPE_BOOL, &P::m_sorted>().RecreatesWhenChanged(),
    Prop<U, PROP_TYPE_INT, &P::m_rowSpacing>().Highest(kHighestListWord).Before(&Steps::KeepSpacing)
        .Then(&Steps::NewSpacing),
    Prop<U, PROP_TYPE_COLOR, &P::m_textColour>().Then(&Steps::Repaint),
    Prop<U, PROP_TYPE_BACKCOLOR, &P::m_backColour>().Then(&Steps::NewBackground),
    Prop<U, PROP_TYPE_FONT, &P::m_font>().Before(&Steps::TakeSpacingOff).Then(&Steps::PutSpacingOn),
    Prop<U, PROP_TYPE_INT, &P::m_currentItem>().Then(&SelectCurrent).ReadsLive(&ReadCurrentItem),
    Prop<U, PROP_TYPE_BLOB, &P::m_items>().Recreates(),
    Prop<U, PROP_TYPE_BLOB, &P::m_itemData>().Recreates(),
    Prop<U, PROP_TYPE_DATA_SOURCE, &P::m_dataSource>().Then(&RebindDataLink<U>),
    Prop<U, PROP_TYPE_DATA_COLUMN, &P::m_dataColumn>().Then(&RebindDataLink<U>),
    Prop<U, PROP_TYPE_BOOL, &P::m_bindingOption>().Then(&RebindDataLink<U>),
};
// A row's place in the table is its property number, so a row left out would shift all those after
// it.
static_assert(std::size(kComboBoxProperties) == kComboBoxPropertyCount);
static_assert(MatchesCoreRows(kComboBoxProperties, CORE_COMBO_BOX));

int __stdcall ComboBoxSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  // The selected text must be caught before the table is used, because its row names m_text, the
  // whole text.
  if (index != COMBO_SELECTED_TEXT) return UnitSetPropertyEntry<U, kComboBoxProperties>(object, index, value, message);
  if (message) *message = nullptr;
  // Without a live unit or a value nothing changes, and the result is still 0. A null text pointer
  // is taken as an empty text, which deletes the selection.
  if (CComboBoxUnit* unit = LiveUnitOf<U>(object); unit && value)
    unit->ReplaceSelectedText(reinterpret_cast<const char*>(value->value));
  return 0;
}

// The text, the font's face, every item, the data source and column.
HGLOBAL __stdcall ComboBoxConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  return ConvertUnitTexts<P>(data, length, [&](P& props) {
    if (!converter) return;
    ConvertText(props.m_text, converter, user);
    ConvertFontFace(props.m_font, converter, user);
    ConvertTextArray(props.m_items, converter, user);
    ConvertText(props.m_dataSource, converter, user);
    ConvertText(props.m_dataColumn, converter, user);
  });
}
}  // namespace

// Call this after each change of m_backColour, as the colour answers and the erasing use the brush
// and not the colour alone. The old brush is deleted first, since the object holds one handle at a
// time.
void CComboBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

// The program counts the edit field's positions in bytes, the field in its
// own units (characters under some systems): converted both ways, never
// inside a double-byte character.
void CComboBoxUnit::ShowEditSelection() {
  if (!HasEditField()) return;
  std::string text = FieldText(*this);
  // The length is made into an end position before converting, because the conversion works on
  // positions within the text: start 2 and length 3 convert 2 and 5.
  SetEditSel(ControlPosition(text, m_props.m_selStart),
             ControlPosition(text, m_props.m_selStart + m_props.m_selLength));
}

bool CComboBoxUnit::LiveEditSelection(int& start, int& end) const {
  // The message packs both ends into one result, the start in the low word and the end in the high
  // word. On CB_ERR the caller's variables are left as they were.
  LRESULT selection = SendMessage(CB_GETEDITSEL);
  if (selection == CB_ERR) return false;
  std::string text = FieldText(*this);
  start = BytePosition(text, LOWORD(selection));
  end = BytePosition(text, HIWORD(selection));
  return true;
}

// With an empty selection start equals end, and the text is inserted at the caret. The field is
// rewritten as a whole: "abcdef" with 2 to 4 selected and "X" given becomes "abXef", with the
// caret at byte 3.
void CComboBoxUnit::ReplaceSelectedText(const char* text) {
  int start = 0, end = 0;
  if (!LiveWindow() || !HasEditField() || !LiveEditSelection(start, end)) return;
  std::string insert = text ? text : "";
  std::string spliced = FieldText(*this);
  spliced.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  ::SetWindowTextA(m_hWnd, spliced.c_str());
  // The caret is converted against the new text, as the old one may have had double-byte
  // characters in other places.
  int caret = ControlPosition(spliced, start + static_cast<int>(insert.size()));
  SetEditSel(caret, caret);
}

void CComboBoxUnit::Reload() {
  const CString text = m_link.CellText();
  // While this is set, OnReflectCommand and OnSelected raise no edited or selected event, so a
  // value coming from the data does not look like the user's input.
  m_changing = 1;
  if (HasEditField()) {
    ::SetWindowTextA(m_hWnd, text);
    SetEditSel(0, -1);
  } else {
    // Searches the control's items, not m_props.m_items: a sorted box can hold them in another
    // order, and SetCurSel needs the control's index.
    SetCurSel(FindExactItem(GetCount(), text, [this](int index, CString& item) { GetLBText(index, item); }));
  }
  m_changing = 0;
}

void CComboBoxUnit::FollowReadOnly() { m_link.EnableUnlessReadOnly(*this); }

void CComboBoxUnit::CommitValue() {
  // What stands in the field is written even if it equals no item of the list.
  if (HasEditField()) {
    m_link.WriteCell(WindowText(m_hWnd));
    return;
  }
  const int item = GetCurSel();
  // With nothing selected the cell keeps its value; it is not overwritten with an empty text.
  if (item < 0) return;
  CString text;
  GetLBText(item, text);
  m_link.WriteCell(text);
}

bool CComboBoxUnit::Create(const UnitCreateArgs& args) {
  // Made before the window, so that the brush is there when the new control first asks for its
  // colours.
  MakeBackgroundBrush();
  int kind = ClampChoice(m_props.m_kind, kHighestComboKind);
  UnitCreateArgs placed = args;
  // Works on a copy of the arguments. A drop-down box asked for at height 24 is created 160 high;
  // a simple box keeps its height, as its list is always open.
  if (kind != COMBO_SIMPLE && placed.height < kComboDropDownHeight) placed.height = kComboDropDownHeight;
  // The kind and sorting are creation styles of the system control, which is why their table rows
  // recreate the window when they change.
  DWORD style = args.style | WS_VSCROLL | CBS_AUTOHSCROLL | kKindStyles[kind] | (m_props.m_sorted == 1 ? CBS_SORT : 0);
  if (!CreateUnitWindow("COMBOBOX", m_props.m_text, style, placed)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  // Must follow the font, since setting a font gives the control a new item height and the spacing
  // is added to that.
  ShiftItemHeight(m_hWnd, CB_GETITEMHEIGHT, CB_SETITEMHEIGHT, m_props.m_rowSpacing);
  LimitText(m_props.m_maxLength);
  AddListItems(m_hWnd, CB_ADDSTRING, CB_SETITEMDATA, m_props.m_items, m_props.m_itemData);
  // Needs the items in place, because the limit is the control's own count.
  m_props.m_currentItem = ClampCurrentItem(m_props.m_currentItem, GetCount());
  SetCurSel(m_props.m_currentItem);
  // Has to come after SetCurSel, which puts the selected item's text into the field. The edit
  // selection comes last, as its positions are converted against the text shown.
  if (HasEditField()) {
    ::SetWindowTextA(m_hWnd, m_props.m_text);
    ShowEditSelection();
  }
  return true;
}

BEGIN_MESSAGE_MAP(CComboBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_CTLCOLOREDIT, OnChildCtlColor)
  ON_MESSAGE(WM_CTLCOLORLISTBOX, OnChildCtlColor)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(UWM_COMBO_SELECTED, OnSelected)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

LRESULT CComboBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return AnswerReflectedColours(lParam, &m_props.m_textColour, m_props.m_backColour, m_background);
}

// The edit field and the list ask the box itself; they show the box's colours.
LRESULT CComboBoxUnit::OnChildCtlColor(WPARAM wParam, LPARAM) {
  // Wraps the device context in the same record a reflected message carries, so that both ways
  // share one answer. The record lives only for the duration of this call.
  ReflectedCtlColor record{nullptr, reinterpret_cast<HDC>(wParam), 0};
  return OnReflectCtlColor(0, reinterpret_cast<LPARAM>(&record));
}

LRESULT CComboBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    // Sent when a choice is accepted. A cancelled one arrives as another code and falls to the
    // default, raising no selected event.
    case CBN_SELENDOK:
      if (!m_changing) PostMessage(UWM_COMBO_SELECTED);
      break;
    case CBN_EDITCHANGE:
      if (!m_changing) RaiseEvent(EVENT_COMBO_EDITED);
      break;
    case CBN_DROPDOWN: RaiseEvent(EVENT_COMBO_DROPPED_DOWN); break;
    case CBN_CLOSEUP: RaiseEvent(EVENT_COMBO_CLOSED_UP); break;
    case CBN_DBLCLK: RaiseEvent(EVENT_COMBO_DOUBLE_CLICKED); break;
    case CBN_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case CBN_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

LRESULT CComboBoxUnit::OnSelected(WPARAM, LPARAM) {
  // Checked again because the message was posted: by the time it is handled, a bound value may be
  // on its way into the control.
  if (!m_changing) RaiseEvent(EVENT_COMBO_SELECTED);
  return 0;
}

LRESULT CComboBoxUnit::OnEraseBackground(WPARAM wParam, LPARAM lParam) {
  // Fills the whole client area of a simple box, including what lies between the field and the
  // list. The other kinds, or a box whose brush is not made, get the default erasing alone.
  if (m_props.m_kind == COMBO_SIMPLE && m_background.m_hObject) {
    RECT client;
    GetClientRect(&client);
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
  }
  return DefWindowProc(WM_ERASEBKGND, wParam, lParam);
}

void* __stdcall ComboBoxGetInterface(int service) {
  switch (service) {
    // The box's own setter has to be handed out here, as the shared one does not treat the
    // selected text separately.
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&ComboBoxSetProperty);
    case UNIT_CONVERT_TEXTS: return reinterpret_cast<void*>(&ComboBoxConvertTexts);
    default: return UnitInterface<CComboBoxUnit, kComboBoxProperties>(service);
  }
}
