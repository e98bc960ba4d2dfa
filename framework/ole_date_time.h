// COleDateTime and COleDateTimeSpan: OLE dates (days since 1899-12-30, the
// fraction the time of day, counting forward from midnight even before
// 1899-12-30) and spans between them. The calendar maths is the runtime's own
// (core/date_text); this adds the date object and its span arithmetic.
//
// Not done: Format, FILETIME and DBTIMESTAMP conversions,
// comparison operators, null status handling beyond the flag.
#pragma once
#include <windows.h>

class COleDateTimeSpan {
public:
  COleDateTimeSpan() = default;
  explicit COleDateTimeSpan(double days) : m_span(days) {}
  // days + hours / 24 + minutes / 1440 + seconds / 86400, in double so that
  // counts beyond int32 after scaling stay exact.
  COleDateTimeSpan(double days, double hours, double minutes, double seconds);

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 1440; }
  double GetTotalSeconds() const { return m_span * 86400; }
  COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }

  double m_span = 0;
};

class COleDateTime {
public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  // Any value; outside the years 100..9999 (or NaN) the object is invalid.
  explicit COleDateTime(double date);
  // Invalid unless every part is in range (day within its month).
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  static COleDateTime GetCurrentTime();  // local time, whole seconds

  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  DateTimeStatus GetStatus() const { return m_status; }

  // Parts rounded to the nearest second; -1 when invalid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  int GetDayOfYear() const;  // 1..366

  // FALSE when invalid; milliseconds are 0.
  BOOL GetAsSystemTime(SYSTEMTIME& time) const;

  // Reads a date and time written in the locale's way (the system's
  // VarDateFromStr, flags as it takes them). TRUE and the value when it
  // reads; otherwise FALSE and the object invalid.
  BOOL ParseDateTime(const char* text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);

  // Through the continuous day count, so that a date before 1899-12-30 moves
  // the way its calendar time does. The result is not range-checked.
  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTimeSpan operator-(const COleDateTime& other) const;

  // The continuous count of days of an OLE date and back: before 1899-12-30
  // the time of day runs backward in the OLE value, forward in the count.
  static double ToContinuous(double date);
  static double FromContinuous(double count);

  double m_dt = 0;
  DateTimeStatus m_status = valid;
};
