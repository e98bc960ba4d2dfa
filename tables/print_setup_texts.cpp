/*
 * Converts between edit text and 32-bit numbers digit by digit, without floating point. Parsing
 * and stepping work in 64 bits and clamp the result at the end, so overlong input saturates
 * instead of wrapping.
 */
#include "print_setup_texts.h"

namespace {
const char* SkipBlanks(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

int32_t Held(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

CString FormatTenthMm(int32_t value) {
  // Widened before negation because INT32_MIN has no positive 32-bit counterpart. The sign is
  // printed separately, or -5 would lose it in its whole part of 0.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int millimetres = static_cast<int>(magnitude / 10), tenths = static_cast<int>(magnitude % 10);
  CString text;
  if (tenths == 0)
    text.Format("%s%d", value < 0 ? "-" : "", millimetres);
  else
    text.Format("%s%d.%d", value < 0 ? "-" : "", millimetres, tenths);
  return text;
}

int32_t ParseTenthMm(const char* text) {
  if (!text) return 0;
  const char* p = SkipBlanks(text);
  if (*p == '-') return 0;
  if (*p == '+') ++p;
  int64_t tenths = 0;
  // Growth stops at the 32-bit limit while further digits are still skipped. "12.34" runs 10, 120,
  // then 123 with the first decimal.
  for (; IsDigit(*p); ++p) tenths = tenths < INT32_MAX ? tenths * 10 + (*p - '0') * 10 : tenths;
  if (*p == '.' && IsDigit(p[1])) tenths += p[1] - '0';
  return Held(tenths);
}

int32_t ParseDialogInt(const char* text) {
  if (!text) return 0;
  const char* p = SkipBlanks(text);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; IsDigit(*p); ++p) value = value <= INT32_MAX ? value * 10 + (*p - '0') : value;
  return Held(negative ? -value : value);
}

int32_t SpinValue(int32_t value, int delta, int32_t minimum, int32_t maximum) {
  const int64_t stepped = static_cast<int64_t>(value) + (delta <= 0 ? 1 : -1);
  return stepped < minimum ? minimum : stepped > maximum ? maximum : static_cast<int32_t>(stepped);
}
