// What the grid does on its model's notices: repaint what changed, keep the
// scroll ranges, caret and selection valid, follow the data source's current
// row and commit an open editor. None of it raises the grid's hooks.
#include <algorithm>

#include "cell_flags.h"
#include "grid_wnd.h"
#include "table_model.h"

void CGridWnd::OnTableNotify(int kind, int code, intptr_t argument) {
  CTableModel* model = GetModel();
  if (!model || !m_hWnd) return;
  switch (kind) {
    case TABLE_NOTIFY_CHANGED: OnTableChanged(code, argument); break;
    case TABLE_NOTIFY_PROVIDER:
      UpdateScrollRanges(1);
      SetCaret(0, 0, 0, 0, 1);
      Invalidate(FALSE);
      break;
    case TABLE_NOTIFY_COMMIT:
      // OnEndEdit reads this flag and stores the text without calling OnCellsChanged. CloseEditor
      // uses SendMessage, so the commit has finished by the time the flag is cleared.
      m_quietCommit = true;
      CloseEditor(1);
      m_quietCommit = false;
      break;
    case TABLE_NOTIFY_ROW: MoveCaret(code, GetSelLeft()); break;
    case TABLE_NOTIFY_REFRESH: Invalidate(FALSE); break;
    default: break;
  }
}

void CGridWnd::OnTableChanged(int code, intptr_t argument) {
  CTableModel* model = GetModel();
  switch (code) {
    case TABLE_CHANGE_RESET:
    case TABLE_CHANGE_FIXED_ROWS:
    case TABLE_CHANGE_FIXED_COLS:
      UpdateScrollRanges(0);
      SetCaret(GetSelTop(), GetSelLeft(), 0, 0, 1);
      Invalidate(FALSE);
      break;
    case TABLE_CHANGE_ROWS_INSERTED:
    case TABLE_CHANGE_ROWS_REMOVED:
    case TABLE_CHANGE_COLS_INSERTED:
    case TABLE_CHANGE_COLS_REMOVED: {
      if (!argument) break;
      const TableSpan& span = NoticeSpan(argument);
      const bool rows = code == TABLE_CHANGE_ROWS_INSERTED || code == TABLE_CHANGE_ROWS_REMOVED;
      const bool inserted = code == TABLE_CHANGE_ROWS_INSERTED || code == TABLE_CHANGE_COLS_INSERTED;
      FollowSpanChange(rows, inserted, span.first, span.count);
      break;
    }
    case TABLE_CHANGE_MERGED:
    case TABLE_CHANGE_CELLS:
    case TABLE_CHANGE_LINES: {
      if (!argument) break;
      const TableRange& range = NoticeRange(argument);
      // right and bottom are the last column and row, not one past them: 3 columns from column 2
      // give right 4, and the counts below add the 1 back.
      RECT cells{range.col, range.row, range.col + range.cols - 1, range.row + range.rows - 1};
      if (range.rows > 0 && range.cols > 0) {
        // A merged range only partly inside the change has to be repainted as a whole.
        model->ExpandToMerged(cells);
        RECT r = CellRangeDeviceRect(cells.top, cells.left, cells.bottom - cells.top + 1, cells.right - cells.left + 1);
        ::InflateRect(&r, 1, 1);
        ::InvalidateRect(m_hWnd, &r, FALSE);
      }
      ValidateSelection();
      break;
    }
    case TABLE_CHANGE_ROW_HEIGHTS:
    case TABLE_CHANGE_COL_WIDTHS:
    case TABLE_CHANGE_PRINT_SETTINGS: Invalidate(FALSE); break;
    default: break;
  }
}

void CGridWnd::FollowSpanChange(bool rows, bool inserted, int first, int count) {
  CTableModel* model = GetModel();
  UpdateScrollRanges(0);
  const int rowCount = model->GetRowCount(), colCount = model->GetColCount();
  const int total = rows ? rowCount : colCount;
  // With no cells left, or when the inserted lines make up the whole table, there is no old line
  // for the caret to follow.
  if (rowCount == 0 || colCount == 0 || (inserted && count >= total)) {
    SetCaret(0, 0, 0, 0, 1);
    Invalidate(FALSE);
    return;
  }
  // The anchor follows its row (column).
  int anchor = rows ? m_anchorRow : m_anchorCol;
  bool moved = true;
  // Inserting 3 rows at 2 moves an anchor at 5 to 8 and leaves one at 1. Removing 3 rows at 4
  // moves 9 to 6, and 5, itself removed, to 4. On removal an anchor at or before first keeps its
  // number but is still checked below, since the table may have become shorter.
  if (inserted) {
    if (anchor >= first) anchor += count;
    else moved = false;
  } else if (anchor > first) {
    anchor = std::max(anchor - count, first);
  }
  if (moved) {
    const int fixed = rows ? model->GetFixedRowCount() : model->GetFixedColCount();
    // The inner min keeps the lower bound from passing the upper one when all lines are fixed, as
    // std::clamp requires.
    anchor = std::clamp(anchor, std::min(fixed, total - 1), total - 1);
    const GridRange range = rows ? MergedRange(anchor, m_anchorCol) : MergedRange(m_anchorRow, anchor);
    if (range.IsValid() && IsScrollRow(range.top) && IsScrollCol(range.left)) {
      // The selection shrinks to the single cell or merged range the anchor now lies in.
      m_anchorRow = range.top;
      m_anchorCol = range.left;
      m_endRow = range.bottom;
      m_endCol = range.right;
    } else {
      SetCaret(0, 0, 0, 0, 1);
    }
  }
  // Repaint from the first row (column) affected, widened to the start of a
  // merged range it cuts into.
  int start = std::clamp(first, 0, total - 1);
  // One merged cell anywhere across the line is enough: it begins further up or to the left, so
  // the repaint must too.
  auto cutsInto = [&](int at) {
    const int across = rows ? colCount : rowCount;
    for (int i = 0; i < across; ++i)
      if (model->GetCellFlags(rows ? at : i, rows ? i : at) & (rows ? CELL_MERGE_UP : CELL_MERGE_LEFT)) return true;
    return false;
  };
  while (start > 0 && cutsInto(start)) --start;
  GridScreenMeasure measure(*this);
  const SIZE header = GetHeaderSize(), fixed = GetFixedAreaSize();
  const int fixedCount = rows ? model->GetFixedRowCount() : model->GetFixedColCount();
  int edge;
  // Fixed lines do not scroll, so their edge is measured from the header alone.
  if (start < fixedCount) {
    edge = rows ? ToDeviceY(header.cy) + DeviceRowSpan(0, start) : ToDeviceX(header.cx) + DeviceColSpan(0, start);
  } else {
    const RECT r = rows ? CellRangeRect(start, 0, 1, 1) : CellRangeRect(0, start, 1, 1);
    // A start scrolled out of view has a negative offset; raised to 0, the repaint begins where
    // the fixed area ends.
    edge = rows ? ToDeviceY(fixed.cy) + std::max<int>(ToDeviceY(r.top), 0)
                : ToDeviceX(fixed.cx) + std::max<int>(ToDeviceX(r.left), 0);
  }
  RECT area{};
  ::GetClientRect(m_hWnd, &area);
  if (rows) area.top = edge;
  else area.left = edge;
  ::InvalidateRect(m_hWnd, &area, FALSE);
}
