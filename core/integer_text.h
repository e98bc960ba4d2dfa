// A 64-bit integer written in base 10, as a text object.
#pragma once
#include <cstdint>

#include "cstring.h"
#include "number_text.h"

inline CString IntegerText(int64_t value) {
  char digits[kNumberTextSize];
  Int64ToText(value, digits);
  return digits;
}
