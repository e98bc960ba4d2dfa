// A text as a cell of an input type holds it: numbers are read the way the
// C library reads them (leading blanks, a sign, the digits up to the first
// other character, 0 when there are none) and written back in their own
// form, a zero number being the empty text; truth values become "真" or
// "假"; dates are rewritten or emptied.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "cell_flags.h"
#include "date_text.h"
#include "integer_text.h"
#include "number_text.h"
#include "table_cell.h"
#include "truth_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 64-bit integer; a value beyond the range stays at its end.
int64_t ReadInteger(const char* text) {
  while (IsBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint64_t value = 0;
  const uint64_t limit = negative ? uint64_t{INT64_MAX} + 1 : uint64_t{INT64_MAX};
  for (; *text >= '0' && *text <= '9'; ++text) {
    const unsigned digit = *text - '0';
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

CString NumberText(const char* text, uint32_t inputType) {
  char buffer[kNumberTextSize];
  switch (inputType) {
    case CELL_INPUT_BYTE: return IntegerText(std::clamp<int64_t>(ReadInteger(text), 0, 255));
    case CELL_INPUT_SHORT: return IntegerText(std::clamp<int64_t>(ReadInteger(text), INT16_MIN, INT16_MAX));
    case CELL_INPUT_INT: return IntegerText(std::clamp<int64_t>(ReadInteger(text), INT32_MIN, INT32_MAX));
    case CELL_INPUT_INT64: return IntegerText(ReadInteger(text));
    case CELL_INPUT_FLOAT: FloatToText(static_cast<float>(std::strtod(text, nullptr)), buffer); return buffer;
    default: DoubleToText(std::strtod(text, nullptr), buffer); return buffer;
  }
}

}  // namespace

CString CTableCell::NormalizeText(const char* text, uint32_t inputType) {
  if (!text) text = "";
  switch (inputType) {
    case CELL_INPUT_BYTE:
    case CELL_INPUT_SHORT:
    case CELL_INPUT_INT:
    case CELL_INPUT_INT64:
    case CELL_INPUT_FLOAT:
    case CELL_INPUT_DOUBLE: {
      CString number = NumberText(text, inputType);
      return number == "0" ? CString() : number;
    }
    case CELL_INPUT_BOOL: return FormatBool(IsTrueText(text));
    case CELL_INPUT_DATETIME: {
      double date = 0;
      if (!TextToDateTime(text, date) || date == 0.0) return CString();
      char buffer[kDateTextSize];
      DateTimeToText(date, buffer);
      return buffer;
    }
    default: return text;
  }
}
