// Running one SQL statement with bound parameters, and a whole result read
// into memory: the record sets walk it both ways (neither SQLite's nor
// PostgreSQL's driver is needed for more than a forward-only pass), and the
// updatable tables keep their rows in it in the order the query gave them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "odbc_handles.h"

namespace odbcdb {
// A parameter; its bytes stay here while the statement runs.
struct Parameter {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  std::string data;
  bool isNull = false;
};
Parameter TextParameter(std::string text, SQLSMALLINT sqlType = SQL_VARCHAR);
Parameter BytesParameter(std::string bytes);

// The statement after SQLExecDirect, null when it failed. A statement that
// changed no rows (SQL_NO_DATA) has succeeded.
Handle Execute(SQLHDBC dbc, const std::string& sql, std::vector<Parameter>& parameters);

using Cell = std::optional<std::string>;  // nullopt: SQL NULL
using Row = std::vector<Cell>;

struct ResultRows {
  std::vector<Column> columns;
  std::vector<Row> rows;
};

// Every row of the statement's result. asText: every cell as the driver's
// text; otherwise in the C type of its column's rule (raw bytes of it).
bool FetchAll(SQLHSTMT stmt, bool asText, ResultRows& out);
}  // namespace odbcdb
