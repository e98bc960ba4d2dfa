// Property records as bytes: a record saved through its archive, and the
// little-endian words and length-prefixed runs the archives hold, to write
// the expected bytes by hand.
#pragma once
#include <windows.h>

#include <cstdint>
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

struct ArchiveLayout {
  std::vector<uint8_t> bytes;
  ArchiveLayout& Word(uint32_t w) {
    Put(bytes, &w, 4);
    return *this;
  }
  ArchiveLayout& Run(const std::string& s) {
    Word(static_cast<uint32_t>(s.size()));
    Put(bytes, s.data(), s.size());
    return *this;
  }
};

}  // namespace kotest
