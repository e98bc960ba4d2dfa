// The text of one basic value as the message box, the debug output, the
// console and the text commands of files show it: a number as its decimal
// text, a boolean as 真 or 假, a date as its date text, a text as it is.
#pragma once
#include <string>

#include "value_slot.h"

// The longest number, truth or date text fits.
constexpr int kValueTextSize = 100;

// The text, made in the buffer unless the value is a text; null for the
// types that have none (byte sets, arrays, units ...).
const char* ValueTextOf(const ValueSlot& value, char (&buffer)[kValueTextSize]);

// The same as a string; the types without a text give the empty text.
std::string ValueText(const ValueSlot& value);
