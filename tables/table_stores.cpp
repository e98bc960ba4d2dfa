// The two stores of a table; all integers little-endian.
//
// The table store (a table file is "SDTK" and this):
//   row count, column count, fixed row count, fixed column count (int32);
//   one int32 height per row, then one int32 width per column;
//   every cell as a cell store (cell_store.cpp), row by row, left to right;
//   the print settings' 36-byte archive (print_settings.cpp).
// The cell-block store (a cell-block file and the clipboard's cell blocks
// are "TSTK" and this): row count, column count (int32), then the block's
// cells as cell stores, row by row.
//
// The stores come from outside, so counts are checked against the bytes
// still to come before the table is reset or grown (store_checks.h). A fixed
// count outside the table is damage too: the writers never make one.
#include "archive.h"
#include "cell_flags.h"
#include "data_provider.h"
#include "store_checks.h"

namespace {
void StoreCell(CDataProvider& provider, CArchive& ar, int row, int col) {
  CTableCell cell;
  if (!provider.GetCell(cell, row, col, 1)) ThrowStoreFailure(ar);
  cell.Serialize(ar);
}

void StoreTable(CDataProvider& p, CArchive& ar) {
  const int32_t rows = p.GetRowCount(), cols = p.GetColCount();
  ar << rows << cols << static_cast<int32_t>(p.GetFixedRowCount()) << static_cast<int32_t>(p.GetFixedColCount());
  for (int r = 0; r < rows; ++r) ar << static_cast<int32_t>(p.GetRowHeight(r));
  for (int c = 0; c < cols; ++c) ar << static_cast<int32_t>(p.GetColWidth(c));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) StoreCell(p, ar, r, c);
  if (CPrintSettings* settings = p.GetPrintSettings()) {
    settings->Serialize(ar);
  } else {
    CPrintSettings defaults;
    defaults.Serialize(ar);
  }
}

void LoadTable(CDataProvider& p, CArchive& ar) {
  int32_t rows, cols, fixedRows, fixedCols;
  ar >> rows >> cols >> fixedRows >> fixedCols;
  RequireCellStores(ar, rows, cols, 4 * (static_cast<int64_t>(rows) + cols) + CPrintSettings::kArchiveBytes);
  if (fixedRows < 0 || fixedRows > rows || fixedCols < 0 || fixedCols > cols) ThrowStoreFailure(ar);
  if (!p.Reset(rows, cols)) ThrowStoreFailure(ar);
  p.SetFixedRowCount(fixedRows);
  p.SetFixedColCount(fixedCols);
  int32_t size;
  for (int r = 0; r < rows; ++r) {
    ar >> size;
    p.SetRowHeight(r, 1, size);
  }
  for (int c = 0; c < cols; ++c) {
    ar >> size;
    p.SetColWidth(c, 1, size);
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      CTableCell cell;
      cell.Serialize(ar);
      if (!p.SetCell(r, c, cell)) ThrowStoreFailure(ar);
    }
  }
  CPrintSettings settings;
  settings.Serialize(ar);
  p.SetPrintSettings(&settings);
}
}  // namespace

void CDataProvider::SerializeTable(CArchive& ar) {
  if (ar.IsStoring())
    StoreTable(*this, ar);
  else
    LoadTable(*this, ar);
}

void CDataProvider::SaveCellBlock(CArchive& ar, int row, int col, int rows, int cols) {
  ar << static_cast<int32_t>(rows) << static_cast<int32_t>(cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) StoreCell(*this, ar, row + r, col + c);
}

void CDataProvider::LoadCellBlock(CArchive& ar, int row, int col, int allowGrow, int* rowsOut, int* colsOut,
                                  int keepReadOnly) {
  int32_t rows, cols;
  ar >> rows >> cols;
  RequireCellStores(ar, rows, cols, 0);
  if (rowsOut) *rowsOut = rows;
  if (colsOut) *colsOut = cols;
  if (rows == 0 || cols == 0) return;
  const int rowCount = GetRowCount(), colCount = GetColCount();
  if (row < 0 || col < 0 || row > rowCount || col > colCount) ThrowStoreFailure(ar);
  const int64_t moreRows = static_cast<int64_t>(row) + rows - rowCount;
  const int64_t moreCols = static_cast<int64_t>(col) + cols - colCount;
  if (moreRows > 0 || moreCols > 0) {
    // The plain operations: a pasted block brings its own lines and merges.
    if (!allowGrow) ThrowStoreFailure(ar);
    if (moreRows > 0 && !InsertRows(rowCount, static_cast<int>(moreRows))) ThrowStoreFailure(ar);
    if (moreCols > 0 && !InsertCols(colCount, static_cast<int>(moreCols))) ThrowStoreFailure(ar);
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint32_t target = GetCellFlags(row + r, col + c);
      CTableCell cell;
      cell.Serialize(ar);
      // The target's merged areas survive a paste.
      cell.SetFlags((cell.GetFlags() & ~CELL_MERGE_MASK) | (target & CELL_MERGE_MASK));
      if (keepReadOnly && (target & CELL_READONLY)) continue;
      if (!SetCell(row + r, col + c, cell)) ThrowStoreFailure(ar);
    }
  }
}
