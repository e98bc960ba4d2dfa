/*
 * Writes a date-time as Chinese text and reads such text back. Reading first converts to
 * half-width, then takes the parts in fixed order from year to second, each followed by an
 * optional separator, and finally checks them by normalising a copy.
 */
#include "date_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "byte_buffer.h"
#include "fullwidth.h"
#include "number_text.h"

namespace {
char* PutNumber(char* out, int value, const char* unit) {
  out += IntToText(value, out);
  // A unit character is two bytes here; no terminator is copied, so the caller must end the text.
  std::memcpy(out, unit, 2);
  return out + 2;
}

// Reads up to maxDigits ASCII digits; none read as 0.
int ReadDigits(const uint8_t*& p, int maxDigits) {
  int value = 0;
  // The digit limit lets parts follow each other without separators: "20240305" reads as 2024, 3
  // and 5.
  for (int i = 0; i < maxDigits && *p >= '0' && *p <= '9'; ++i) value = value * 10 + (*p++ - '0');
  return value;
}

bool StartsWith(const uint8_t* p, const char* word) { return p[0] == uint8_t(word[0]) && p[1] == uint8_t(word[1]); }

void SkipSeparator(const uint8_t*& p, const char* word, bool blankToo) {
  if (*p == '-' || *p == '.' || *p == '/' || *p == ':' || (blankToo && *p == ' '))
    ++p;
  else if (StartsWith(p, word))
    p += 2;
}
}  // namespace

int DateTimeToText(double date, char* buffer) {
  DateParts t = OleDateToParts(date);
  char* out = buffer;
  out = PutNumber(out, t.year, "年");
  out = PutNumber(out, t.month, "月");
  out = PutNumber(out, t.day, "日");
  // The smallest non-zero part decides how much is written: 8:00:05 gives "8时0分5秒", while 8:30:00
  // stops at "8时30分".
  if (t.second) {
    out = PutNumber(out, t.hour, "时");
    out = PutNumber(out, t.minute, "分");
    out = PutNumber(out, t.second, "秒");
  } else if (t.minute) {
    out = PutNumber(out, t.hour, "时");
    out = PutNumber(out, t.minute, "分");
  } else if (t.hour) {
    out = PutNumber(out, t.hour, "时");
  }
  *out = 0;
  return static_cast<int>(out - buffer);
}

int TextToDateTime(const char* text, double& date) {
  if (!text || !*text) return 0;
  CByteBuffer half;
  const auto* p = reinterpret_cast<const uint8_t*>(ToHalfWidthText(text, half, 0));
  if (!p) return 0;

  DateParts t;
  t.year = ReadDigits(p, 4);
  SkipSeparator(p, "年", false);
  t.month = ReadDigits(p, 2);
  SkipSeparator(p, "月", false);
  t.day = ReadDigits(p, 2);
  SkipSeparator(p, "日", true);
  t.hour = ReadDigits(p, 2);
  SkipSeparator(p, "时", false);
  t.minute = ReadDigits(p, 2);
  SkipSeparator(p, "分", false);
  t.second = ReadDigits(p, 2);
  if (*p && !StartsWith(p, "秒")) return 0;

  DateParts n = t;
  NormaliseDateParts(n.year, n.month, n.day, n.hour, n.minute, n.second);
  // A part out of range is changed by normalising, so any difference means the input was no valid
  // date.
  if (std::memcmp(&n, &t, sizeof t) != 0) return 0;
  date = OleDateFromParts(t);
  return 1;
}
