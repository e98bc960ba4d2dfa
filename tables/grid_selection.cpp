// The caret and the selected block, kept clear of merged ranges and inside
// the scrolling part of the table; scrolling by rows and columns; which
// cell lies under a point. The selection shows only as the XOR frame, which
// every redrawing change takes off first and puts back last.
#include <algorithm>

#include "cell_flags.h"
#include "grid_wnd.h"
#include "table_model.h"

// False without a model. With 1 fixed row out of 10, rows 1 to 9 pass.
bool CGridWnd::IsScrollRow(int row) const {
  CTableModel* model = GetModel();
  return model && row >= model->GetFixedRowCount() && row < model->GetRowCount();
}

bool CGridWnd::IsScrollCol(int col) const {
  CTableModel* model = GetModel();
  return model && col >= model->GetFixedColCount() && col < model->GetColCount();
}

// Both corners are tested because the table may have shrunk, or its fixed part grown, since they
// were set.
bool CGridWnd::IsSelectionValid() const {
  return GetModel() && IsScrollRow(m_anchorRow) && IsScrollRow(m_endRow) && IsScrollCol(m_anchorCol) &&
         IsScrollCol(m_endCol);
}

// Must run before the selection or the scroll position changes, as the frame is erased by drawing
// it again at the place computed from them.
void CGridWnd::HideFrame() {
  if (m_frameShown) DrawSelectionFrame();
  m_frameShown = 0;
}

void CGridWnd::ShowFrame() {
  // Pending painting is finished while the flag is still 0, so the frame goes onto up-to-date
  // pixels. The flag is not tested here: calling this with the frame already on would erase it.
  if (m_hWnd) ::UpdateWindow(m_hWnd);
  DrawSelectionFrame();
  m_frameShown = 1;
}

// Call before a change and RaiseSelectionHooks after it; the setters below raise no hooks
// themselves.
void CGridWnd::SaveSelection() {
  m_savedSel[0] = m_anchorRow;
  m_savedSel[1] = m_anchorCol;
  m_savedSel[2] = m_endRow;
  m_savedSel[3] = m_endCol;
}

void CGridWnd::RaiseSelectionHooks() {
  const HWND window = m_hWnd;
  if (m_anchorRow != m_savedSel[0] || m_anchorCol != m_savedSel[1]) {
    OnCaretMoved();
    // The hook may destroy the grid, so members are touched again only if the window survived. The
    // handle is taken beforehand for that test.
    if (!Survives(this, window)) return;
  }
  if (m_endRow != m_savedSel[2] || m_endCol != m_savedSel[3]) OnSelectionChanged();
}

void CGridWnd::SetCaret(int row, int col, int extend, int redraw, int makeVisible) {
  CTableModel* model = GetModel();
  // Negative positions are ignored, while those past the end are clamped below.
  if (!model || row < 0 || col < 0) return;
  if (extend == 1 && (m_style & GRID_MULTI_SELECT)) {
    ExtendSelection(row, col, redraw);
    return;
  }
  const int rows = model->GetRowCount(), cols = model->GetColCount();
  const int fixedRows = model->GetFixedRowCount(), fixedCols = model->GetFixedColCount();
  // No scrolling cells: nothing can be selected.
  if (rows <= fixedRows || cols <= fixedCols) return;
  // With 1 fixed row out of 10, row 0 becomes 1 and row 50 becomes 9.
  row = std::clamp(row, fixedRows, rows - 1);
  col = std::clamp(col, fixedCols, cols - 1);
  // Landing on any cell of a merged range selects the whole range, with the anchor at its top
  // left.
  const GridRange range = MergedRange(row, col);
  if (!range.IsValid()) return;
  if (m_anchorRow == range.top && m_anchorCol == range.left && m_endRow == range.bottom && m_endCol == range.right)
    return;
  // The order matters: the old frame is erased at its old place, then the view scrolls, then the
  // corners change, and only then is the new frame drawn.
  if (redraw) HideFrame();
  if (makeVisible) EnsureRangeVisible(range.top, range.left, redraw);
  m_anchorRow = range.top;
  m_anchorCol = range.left;
  m_endRow = range.bottom;
  m_endCol = range.right;
  if (redraw) ShowFrame();
}

