// The edit box's typed input modes without a window: which characters a
// mode lets through as they are typed, what the text becomes when the box
// loses the focus, and the step of the number by the spin buddy.
//
// Numbers are read by our own saturating conversions: a value beyond a
// type's range becomes its nearest limit, never a wrapped or undefined one.
#pragma once
#include <cstdint>
#include <string>

// Whether the mode takes the typed character; control characters (below 32)
// always pass.
bool EditModeAccepts(int mode, unsigned character);

// The leading whole number of the text as a C library's atoi reads it
// (blanks, a sign, digits; nothing readable is 0), saturated to int64.
int64_t LeadingInteger(const char* text);
// The leading floating number of the text (as atof reads it); infinities
// and values beyond the double range become the largest finite double.
double LeadingDouble(const char* text);

// The text the mode makes of t when the box loses the focus; t itself in
// modes that normalise nothing.
std::string NormalizedEditText(int mode, const char* t);

// The spin's next value from v: one up (step >= 0) or down, inside
// lower..upper (given in either order); past an end it wraps to the other.
int32_t SteppedValue(int32_t v, int step, int32_t lower, int32_t upper);
