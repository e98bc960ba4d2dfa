// Statements with parameters and whole results (see the header).
#include "result_rows.h"

#include "column_types.h"

namespace odbcdb {
Parameter TextParameter(std::string text, SQLSMALLINT sqlType) {
  Parameter p;
  p.sqlType = sqlType;
  p.data = std::move(text);
  return p;
}

// Bound as binary with an explicit length, so zero bytes inside the data are kept.
Parameter BytesParameter(std::string bytes) {
  Parameter p;
  p.cType = SQL_C_BINARY;
  p.sqlType = SQL_LONGVARBINARY;
  p.data = std::move(bytes);
  return p;
}

// Returns the statement with its result still open for the caller to fetch or count, or null on
// failure. The bound lengths are local, so the returned statement must not be executed a second
// time.
Handle Execute(SQLHDBC dbc, const std::string& sql, std::vector<Parameter>& parameters) {
  Handle stmt = NewStatement(dbc);
  if (!stmt) return stmt;
  // Sized in full beforehand, because the driver keeps the address of each element until execution
  // and growing the vector would move them.
  std::vector<SQLLEN> lengths(parameters.size());
  static char empty[1] = {0};
  for (size_t n = 0; n < parameters.size(); ++n) {
    Parameter& p = parameters[n];
    lengths[n] = p.isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(p.data.size());
    // An empty value is bound to a one-byte buffer with column size 1, since drivers may reject a
    // size of 0. Its length stays 0, so it still arrives empty.
    SQLPOINTER data = p.data.empty() ? empty : p.data.data();
    SQLULEN size = p.data.empty() ? 1 : p.data.size();
    if (!Succeeded(SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(n + 1), SQL_PARAM_INPUT, p.cType, p.sqlType,
                                    size, 0, data, static_cast<SQLLEN>(p.data.size()), &lengths[n])))
      return Handle(nullptr, HandleFree{SQL_HANDLE_STMT});
  }
  std::string text = sql;
  SQLRETURN rc = SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  // SQL_NO_DATA means an update or delete found no rows. That is no error here; callers who care
  // ask for the row count.
  if (!Succeeded(rc) && rc != SQL_NO_DATA) return Handle(nullptr, HandleFree{SQL_HANDLE_STMT});
  return stmt;
}

namespace {
// The raw bytes of a fixed-size C type; false on SQL NULL or a failure.
template <class T>
bool GetFixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& out) {
  T value{};
  SQLLEN length = 0;
  if (!Succeeded(SQLGetData(stmt, column, cType, &value, sizeof value, &length)) || length == SQL_NULL_DATA) return false;
  out.assign(reinterpret_cast<const char*>(&value), sizeof value);
  return true;
}

// SQL NULL becomes an empty Cell, while an empty text is a present Cell holding an empty string,
// so the two remain distinct.
Cell ReadCell(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType) {
  std::string bytes;
  bool present = false;
  switch (cType) {
    case SQL_C_SLONG: present = GetFixed<SQLINTEGER>(stmt, column, cType, bytes); break;
    case SQL_C_DOUBLE: present = GetFixed<SQLDOUBLE>(stmt, column, cType, bytes); break;
    case SQL_C_TYPE_TIMESTAMP: present = GetFixed<SQL_TIMESTAMP_STRUCT>(stmt, column, cType, bytes); break;
    case SQL_C_TYPE_TIME: present = GetFixed<SQL_TIME_STRUCT>(stmt, column, cType, bytes); break;
    default: present = GetLongData(stmt, column, cType, bytes); break;
  }
  return present ? Cell(std::move(bytes)) : Cell();
}
}  // namespace

bool FetchAll(SQLHSTMT stmt, bool asText, ResultRows& out) {
  out.columns = DescribeColumns(stmt);
  out.rows.clear();
  // A statement without a result set, such as an UPDATE, ends here with false although it has
  // already run.
  if (out.columns.empty()) return false;
  std::vector<SQLSMALLINT> cTypes;
  // As text every column is read as characters; otherwise the type rule picks the form that
  // PutCell later decodes.
  for (const Column& c : out.columns) cTypes.push_back(asText ? SQL_C_CHAR : RuleFor(c.sqlType).cType);
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) return true;
    // Rows fetched before the failure are still in out, so the caller must not use them as a
    // complete result.
    if (!Succeeded(rc)) return false;
    Row row;
    // Columns are read in ascending order because many drivers allow SQLGetData only that way.
    for (size_t n = 0; n < cTypes.size(); ++n) row.push_back(ReadCell(stmt, static_cast<SQLUSMALLINT>(n + 1), cTypes[n]));
    out.rows.push_back(std::move(row));
  }
}
}  // namespace odbcdb
