// Describing result columns and reading long data (see the header).
#include "odbc_handles.h"

namespace odbcdb {
std::vector<Column> DescribeColumns(SQLHSTMT stmt) {
  std::vector<Column> columns;
  SQLSMALLINT count = 0;
  if (!Succeeded(SQLNumResultCols(stmt, &count))) return columns;
  for (SQLUSMALLINT n = 1; n <= count; ++n) {
    Column c;
    SQLCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, nullable = 0;
    SQLDescribeCol(stmt, n, name, sizeof name, &nameLength, &c.sqlType, &c.size, &c.digits, &nullable);
    c.name = reinterpret_cast<char*>(name);
    SQLColAttribute(stmt, n, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &c.displaySize);
    columns.push_back(c);
  }
  return columns;
}

bool GetLongData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& out) {
  out.clear();
  char chunk[4096];
  // A character chunk ends with a NUL that is not part of the data.
  const SQLLEN room = cType == SQL_C_CHAR ? sizeof chunk - 1 : sizeof chunk;
  for (;;) {
    SQLLEN length = 0;
    SQLRETURN rc = SQLGetData(stmt, column, cType, chunk, sizeof chunk, &length);
    if (rc == SQL_NO_DATA) return true;
    if (!Succeeded(rc)) return false;
    if (length == SQL_NULL_DATA) return false;
    if (length == SQL_NO_TOTAL || length > room) {
      out.append(chunk, room);
      continue;
    }
    out.append(chunk, length);
    return true;
  }
}
}  // namespace odbcdb
