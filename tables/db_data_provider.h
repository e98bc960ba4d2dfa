// CDbDataProvider: a database file of the runtime's own engine as a table -
// one row per record (deleted ones included), one column per shown field.
// It opens the file with a CDbTable of its own that the database commands
// never see, so the program's current database and record stay as they
// are. Cells are read and written field by field in the engine's value
// form (db_cell_values.h); formatting is not stored, every row has the
// default height, and rows are appended only at the end.
//
// Every engine error becomes the answer 0: no message, no error code, and
// the commands' last error is left alone. An open that fails leaves the
// provider closed with an empty table.
//
// The provider's handles are its own: with the same file also opened by the
// database commands, each side's record locks keep the other out (its reads
// and writes answer 0), and neither damages the file.
//
// A whole table is never loaded onto it (AcceptsTableLoad): that would
// delete every record of the file before the first cell is read, and a
// store damaged part-way would leave the file without them.
#pragma once
#include <cstdint>
#include <memory>

#include "data_provider.h"
#include "int_array.h"

class CDbTable;
struct DbFieldDesc;

// How byte-set fields are shown.
enum DbByteSetMode : int { DBBYTES_HIDDEN = 0, DBBYTES_PICTURES = 1, DBBYTES_BINARY = 2 };

class CDbDataProvider : public CDataProvider {
public:
  CDbDataProvider();
  ~CDbDataProvider() override;

  // Opens the file (a password "?" lets the engine ask the user), shared
  // with other openers and without index files, and lays out its columns.
  // 1/0; on failure the provider is closed and empty.
  int Open(const char* fileName, const char* password);
  bool IsOpen() const { return m_table != nullptr; }
  // Clamped to 0..2; it takes effect at the next Open.
  void SetByteSetMode(int mode);
  int GetByteSetMode() const { return m_byteSetMode; }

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
  int SetCellData(int row, int col, const void* bytes, int length) override;
  void GetColTitle(int col, CString& title) override;
  void Close() override;
  void SetFixedRowCount(int count) override { m_fixedRows = count; }
  void SetFixedColCount(int count) override { m_fixedCols = count; }
  int InsertRows(int first, int count) override;
  int InsertCols(int, int) override { return 0; }
  int RemoveRows(int first, int count) override;
  int RemoveCols(int, int) override { return 0; }
  bool AcceptsTableLoad() override { return false; }

private:
  // The field shown in the column; null without a database or such a column.
  const DbFieldDesc* FieldOf(int col) const;
  bool AppendBlanks(int count);

  std::unique_ptr<CDbTable> m_table;
  int32_t m_byteSetMode = DBBYTES_HIDDEN;
  int32_t m_fixedRows = 0;
  int32_t m_fixedCols = 0;
  IntArray m_colWidths{5};
  IntArray m_fields{5};  // the table's field number of each column
};
