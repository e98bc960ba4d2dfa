/*
 * Holds a table as one array of pointers to owned cells, beside the row heights and column widths,
 * whose array sizes serve as the row and column counts. An insertion makes its new cells in a
 * local vector first, then grows the arrays, and only then copies the pointers in, so a failure on
 * the way can be undone. A removal deletes the cells before the pointers after them move down. Row
 * positions depend on the column count, so a change of columns moves the entries of the whole
 * table.
 */
#include "mem_data_provider.h"

#include <cstring>
#include <new>

namespace {
void DeleteAll(std::vector<CTableCell*>& cells) {
  for (CTableCell* cell : cells) CTableCell::Delete(cell);
  cells.clear();
}

void FillSizes(IntArray& sizes, int first, int count, int value) {
  for (int i = first; i < first + count; ++i) sizes[i] = value;
}
}  // namespace

CMemDataProvider::CMemDataProvider() = default;

// The arrays free only their blocks of pointers, so the cells must be deleted by Close first. The
// qualified name fixes which Close runs during destruction.
CMemDataProvider::~CMemDataProvider() { CMemDataProvider::Close(); }

bool CMemDataProvider::NewCells(int64_t count, std::vector<CTableCell*>& cells) const {
  if (count < 0 || count > INT32_MAX) return false;
  try {
    // Reserving everything first means push_back below never allocates, so it cannot throw and
    // lose the cell just made.
    cells.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int64_t i = 0; i < count; ++i) {
    CTableCell* cell = CTableCell::NewFromDefault(m_defaultCell);
    if (!cell) {
      DeleteAll(cells);
      return false;
    }
    cells.push_back(cell);
  }
  return true;
}

// The entries stay in the array as null until the caller closes the gap or drops the array.
void CMemDataProvider::DeleteCells(int at, int count) {
  for (int i = at; i < at + count; ++i) {
    CTableCell::Delete(m_cells[i]);
    m_cells[i] = nullptr;
  }
}

void CMemDataProvider::Close() {
  DeleteCells(0, m_cells.GetSize());
  m_cells.SetSize(0);
  m_rowHeights.SetSize(0);
  m_colWidths.SetSize(0);
  m_fixedRows = m_fixedCols = 0;
}

// The old table is gone before the new one is tried, so a failure leaves an empty table. The
// product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits, but here NewCells refuses
// it.
int CMemDataProvider::Reset(int rows, int cols) {
  Close();
  std::vector<CTableCell*> cells;
  if (rows < 0 || cols < 0 || !NewCells(static_cast<int64_t>(rows) * cols, cells)) return 0;
  // m_cells grows last, so on failure it is still empty and Close has no entries to delete; the
  // new cells are still the vector's.
  if (!m_rowHeights.SetSize(rows) || !m_colWidths.SetSize(cols) || !m_cells.SetSize(static_cast<int>(cells.size()))) {
    DeleteAll(cells);
    Close();
    return 0;
  }
  FillSizes(m_rowHeights, 0, rows, GetDefaultRowHeight());
  FillSizes(m_colWidths, 0, cols, GetDefaultColWidth());
  // Ownership passes with the pointers; the vector then frees only its own block.
  if (!cells.empty()) std::memcpy(m_cells.GetData(), cells.data(), cells.size() * sizeof(CTableCell*));
  return 1;
}

int CMemDataProvider::GetCell(CTableCell& cell, int row, int col, int withData) {
  cell.CopyFrom(At(row, col), withData);
  return 1;
}

void CMemDataProvider::SetRowHeight(int first, int count, int height) { FillSizes(m_rowHeights, first, count, height); }

void CMemDataProvider::SetColWidth(int first, int count, int width) { FillSizes(m_colWidths, first, count, width); }

int CMemDataProvider::SetCell(int row, int col, const CTableCell& cell) {
  At(row, col).CopyFrom(cell, 1);
  return 1;
}

