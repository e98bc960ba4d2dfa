/*
 * Holds a date as an OLE double with a status flag and does its calendar work through
 * OleDateToParts and OleDateFromParts. The part getters test the status first and then split the
 * value afresh on each call. Arithmetic turns the value into a continuous day count, adds or
 * subtracts there, and turns sums back, because OLE values before day 0 do not run evenly with
 * time.
 */
#include "ole_date_time.h"

#include <oleauto.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "ole_calendar.h"

namespace {
constexpr int kError = -1;

// A NaN fails both comparisons and so counts as out of range.
bool InRange(double date) { return date >= kMinOleDate && date <= kMaxOleDate; }

bool PartsValid(int year, int month, int day, int hour, int minute, int second) {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59;
}

// The calendar day's number (days since 1899-12-30) of rounded parts.
int DayNumber(const DateParts& p) {
  // With the time set to zero the OLE date is a whole number, so the cast loses nothing.
  return static_cast<int>(OleDateFromParts({p.year, p.month, p.day, 0, 0, 0}));
}
}  // namespace

COleDateTimeSpan::COleDateTimeSpan(double days, double hours, double minutes, double seconds)
    : m_span(days + hours / 24 + minutes / 1440 + seconds / 86400) {}

COleDateTime::COleDateTime(double date) : m_dt(date), m_status(InRange(date) ? valid : invalid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
  std::time_t now = std::time(nullptr);
  std::tm* t = std::localtime(&now);
  if (!t) {
    COleDateTime bad;
    bad.m_status = invalid;
    return bad;
  }
  // std::tm counts years from 1900 and months from 0.
  return COleDateTime(t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (!PartsValid(year, month, day, hour, minute, second)) {
    // A failed call does not keep the earlier date.
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = OleDateFromParts({year, month, day, hour, minute, second});
  m_status = valid;
  return 0;
}

int COleDateTime::GetYear() const { return m_status == valid ? OleDateToParts(m_dt).year : kError; }
int COleDateTime::GetMonth() const { return m_status == valid ? OleDateToParts(m_dt).month : kError; }
int COleDateTime::GetDay() const { return m_status == valid ? OleDateToParts(m_dt).day : kError; }
int COleDateTime::GetHour() const { return m_status == valid ? OleDateToParts(m_dt).hour : kError; }
int COleDateTime::GetMinute() const { return m_status == valid ? OleDateToParts(m_dt).minute : kError; }
int COleDateTime::GetSecond() const { return m_status == valid ? OleDateToParts(m_dt).second : kError; }

int COleDateTime::GetDayOfWeek() const {
  if (m_status != valid) return kError;
  // Day 0, 1899-12-30, was a Saturday.
  int n = DayNumber(OleDateToParts(m_dt));
  // The remainder can be negative, so 7 is added before the shift by 6. Day 0 gives 13 % 7 + 1 =
  // 7, Saturday; day -1 gives 12 % 7 + 1 = 6, Friday.
  return ((n % 7 + 7 + 6) % 7) + 1;
}

int COleDateTime::GetDayOfYear() const {
  if (m_status != valid) return kError;
  DateParts p = OleDateToParts(m_dt);
  // The year comes from the rounded parts too, so a time that rounds past midnight on 31 December
  // gives day 1 of the new year.
  return DayNumber(p) - DayNumber({p.year, 1, 1, 0, 0, 0}) + 1;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
  if (m_status != valid) return FALSE;
  DateParts p = OleDateToParts(m_dt);
  time.wYear = static_cast<WORD>(p.year);
  time.wMonth = static_cast<WORD>(p.month);
  // SYSTEMTIME counts the weekday from 0 for Sunday, GetDayOfWeek from 1.
  time.wDayOfWeek = static_cast<WORD>(GetDayOfWeek() - 1);
  time.wDay = static_cast<WORD>(p.day);
  time.wHour = static_cast<WORD>(p.hour);
  time.wMinute = static_cast<WORD>(p.minute);
  time.wSecond = static_cast<WORD>(p.second);
  time.wMilliseconds = 0;
  return TRUE;
}

BOOL COleDateTime::ParseDateTime(const char* text, DWORD flags, LCID locale) {
  // Set before the first check, so that each early return leaves the object invalid.
  m_dt = 0;
  m_status = invalid;
  if (!text) return FALSE;
  // A length of -1 makes the count include the terminator, which VarDateFromStr needs at the end
  // of the wide text.
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return FALSE;
  std::vector<WCHAR> wide(length);
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  DATE date = 0;
  if (FAILED(VarDateFromStr(wide.data(), locale, flags, &date)) || !InRange(date)) return FALSE;
  m_dt = date;
  m_status = valid;
  return TRUE;
}

double COleDateTime::ToContinuous(double date) {
  if (date >= 0) return date;
  // For -1.25 the day is -1 and the result -1 + 0.25 = -0.75, a quarter day after midnight of day
  // -1.
  double day = std::ceil(date);
  return day - (date - day);
}

double COleDateTime::FromContinuous(double count) {
  if (count >= 0) return count;
  // Rounds down where ToContinuous rounds up: -0.75 gives day -1, then -1 - 0.25 = -1.25.
  double day = std::floor(count);
  return day + (day - count);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime sum;
  // Adding half a day to -1.25 goes -0.75, -0.25, -1.75: from 06:00 to 18:00 on the same day.
  // Adding to the raw value would give -0.75, a time on another day.
  sum.m_dt = FromContinuous(ToContinuous(m_dt) + span.m_span);
  sum.m_status = m_status;
  return sum;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + -span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  // From -1.25 to 0.25 is 0.25 + 0.75 = 1 day; the raw values differ by 1.5.
  return COleDateTimeSpan(ToContinuous(m_dt) - ToContinuous(other.m_dt));
}