void CGridWnd::ExtendSelection(int row, int col, int redraw) {
  CTableModel* model = GetModel();
  if (!model) return;
  const int rows = model->GetRowCount(), cols = model->GetColCount();
  const int fixedRows = model->GetFixedRowCount(), fixedCols = model->GetFixedColCount();
  row = rows > fixedRows ? std::clamp(row, fixedRows, rows - 1) : -1;
  col = cols > fixedCols ? std::clamp(col, fixedCols, cols - 1) : -1;
  if (row == -1 || col == -1) return;
  const GridRange anchor = MergedRange(m_anchorRow, m_anchorCol), target = MergedRange(row, col);
  if (!anchor.IsValid() || !target.IsValid()) return;
  // The right and bottom values are the last column and row included, not one past them.
  // ExpandToMerged then widens the block over merged ranges that it would cut.
  RECT united{std::min(anchor.left, target.left), std::min(anchor.top, target.top),
              std::max(anchor.right, target.right), std::max(anchor.bottom, target.bottom)};
  model->ExpandToMerged(united);
  // The anchor takes the corner away from the target. From row 5, column 5 to row 3, column 7,
  // with nothing merged, the anchor stays at (5, 5) and the end becomes (3, 7). Merged ranges can
  // push the anchor outwards.
  const bool upward = row < m_anchorRow, leftward = col < m_anchorCol;
  const int anchorRow = upward ? united.bottom : united.top, endRow = upward ? united.top : united.bottom;
  const int anchorCol = leftward ? united.right : united.left, endCol = leftward ? united.left : united.right;
  if (anchorRow == m_anchorRow && anchorCol == m_anchorCol && endRow == m_endRow && endCol == m_endCol) return;
  if (redraw) HideFrame();
  int h = ScrollPos(SB_HORZ), v = ScrollPos(SB_VERT);
  // Only the moving corner is brought into view, on local copies; the window scrolls in ScrollTo.
  EnsureCellVisible(endRow, endCol, h, v);
  ScrollTo(h, v, redraw ? 1 : 0);
  m_anchorRow = anchorRow;
  m_anchorCol = anchorCol;
  m_endRow = endRow;
  m_endCol = endCol;
  if (redraw) ShowFrame();
}

// Calls ExtendSelection directly, so the multi-select switch is not consulted here.
void CGridWnd::SelectRange(int row, int col, int lastRow, int lastCol) {
  SetCaret(row, col, 0, 1, 0);
  ExtendSelection(lastRow, lastCol, 1);
}

void CGridWnd::SelectAll(int redraw) {
  CTableModel* model = GetModel();
  if (!model) return;
  if (redraw) HideFrame();
  ScrollTo(0, 0, redraw ? 1 : 0);
  // The anchor is the last cell and the end the first scrolling one, which is in view after
  // scrolling to 0, 0. If no cell scrolls, the result fails IsSelectionValid and no frame is
  // drawn.
  m_anchorRow = model->GetRowCount() - 1;
  m_anchorCol = model->GetColCount() - 1;
  m_endRow = model->GetFixedRowCount();
  m_endCol = model->GetFixedColCount();
  if (redraw) ShowFrame();
}

