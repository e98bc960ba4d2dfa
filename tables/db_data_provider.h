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
// and writes answer 0), and neither damages the file. Index files are not
// opened: appends, removals and key-field writes made here leave a
// program's index files of the same database to be rebuilt. A whole table is never
// loaded onto it (record_source_provider.h).
#pragma once
#include <cstdint>
#include <memory>

#include "int_array.h"
#include "record_source_provider.h"

class CDbTable;
struct DbFieldDesc;

// How byte-set fields are shown.
enum DbByteSetMode : int { DBBYTES_HIDDEN = 0, DBBYTES_PICTURES = 1, DBBYTES_BINARY = 2 };

class CDbDataProvider : public CRecordSourceProvider {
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
  int GetCell(CTableCell& cell, int row, int col, int withData) override;
  int SetCell(int row, int col, const CTableCell& cell) override;
  int SetCellText(int row, int col, const char* text) override;
  int SetCellData(int row, int col, const void* bytes, int length) override;
  void GetColTitle(int col, CString& title) override;
  void Close() override;
  int InsertRows(int first, int count) override;
  int RemoveRows(int first, int count) override;

private:
  // The field shown in the column; null without a database or such a column.
  const DbFieldDesc* FieldOf(int col) const;
  bool AppendBlanks(int count);

  std::unique_ptr<CDbTable> m_table;
  int32_t m_byteSetMode = DBBYTES_HIDDEN;
  int m_shownMode = DBBYTES_HIDDEN;  // the mode the open columns were laid out in
  IntArray m_fields{5};  // the table's field number of each column
};
