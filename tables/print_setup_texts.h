// The numbers of the print setup dialog as its edits show and read them.
// No window header: text in, text out.
#pragma once
#include <cstdint>

#include "cstring.h"

// A length in 0.1 mm shown in millimetres: "23.5", "23" when the tenths
// digit is 0, "-0.5" for a negative value.
CString FormatTenthMm(int32_t value);
// Millimetres as typed, with any decimals, in 0.1 mm truncated ("12.34" is
// 123); negative or unreadable text gives 0. Read from the digits, so that
// "2.3" is 23 and not a hair below it.
int32_t ParseTenthMm(const char* text);
// The integer the text begins with (after blanks and a sign), held inside
// the 32-bit range; 0 when there is none.
int32_t ParseDialogInt(const char* text);
// The spinning of an edit's value: one up for a delta of 0 or less (the
// spin's range runs from 100 down to 0, so its up arrow gives -1), one down
// otherwise, held inside [minimum, maximum].
int32_t SpinValue(int32_t value, int delta, int32_t minimum, int32_t maximum);
