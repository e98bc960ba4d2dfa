// The list box window: creation from the record, its property table,
// colours and its events.
#include "list_box_unit.h"

#include "item_list.h"
#include "list_unit_support.h"
#include "notification_reflection.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
using Steps = ListUnitSteps<CListBoxUnit, LB_GETITEMHEIGHT, LB_SETITEMHEIGHT>;

// A multiple-selection list stores the item without selecting anything.
void SelectCurrent(CListBoxUnit& unit, HWND live) {
  // With a live window the number is first clamped against LB_GETCOUNT, so the record never keeps
  // a position the control lacks. Without a window it stays as set, and Create clamps it once the
  // items are in.
  unit.m_props.m_currentItem = ClampToControl(live, LB_GETCOUNT, unit.m_props.m_currentItem);
  // LB_SETCURSEL is a message for single-selection lists.
  if (live && unit.m_props.m_multipleSelection != 1) unit.SetCurSel(unit.m_props.m_currentItem);
}
// Outside design mode the control's selection, stored; -1 for a
// multiple-selection list, not stored.
void ReadCurrentItem(const CListBoxUnit& unit, PropertyValue* value) {
  // The cast lets a read refresh the record: the control's selection replaces the stored number,
  // which Create selects again when the window is next built.
  auto& props = const_cast<CListBoxProps&>(unit.m_props);
  if (unit.LiveWindow() && !unit.m_designFlag) {
    if (props.m_multipleSelection == 1) {
      value->value = static_cast<uint32_t>(-1);
      return;
    }
    props.m_currentItem = unit.GetCurSel();
  }
  // Without a window, or in design mode, this is the number as last set.
  value->value = static_cast<uint32_t>(props.m_currentItem);
}

using Row = UnitProperty<CListBoxUnit>;
using P = CListBoxProps;
using U = CListBoxUnit;
// The rows follow the order of ListBoxProperty. For the row spacing, KeepSpacing saves the old
// value before the set, so going from 1 to 4 raises the item height by 3. For the font, the
// spacing comes off before the change and goes back on after it, because the new font sets a
// height of its own.
constexpr Row kListBoxProperties[] = {
    Prop<U, PROP_TYPE_CHOICE, &P::m_border>().Highest(kHighestListBorder).Then(&ApplyBorderStyle<CListBoxUnit>),
    Prop<U, PROP_TYPE_BOOL, &P::m_sorted>().RecreatesWhenChanged(),
    Prop<U, PROP_TYPE_BOOL, &P::m_multiColumn>().RecreatesWhenChanged(),
    Prop<U, PROP_TYPE_INT, &P::m_rowSpacing>().Highest(kHighestListSpacing).Before(&Steps::KeepSpacing)
        .Then(&Steps::NewSpacing),
    Prop<U, PROP_TYPE_COLOR, &P::m_textColour>().Then(&Steps::Repaint),
    Prop<U, PROP_TYPE_BACKCOLOR, &P::m_backColour>().Then(&Steps::NewBackground),
    Prop<U, PROP_TYPE_FONT, &P::m_font>().Before(&Steps::TakeSpacingOff).Then(&Steps::PutSpacingOn),
    Prop<U, PROP_TYPE_BOOL, &P::m_multipleSelection>().RecreatesWhenChanged(),
    Prop<U, PROP_TYPE_INT, &P::m_currentItem>().Then(&SelectCurrent).ReadsLive(&ReadCurrentItem),
    Prop<U, PROP_TYPE_BLOB, &P::m_items>().Recreates(),
    Prop<U, PROP_TYPE_BLOB, &P::m_itemData>().Recreates(),
    Prop<U, PROP_TYPE_DATA_SOURCE, &P::m_dataSource>().Then(&RebindDataLink<U>),
    Prop<U, PROP_TYPE_DATA_COLUMN, &P::m_dataColumn>().Then(&RebindDataLink<U>),
    Prop<U, PROP_TYPE_BOOL, &P::m_bindingOption>().Then(&RebindDataLink<U>),
};
// Adding a property without its row, or a row without its enum value, stops the build here.
static_assert(std::size(kListBoxProperties) == kListBoxPropertyCount);
static_assert(MatchesCoreRows(kListBoxProperties, CORE_LIST_BOX));
}  // namespace

