/*
 * Converts between OLE dates and calendar parts by way of whole day numbers. OleDateToParts clamps
 * the value, splits off the time and passes the day to CivilFromDays; OleDateFromParts goes the
 * other way through DaysFromCivil. The two sides count from different days, and kOleEpoch is the
 * shift between them.
 */
#include "ole_calendar.h"

#include <cmath>

namespace {
constexpr int kSecondsPerDay = 86400;

// Day numbers relative to 1970-01-01 in the proleptic Gregorian calendar,
// counted in 400-year eras of 146097 days with years starting in March.
constexpr int DaysFromCivil(int year, int month, int day) {
  // January and February count with the year before, which puts the leap day at the year's end.
  year -= month <= 2;
  // Subtracting 399 makes the division round down for negative years: year -1 gives era -1 and
  // yearOfEra 399.
  int era = (year >= 0 ? year : year - 399) / 400;
  int yearOfEra = year - era * 400;
  // March is month 0 here, so 1 April gives (153 * 1 + 2) / 5 = 31, the days of March.
  int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int days, int& year, int& month, int& day) {
  days += 719468;
  int era = (days >= 0 ? days : days - 146096) / 146097;
  int dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing. For the era's last day, 146096, it gives (146096 -
  // 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2);
}

constexpr int kOleEpoch = DaysFromCivil(1899, 12, 30);

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }
}  // namespace

double ClampOleDate(double value) {
  // A NaN fails every comparison, so it needs its own test.
  if (std::isnan(value) || value < kMinOleDate) return kMinOleDate;
  return value > kMaxOleDate ? kMaxOleDate : value;
}

void MakeOleDate(double& date, double value) { date = ClampOleDate(value); }

DateParts OleDateToParts(double date) {
  date = ClampOleDate(date);
  double whole = std::trunc(date);
  int days = static_cast<int>(whole);
  // The fraction's size is the time on either side of day 0: -1.25 leaves 0.25, or 21600 seconds,
  // 06:00.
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
  // Before day 0 the time is taken away from the day: day -1 at 06:00 becomes -1.25.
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
  // Needs the month already clamped, as DaysInMonth answers 0 for one outside 1 to 12.
  int last = DaysInMonth(year, month);
  if (day > last) day = last;
}
