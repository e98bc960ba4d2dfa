#include "text_array.h"

#include <cstring>

#include "helper_table.h"
#include "runtime_values.h"

int32_t* NewTextArray(const std::vector<std::string>& texts) {
  int count = static_cast<int>(texts.size());
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + 4 * count));
  array[0] = 1;
  array[1] = count;
  for (int i = 0; i < count; ++i) {
    char* text = AllocTextN(texts[i].data(), static_cast<int>(texts[i].size()));
    std::memcpy(&array[2 + i], &text, 4);
  }
  return array;
}
