// Rounding rules shared by the math commands and the number texts.
#pragma once

// The value rounded to `places` decimal places (negative: to tens, hundreds
// ...); halves go away from zero, and a scaled value a hair below a half
// (from its base-2 form) still rounds up.
double RoundToPlaces(double value, int places);

// A value whose fraction is within 1e-12 of a whole unit, moved to that unit
// (2.9999999999995 gives 3); other values unchanged.
double SnapToInteger(double value);
