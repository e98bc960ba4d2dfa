// The array value of a list of texts, as the commands that answer one build
// it: one dimension, the count, then the texts.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "helper_table.h"

// A new array on the runtime heap that takes over the texts (blocks of the
// runtime heap or null); it belongs to the caller.
inline int32_t* NewTextArray(const std::vector<char*>& texts) {
  int count = static_cast<int>(texts.size());
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + 4 * count));
  array[0] = 1;
  array[1] = count;
  if (count) std::memcpy(array + 2, texts.data(), 4 * count);
  return array;
}
