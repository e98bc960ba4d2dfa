// What the module makes of each ODBC SQL type: the value type a column read
// gives, the C type the driver is asked for, and the type code reported to
// the runtime (dates, times and timestamps as 9, 10 and 11 whatever the
// driver's ODBC version).
#pragma once
#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include "odbc_value.h"

namespace odbcdb {
struct TypeRule {
  ValueType value;
  SQLSMALLINT cType;
};

TypeRule RuleFor(SQLSMALLINT sqlType);
SQLSMALLINT ReportedSqlType(SQLSMALLINT sqlType);
}  // namespace odbcdb
