// The text of one basic value as the message box and the debug output show
// it: a number as its decimal text, a boolean as 真 or 假, a date as its date
// text, a text as it is; any other type (arrays too) is the empty text.
#pragma once
#include <string>

#include "value_slot.h"

std::string ValueText(const ValueSlot& value);
