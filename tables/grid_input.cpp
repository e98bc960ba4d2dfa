// The user's input to the grid: navigation keys and the Ctrl shortcuts,
// the scroll bars and the wheel, clicks and drags on cells and headers.
// Each user action saves the selection first and raises the caret and
// selection hooks against it at its end.
#include <algorithm>

#include "grid_wnd.h"
#include "table_model.h"

namespace {
constexpr int kColumnPage = 5;
constexpr int kRowPage = 10;

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }
// The casts to short keep the sign: a captured drag to the left of the window sends -5, which
// would otherwise read as 65531.
POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
}  // namespace

LRESULT CGridWnd::OnKeyDown(WPARAM wParam, LPARAM) {
  CTableModel* model = GetModel();
  if (!model) return 0;
  const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
  const int key = static_cast<int>(wParam);
  // Keys not handled leave here, before the selection is saved, so they raise no hooks. A, C and V
  // without Ctrl are left to OnChar as typed characters.
  switch (key) {
    case 'A':
    case 'C':
    case 'V':
      if (!ctrl) return 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: break;
    default: return 0;
  }
  SaveSelection();
  const HWND window = m_hWnd;  // scrolling stores an open edit, whose event may destroy the grid
  // Moves start at the merged range holding the selection's end, not its anchor, so repeated
  // presses with Shift keep extending it.
  const GridRange from = MergedRange(m_endRow, m_endCol);
  const int rows = model->GetRowCount(), cols = model->GetColCount();
  const int fixedRows = model->GetFixedRowCount(), fixedCols = model->GetFixedColCount();
  // -1 means no target: Ctrl with an arrow scrolls without moving the caret. Left from column 0
  // also yields -1, and the caret stays.
  int r = -1, c = -1;
  switch (key) {
    case VK_PRIOR:
      r = ctrl ? fixedRows : std::max(from.top - kRowPage, fixedRows);
      c = from.left;
      break;
    case VK_NEXT:
      r = ctrl ? rows - 1 : std::min(from.bottom + kRowPage, rows - 1);
      c = from.left;
      break;
    case VK_END:
      r = ctrl ? rows - 1 : from.top;
      c = cols - 1;
      break;
    case VK_HOME:
      r = ctrl ? fixedRows : from.top;
      c = fixedCols;
      break;
    case VK_LEFT:
      if (ctrl) OnHScroll(SB_LINELEFT, 0);
      else r = from.top, c = from.left - 1;
      break;
    case VK_UP:
      if (ctrl) OnVScroll(SB_LINEUP, 0);
      else r = from.top - 1, c = from.left;
      break;
    // Adding 1 to from.right steps over the rest of a merged range: from one over columns 2 to 4
    // the target is 5.
    case VK_RIGHT:
      if (ctrl) OnHScroll(SB_LINERIGHT, 0);
      else r = from.top, c = from.right + 1;
      break;
    case VK_DOWN:
      if (ctrl) OnVScroll(SB_LINEDOWN, 0);
      else r = from.bottom + 1, c = from.left;
      break;
    case 'A':
      if (m_style & GRID_MULTI_SELECT) SelectAll(1);
      break;
    // Copy and paste return before the common end: the selection hooks are not raised here, and
    // the grid is not touched again after them.
    case 'C': CopySelection(); return 0;
    case 'V': PasteAtSelection(1); return 0;
    default: break;
  }
  if (!Survives(this, window)) return 0;
  // A navigation key with no range to start from has no target.
  if (r != -1 && c != -1 && from.IsValid()) SetCaret(r, c, shift ? 1 : 0, 2, 1);
  RaiseSelectionHooks();
  return 0;
}

// The scroll bars' codes, the same on both bars; a page is five columns or
// ten rows. An open edit is stored before the grid moves.
void CGridWnd::ScrollByBar(int bar, WPARAM wParam) {
  const int page = bar == SB_HORZ ? kColumnPage : kRowPage;
  int pos = ScrollPos(bar);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= 1; break;  // SB_LINELEFT
    case SB_LINEDOWN: pos += 1; break;  // SB_LINERIGHT
    case SB_PAGEUP: pos -= page; break;  // SB_PAGELEFT
    case SB_PAGEDOWN: pos += page; break;  // SB_PAGERIGHT
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message holds only the low 16 bits of the thumb's place; the
      // bar's track position has them all when it agrees with them.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      // For a thumb at 70000 the message holds 4464; the low bits of the track position agree, so
      // 70000 is used.
      pos = HIWORD(wParam);
      if (::GetScrollInfo(m_hWnd, bar, &info) && (info.nTrackPos & 0xFFFF) == pos) pos = info.nTrackPos;
      break;
    }
    // Other codes, such as SB_ENDSCROLL, keep the present position but still store an open edit.
    default: break;
  }
  const HWND window = m_hWnd;
  CloseEditor(1);
  if (!Survives(this, window)) return;
  HideFrame();
  // -1 is passed for the bar that does not move. A line up at position 0 would give the same -1,
  // so pos is raised to 0 first.
  if (bar == SB_HORZ) ScrollTo(std::max(pos, 0), -1, 1);
  else ScrollTo(-1, std::max(pos, 0), 1);
  ShowFrame();
}

LRESULT CGridWnd::OnHScroll(WPARAM wParam, LPARAM) {
  ScrollByBar(SB_HORZ, wParam);
  return 0;
}

LRESULT CGridWnd::OnVScroll(WPARAM wParam, LPARAM) {
  ScrollByBar(SB_VERT, wParam);
  return 0;
}