void CGridWnd::ValidateSelection() {
  CTableModel* model = GetModel();
  if (!model || !IsSelectionValid()) {
    // Clamping turns 0, 0 into the first scrolling cell.
    SetCaret(0, 0, 0, 0, 1);
    return;
  }
  const int top = GetSelTop(), left = GetSelLeft();
  const int bottom = top + GetSelRowCount() - 1, right = left + GetSelColCount() - 1;
  auto any = [&](int fromRow, int fromCol, int toRow, int toCol, uint32_t bit) {
    for (int r = fromRow; r <= toRow; ++r)
      for (int c = fromCol; c <= toCol; ++c)
        if (model->GetCellFlags(r, c) & bit) return true;
    return false;
  };
  // A merge bit pointing outwards on an edge means that the block cuts through a merged range, for
  // instance one continuing above the top row. The selection then falls back to the range at its
  // top left cell.
  if (any(top, left, top, right, CELL_MERGE_UP) || any(bottom, left, bottom, right, CELL_MERGE_DOWN) ||
      any(top, left, bottom, left, CELL_MERGE_LEFT) || any(top, right, bottom, right, CELL_MERGE_RIGHT))
    SetCaret(top, left, 0, 1, 1);
}

// The positions are passed in, so a view can be worked out without scrolling to it.
GridRange CGridWnd::GetVisibleRange(int hpos, int vpos) const {
  CTableModel* model = GetModel();
  if (!model) return {};
  GridScreenMeasure measure(*this);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const SIZE fixed = GetFixedAreaSize();
  GridRange range;
  range.left = model->GetFixedColCount() + hpos;
  range.top = model->GetFixedRowCount() + vpos;
  // Finds the last entry that fits completely, or the first one if not even that fits. Starting at
  // 40 with a limit of 200 and widths of 60, the edges are 100, 160 and 220, so the second entry
  // is the result.
  auto last = [&](int first, int count, int start, int limit, bool columns) {
    int at = first;
    for (int i = first, edge = start; i < count; ++i) {
      edge += columns ? ToDeviceX(model->GetColWidth(i)) : ToDeviceY(model->GetRowHeight(i));
      if (edge > limit) break;
      at = i;
    }
    return at;
  };
  range.right = last(range.left, model->GetColCount(), ToDeviceX(fixed.cx), client.right, true);
  range.bottom = last(range.top, model->GetRowCount(), ToDeviceY(fixed.cy), client.bottom, false);
  return range;
}

void CGridWnd::EnsureCellVisible(int row, int col, int& hpos, int& vpos) const {
  CTableModel* model = GetModel();
  if (!model) return;
  GridScreenMeasure measure(*this);
  const int fixedRows = model->GetFixedRowCount(), fixedCols = model->GetFixedColCount();
  const GridRange shown = GetVisibleRange(hpos, vpos);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const SIZE fixed = GetFixedAreaSize();
  // The first one shown so that `last` ends the view: walking back from it
  // while the lengths still fit the space; never before the fixed part, and
  // `last` itself when it alone is longer than the space.
  auto firstEnding = [&](int last, int fixedCount, int space, bool columns) {
    // With 100 pixels and rows of 30, walking back from row 9 fits rows 9, 8 and 7 and stops at 6,
    // so row 7 is returned.
    int at = last;
    for (int remaining = space; at >= fixedCount; --at) {
      remaining -= columns ? ToDeviceX(model->GetColWidth(at)) : ToDeviceY(model->GetRowHeight(at));
      if (remaining < 0) break;
    }
    return std::max(std::min(at + 1, last), fixedCount);
  };
  // Fixed rows are in view at any scroll position and leave it alone. A row above the view becomes
  // its first, and one below becomes its last, which is the shortest move.
  if (row >= fixedRows) {
    if (row < shown.top) vpos = row - fixedRows;
    else if (row > shown.bottom)
      vpos = firstEnding(row, fixedRows, client.bottom - ToDeviceY(fixed.cy), false) - fixedRows;
  }
  if (col >= fixedCols) {
    if (col < shown.left) hpos = col - fixedCols;
    else if (col > shown.right)
      hpos = firstEnding(col, fixedCols, client.right - ToDeviceX(fixed.cx), true) - fixedCols;
  }
}

void CGridWnd::EnsureRangeVisible(int row, int col, int redraw) {
  const GridRange range = MergedRange(row, col);
  if (!range.IsValid()) return;
  int h = ScrollPos(SB_HORZ), v = ScrollPos(SB_VERT);
  EnsureCellVisible(range.bottom, range.right, h, v);
  // The top left comes second so that it wins when the range is larger than the view.
  if (range.bottom != range.top || range.right != range.left) EnsureCellVisible(range.top, range.left, h, v);
  ScrollTo(h, v, redraw);
}

