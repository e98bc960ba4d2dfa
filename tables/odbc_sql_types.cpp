// Cell texts by ODBC SQL type (see the header).
#include "odbc_sql_types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cell_flags.h"
#include "date_text.h"
#include "ole_calendar.h"
#include "ole_date_time.h"
#include "truth_text.h"

namespace odbcsql {
namespace {
// Converts cell texts to and from the form the ODBC source uses, choosing by the column's SQL type
// and keeping no state. InputTypeOf and TextFromSource serve reading a cell, TextForSource serves
// writing one. Types without a case of their own pass their text through unchanged both ways.
bool IsDateType(int sqlType) { return sqlType == kDate || sqlType == kTime || sqlType == kTimestamp; }

CString Decimal(long long value) {
  // The longest value, "-9223372036854775808", takes 20 characters and a NUL.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", value);
  return CString(buffer);
}

CString ClampedDecimal(const char* text, long long lowest, long long highest) {
  // Parsing stops at the first character that is no digit and gives 0 when there is none. As a
  // smallint "40000" becomes 32767, as a tinyint "-5" becomes 0.
  return Decimal(std::clamp(std::strtoll(text, nullptr, 10), lowest, highest));
}
}  // namespace

uint32_t InputTypeOf(int sqlType) {
  switch (sqlType) {
    case kInteger: return CELL_INPUT_INT;
    case kSmallInt: return CELL_INPUT_SHORT;
    case kFloat:
    case kDouble: return CELL_INPUT_DOUBLE;
    case kReal: return CELL_INPUT_FLOAT;
    case kDate:
    case kTime:
    case kTimestamp: return CELL_INPUT_DATETIME;
    case kBit: return CELL_INPUT_BOOL;
    case kTinyInt: return CELL_INPUT_BYTE;
    case kBigInt: return CELL_INPUT_INT64;
    default: return 0;
  }
}

CString TextFromSource(int sqlType, const char* text) {
  if (!text) text = "";
  // Only the first character decides, so "-1" reads as true.
  if (sqlType == kBit) return CString(*text && *text != '0' ? "真" : "假");
  if (IsDateType(sqlType)) {
    COleDateTime date;
    if (!date.ParseDateTime(text)) return CString();
    char buffer[kDateTextSize];
    DateTimeToText(date.m_dt, buffer);
    return CString(buffer);
  }
  return CString(text);
}

CString TextForSource(int sqlType, const char* text) {
  if (!text) text = "";
  switch (sqlType) {
    // A Windows long has 32 bits and strtol stops at its limits: "3000000000" becomes 2147483647.
    case kInteger: return Decimal(std::strtol(text, nullptr, 10));
    case kSmallInt: return ClampedDecimal(text, -32768, 32767);
    case kTinyInt: return ClampedDecimal(text, 0, 255);
    case kBit: return CString(IsTrueText(text) ? "1" : "0");
    case kDate:
    case kTime:
    case kTimestamp: {
      double date = 0;
      if (!TextToDateTime(text, date)) return CString();
      DateParts p = OleDateToParts(date);
      char buffer[40];
      // The three date types share this full form, so a date without a time is written with
      // 00:00:00.
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                    p.second);
      return CString(buffer);
    }
    // Bigint and floating-point texts also end here, without a range check.
    default: return CString(text);
  }
}
}  // namespace odbcsql
