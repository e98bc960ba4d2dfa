/*
 * Adds check boxes to a list box by handling its messages before the list box does. The add,
 * insert, delete and reset handlers keep one heap record per item in step with the list, and
 * RecordAt is the way from an index to that record. Mouse and Space input ends in Toggle, which
 * changes the record and invalidates the item; the repaint comes back through OnReflectDrawItem to
 * DrawItem, which reads the state again. A null record means an index outside the list or an item
 * that got no memory, so callers that must tell these apart check the index themselves.
 */
#include "check_list_box.h"

#include <algorithm>
#include <new>
#include <string>

// The LB_ entries depend on one another: without the item-data pair callers would see or overwrite
// record pointers, and without the delete and reset entries records would never be freed with
// their items.
BEGIN_MESSAGE_MAP(CCheckListBox, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_CHAR, OnChar)
  ON_MESSAGE(LB_ADDSTRING, OnAddString)
  ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
  ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
  ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
  ON_MESSAGE(LB_SETITEMDATA, OnSetItemData)
  ON_MESSAGE(LB_GETITEMDATA, OnGetItemData)
  ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflectDrawItem)
END_MESSAGE_MAP()

BOOL CCheckListBox::PreCreateWindow(CREATESTRUCTA& cs) {
  // Fixed and variable owner drawing exclude each other, so the variable style is removed.
  // LBS_HASSTRINGS makes the list box keep the text itself, which leaves the data word free for
  // the record.
  cs.style = (cs.style & ~LBS_OWNERDRAWVARIABLE) | kRequiredStyle;
  return CWnd::PreCreateWindow(cs);
}

// ---- item records ----

