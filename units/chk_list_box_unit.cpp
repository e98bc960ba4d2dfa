// The check list box window: creation, its property table, the single-check
// rule around the user's input, the radio images and its events.
#include "chk_list_box_unit.h"

#include <algorithm>
#include <iterator>

#include "item_list.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "unit_property_table.h"

namespace {
using Unit = CChkListBoxUnit;
using P = CChkListBoxProps;

// Turns the framework's check list box into a unit. Several properties are set in two halves: a
// Before step keeps the old value or takes its effect back, and a Then step applies the new one to
// the live window. Mouse and key messages pass through WithCheckWatch, which compares the check
// states around the base's handling, applies the single-check rule and raises the change event.
// Creation, the spacing step and the font steps share one rule for the item height: the font's
// height plus the row spacing plus two pixels.
int ItemHeight(HWND live) { return static_cast<int>(::SendMessageA(live, LB_GETITEMHEIGHT, 0, 0)); }
void SetItemHeight(HWND live, int height) {
  ::SendMessageA(live, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
}
void Repaint(HWND live) { ::InvalidateRect(live, nullptr, TRUE); }

void KeepSpacing(Unit& unit) { unit.m_keptSpacing = unit.m_props.m_rowSpacing; }
void NewSpacing(Unit& unit, HWND live) {
  if (!live) return;
  // Only the difference is added, as the height already contains the old spacing: at height 26
  // with spacing 4, a new spacing of 10 gives 26 + 10 - 4 = 32.
  SetItemHeight(live, ItemHeight(live) + unit.m_props.m_rowSpacing - unit.m_keptSpacing);
  Repaint(live);
}
void KeepSingleCheck(Unit& unit) { unit.m_keptSingleCheck = unit.m_props.m_singleCheck; }
void NewSingleCheck(Unit& unit, HWND live) {
  // Setting the same value again does nothing. Switching the mode on also trims the checks to one;
  // switching it off only redraws the items with the other images.
  if (!live || unit.m_props.m_singleCheck == unit.m_keptSingleCheck) return;
  Repaint(live);
  if (unit.SingleCheck()) unit.KeepFirstCheck();
}
// The font resets the item height; the spacing and the two pixels go on top.
void FontBefore(Unit& unit) {
  // Taking the extra off first leaves the bare height, so FontAfter does not count it twice if the
  // height stays as it was: with spacing 4, 26 becomes 20 and then 26 again.
  if (HWND live = unit.LiveWindow()) SetItemHeight(live, ItemHeight(live) - (unit.m_props.m_rowSpacing + 2));
}
void FontAfter(Unit& unit, HWND live) {
  if (!live) return;
  SetItemHeight(live, ItemHeight(live) + unit.m_props.m_rowSpacing + 2);
  Repaint(live);
}
void NewCurrentItem(Unit& unit, HWND live) {
  if (!live) return;
  // The record keeps the same clamped index the control gets. An index of -1 clears the selection.
  unit.m_props.m_currentItem = ClampCurrentItem(unit.m_props.m_currentItem, unit.GetCount());
  ::SendMessageA(live, LB_SETCURSEL, static_cast<WPARAM>(unit.m_props.m_currentItem), 0);
}
// Outside design mode the current item is the control's, and the record follows it.
void ReadCurrentItem(const Unit& unit, PropertyValue* value) {
  // The unit is const, but its record has to follow the control, hence the cast. With no selection
  // LB_GETCURSEL returns LB_ERR, which is -1, the record's own value for none.
  auto& props = const_cast<Unit&>(unit).m_props;
  HWND live = unit.LiveWindow();
  if (live && !unit.m_designFlag) props.m_currentItem = static_cast<int32_t>(::SendMessageA(live, LB_GETCURSEL, 0, 0));
  value->value = static_cast<uint32_t>(props.m_currentItem);
}

using Row = UnitProperty<Unit>;
// Sorting and columns depend on LBS_SORT and LBS_MULTICOLUMN, which a list box takes at creation,
// so a change there needs a new window. The current item has no fixed highest value because its
// limit depends on the item count; NewCurrentItem clamps it instead.
constexpr Row kChkListBoxProperties[] = {
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_border>().Highest(kHighestChkListBorder).Then(&ApplyBorderStyle<Unit>),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_sorted>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_multiColumn>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_INT, &P::m_rowSpacing>().Highest(kHighestChkListSpacing).Before(&KeepSpacing).Then(&NewSpacing),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_singleCheck>().Before(&KeepSingleCheck).Then(&NewSingleCheck),
    Prop<Unit, PROP_TYPE_FONT, &P::m_font>().Before(&FontBefore).Then(&FontAfter),
    Prop<Unit, PROP_TYPE_INT, &P::m_currentItem>().Then(&NewCurrentItem).ReadsLive(&ReadCurrentItem),
    Prop<Unit, PROP_TYPE_BLOB, &P::m_items>().Recreates(),
    Prop<Unit, PROP_TYPE_BLOB, &P::m_itemData>().Recreates(),
};
static_assert(std::size(kChkListBoxProperties) == kChkListBoxPropertyCount);
static_assert(MatchesCoreRows(kChkListBoxProperties, CORE_CHECK_LIST_BOX));
}  // namespace

CChkListBoxUnit::CChkListBoxUnit() {
  m_radioImages.Attach(::LoadImageA(RuntimeModule(), MAKEINTRESOURCEA(IDB_CHECK_LIST_RADIOS), IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION));
  BITMAP info{};
  // If the bitmap cannot be loaded, the sizes stay 0 and DrawItem leaves the drawing to the base.
  if (m_radioImages.m_hObject && m_radioImages.GetBitmap(&info)) {
    // Three images lie side by side, so a strip 39 pixels wide gives 13 for each.
    m_imageWidth = info.bmWidth / 3;
    m_imageHeight = info.bmHeight;
  }
}

bool CChkListBoxUnit::Create(const UnitCreateArgs& args) {
  // Owner drawing brings the items to DrawItem, LBS_HASSTRINGS still lets the control store their
  // texts, and LBS_NOTIFY is needed for the selection and double-click notifications.
  DWORD style = args.style | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY;
  if (m_props.m_sorted == 1) style |= LBS_SORT;
  style |= m_props.m_multiColumn == 1 ? LBS_MULTICOLUMN | WS_HSCROLL : WS_VSCROLL;
  if (!CreateUnitWindow("LISTBOX", "", style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  // The font must be set before this, since the extra goes on top of the height it gives.
  SetItemHeight(m_hWnd, ItemHeight(m_hWnd) + m_props.m_rowSpacing + 2);
  AddListItems(m_hWnd, LB_ADDSTRING, LB_SETITEMDATA, m_props.m_items, m_props.m_itemData);
  // The items must be in the list by now, because the index is clamped against their count.
  m_props.m_currentItem = ClampCurrentItem(m_props.m_currentItem, GetCount());
  SendMessage(LB_SETCURSEL, static_cast<WPARAM>(m_props.m_currentItem));
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

void CChkListBoxUnit::KeepFirstCheck() {
  bool seen = false;
  for (int i = 0, count = GetCount(); i < count; ++i) {
    // Only state 1 counts as checked, and indeterminate items are left alone: 1, 0, 1, 2, 1
    // becomes 1, 0, 0, 2, 0.
    if (GetCheck(i) != 1) continue;
    if (seen) SetCheck(i, 0);
    seen = true;
  }
}

std::vector<uint8_t> CChkListBoxUnit::CheckStates() const {
  std::vector<uint8_t> states;
  for (int i = 0, count = GetCount(); i < count; ++i) states.push_back(static_cast<uint8_t>(GetCheck(i)));
  return states;
}

LRESULT CChkListBoxUnit::WithCheckWatch(LRESULT (CCheckListBox::*handle)(WPARAM, LPARAM), WPARAM wParam,
                                        LPARAM lParam) {
  // The states are copied before the base acts, since afterwards there is no telling what the
  // input changed.
  std::vector<uint8_t> before = CheckStates();
  int countBefore = GetCount();
  m_firstChecked = -1;
  if (SingleCheck()) {
    auto first = std::find(before.begin(), before.end(), uint8_t{1});
    if (first != before.end()) m_firstChecked = static_cast<int>(first - before.begin());
  }
  LRESULT answer = (this->*handle)(wParam, lParam);
  // An event handler of the selection change may have destroyed the unit.
  if (!CWnd::IsLiveObject(this) || !LiveWindow()) return answer;
  // The count is read again because an event handler may have added or removed items.
  int count = GetCount();
  if (SingleCheck() && m_firstChecked != -1 && count > 0) {
    // A shortened list may have lost the remembered item: index 7 with 5 items left becomes 4.
    int kept = std::clamp(m_firstChecked, 0, count - 1);
    bool anyChecked = false, otherChecked = false;
    for (int i = 0; i < count; ++i) {
      if (GetCheck(i) != 1) continue;
      anyChecked = true;
      otherChecked = otherChecked || i != m_firstChecked;
    }
    // With item 2 checked, a click that checks item 5 clears 2 and leaves 5. A click that clears 2
    // leaves nothing checked, so 2 is checked again. If nothing was checked before the input, this
    // block is skipped and the new check stands.
    if (!anyChecked) SetCheck(kept, 1);
    else if (otherChecked) SetCheck(kept, 0);
  }
  m_firstChecked = -1;
  // The comparison comes after the rule, so clearing an item that is checked again at once raises
  // no event.
  if (count != countBefore || CheckStates() != before) RaiseEvent(EVENT_CHKLIST_CHECK_CHANGED);
  return answer;
}

LRESULT CChkListBoxUnit::OnLButtonDownChecked(WPARAM wParam, LPARAM lParam) {
  return WithCheckWatch(&CCheckListBox::OnLButtonDown, wParam, lParam);
}
LRESULT CChkListBoxUnit::OnLButtonDblClkChecked(WPARAM wParam, LPARAM lParam) {
  return WithCheckWatch(&CCheckListBox::OnLButtonDblClk, wParam, lParam);
}
LRESULT CChkListBoxUnit::OnKeyDownChecked(WPARAM wParam, LPARAM lParam) {
  return WithCheckWatch(&CCheckListBox::OnKeyDown, wParam, lParam);
}

LRESULT CChkListBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: RaiseEvent(EVENT_CHKLIST_SELECTION_CHANGED); break;
    case LBN_DBLCLK: RaiseEvent(EVENT_CHKLIST_DOUBLE_CLICKED); break;
    default: break;
  }
  return 0;
}

void CChkListBoxUnit::DrawRadioImage(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  COLORREF back = ::GetSysColor(ShowsSelected(item) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF oldBack = ::SetBkColor(dc, back);
  const RECT& r = item.rcItem;
  // The strip is two pixels wider than the image, one on each side, and matches the text's indent
  // in DrawItem.
  RECT left{r.left, r.top, r.left + m_imageWidth + 2, r.bottom};
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &left, nullptr, 0, nullptr);
  // The image is centred below a one-pixel margin: a row of 24 and an image of 13 give 1 + 5 = 6.
  // The max keeps an image taller than the row from starting above it.
  int top = r.top + 1 + std::max(0, (static_cast<int>(r.bottom - r.top) - m_imageHeight) / 2);
  // The state picks the image by its offset, so it is held to 0 to 2 to stay inside the strip.
  int state = std::clamp(GetCheck(static_cast<int>(item.itemID)), 0, 2);
  HDC images = ::CreateCompatibleDC(dc);
  // The bitmap is selected out again before the memory DC is deleted, so that the next drawing can
  // select it.
  HGDIOBJ old = ::SelectObject(images, m_radioImages.m_hObject);
  ::BitBlt(dc, r.left + 1, top, m_imageWidth, m_imageHeight, images, m_imageWidth * state, 0, SRCCOPY);
  ::SelectObject(images, old);
  ::DeleteDC(images);
  ::SetBkColor(dc, oldBack);
}

void CChkListBoxUnit::DrawItem(DRAWITEMSTRUCT* item) {
  if (!SingleCheck() || !m_radioImages.m_hObject) {
    CCheckListBox::DrawItem(item);
    return;
  }
  // An empty list box can ask for drawing with item -1, which has no check state. A pure focus
  // change does not touch the image either.
  if (static_cast<int>(item->itemID) >= 0 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    DrawRadioImage(*item);
  // The indent is made on a copy, so the caller's rectangle stays unchanged.
  DRAWITEMSTRUCT text = *item;
  text.rcItem.left += m_imageWidth + 2;
  DrawItemText(text);
}

// The three input messages go to the wrappers, which call the base's handlers themselves.
BEGIN_MESSAGE_MAP(CChkListBoxUnit, CCheckListBox)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownChecked)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkChecked)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDownChecked)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

void* __stdcall ChkListBoxGetInterface(int service) {
  return UnitInterface<CChkListBoxUnit, kChkListBoxProperties>(service);
}
