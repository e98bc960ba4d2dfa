// Changing the table's shape: its size, the fixed part, inserting and
// removing rows and columns, their sizes, and appending another provider's
// rows. Insertion and removal go through the provider's algorithms that
// carry lines and merged areas along; the current row stays on its row.
#include "data_provider.h"
#include "table_model.h"

namespace {
// Normalises one fixed count; true when it changed.
bool NormalizeFixed(CDataProvider& p, int count, int (CDataProvider::*get)(), void (CDataProvider::*normalize)(int)) {
  // The count is read back instead of being compared with the request, because normalising may
  // settle on another value: even asking for the present count can widen it past a merged area.
  const int old = (p.*get)();
  (p.*normalize)(count);
  return (p.*get)() != old;
}
}  // namespace

// Negative sizes count as 0. The current row returns to 0 before the notice, so listeners already
// find it there; a failed reset changes neither and tells nobody.
int CTableModel::Reset(int rows, int cols) {
  if (!m_provider || !m_provider->Reset(rows < 0 ? 0 : rows, cols < 0 ? 0 : cols)) return 0;
  m_currentRow = 0;
  NotifyChanged(TABLE_CHANGE_RESET);
  return 1;
}

// The result is 1 whenever there is a provider, even if the count stayed the same; only the notice
// depends on a real change.
int CTableModel::SetFixedRows(int count) {
  if (!m_provider) return 0;
  if (NormalizeFixed(*m_provider, count, &CDataProvider::GetFixedRowCount, &CDataProvider::NormalizeFixedRows))
    NotifyChanged(TABLE_CHANGE_FIXED_ROWS);
  return 1;
}

int CTableModel::SetFixedCols(int count) {
  if (!m_provider) return 0;
  if (NormalizeFixed(*m_provider, count, &CDataProvider::GetFixedColCount, &CDataProvider::NormalizeFixedCols))
    NotifyChanged(TABLE_CHANGE_FIXED_COLS);
  return 1;
}

// The caller must have checked the provider and the range. Edits are committed while positions
// still mean the old rows and columns, and listeners hear of the change only once it has
// succeeded. A count of 0 succeeds without either step.
int CTableModel::ChangeSpan(int code, int first, int count, int (CDataProvider::*change)(int, int)) {
  if (count == 0) return 1;
  CommitEdits();
  if (!(m_provider->*change)(first, count)) return 0;
  NotifySpan(code, first, count);
  return 1;
}

int CTableModel::InsertRows(int first, int count) {
  if (!m_provider || first < 0 || first > m_provider->GetRowCount() || count < 0) return 0;
  if (!ChangeSpan(TABLE_CHANGE_ROWS_INSERTED, first, count, &CDataProvider::InsertRowsEx)) return 0;
  // Inserting at the current row pushes it down too: with current row 5, two rows inserted at 3 or
  // at 5 make it 7, while two at 6 leave it alone.
  if (count > 0 && m_currentRow >= first) MoveCurrentRow(m_currentRow + count);
  return 1;
}

int CTableModel::AppendRows(int count) { return InsertRows(GetRowCount(), count); }

int CTableModel::InsertCols(int first, int count) {
  if (!m_provider || first < 0 || first > m_provider->GetColCount() || count < 0) return 0;
  return ChangeSpan(TABLE_CHANGE_COLS_INSERTED, first, count, &CDataProvider::InsertColsEx);
}

// ClampRows shortens count first, so the removal, the notice and the shift below all use the
// number of rows really removed: 4 rows from row 8 of 10 become 2.
int CTableModel::RemoveRows(int first, int count) {
  if (!ClampRows(first, count) || !ChangeSpan(TABLE_CHANGE_ROWS_REMOVED, first, count, &CDataProvider::RemoveRowsEx))
    return 0;
  if (count == 0) return 1;
  // With 3 rows removed from row 4, current row 9 becomes 6, while a current row of 5 was itself
  // removed and moves to 4.
  if (m_currentRow >= first + count)
    MoveCurrentRow(m_currentRow - count);  // stays on its record
  else if (m_currentRow >= first)
    MoveCurrentRow(first);
  return 1;
}

int CTableModel::RemoveCols(int first, int count) {
  return ClampCols(first, count) && ChangeSpan(TABLE_CHANGE_COLS_REMOVED, first, count, &CDataProvider::RemoveColsEx);
}

// An empty span succeeds without a notice. Otherwise listeners are told even if the heights were
// already the same.
int CTableModel::SetRowHeight(int first, int count, int height) {
  if (!ClampRows(first, count)) return 0;
  if (count == 0) return 1;
  m_provider->SetRowHeight(first, count, height);
  NotifyChanged(TABLE_CHANGE_ROW_HEIGHTS);
  return 1;
}

int CTableModel::SetColWidth(int first, int count, int width) {
  if (!ClampCols(first, count)) return 0;
  if (count == 0) return 1;
  m_provider->SetColWidth(first, count, width);
  NotifyChanged(TABLE_CHANGE_COL_WIDTHS);
  return 1;
}

int CTableModel::AppendRowsFrom(CDataProvider* source, int first, int count) {
  // A provider cannot be appended to itself, as the loop would read from the table it is growing.
  if (!m_provider || !source || source == m_provider) return 0;
  const int sourceRows = source->GetRowCount();
  if (first < 0 || first >= sourceRows) return 0;
  if (count == -1) count = sourceRows - first;
  // Only -1 stands for all remaining rows. Other counts are not clamped as in RemoveRows: from row
  // 7 of 10, -1 gives 3, but 4 is refused.
  if (count < 0 || count > sourceRows - first) return 0;
  if (count == 0) return 1;

  CommitEdits();
  // Taken before the insertion, this is also the index of the first appended row, so source row
  // first + i lands on oldRows + i.
  const int oldRows = m_provider->GetRowCount();
  if (!m_provider->InsertRowsEx(oldRows, count)) return 0;
  // A wider source adds the missing columns at the right: 5 against 3 inserts two at column 3. A
  // narrower one leaves the remaining cells of the new rows as the insertion made them.
  const int sourceCols = source->GetColCount(), ownCols = m_provider->GetColCount();
  if (sourceCols > ownCols && !m_provider->InsertColsEx(ownCols, sourceCols - ownCols)) return 0;
  // A failure leaves the rows appended so far, without a notice.
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < sourceCols; ++c) {
      CTableCell cell;
      if (!source->GetCell(cell, first + i, c, 1) || !m_provider->SetCell(oldRows + i, c, cell)) return 0;
    }
    m_provider->SetRowHeight(oldRows + i, 1, source->GetRowHeight(first + i));
  }
  if (m_currentRow >= oldRows) m_currentRow += count;
  // One reset notice covers the new rows and any new columns together.
  NotifyChanged(TABLE_CHANGE_RESET);
  return 1;
}
