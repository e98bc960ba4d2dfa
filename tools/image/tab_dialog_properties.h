// The property data of the tab and the common dialog as the compiler writes
// it (the newest record versions).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "unit_properties.h"

namespace kobuild {

struct TabProperties {
  int32_t position = 0, multiLine = 0, currentPage = 0, hideHeaders = 0, fillBackground = 1;
  uint32_t backColour = kColourDefault;
  Bytes font;
  std::vector<std::string> captions{""};  // never fewer than one
};
Bytes TabPropertyBytes(const TabProperties& tab);

struct CommonDlgProperties {
  int32_t kind = 0, filterIndex = 0, createPrompt = 0, fileMustExist = 1, overwritePrompt = 1, pathMustExist = 1,
          noChangeDir = 0;
  uint32_t fontColour = 0;
  int32_t bold = 0, italic = 0, strikeOut = 0, underline = 0, pointSize = 0, helpCommand = 0, helpContext = 0;
  std::string title, fileName, filter, initialDir, defaultExt, faceName, helpFile;
};
Bytes CommonDlgPropertyBytes(const CommonDlgProperties& dialog);

}  // namespace kobuild