CCheckListBox::ItemRecord* CCheckListBox::RecordAt(int index) const {
  // GetCount is negative when the list box answers LB_ERR, so that case ends here as well.
  if (index < 0 || index >= GetCount() || !m_pfnSuper) return nullptr;
  // The list box's own word, not the user's that LB_GETITEMDATA answers.
  LRESULT word = ::CallWindowProcA(m_pfnSuper, m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return word == LB_ERR ? nullptr : reinterpret_cast<ItemRecord*>(word);
}

LRESULT CCheckListBox::Added(LRESULT index) {
  // LB_ERR and LB_ERRSPACE are negative and go back to the sender unchanged. Otherwise the index
  // is the item's final place, also in a sorted list.
  if (index < 0) return index;
  // Without memory the item stays, with no record: data word 0, unchecked.
  if (auto* record = new (std::nothrow) ItemRecord)
    DefWindowProc(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(record));
  return index;
}

LRESULT CCheckListBox::OnAddString(WPARAM wParam, LPARAM lParam) {
  return Added(DefWindowProc(LB_ADDSTRING, wParam, lParam));
}

LRESULT CCheckListBox::OnInsertString(WPARAM wParam, LPARAM lParam) {
  return Added(DefWindowProc(LB_INSERTSTRING, wParam, lParam));
}

LRESULT CCheckListBox::OnDeleteString(WPARAM wParam, LPARAM lParam) {
  // Fetched before the deletion, because afterwards the same index names the next item; freed only
  // once the list box has really removed it.
  ItemRecord* record = RecordAt(static_cast<int>(wParam));
  LRESULT answer = DefWindowProc(LB_DELETESTRING, wParam, lParam);
  if (answer != LB_ERR) delete record;
  return answer;
}

LRESULT CCheckListBox::OnResetContent(WPARAM wParam, LPARAM lParam) {
  // Pointers are collected first, since after the reset no index leads to them, and freed last, so
  // that no item ever points to a freed record.
  std::vector<ItemRecord*> records;
  for (int i = 0, count = GetCount(); i < count; ++i) records.push_back(RecordAt(i));
  LRESULT answer = DefWindowProc(LB_RESETCONTENT, wParam, lParam);
  for (ItemRecord* record : records) delete record;
  return answer;
}

void CCheckListBox::FreeRecords() {
  for (int i = 0, count = GetCount(); i < count; ++i) {
    delete RecordAt(i);
    // With the word at 0, a later lookup finds no record instead of a dangling pointer.
    DefWindowProc(LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
}

LRESULT CCheckListBox::OnDestroy(WPARAM wParam, LPARAM lParam) {
  // Must run while the list box still holds its items.
  FreeRecords();
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

LRESULT CCheckListBox::OnSetItemData(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  if (index < 0 || index >= GetCount()) return LB_ERR;
  ItemRecord* record = RecordAt(index);
  // An item left without a record when it was added gets one here, unchecked and enabled.
  if (!record) {
    record = new (std::nothrow) ItemRecord;
    if (!record) return LB_ERR;
  }
  record->data = static_cast<DWORD_PTR>(lParam);
  return DefWindowProc(LB_SETITEMDATA, wParam, reinterpret_cast<LPARAM>(record));
}

LRESULT CCheckListBox::OnGetItemData(WPARAM wParam, LPARAM) {
  int index = static_cast<int>(wParam);
  if (index < 0 || index >= GetCount()) return LB_ERR;
  const ItemRecord* record = RecordAt(index);
  return record ? static_cast<LRESULT>(record->data) : 0;
}

// ---- check and enabled states ----

int CCheckListBox::GetCheck(int index) const {
  if (index < 0 || index >= GetCount()) return -1;
  const ItemRecord* record = RecordAt(index);
  return record ? record->check : 0;
}

void CCheckListBox::SetCheck(int index, int state) {
  if (ItemRecord* record = RecordAt(index)) {
    record->check = std::clamp(state, 0, 2);
    RedrawItem(index);
  }
}

BOOL CCheckListBox::IsEnabled(int index) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  const ItemRecord* record = RecordAt(index);
  // An item without a record counts as enabled, though Toggle cannot change it because there is
  // nowhere to keep the state.
  return !record || record->enabled;
}

void CCheckListBox::Enable(int index, BOOL enable) {
  if (ItemRecord* record = RecordAt(index)) {
    // This affects drawing and toggling only; the list box is not told and can still select the
    // item.
    record->enabled = enable != FALSE;
    RedrawItem(index);
  }
}

void CCheckListBox::Toggle(int index) {
  ItemRecord* record = RecordAt(index);
  if (!record || !record->enabled) return;
  record->check = record->check == 0 ? 1 : 0;
  RedrawItem(index);
}

void CCheckListBox::RedrawItem(int index) const {
  RECT rect;
  // No background erase is asked for: DrawItem fills the whole item rectangle, and erasing first
  // would flicker.
  if (SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

// ---- input ----

int CCheckListBox::CheckBoxAt(LPARAM point) const {
  LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, point);
  if (HIWORD(hit) != 0) return -1;  // below the last item
  int index = LOWORD(hit);
  RECT rect;
  if (SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR) return -1;
  // Coordinates are signed: read as unsigned, an x of -5 would become 65531.
  int x = static_cast<short>(LOWORD(point));
  // The active strip is 15 pixels wide, the same width DrawItem keeps clear of text. With
  // rect.left at 0, x from 0 to 14 hits the box.
  return x >= rect.left && x < rect.left + kCheckBoxSize + 2 ? index : -1;
}

LRESULT CCheckListBox::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  int index = CheckBoxAt(lParam);
  // Toggled before the list box acts, so the new state is already in place when it selects the
  // item.
  if (index >= 0) Toggle(index);
  return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

// Windows sends the second press of a quick pair as this message instead of WM_LBUTTONDOWN, so
// without it that click would not toggle.
LRESULT CCheckListBox::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  int index = CheckBoxAt(lParam);
  if (index >= 0) Toggle(index);
  return DefWindowProc(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT CCheckListBox::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_SPACE) {
    int index = static_cast<int>(SendMessage(LB_GETCARETINDEX));
    // With no caret item the selected one is used; if there is none either, the index stays
    // negative and nothing toggles.
    if (index < 0) index = static_cast<int>(SendMessage(LB_GETCURSEL));
    if (index >= 0) Toggle(index);
  }
  return DefWindowProc(WM_KEYDOWN, wParam, lParam);
}

// Space toggles; as a character it would search the items for a leading space.
LRESULT CCheckListBox::OnChar(WPARAM wParam, LPARAM lParam) {
  if (wParam == ' ') return 0;
  return DefWindowProc(WM_CHAR, wParam, lParam);
}

// ---- font and item height ----

int CCheckListBox::ItemHeightForFont() const {
  HDC dc = ::GetDC(m_hWnd);
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // A null font means the system font, which a fresh device context already has selected.
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  // Zeroed so that a failed query gives height 0, which the maximum below turns into 13.
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return std::max(static_cast<int>(metrics.tmHeight), kCheckBoxSize);
}

LRESULT CCheckListBox::OnCreate(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_CREATE, wParam, lParam);
  if (answer != -1) SendMessage(LB_SETITEMHEIGHT, 0, ItemHeightForFont());
  return answer;
}

LRESULT CCheckListBox::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // The list box must have the new font first, because ItemHeightForFont asks for it with
  // WM_GETFONT.
  LRESULT answer = DefWindowProc(WM_SETFONT, wParam, lParam);
  SendMessage(LB_SETITEMHEIGHT, 0, ItemHeightForFont());
  return answer;
}

// ---- drawing ----

LRESULT CCheckListBox::OnReflectDrawItem(WPARAM, LPARAM lParam) {
  if (lParam) DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

bool CCheckListBox::ShowsSelected(const DRAWITEMSTRUCT& item) const {
  return (item.itemState & ODS_SELECTED) && ::IsWindowEnabled(m_hWnd) &&
         IsEnabled(static_cast<int>(item.itemID));
}

void CCheckListBox::DrawItem(DRAWITEMSTRUCT* item) {
  // A copy, so the caller's structure keeps its full rectangle while the text starts 15 pixels
  // further right.
  DRAWITEMSTRUCT text = *item;
  text.rcItem.left += kCheckBoxSize + 2;
  int index = static_cast<int>(item->itemID);
  // The index is -1 for an empty list, and a change of focus alone leaves the box as it is.
  if (index >= 0 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    RECT left = item->rcItem;
    left.right = text.rcItem.left;
    ::FillRect(item->hDC, &left, ::GetSysColorBrush(COLOR_WINDOW));
    int height = item->rcItem.bottom - item->rcItem.top;
    // Centres the box: an item 20 high puts it 3 pixels down. In an item lower than the box it
    // starts at the top edge.
    int top = item->rcItem.top + std::max(0, (height - kCheckBoxSize) / 2);
    RECT box{left.left + 1, top, left.left + 1 + kCheckBoxSize, top + kCheckBoxSize};
    int check = GetCheck(index);
    UINT flags = DFCS_BUTTONCHECK;
    if (check == 1) flags |= DFCS_CHECKED;
    if (check == 2) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (!IsEnabled(index) || !::IsWindowEnabled(m_hWnd)) flags |= DFCS_INACTIVE;
    ::DrawFrameControl(item->hDC, &box, DFC_BUTTON, flags);
  }
  DrawItemText(text);
}

void CCheckListBox::DrawItemText(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  int index = static_cast<int>(item.itemID);
  // DrawFocusRect inverts pixels, so drawing it again at the same place removes it. A pure focus
  // change therefore needs no repaint of the text.
  if (index < 0 || item.itemAction == ODA_FOCUS) {
    if (item.itemAction & ODA_FOCUS) ::DrawFocusRect(dc, &rect);
    return;
  }
  bool selected = ShowsSelected(item);
  bool enabled = IsEnabled(index) && ::IsWindowEnabled(m_hWnd);
  COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF fore = ::GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  // Needed before the ExtTextOutA call below, which writes no characters and only fills the
  // rectangle with this colour.
  COLORREF oldBack = ::SetBkColor(dc, back);
  COLORREF oldFore = ::SetTextColor(dc, fore);
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);

  std::string text;
  LRESULT length = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length > 0) {
    // One byte more for the NUL that LB_GETTEXT writes; it is cut off again below. "abc" has
    // length 3, takes a buffer of 4 and ends at size 3.
    text.resize(static_cast<size_t>(length) + 1);
    LRESULT got = SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(std::min(got, length)) : 0);
  }
  RECT textRect = rect;
  textRect.left += 2;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (GetStyle() & LBS_USETABSTOPS ? DT_EXPANDTABS : 0);
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);

  // The device context comes from the caller, so its font and colours are put back.
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetTextColor(dc, oldFore);
  ::SetBkColor(dc, oldBack);
  // Drawn on the fresh fill, so a later focus change can erase it by inverting it again.
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(dc, &rect);
}
