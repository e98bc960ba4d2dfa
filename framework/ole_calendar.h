// The OLE calendar: date-times are OLE dates, days since 1899-12-30 as a
// double, the fraction the time of day (for dates before 1899-12-30 the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00).
// The runtime keeps them within the first day of year 100 and the last day
// of year 9999. Plain arithmetic, no window or text routines.
#pragma once

constexpr double kMinOleDate = -657434.0;  // 100-01-01
constexpr double kMaxOleDate = 2958465.0;  // 9999-12-31

struct DateParts {
  int year, month, day, hour, minute, second;
};

// The value clamped into the runtime's range; a NaN becomes the lowest date.
double ClampOleDate(double value);
void MakeOleDate(double& date, double value);

// Calendar parts of a date in the range, rounded to the nearest second.
DateParts OleDateToParts(double date);
// The OLE date of valid parts (see NormaliseDateParts).
double OleDateFromParts(const DateParts& parts);

// Clamps year 100-9999, month 1-12, day 1-31, hour 0-23, minute and second
// 0-59, then the day to the month's length (Gregorian leap years).
void NormaliseDateParts(int& year, int& month, int& day, int& hour, int& minute, int& second);
int DaysInMonth(int year, int month);
