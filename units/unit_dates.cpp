/*
 * Converts between OLE dates and SYSTEMTIME through COleDateTime, treating 0 as unset where a date
 * is optional.
 */
#include "unit_dates.h"

#include <commctrl.h>

#include "ole_date_time.h"

SYSTEMTIME DateOrNow(double date) {
  SYSTEMTIME time{};
  // 0 is tested apart because it is itself a valid OLE date, midnight on 30 December 1899.
  if (date == 0 || !COleDateTime(date).GetAsSystemTime(time)) COleDateTime::GetCurrentTime().GetAsSystemTime(time);
  return time;
}

double DateOfSystemTime(const SYSTEMTIME& time) {
  return COleDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond).m_dt;
}

double DateNow() { return COleDateTime::GetCurrentTime().m_dt; }

void ExchangeDate(CArchive& ar, double& date) {
  if (ar.IsStoring()) {
    ar << date;
  } else {
    ar >> date;
  }
}

DWORD DateLimits(double earliest, double latest, SYSTEMTIME (&limits)[2]) {
  limits[0] = SYSTEMTIME{};
  limits[1] = SYSTEMTIME{};
  DWORD flags = 0;
  // A flag is set only when its limit converts: earliest 0 and latest 45000 give GDTR_MAX alone.
  if (earliest != 0 && COleDateTime(earliest).GetAsSystemTime(limits[0])) flags |= GDTR_MIN;
  if (latest != 0 && COleDateTime(latest).GetAsSystemTime(limits[1])) flags |= GDTR_MAX;
  return flags;
}
