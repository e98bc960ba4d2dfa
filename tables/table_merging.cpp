// Merged areas and lines. Merge bits come from files and pasted blocks, so
// they may be inconsistent (a top row merged upward): the growth of a
// rectangle stops at the table's edges, which also makes it end.
#include <algorithm>

#include "cell_flags.h"
#include "data_provider.h"
#include "table_model.h"

namespace {
// One pass of the growth: true when an edge moved.
bool GrowOnce(CDataProvider& p, RECT& r, int rows, int cols) {
  for (int c = r.left; c <= r.right; ++c) {
    if (r.top > 0 && (p.GetCellFlags(r.top, c) & CELL_MERGE_UP)) {
      --r.top;
      return true;
    }
    if (r.bottom < rows - 1 && (p.GetCellFlags(r.bottom, c) & CELL_MERGE_DOWN)) {
      ++r.bottom;
      return true;
    }
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    if (r.left > 0 && (p.GetCellFlags(row, r.left) & CELL_MERGE_LEFT)) {
      --r.left;
      return true;
    }
    if (r.right < cols - 1 && (p.GetCellFlags(row, r.right) & CELL_MERGE_RIGHT)) {
      ++r.right;
      return true;
    }
  }
  return false;
}

// The merge bits a cell at offset i of n along one direction takes.
uint32_t MergeBits(int i, int n, uint32_t towardsStart, uint32_t towardsEnd) {
  if (n < 2) return 0;
  return (i > 0 ? towardsStart : 0) | (i < n - 1 ? towardsEnd : 0);
}
}  // namespace

void CTableModel::ExpandToMerged(RECT& rect) const {
  const int rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0) return;
  rect.left = std::max<LONG>(rect.left, 0);
  rect.top = std::max<LONG>(rect.top, 0);
  rect.right = std::min<LONG>(rect.right, cols - 1);
  rect.bottom = std::min<LONG>(rect.bottom, rows - 1);
  if (rect.left > rect.right || rect.top > rect.bottom) return;
  while (GrowOnce(*m_provider, rect, rows, cols)) {
  }
}

int CTableModel::MergeCells(int row, int col, int rows, int cols) {
  if (!ClampRange(row, rows, col, cols)) return 0;
  if (rows == 0 || cols == 0) return 1;
  RECT area{col, row, col + cols - 1, row + rows - 1};
  ExpandToMerged(area);
  // Every merged area the block touches is dissolved.
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) m_provider->RemoveCellFlags(r, c, CELL_MERGE_MASK);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint32_t bits = MergeBits(r, rows, CELL_MERGE_UP, CELL_MERGE_DOWN) |
                            MergeBits(c, cols, CELL_MERGE_LEFT, CELL_MERGE_RIGHT);
      if (bits) m_provider->AddCellFlags(row + r, col + c, bits);
    }
  }
  NotifyRange(TABLE_CHANGE_MERGED, area.top, area.left, area.bottom - area.top + 1, area.right - area.left + 1);
  return 1;
}

int CTableModel::SplitCell(int row, int col) { return MergeCells(row, col, 1, 1); }

int CTableModel::SetLines(int row, int col, int rows, int cols, int mask, int mode) {
  if (!ClampRange(row, rows, col, cols)) return 0;
  if (rows == 0 || cols == 0) return 1;
  const int tableRows = m_provider->GetRowCount(), tableCols = m_provider->GetColCount();
  const int lastRow = row + rows - 1, lastCol = col + cols - 1;
  // Outside the table a line has no cell to sit on.
  auto line = [&](int r, int c, uint32_t bit) {
    if (r < 0 || c < 0 || r >= tableRows || c >= tableCols) return;
    if (mode == 1)
      m_provider->RemoveCellFlags(r, c, bit);
    else
      m_provider->AddCellFlags(r, c, bit);
  };
  mask &= 0xFFFF;
  for (int r = row; r <= lastRow; ++r) {
    if (mask & 0x1) line(r, col, CELL_LINE_LEFT), line(r, col - 1, CELL_LINE_RIGHT);
    if (mask & 0x4) line(r, lastCol, CELL_LINE_RIGHT), line(r, lastCol + 1, CELL_LINE_LEFT);
  }
  for (int c = col; c <= lastCol; ++c) {
    if (mask & 0x2) line(row, c, CELL_LINE_TOP), line(row - 1, c, CELL_LINE_BOTTOM);
    if (mask & 0x8) line(lastRow, c, CELL_LINE_BOTTOM), line(lastRow + 1, c, CELL_LINE_TOP);
  }
  for (int r = row; r <= lastRow; ++r) {
    for (int c = col; c <= lastCol; ++c) {
      if ((mask & 0x10) && r < lastRow) line(r, c, CELL_LINE_BOTTOM), line(r + 1, c, CELL_LINE_TOP);
      if ((mask & 0x20) && c < lastCol) line(r, c, CELL_LINE_RIGHT), line(r, c + 1, CELL_LINE_LEFT);
    }
  }
  if (mask & 0x40) line(row, col, CELL_DIAGONAL);
  if (mask & 0x80) line(row, col, CELL_DIAGONAL_SPLIT);
  if (mask & 0x100) line(row, col, CELL_DIAGONAL_CROSS);
  NotifyRange(TABLE_CHANGE_LINES, row, col, rows, cols);
  return 1;
}
