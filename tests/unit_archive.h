// A unit's property record saved as the bytes of its archive, for the unit tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "unit_props.h"

namespace kotest {
inline std::vector<uint8_t> SavedBytes(CUnitProps& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> bytes(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}
}  // namespace kotest
