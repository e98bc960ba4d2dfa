// Small routines on arrays of integers (index lists of units and rows).
#pragma once
#include <cstdint>

int ShiftIndexes(int32_t* array, int count, int32_t from, int32_t delta);
int AddToAll(int32_t* array, int count, int32_t delta);
int FindFirstAtMost(const int32_t* array, int count, int32_t value);
