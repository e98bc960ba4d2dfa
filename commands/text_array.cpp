/*
 * Builds a runtime array block from a list of texts; the string overload first copies each text to
 * the runtime heap, then passes the pointers to the other overload, which stores them uncopied.
 */
#include "text_array.h"

#include <cstring>

#include "helper_table.h"
#include "runtime_values.h"

int32_t* NewTextArray(const std::vector<char*>& texts) {
  int count = static_cast<int>(texts.size());
  // Two texts take 8 + 4 * 2 = 16 bytes.
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + 4 * count));
  array[0] = 1;
  array[1] = count;
  if (count) std::memcpy(array + 2, texts.data(), 4 * count);
  return array;
}

int32_t* NewTextArray(const std::vector<std::string>& texts) {
  std::vector<char*> copies;
  copies.reserve(texts.size());
  for (const std::string& text : texts) copies.push_back(AllocTextN(text.data(), static_cast<int>(text.size())));
  return NewTextArray(copies);
}
