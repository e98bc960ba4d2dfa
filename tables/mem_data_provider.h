// CMemDataProvider: the provider that keeps the whole table in memory - one
// heap cell per position, reached through one pointer array in row-major
// order (the cell (row, col) is entry row x column count + col), a height
// per row and a width per column. It implements every operation, so its
// tables can be formatted, merged, saved and loaded freely; it is the table
// of the general provider unit. Like every provider it does not check
// positions: the table model does.
//
// Invariant: cells = rows x columns entries (a table without columns holds
// no cells whatever its row count). New cells are made from the default cell.
#pragma once
#include <vector>

#include "data_provider.h"
#include "int_array.h"

class CMemDataProvider : public CDataProvider {
public:
  CMemDataProvider();
  ~CMemDataProvider() override;

  int Reset(int rows, int cols) override;
  int GetRowCount() override { return m_rowHeights.GetSize(); }
  int GetRowHeight(int row) override { return m_rowHeights[row]; }
  int GetColCount() override { return m_colWidths.GetSize(); }
  int GetColWidth(int col) override { return m_colWidths[col]; }
  int GetFixedRowCount() override { return m_fixedRows; }
  int GetFixedColCount() override { return m_fixedCols; }
  int GetCell(CTableCell& cell, int row, int col, int withData) override;
  void SetRowHeight(int first, int count, int height) override;
  void SetColWidth(int first, int count, int width) override;
  int SetCell(int row, int col, const CTableCell& cell) override;
  void SetCellFlags(int row, int col, uint32_t flags) override { At(row, col).SetFlags(flags); }
  void SetCellTextColour(int row, int col, COLORREF colour) override { At(row, col).SetTextColour(colour); }
  void SetCellBackground(int row, int col, COLORREF colour) override { At(row, col).SetBackground(colour); }
  void SetCellFontName(int row, int col, const char* name) override { At(row, col).SetFontName(name); }
  void SetCellFontSize(int row, int col, int size) override { At(row, col).SetFontSize(size); }
  void SetCellInset(int row, int col, int inset) override { At(row, col).SetInset(inset); }
  void SetCellKind(int row, int col, int kind) override { At(row, col).SetKind(kind); }
  int SetCellText(int row, int col, const char* text) override { return At(row, col).SetText(text); }
  int SetCellData(int row, int col, const void* bytes, int length) override {
    return At(row, col).SetBinary(bytes, length);
  }
  void Close() override;
  void SetFixedRowCount(int count) override { m_fixedRows = count; }
  void SetFixedColCount(int count) override { m_fixedCols = count; }
  int InsertRows(int first, int count) override;
  int InsertCols(int first, int count) override;
  int RemoveRows(int first, int count) override;
  int RemoveCols(int first, int count) override;

private:
  CTableCell& At(int row, int col) const { return *m_cells[row * m_colWidths.GetSize() + col]; }
  // count new cells from the default cell, all or none: the arrays change
  // only once every cell they need exists.
  bool NewCells(int64_t count, std::vector<CTableCell*>& cells) const;
  void DeleteCells(int at, int count);

  int32_t m_fixedRows = 0;
  int32_t m_fixedCols = 0;
  GrowableArray<CTableCell*> m_cells{kGrowBy};
  IntArray m_rowHeights{kGrowBy};
  IntArray m_colWidths{kGrowBy};

  static constexpr int kGrowBy = 5;
};
