// CODBCDataProvider: a table or query of an ODBC source as a table - one row
// per record, one column per result column - over an updatable record set
// of the ODBC module (odbc_module_calls.h). Cell texts travel as texts,
// converted on the way in and out by the column's ODBC SQL type; formatting
// is not stored, every row has the default height, and rows are appended
// only at the end. Every operation answers 0 without a record set or when
// the module lacks the function it needs.
//
// A whole table is never loaded onto it (AcceptsTableLoad): that would
// delete every record of the source before the first cell is read.
#pragma once
#include <cstdint>

#include "data_provider.h"
#include "int_array.h"
#include "odbc_module_calls.h"

class CODBCDataProvider : public CDataProvider {
public:
  CODBCDataProvider() = default;
  ~CODBCDataProvider() override;

  // Connects with the connection text and opens the table (a plain name
  // becomes "select * from " and the name; a text starting "select " is
  // the query). 1/0; on failure the provider is closed and empty.
  int Open(const char* connection, const char* table);

  int Reset(int rows, int cols) override;
  int GetRowCount() override;
  int GetRowHeight(int) override { return GetDefaultRowHeight(); }
  int GetColCount() override { return m_colWidths.GetSize(); }
  int GetColWidth(int col) override { return m_colWidths[col]; }
  int GetFixedRowCount() override { return m_fixedRows; }
  int GetFixedColCount() override { return m_fixedCols; }
  int GetCell(CTableCell& cell, int row, int col, int withData) override;
  void SetRowHeight(int, int, int) override {}
  void SetColWidth(int first, int count, int width) override;
  int SetCell(int row, int col, const CTableCell& cell) override;
  void SetCellFlags(int, int, uint32_t) override {}
  void SetCellTextColour(int, int, COLORREF) override {}
  void SetCellBackground(int, int, COLORREF) override {}
  void SetCellFontName(int, int, const char*) override {}
  void SetCellFontSize(int, int, int) override {}
  void SetCellInset(int, int, int) override {}
  void SetCellKind(int, int, int) override {}
  int SetCellText(int row, int col, const char* text) override;
  int SetCellData(int, int, const void*, int) override { return 0; }
  void GetColTitle(int col, CString& title) override;
  void Close() override;
  void SetFixedRowCount(int count) override { m_fixedRows = count; }
  void SetFixedColCount(int count) override { m_fixedCols = count; }
  int InsertRows(int first, int count) override;
  int InsertCols(int, int) override { return 0; }
  int RemoveRows(int first, int count) override;
  int RemoveCols(int, int) override { return 0; }
  bool AcceptsTableLoad() override { return false; }

  odbcmodule::Handle Connection() const { return m_connection; }
  odbcmodule::Handle RecordSet() const { return m_recordSet; }

private:
  bool OpenRecordSet(const char* table);
  // "BDAppendBlank" count times; false at the first failure.
  bool AppendBlanks(int count);
  // The column's ODBC SQL type; false without a record set or the function.
  bool SqlType(int col, int& type);

  odbcmodule::Handle m_connection = 0;
  odbcmodule::Handle m_recordSet = 0;
  int32_t m_fixedRows = 0;
  int32_t m_fixedCols = 0;
  IntArray m_colWidths{5};
};
