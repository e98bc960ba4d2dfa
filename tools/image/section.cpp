// Appending to a section's stored bytes.
#include "section.h"

namespace kobuild {

// The length before the append is the offset of the first new byte.
uint32_t Section::addText(std::string_view text) {
  auto at = static_cast<uint32_t>(data.size());
  ByteWriter(data).text(text);
  return at;
}

uint32_t Section::addBytes(std::span<const uint8_t> bytes) {
  auto at = static_cast<uint32_t>(data.size());
  ByteWriter(data).raw(bytes);
  return at;
}

uint32_t Section::addWord(uint32_t value) {
  // Padding goes in before the offset is taken: with 5 bytes stored, the word lands at 8 and 8 is
  // returned.
  align(4);
  auto at = static_cast<uint32_t>(data.size());
  ByteWriter(data).u32(value);
  return at;
}

uint32_t Section::addAddress(RelocBase base, uint32_t offset) {
  uint32_t at = addWord(offset);
  addReloc(at, base);
  return at;
}

}  // namespace kobuild
