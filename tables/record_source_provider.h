// CRecordSourceProvider: what the providers over a record source - a
// database file of the runtime's own engine, an ODBC table or query - share.
// Rows are the source's records, each of the default height; cells keep no
// formatting, so the attribute writes cost nothing; the column widths are
// set when the source opens and live here; the fixed counts are plain
// stored values; columns are neither inserted nor removed.
//
// A whole table is never loaded onto such a provider (AcceptsTableLoad):
// that would delete every record of the source before the first cell is
// read, and a store damaged part-way would leave the source without them.
#pragma once
#include <algorithm>
#include <cstdint>

#include "data_provider.h"
#include "int_array.h"

class CRecordSourceProvider : public CDataProvider {
public:
  int GetRowHeight(int) override { return GetDefaultRowHeight(); }
  int GetColCount() override { return m_colWidths.GetSize(); }
  int GetColWidth(int col) override { return m_colWidths[col]; }
  int GetFixedRowCount() override { return m_fixedRows; }
  int GetFixedColCount() override { return m_fixedCols; }
  void SetRowHeight(int, int, int) override {}
  void SetColWidth(int first, int count, int width) override {
    for (int col = first; col < first + count; ++col) m_colWidths[col] = width;
  }
  void SetCellFlags(int, int, uint32_t) override {}
  void SetCellTextColour(int, int, COLORREF) override {}
  void SetCellBackground(int, int, COLORREF) override {}
  void SetCellFontName(int, int, const char*) override {}
  void SetCellFontSize(int, int, int) override {}
  void SetCellInset(int, int, int) override {}
  void SetCellKind(int, int, int) override {}
  void SetFixedRowCount(int count) override { m_fixedRows = count; }
  void SetFixedColCount(int count) override { m_fixedCols = count; }
  int InsertCols(int, int) override { return 0; }
  int RemoveCols(int, int) override { return 0; }
  bool AcceptsTableLoad() override { return false; }

protected:
  // A column of that many characters of the given width (at most 100 of
  // them), with 27 units (0.1 mm) beside them.
  static int ColumnWidthOf(int charWidth, int chars) { return charWidth * std::min(chars, 100) + 27; }
  // A source emptied and refilled: no fixed part, every column at the default width.
  void ResetLayout() {
    m_fixedRows = m_fixedCols = 0;
    std::fill(m_colWidths.GetData(), m_colWidths.GetData() + m_colWidths.GetSize(), GetDefaultColWidth());
  }
  // A source let go of: no columns and no fixed part.
  void ClearLayout() {
    m_fixedRows = m_fixedCols = 0;
    m_colWidths.SetSize(0);
  }

  int32_t m_fixedRows = 0;
  int32_t m_fixedCols = 0;
  IntArray m_colWidths{5};
};
