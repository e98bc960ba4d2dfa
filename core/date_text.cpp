#include "date_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "byte_buffer.h"
#include "fullwidth.h"
#include "number_text.h"

namespace {
constexpr int kSecondsPerDay = 86400;

// Day numbers relative to 1970-01-01 in the proleptic Gregorian calendar,
// counted in 400-year eras of 146097 days with years starting in March.
constexpr int DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  int era = (year >= 0 ? year : year - 399) / 400;
  int yearOfEra = year - era * 400;
  int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int days, int& year, int& month, int& day) {
  days += 719468;
  int era = (days >= 0 ? days : days - 146096) / 146097;
  int dayOfEra = days - era * 146097;
  int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2);
}

constexpr int kOleEpoch = DaysFromCivil(1899, 12, 30);

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

char* PutNumber(char* out, int value, const char* unit) {
  out += IntToText(value, out);
  std::memcpy(out, unit, 2);
  return out + 2;
}

// Reads up to maxDigits ASCII digits; none read as 0.
int ReadDigits(const uint8_t*& p, int maxDigits) {
  int value = 0;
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

double ClampOleDate(double value) {
  if (std::isnan(value) || value < kMinOleDate) return kMinOleDate;
  return value > kMaxOleDate ? kMaxOleDate : value;
}

void MakeOleDate(double& date, double value) { date = ClampOleDate(value); }

DateParts OleDateToParts(double date) {
  date = ClampOleDate(date);
  double whole = std::trunc(date);
  int days = static_cast<int>(whole);
  int seconds = static_cast<int>(std::floor(std::fabs(date - whole) * kSecondsPerDay + 0.5));
  // A time that rounds up to midnight belongs to the next calendar day.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  DateParts parts;
  CivilFromDays(days + kOleEpoch, parts.year, parts.month, parts.day);
  parts.hour = seconds / 3600;
  parts.minute = seconds / 60 % 60;
  parts.second = seconds % 60;
  return parts;
}

double OleDateFromParts(const DateParts& parts) {
  int days = DaysFromCivil(parts.year, parts.month, parts.day) - kOleEpoch;
  double time = (parts.hour * 3600 + parts.minute * 60 + parts.second) / double(kSecondsPerDay);
  return days >= 0 ? days + time : days - time;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void NormaliseDateParts(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  year = Clamp(year, 100, 9999);
  month = Clamp(month, 1, 12);
  day = Clamp(day, 1, 31);
  hour = Clamp(hour, 0, 23);
  minute = Clamp(minute, 0, 59);
  second = Clamp(second, 0, 59);
  int last = DaysInMonth(year, month);
  if (day > last) day = last;
}

int DateTimeToText(double date, char* buffer) {
  DateParts t = OleDateToParts(date);
  char* out = buffer;
  out = PutNumber(out, t.year, "年");
  out = PutNumber(out, t.month, "月");
  out = PutNumber(out, t.day, "日");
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
  if (std::memcmp(&n, &t, sizeof t) != 0) return 0;
  date = OleDateFromParts(t);
  return 1;
}
