// The property data of the combo box, the list box and the check list box as
// the compiler writes it: each unit's property archive at its current version.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"

namespace kobuild {

struct ComboBoxProperties {
  int32_t kind = 1;  // 0 simple, 1 drop-down, 2 drop-down list
  std::string text;
  int32_t maxLength = 0;
  int32_t selStart = 0;
  int32_t selLength = 0;
  int32_t sorted = 0;
  int32_t rowSpacing = 1;
  uint32_t textColour = 0;
  uint32_t backColour = 0xFFFFFF;
  Bytes font;  // 60-byte font data, or none
  int32_t currentItem = -1;
  std::vector<std::string> items;
  Bytes itemData;  // an int32 word per item
  std::string dataSource;
  std::string dataColumn;
  int32_t bindingOption = 0;
};
Bytes ComboBoxPropertyBytes(const ComboBoxProperties& combo);

struct ListBoxProperties {
  int32_t border = 1;  // 0-5
  int32_t sorted = 0;
  int32_t multiColumn = 0;
  int32_t rowSpacing = 1;
  uint32_t textColour = 0;
  uint32_t backColour = 0xFFFFFF;
  Bytes font;
  int32_t multipleSelection = 0;
  int32_t currentItem = -1;
  std::vector<std::string> items;
  Bytes itemData;
  std::string dataSource;
  std::string dataColumn;
  int32_t bindingOption = 0;
};
Bytes ListBoxPropertyBytes(const ListBoxProperties& list);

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
