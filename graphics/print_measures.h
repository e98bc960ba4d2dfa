// Rounding and length units for printing: the page metrics in 0.1 mm and the
// conversions the printer unit, the table printing and the print preview
// share. No window header: plain arithmetic.
#pragma once
#include <cstdint>

// The units ConvertLengthUnit knows.
enum LengthUnit : int32_t {
  LEN_MM = 1,
  LEN_CM = 2,
  LEN_INCH = 3,
  LEN_POINT = 4,  // 1/72 inch
  LEN_TENTH_MM = 5,
};

// Truncated toward zero, plus 1 when what was cut off is at least 0.5.
int32_t RoundHalfUp(double value);
// Truncated toward zero, plus 1 when what was cut off is at least 0.1: a
// margin rounds outward so that nothing is drawn on the unprintable edge.
int32_t RoundUpTenth(double value);
// The value in `to` units; unchanged for equal units, else 0.0 for a unit
// outside LEN_MM..LEN_TENTH_MM. The inch counts as 1 / 0.0394 mm (25.3807... mm),
// which every measure of the runtime is built on.
double ConvertLengthUnit(double value, int32_t from, int32_t to);
