// Property records as bytes for unit tests: a record saved as the runtime
// saves it, and the archive layout written by hand (little-endian words,
// 8-byte dates and length-prefixed runs) to compare it with.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "unit_picture_bytes.h"
#include "unit_props.h"

namespace kotest {
inline std::vector<uint8_t> SaveRecord(CUnitProps& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> bytes(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// A font record as the archives hold it: a LOGFONT with only the face and height set.
inline std::string FontBytes(const char* face, LONG height) {
  LOGFONTA font{};
  font.lfHeight = height;
  std::strcpy(font.lfFaceName, face);
  return std::string(reinterpret_cast<const char*>(&font), sizeof font);
}

struct Layout {
  std::vector<uint8_t> bytes;
  Layout& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Layout& Word(uint32_t w) {
    Put(bytes, &w, 4);
    return *this;
  }
  Layout& Half(uint16_t h) {
    Put(bytes, &h, 2);
    return *this;
  }
  Layout& Date(double d) {
    Put(bytes, &d, 8);
    return *this;
  }
  Layout& Run(const std::string& s) {
    Word(static_cast<uint32_t>(s.size()));
    Put(bytes, s.data(), s.size());
    return *this;
  }
};
}  // namespace kotest
