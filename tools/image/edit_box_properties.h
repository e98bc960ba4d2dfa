// The property data of the edit box as the compiler writes it: the unit's
// property archive at its current version (2).
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct EditBoxProperties {
  std::string content;
  int32_t border = 1;  // 0-5
  uint32_t textColour = 0;
  uint32_t backColour = 0xFFFFFF;
  Bytes font;  // 60-byte font data, or none for the default font
  int32_t hideSelection = 1;
  int32_t maxLength = 0;
  int32_t multiLine = 0;
  int32_t scrollBars = 0;  // 0-3
  int32_t alignment = 0;   // 0-2
  int32_t inputMode = 0;   // 0-11
  std::string passwordChar = "*";  // its first byte is kept
  int32_t caseConversion = 0;  // 0-2
  int32_t spinMode = 0;        // 0-2
  int32_t spinLower = 0;
  int32_t spinUpper = 100;
  int32_t selectionStart = 0;
  int32_t selectionLength = 0;
  std::string dataSource, dataColumn;
};
Bytes EditBoxPropertyBytes(const EditBoxProperties& edit);

}  // namespace kobuild
