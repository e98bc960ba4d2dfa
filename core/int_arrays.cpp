/*
 * Adjusts or searches integer arrays in one forward pass, without needing them sorted.
 */
#include "int_arrays.h"

// From 3 by 1, the array 1, 3, 5 becomes 1, 4, 6; the result counts elements examined.
int ShiftIndexes(int32_t* array, int count, int32_t from, int32_t delta) {
  if (delta == 0 || count <= 0) return 0;
  for (int i = 0; i < count; ++i)
    if (array[i] >= from) array[i] += delta;
  return count;
}

int AddToAll(int32_t* array, int count, int32_t delta) {
  if (delta == 0 || count <= 0) return 0;
  for (int i = 0; i < count; ++i) array[i] += delta;
  return count;
}

int FindFirstAtMost(const int32_t* array, int count, int32_t value) {
  for (int i = 0; i < count; ++i)
    if (array[i] <= value) return i;
  return -1;
}