LRESULT CGridWnd::OnMouseWheel(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) & (MK_SHIFT | MK_CONTROL)) return 0;
  // One row for each whole notch of 120: a delta of -240 gives -2, which moves the position 2 rows
  // further down. Smaller deltas give 0 and do not scroll.
  const int lines = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
  if (lines == 0) return 1;
  int low = 0, high = 0;
  ScrollRange(SB_VERT, low, high);
  HideFrame();
  ScrollTo(-1, std::clamp(ScrollPos(SB_VERT) - lines, low, high), 1);
  ShowFrame();
  return 1;
}

int CGridWnd::HeaderRowAt(int y) const {
  CTableModel* model = GetModel();
  if (!model) return -1;
  GridScreenMeasure measure(*this);
  const int rows = model->GetRowCount(), fixedRows = model->GetFixedRowCount(), v = ScrollPos(SB_VERT);
  // i counts places on the screen from the scroll position. With 2 fixed rows and v at 5, places 5
  // and 6 show rows 0 and 1, and place 7 shows row 7. A y within the column header or past the
  // last row finds none.
  for (int i = v, edge = ToDeviceY(GetHeaderSize().cy); i < rows; ++i) {
    const int row = i < fixedRows + v ? i - v : i;
    const int next = edge + ToDeviceY(model->GetRowHeight(row));
    if (y >= edge && y < next) return row;
    edge = next;
  }
  return -1;
}

int CGridWnd::HeaderColAt(int x) const {
  CTableModel* model = GetModel();
  if (!model) return -1;
  GridScreenMeasure measure(*this);
  const int cols = model->GetColCount(), fixedCols = model->GetFixedColCount(), h = ScrollPos(SB_HORZ);
  for (int j = h, edge = ToDeviceX(GetHeaderSize().cx); j < cols; ++j) {
    const int col = j < fixedCols + h ? j - h : j;
    const int next = edge + ToDeviceX(model->GetColWidth(col));
    if (x >= edge && x < next) return col;
    edge = next;
  }
  return -1;
}

LRESULT CGridWnd::OnLButtonDown(WPARAM, LPARAM lParam) {
  const HWND window = m_hWnd;
  ::SetFocus(window);
  // Moving the focus may run program code that destroys the grid, so its survival is checked
  // before any member is used again.
  if (!Survives(this, window)) return 0;
  const POINT point = PointOf(lParam);
  int row = -1, col = -1, pos = 0;
  HitTestBorder(point, row, col, pos);
  if (row != -1 || col != -1) {
    TrackResize(point, row, col, pos);
    return 0;
  }
  CTableModel* model = GetModel();
  if (model && (m_style & GRID_SHOW_HEADERS) && (m_style & GRID_MULTI_SELECT)) {
    SIZE header;
    {
      // The mouse point is in pixels, so the header size is converted to match. Measuring ends
      // with this block, before the selection changes.
      GridScreenMeasure measure(*this);
      const SIZE logical = GetHeaderSize();
      header = {ToDeviceX(logical.cx), ToDeviceY(logical.cy)};
    }
    if (point.x < header.cx && point.y < header.cy) {
      SelectAll(1);
      return 0;
    }
    if (point.x < header.cx) {
      const int headerRow = HeaderRowAt(point.y);
      if (headerRow >= 0) {
        SelectRange(headerRow, model->GetColCount() - 1, headerRow, 0);
        return 0;
      }
    } else if (point.y < header.cy) {
      const int headerCol = HeaderColAt(point.x);
      if (headerCol >= 0) {
        SelectRange(model->GetRowCount() - 1, headerCol, 0, headerCol);
        return 0;
      }
    }
  }
  // Without a cell the mouse is not captured, and the move and release handlers then ignore the
  // rest of the gesture.
  if (!HitTestCell(point, row, col)) return 0;
  SaveSelection();
  m_clickedCaret = 0;
  if (KeyHeld(VK_SHIFT)) {
    SetCaret(row, col, 1, 2, 1);
  } else {
    SetCaret(row, col, 0, 2, 1);
    // A plain click that leaves the anchor where it was saved is a click on the caret cell again;
    // OnLButtonUp then opens the editor unless the mouse moved in between.
    if (m_anchorRow == m_savedSel[0] && m_anchorCol == m_savedSel[1]) m_clickedCaret = 1;
  }
  m_dragMoved = 0;
  ::SetCapture(m_hWnd);
  return 0;
}

LRESULT CGridWnd::OnMouseMove(WPARAM, LPARAM lParam) {
  if (::GetCapture() != m_hWnd) return 0;
  m_dragMoved = 1;
  int row = -1, col = -1;
  if (HitTestCell(PointOf(lParam), row, col)) SetCaret(row, col, 1, 2, 1);
  return 0;
}

LRESULT CGridWnd::OnLButtonUp(WPARAM, LPARAM lParam) {
  if (::GetCapture() != m_hWnd) return 0;
  ::ReleaseCapture();
  if (m_clickedCaret && !m_dragMoved) {
    StartEdit(nullptr);
    return 0;
  }
  int row = -1, col = -1;
  if (HitTestCell(PointOf(lParam), row, col)) SetCaret(row, col, 1, 2, 1);
  // The hooks wait for the release, so a whole drag is reported once, against the selection saved
  // when the button went down.
  RaiseSelectionHooks();
  return 0;
}

LRESULT CGridWnd::OnRButtonDown(WPARAM, LPARAM) {
  ::SetFocus(m_hWnd);
  return 0;
}

LRESULT CGridWnd::OnActivate(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_ACTIVATE, wParam, lParam);
  // The focus is not taken on deactivation, where it would be pulled back from the window being
  // activated.
  if (LOWORD(wParam) != WA_INACTIVE) ::SetFocus(m_hWnd);
  return result;
}