void CListBoxUnit::MakeBackgroundBrush() {
  // The old brush is deleted first, since a CBrush takes a new handle only while it holds none.
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

void CListBoxUnit::Reload() {
  const int item =
      FindExactItem(GetCount(), m_link.CellText(), [this](int index, CString& text) { GetText(index, text); });
  // While this is set, OnReflectCommand raises no selection event, so showing the bound row does
  // not look like a choice by the user.
  m_changing = 1;
  if (IsMultipleSelection()) {
    // Index -1 with FALSE clears the selection of every item, so at most the matching one is
    // selected afterwards.
    SendMessage(LB_SETSEL, FALSE, -1);
    if (item >= 0) {
      SendMessage(LB_SETSEL, TRUE, item);
      // The caret moves along because GetCurSel answers the caret item in a multiple-selection
      // list, and CommitValue starts from that item.
      SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(item));
    }
  } else {
    // When no item matches, -1 clears the selection.
    SetCurSel(item);
  }
  m_changing = 0;
}

void CListBoxUnit::FollowReadOnly() { m_link.EnableUnlessReadOnly(*this); }

void CListBoxUnit::CommitValue() {
  const int item = GetCurSel();
  // An empty selection gives LB_ERR, which is -1, and the cell is then left untouched.
  if (item < 0 || item >= GetCount()) return;
  // LB_GETSEL answers above zero only for a selected item; zero means not selected and a negative
  // number is an error.
  if (IsMultipleSelection() && SendMessage(LB_GETSEL, static_cast<WPARAM>(item)) <= 0) return;
  CString text;
  GetText(item, text);
  m_link.WriteCell(text);
}

bool CListBoxUnit::Create(const UnitCreateArgs& args) {
  // The brush has to exist before the window does, as the control asks for its colours when it
  // paints.
  MakeBackgroundBrush();
  const CListBoxProps& p = m_props;
  // A bound list shows its rows' order: it is never sorted.
  DWORD style = args.style | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS | LBS_NOTIFY |
                (p.m_sorted == 1 && p.m_dataSource.IsEmpty() ? LBS_SORT : 0) |
                (p.m_multiColumn == 1 ? LBS_MULTICOLUMN | WS_HSCROLL : WS_VSCROLL) |
                (p.m_multipleSelection == 1 ? LBS_EXTENDEDSEL : 0);
  if (!CreateUnitWindow("LISTBOX", "", style, args)) return false;
  // The font goes before the spacing, since setting it would overwrite a height already shifted.
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  ShiftItemHeight(m_hWnd, LB_GETITEMHEIGHT, LB_SETITEMHEIGHT, m_props.m_rowSpacing);
  // The items go in before the current item is clamped, as an empty control would leave no valid
  // position. With LBS_SORT, LB_ADDSTRING places each text in sorted order, so the current item
  // counts sorted positions.
  AddListItems(m_hWnd, LB_ADDSTRING, LB_SETITEMDATA, m_props.m_items, m_props.m_itemData);
  int count = GetCount();
  m_props.m_currentItem = ClampCurrentItem(m_props.m_currentItem, count);
  SetCurSel(m_props.m_multipleSelection == 1 ? (count > 0 ? 0 : -1) : m_props.m_currentItem);
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

BEGIN_MESSAGE_MAP(CListBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

LRESULT CListBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return AnswerReflectedColours(lParam, &m_props.m_textColour, m_props.m_backColour, m_background);
}

LRESULT CListBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  // The high word of a WM_COMMAND's wParam carries the notification code.
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
      if (!m_changing) RaiseEvent(EVENT_LIST_SELECTION_CHANGED);
      break;
    case LBN_DBLCLK: RaiseEvent(EVENT_LIST_DOUBLE_CLICKED); break;
    case LBN_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case LBN_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

void* __stdcall ListBoxGetInterface(int service) {
  return UnitInterface<CListBoxUnit, kListBoxProperties>(service);
}
