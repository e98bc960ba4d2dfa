// Dates in unit records: 8-byte OLE dates where 0 means "not set", their
// archive form and their exchange with the system controls' SYSTEMTIME.
#pragma once
#include <windows.h>

#include "archive.h"

// The date as a system time; 0 (or a date the system cannot show) is now.
SYSTEMTIME DateOrNow(double date);
// The system time as an OLE date (milliseconds dropped).
double DateOfSystemTime(const SYSTEMTIME& time);
// The current local date and time as an OLE date.
double DateNow();
// The 8 bytes of a date through the archive.
void ExchangeDate(CArchive& ar, double& date);
// The pair of limits the date and calendar controls take (DTM_SETRANGE,
// MCM_SETRANGE) and its GDTR_ flags: a limit of 0 is none.
DWORD DateLimits(double earliest, double latest, SYSTEMTIME (&limits)[2]);
