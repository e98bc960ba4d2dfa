// The property data of the check list box as the compiler writes it: the
// unit's property archive at its current version.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"

namespace kobuild {

struct ChkListBoxProperties {
  int32_t border = 1;  // 0-5
  int32_t sorted = 0;
  int32_t multiColumn = 0;
  int32_t rowSpacing = 0;
  int32_t singleCheck = 0;
  int32_t currentItem = -1;
  Bytes font;  // 60-byte font data, or none
  Bytes itemData;  // an int32 word per item
  std::vector<std::string> items;
};
Bytes ChkListBoxPropertyBytes(const ChkListBoxProperties& list);

}  // namespace kobuild
