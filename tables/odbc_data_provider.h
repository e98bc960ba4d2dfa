// CODBCDataProvider: a table or query of an ODBC source as a table - one row
// per record, one column per result column - over an updatable record set
// of the ODBC module (odbc_module_calls.h). Cell texts travel as texts,
// converted on the way in and out by the column's ODBC SQL type; formatting
// is not stored, every row has the default height, and rows are appended
// only at the end. Every operation answers 0 without a record set or when
// the module lacks the function it needs. A whole table is never loaded
// onto it (record_source_provider.h).
#pragma once
#include <cstdint>

#include "odbc_module_calls.h"
#include "record_source_provider.h"

class CODBCDataProvider : public CRecordSourceProvider {
public:
  CODBCDataProvider() = default;
  ~CODBCDataProvider() override;

  // Connects with the connection text and opens the table (a plain name
  // becomes "select * from " and the name; a text starting "select " is
  // the query). 1/0; on failure the provider is closed and empty.
  int Open(const char* connection, const char* table);

  int Reset(int rows, int cols) override;
  int GetRowCount() override;
  int GetCell(CTableCell& cell, int row, int col, int withData) override;
  int SetCell(int row, int col, const CTableCell& cell) override;
  int SetCellText(int row, int col, const char* text) override;
  int SetCellData(int, int, const void*, int) override { return 0; }
  void GetColTitle(int col, CString& title) override;
  void Close() override;
  int InsertRows(int first, int count) override;
  int RemoveRows(int first, int count) override;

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
};
