// How the ODBC provider's cells follow their columns' ODBC SQL types: the
// cell input type of each type, the text a cell shows for the source's
// text, and the text the source is given for a cell's text.
#pragma once
#include <cstdint>

#include "cstring.h"

namespace odbcsql {
enum SqlType : int {
  kBit = -7,
  kTinyInt = -6,
  kBigInt = -5,
  kInteger = 4,
  kSmallInt = 5,
  kFloat = 6,
  kReal = 7,
  kDouble = 8,
  kDate = 9,
  kTime = 10,
  kTimestamp = 11,
};

// The CELL_INPUT_ bits of a column of that type; 0 (free text) for others.
uint32_t InputTypeOf(int sqlType);

// A bit reads as "真" unless it is empty or starts with '0' ("假"); a date,
// time or timestamp as DateTimeToText of the date the locale's parser reads
// in it, or empty when it reads none; any other text as it is.
CString TextFromSource(int sqlType, const char* text);

// What the source is written: integers in range as "%d" (smallint and
// tinyint clamped), truth words as "1" and others "0", dates as
// "YYYY-MM-DD hh:mm:ss" - and a text that is no date as the empty text, so
// that the column gets no value rather than an invented one; other texts
// unchanged. A null text is empty.
CString TextForSource(int sqlType, const char* text);
}  // namespace odbcsql
