// Owned ODBC handles and the few call helpers every layer of the module uses.
// Only the unsuffixed ANSI entry points are called: Wine's explicitly
// suffixed ANSI exports end the process, and ANSI and wide calls are never
// mixed on one connection.
#pragma once
#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

namespace odbcdb {
inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

struct HandleFree {
  SQLSMALLINT type;
  void operator()(SQLHANDLE h) const {
    if (h) SQLFreeHandle(type, h);
  }
};
using Handle = std::unique_ptr<void, HandleFree>;

inline Handle Allocate(SQLSMALLINT type, SQLHANDLE parent) {
  SQLHANDLE h = SQL_NULL_HANDLE;
  if (!Succeeded(SQLAllocHandle(type, parent, &h))) h = SQL_NULL_HANDLE;
  return Handle(h, HandleFree{type});
}

// A statement of a connection; null when it could not be allocated.
inline Handle NewStatement(SQLHDBC dbc) { return Allocate(SQL_HANDLE_STMT, dbc); }

// A column of a result as the driver describes it.
struct Column {
  std::string name;
  SQLSMALLINT sqlType = SQL_VARCHAR;  // as the driver gives it (ODBC 3 codes)
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLLEN displaySize = 0;
};

// The columns of the statement's result; empty when it has none.
std::vector<Column> DescribeColumns(SQLHSTMT stmt);

// Reads a character or binary column of the current row whole (chunked
// SQLGetData); false on SQL NULL or a failure.
bool GetLongData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& out);
}  // namespace odbcdb
