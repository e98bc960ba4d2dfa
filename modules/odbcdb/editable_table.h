// An updatable record set: the rows of a query over one table, 0-based in
// the order the query gave them, as the driver's texts. Writes find their
// row by the table's primary key or, without one, by the driver's best row
// identifier (SQLSpecialColumns); a table with neither (or whose key columns
// the query leaves out) cannot be written, and every writer answers false.
// Values always travel as parameters; names are quoted by the connection.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "result_rows.h"

namespace odbcdb {
using Quoter = std::function<std::string(const std::string&)>;

class EditableTable {
public:
  // False when the query does not run.
  bool Open(SQLHDBC dbc, Quoter quoted, const std::string& query);

  int ColumnCount() const { return static_cast<int>(rows_.columns.size()); }
  const Column* ColumnAt(int column) const;
  int RowCount() const { return static_cast<int>(rows_.rows.size()); }
  // The cell's text (empty for SQL NULL or outside the table); valid until
  // the next call.
  const char* Text(int row, int column);

  bool SetText(int row, int column, const std::string& text);
  bool AppendBlank();
  bool Remove(int first, int count);
  bool RemoveAll();

private:
  bool Reload();
  bool DeleteRow(const Row& row);
  // " WHERE k1=? AND ..." for the row, its key values added to parameters.
  std::string KeyCondition(const Row& row, std::vector<Parameter>& parameters) const;
  int ChangedRows(SQLHSTMT stmt) const;

  SQLHDBC dbc_ = nullptr;
  Quoter quoted_;
  std::string query_;
  std::string table_;  // quoted, with its schema when the query names one
  std::vector<int> keyColumns_;
  ResultRows rows_;
  std::string answered_;
};

// The table a query reads: the name after its first FROM, quotes removed,
// split into schema (possibly empty) and name.
struct TableName {
  std::string schema, name;
};
TableName TableOfQuery(const std::string& query);
}  // namespace odbcdb
