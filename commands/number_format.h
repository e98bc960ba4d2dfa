// The decimal text of a number of any type, shared by every command that
// prints a value.
#pragma once
#include "number_text.h"
#include "value_slot.h"

// Writes the decimal text of a number value and its NUL (kNumberTextSize
// bytes are always enough) and answers its length; any other type leaves the
// buffer unchanged and answers -1.
int FormatNumberValue(const ValueSlot* value, char* buffer);

