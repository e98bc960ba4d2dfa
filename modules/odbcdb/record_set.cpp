// Record sets and the conversion of their cells to value records.
#include "record_set.h"

#include <cstring>

#include "column_types.h"

namespace odbcdb {
namespace {
// Copying avoids reading the string's bytes through a misaligned pointer. A size that does not
// match gives a zero value.
template <class T>
T Raw(const std::string& bytes) {
  T value{};
  if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// FetchAll chose the C type by the same RuleFor, so the bytes have the layout expected here. Both
// sides must change together.
void PutCell(const Column& column, const std::string& bytes, OdbcValue& record) {
  TypeRule rule = RuleFor(column.sqlType);
  switch (rule.cType) {
    case SQL_C_SLONG:
      // A logical becomes exactly 0 or 1, whatever nonzero number the driver gave.
      PutNumber(record, rule.value, rule.value == kValueLogical ? Raw<SQLINTEGER>(bytes) != 0 : Raw<SQLINTEGER>(bytes));
      break;
    case SQL_C_DOUBLE: PutNumber(record, rule.value, Raw<SQLDOUBLE>(bytes)); break;
    case SQL_C_TYPE_TIMESTAMP: {
      auto t = Raw<SQL_TIMESTAMP_STRUCT>(bytes);
      PutDate(record, ToOleDate({t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction}));
      break;
    }
    case SQL_C_TYPE_TIME: {
      auto t = Raw<SQL_TIME_STRUCT>(bytes);
      // Year 0 makes ToOleDate return the day fraction alone: 18:00 gives 0.75.
      PutDate(record, ToOleDate({0, 0, 0, t.hour, t.minute, t.second, 0}));
      break;
    }
    case SQL_C_BINARY: PutBytes(record, bytes); break;
    default: PutText(record, bytes); break;
  }
}

bool SameName(const std::string& a, const std::string& b) { return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL; }
}  // namespace

bool RecordSet::Open(SQLHDBC dbc, const std::string& query) {
  std::vector<Parameter> none;
  Handle stmt = Execute(dbc, query, none);
  position_ = 0;
  if (!stmt || !FetchAll(stmt.get(), false, rows_)) {
    // FetchAll may have stored columns and some rows before it failed, so they are dropped.
    rows_ = {};
    return false;
  }
  return true;
}

void RecordSet::Read(int column, OdbcValue& record) const {
  // Frees the block of an earlier read, which lets a caller reuse one record for many reads.
  EmptyValue(record);
  if (IsBOF() || IsEOF() || column < 0 || column >= static_cast<int>(rows_.columns.size())) return;
  const Cell& cell = rows_.rows[position_][column];
  if (cell) PutCell(rows_.columns[column], *cell, record);
}

void RecordSet::Read(const std::string& columnName, OdbcValue& record) const {
  // If several columns share the name, the first one is read.
  for (size_t n = 0; n < rows_.columns.size(); ++n)
    if (SameName(rows_.columns[n].name, columnName)) return Read(static_cast<int>(n), record);
  EmptyValue(record);
}
}  // namespace odbcdb
