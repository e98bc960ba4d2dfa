// Texts of date-times and their parsing (the calendar itself is in
// ole_calendar.h).
#pragma once
#include "ole_calendar.h"

// "%d年%d月%d日", then "%d时%d分%d秒", "%d时%d分" or "%d时" up to the last
// non-zero time part (nothing at midnight), of the clamped date. The buffer
// needs kDateTextSize bytes; answers the length written.
constexpr int kDateTextSize = 32;
int DateTimeToText(double date, char* buffer);

// Parses year, month, day, hour, minute and second written with 年月日时分秒
// or with '-', '.', '/', ':' (and a blank after the day), full-width forms
// accepted. 1 and the date when every part is valid; 0 leaves date untouched.
int TextToDateTime(const char* text, double& date);
