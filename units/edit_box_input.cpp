/*
 * Filters typed characters, rewrites the finished text as a number or date, and steps a number
 * within limits, keeping no state between calls. EditModeAccepts sees one character at a time and
 * cannot judge the whole, so "1-2" gets through in a number mode. NormalizedEditText settles that
 * later: it reads the leading number with LeadingInteger or LeadingDouble, limits it to the mode's
 * type and writes it anew. Both readers saturate instead of failing.
 */
#include "edit_box_input.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "date_text.h"
#include "edit_box_props.h"
#include "number_text.h"

namespace {
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <class T>
std::string ClampedText(int64_t value) {
  value = std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  return std::to_string(value);
}
}  // namespace

bool EditModeAccepts(int mode, unsigned character) {
  if (character < 32) return true;
  bool digit = character >= '0' && character <= '9';
  switch (mode) {
    case EDIT_MODE_WHOLE_TEXT:
    case EDIT_MODE_SHORT:
    case EDIT_MODE_INT:
    case EDIT_MODE_INT64: return digit || character == '-';
    case EDIT_MODE_DECIMAL_TEXT:
    case EDIT_MODE_FLOAT:
    case EDIT_MODE_DOUBLE: return digit || character == '-' || character == '.';
    case EDIT_MODE_BYTE: return digit;
    default: return true;
  }
}

int64_t LeadingInteger(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Accumulated as a negative number, whose range reaches one further.
  int64_t value = 0;
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    // Tests before multiplying whether the next step would pass the lowest value. At
    // -922337203685477580 a digit 8 still fits exactly, while a 9 saturates; further digits then
    // leave the value there.
    if (value < (kLowest + digit) / 10) {
      value = kLowest;
    } else {
      value = value * 10 - digit;
    }
  }
  if (negative) return value;
  // The lowest value has no positive counterpart, so negating it would overflow.
  return value == kLowest ? std::numeric_limits<int64_t>::max() : -value;
}

double LeadingDouble(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  // Only a decimal number is read: no hexadecimal, infinity or NaN spellings.
  const char* q = p;
  if (*q == '-' || *q == '+') ++q;
  if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return 0;
  std::string number;
  // Copies only characters a decimal number can hold, a sign just at the start or after an e.
  // "0x1F" stops at the x and reads as 0; strtod then takes "1.2.3" as 1.2.
  for (q = p; *q; ++q) {
    char c = *q;
    bool exponentSign = (c == '-' || c == '+') && !number.empty() && (number.back() == 'e' || number.back() == 'E');
    if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || exponentSign || (q == p && (c == '-' || c == '+')))
      number += c;
    else
      break;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) value = std::copysign(DBL_MAX, value);
  return value;
}

std::string NormalizedEditText(int mode, const char* t) {
  std::string result;
  char buffer[kNumberTextSize > kDateTextSize ? kNumberTextSize : kDateTextSize] = {};
  switch (mode) {
    case EDIT_MODE_BYTE: result = ClampedText<uint8_t>(LeadingInteger(t)); break;
    case EDIT_MODE_SHORT: result = ClampedText<int16_t>(LeadingInteger(t)); break;
    case EDIT_MODE_INT: result = ClampedText<int32_t>(LeadingInteger(t)); break;
    case EDIT_MODE_INT64: result = std::to_string(LeadingInteger(t)); break;
    case EDIT_MODE_FLOAT: {
      // Limited before the cast, because converting a double beyond the float range is undefined.
      double v = std::clamp(LeadingDouble(t), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
      FloatToText(static_cast<float>(v), buffer);
      result = buffer;
      break;
    }
    case EDIT_MODE_DOUBLE:
      DoubleToText(LeadingDouble(t), buffer);
      result = buffer;
      break;
    case EDIT_MODE_DATE_TIME: {
      double date = 0;
      // An unreadable date and the date value 0 both leave the box empty.
      if (t && TextToDateTime(t, date) && date != 0.0) {
        DateTimeToText(date, buffer);
        result = buffer;
      }
      return result;
    }
    default: return t ? t : "";
  }
  // Zero is shown as an empty box: "abc" gives it, and so does "-5" in byte mode, clamped to 0.
  return result == "0" ? std::string() : result;
}

int32_t SteppedValue(int32_t v, int step, int32_t lower, int32_t upper) {
  if (lower > upper) std::swap(lower, upper);
  // In 64 bits: one past the largest or smallest int is out of range, not wrapped.
  int64_t next = static_cast<int64_t>(v) + (step >= 0 ? 1 : -1);
  if (next >= lower && next <= upper) return static_cast<int32_t>(next);
  // A v already outside the range also lands on an end: with 0..10, stepping up from 50 gives 0
  // and down gives 10.
  return step >= 0 ? lower : upper;
}