int CMemDataProvider::InsertRows(int first, int count) {
  if (count <= 0) return count == 0;
  const int cols = GetColCount();
  std::vector<CTableCell*> cells;
  if (!NewCells(static_cast<int64_t>(count) * cols, cells)) return 0;
  if (!m_rowHeights.InsertGap(first, count)) {
    DeleteAll(cells);
    return 0;
  }
  if (!m_cells.InsertGap(first * cols, static_cast<int>(cells.size()))) {
    // Takes the new heights out again, so that the row count still matches the cells.
    m_rowHeights.RemoveAt(first, count);
    DeleteAll(cells);
    return 0;
  }
  FillSizes(m_rowHeights, first, count, GetDefaultRowHeight());
  if (!cells.empty()) std::memcpy(&m_cells[first * cols], cells.data(), cells.size() * sizeof(CTableCell*));
  return 1;
}

int CMemDataProvider::InsertCols(int first, int count) {
  if (count <= 0) return count == 0;
  const int rows = GetRowCount(), oldCols = GetColCount();
  const int64_t newCols = static_cast<int64_t>(oldCols) + count;
  std::vector<CTableCell*> cells;
  if (newCols > INT32_MAX || !NewCells(static_cast<int64_t>(rows) * count, cells)) return 0;
  // NewCells has bounded only the added cells; this bounds the whole table, whose size and indexes
  // are int.
  if (static_cast<int64_t>(rows) * newCols > INT32_MAX || !m_colWidths.InsertGap(first, count)) {
    DeleteAll(cells);
    return 0;
  }
  if (!m_cells.SetSize(rows * static_cast<int>(newCols))) {
    m_colWidths.RemoveAt(first, count);
    DeleteAll(cells);
    return 0;
  }
  // From the last row to the first, so that the rows still to move keep
  // their places: each row's tail moves up past its gap, then its head.
  CTableCell** entries = m_cells.GetData();
  // With 2 rows of 3 columns and one inserted at 1, row 1 moves from entry 3 to 4: its tail,
  // entries 4 and 5, goes to 6 and 7, then its head, entry 3, to 4, and the new cell into 5.
  // Moving the head first would overwrite the tail at 4.
  for (int r = rows - 1; r >= 0; --r) {
    CTableCell** from = entries + r * oldCols;
    CTableCell** to = entries + r * newCols;
    std::memmove(to + first + count, from + first, (oldCols - first) * sizeof(CTableCell*));
    std::memmove(to, from, first * sizeof(CTableCell*));
    std::memcpy(to + first, cells.data() + static_cast<size_t>(r) * count, count * sizeof(CTableCell*));
  }
  FillSizes(m_colWidths, first, count, GetDefaultColWidth());
  return 1;
}

int CMemDataProvider::RemoveRows(int first, int count) {
  if (count <= 0) return count == 0;
  const int cols = GetColCount();
  DeleteCells(first * cols, count * cols);
  m_cells.RemoveAt(first * cols, count * cols);
  m_rowHeights.RemoveAt(first, count);
  return 1;
}

int CMemDataProvider::RemoveCols(int first, int count) {
  if (count <= 0) return count == 0;
  const int rows = GetRowCount(), oldCols = GetColCount(), newCols = oldCols - count;
  // From the first row on: every row moves down, never over one still to move.
  CTableCell** entries = m_cells.GetData();
  for (int r = 0; r < rows; ++r) {
    CTableCell** from = entries + r * oldCols;
    CTableCell** to = entries + r * newCols;
    // Must precede the moves, which overwrite these pointers. Removing column 1 from 2 rows of 3
    // deletes entry 4 in row 1, then moves entry 3 to 2 and entry 5 to 3; here the head goes
    // first, because the tail lands on its old place.
    DeleteCells(r * oldCols + first, count);
    std::memmove(to, from, first * sizeof(CTableCell*));
    std::memmove(to + first, from + first + count, (oldCols - first - count) * sizeof(CTableCell*));
  }
  // The entries cut off are leftovers of pointers already moved down or deleted, so they are
  // dropped without deleting cells.
  m_cells.SetSize(rows * newCols);
  m_colWidths.RemoveAt(first, count);
  return 1;
}