// Mode 0 only sets the positions, 1 also moves the pixels, and 2 repaints at once as well. A
// position of -1 leaves that direction alone. The selection frame is not handled here, so callers
// hide it first.
void CGridWnd::ScrollTo(int hpos, int vpos, int mode) {
  CloseEditor(0);
  CTableModel* model = GetModel();
  if (!model || !m_hWnd) return;
  GridScreenMeasure measure(*this);
  int dx = 0, dy = 0;
  auto move = [&](int bar, int pos, int fixedCount, bool columns) {
    if (pos == -1) return 0;
    int low = 0, high = 0;
    ScrollRange(bar, low, high);
    pos = std::clamp(pos, low, high);
    const int old = ScrollPos(bar);
    if (pos == old) return 0;
    int distance = 0;
    if (mode != 0) {
      // With 1 fixed column, going from position 2 to 5 measures the span from column 3 to 6 and
      // negates it, because the content moves left.
      const int from = fixedCount + std::min(old, pos), to = fixedCount + std::max(old, pos);
      distance = columns ? DeviceColSpan(from, to) : DeviceRowSpan(from, to);
      if (pos > old) distance = -distance;
    }
    ::SetScrollPos(m_hWnd, bar, pos, TRUE);
    return distance;
  };
  dx = move(SB_HORZ, hpos, model->GetFixedColCount(), true);
  dy = move(SB_VERT, vpos, model->GetFixedRowCount(), false);
  if (mode == 0 || (dx == 0 && dy == 0)) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const SIZE fixed = GetFixedAreaSize();
  const int fixedW = ToDeviceX(fixed.cx), fixedH = ToDeviceY(fixed.cy);
  if (dx != 0) {
    // Starts one pixel past the fixed part so that its border line stays put. The full height is
    // moved, since the column titles scroll sideways with their columns.
    const RECT part{fixedW + (fixedW ? 1 : 0), 0, client.right, client.bottom};
    ::ScrollWindowEx(m_hWnd, dx, 0, &part, &part, nullptr, nullptr, SW_INVALIDATE);
  }
  if (dy != 0) {
    const RECT part{0, fixedH + (fixedH ? 1 : 0), client.right, client.bottom};
    ::ScrollWindowEx(m_hWnd, 0, dy, &part, &part, nullptr, nullptr, SW_INVALIDATE);
  }
  if (mode == 2) ::UpdateWindow(m_hWnd);
}

// Returns 1 and sets row and col on a hit. Headers, fixed cells and the space past the last cell
// give 0 and leave both untouched.
int CGridWnd::HitTestCell(POINT point, int& row, int& col) const {
  CTableModel* model = GetModel();
  if (!model || model->GetRowCount() == 0 || model->GetColCount() == 0) return 0;
  GridScreenMeasure measure(*this);
  const SIZE fixed = GetFixedAreaSize();
  const int x = point.x - ToDeviceX(fixed.cx), y = point.y - ToDeviceY(fixed.cy);
  if (x < 0 || y < 0) return 0;
  auto find = [&](int first, int count, int at, bool columns) {
    for (int i = first, edge = 0; i < count; ++i) {
      const int next = edge + (columns ? ToDeviceX(model->GetColWidth(i)) : ToDeviceY(model->GetRowHeight(i)));
      // The far edge belongs to the next cell: with widths 60 and 40, pixel 60 hits the second
      // one.
      if (at >= edge && at < next) return i;
      edge = next;
    }
    return -1;
  };
  const int r = find(model->GetFixedRowCount() + ScrollPos(SB_VERT), model->GetRowCount(), y, false);
  if (r < 0) return 0;
  const int c = find(model->GetFixedColCount() + ScrollPos(SB_HORZ), model->GetColCount(), x, true);
  if (c < 0) return 0;
  row = r;
  col = c;
  return 1;
}
