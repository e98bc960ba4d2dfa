// A 64-bit integer written in base 10, as cells hold integers.
#pragma once
#include <cstdint>

#include "cstring.h"

CString IntegerText(int64_t value);
