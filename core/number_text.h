// The texts of numbers and truth values. Formatting is our own rather than the
// C runtime's printf, whose digits and spellings differ between runtimes:
// floating values are rounded from their exact binary value, halves away from
// zero, and written the way the Windows C runtime writes "%g": at least three
// exponent digits ("1e+020"), and 1.#INF, -1.#INF, 1.#QNAN, -1.#IND.
#pragma once
#include <cstdint>

// Room that is always enough for the texts below, NUL included; FormatGeneral
// needs precision + 8 bytes.
constexpr int kNumberTextSize = 32;

// "%d". Each answers the length written, without the NUL.
int IntToText(int value, char* buffer);
// A 64-bit integer in base 10.
int Int64ToText(int64_t value, char* buffer);
// "%.6g" of RoundFloat6(value).
int FloatToText(float value, char* buffer);
// "%.13g".
int DoubleToText(double value, char* buffer);
// "%.<precision>g" (precision 0 counts as 1, at most 40).
int FormatGeneral(double value, int precision, char* buffer);

// "真" for any non-zero value, "假" for 0; answers the bytes written with the NUL (3).
int BoolToText(int value, char* buffer);
