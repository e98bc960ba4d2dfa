// The table of SQL types (see the header).
#include "column_types.h"

namespace odbcdb {
namespace {
// RuleFor scans these rows in order and returns the first match, so a second row for the same code
// would have no effect.
struct TypeRow {
  SQLSMALLINT sqlType;
  TypeRule rule;
};
// BIGINT reads as text: the value record has no 64-bit integer.
constexpr TypeRow kTypes[] = {
    {SQL_TINYINT, {kValueByte, SQL_C_SLONG}},
    {SQL_SMALLINT, {kValueShort, SQL_C_SLONG}},
    {SQL_INTEGER, {kValueInt, SQL_C_SLONG}},
    {SQL_REAL, {kValueFloat, SQL_C_DOUBLE}},
    {SQL_FLOAT, {kValueDouble, SQL_C_DOUBLE}},
    {SQL_DOUBLE, {kValueDouble, SQL_C_DOUBLE}},
    {SQL_NUMERIC, {kValueDouble, SQL_C_DOUBLE}},
    {SQL_DECIMAL, {kValueDouble, SQL_C_DOUBLE}},
    {SQL_BIT, {kValueLogical, SQL_C_SLONG}},
    {SQL_DATE, {kValueDate, SQL_C_TYPE_TIMESTAMP}},
    {SQL_TYPE_DATE, {kValueDate, SQL_C_TYPE_TIMESTAMP}},
    {SQL_TIMESTAMP, {kValueDate, SQL_C_TYPE_TIMESTAMP}},
    {SQL_TYPE_TIMESTAMP, {kValueDate, SQL_C_TYPE_TIMESTAMP}},
    {SQL_TIME, {kValueDate, SQL_C_TYPE_TIME}},
    {SQL_TYPE_TIME, {kValueDate, SQL_C_TYPE_TIME}},
    {SQL_BINARY, {kValueBytes, SQL_C_BINARY}},
    {SQL_VARBINARY, {kValueBytes, SQL_C_BINARY}},
    {SQL_LONGVARBINARY, {kValueBytes, SQL_C_BINARY}},
};
}  // namespace

// Answers from the first row with this code: SQL_DECIMAL gives a double fetched as SQL_C_DOUBLE.
TypeRule RuleFor(SQLSMALLINT sqlType) {
  for (const TypeRow& row : kTypes)
    if (row.sqlType == sqlType) return row.rule;
  // Character types, SQL_BIGINT and codes special to one driver have no row and end here, fetched
  // as characters.
  return {kValueText, SQL_C_CHAR};
}

// ODBC 3 numbers dates, times and timestamps 91, 92 and 93, ODBC 2 numbers them 9, 10 and 11. A 93
// is answered as 11; a code outside the three passes through unchanged, so an 11 stays 11.
SQLSMALLINT ReportedSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_TYPE_DATE: return SQL_DATE;
    case SQL_TYPE_TIME: return SQL_TIME;
    case SQL_TYPE_TIMESTAMP: return SQL_TIMESTAMP;
    default: return sqlType;
  }
}
}  // namespace odbcdb
