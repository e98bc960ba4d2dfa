// Ordering two stored values of a field, as the sorting, searching and
// aggregate commands need it.
#pragma once
#include "db_format.h"

// -1, 0 or 1 (a before, equal to, after b); *width gets the bytes the value
// takes in the record (untouched for byte-set and memo fields).
int CompareFieldValues(const DbFieldDesc* desc, const void* a, const void* b, int* width);
int IsNumberFieldType(int type);
