// One section of a program image as the builder holds it before layout: its
// header fields, its stored bytes and its relocation entries.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_writer.h"
#include "image_layout.h"

namespace kobuild {

class Section {
public:
  std::string name;                  // at most 23 bytes
  uint32_t flags = 0;                // SECTION_ZERO_FILL, ...
  std::optional<int32_t> memorySize; // "size": the bytes it needs in memory; unset = the stored length
  Bytes data;                        // the stored bytes; their count is initLength
  std::vector<uint32_t> relocations; // entries: offset << 3 | base
  uint32_t word00 = 0;               // the header words the runtime does not read
  uint32_t word34 = 0;
  bool chained = true;               // false: written into the image but left out of the chain

  int32_t size() const { return memorySize.value_or(initLength()); }
  int32_t initLength() const { return static_cast<int32_t>(data.size()); }

  // Appenders answer the offset of what they added, inside the section's data.
  uint32_t addText(std::string_view text);  // NUL-terminated
  uint32_t addBytes(std::span<const uint8_t> bytes);
  uint32_t addWord(uint32_t value);         // aligned to 4 first
  // A word holding the address of something in a section (relocated).
  uint32_t addAddress(RelocBase base, uint32_t offset);
  void align(size_t n) { ByteWriter(data).align(n); }

  void addReloc(uint32_t offset, RelocBase base) { relocations.push_back(RelocEntry(offset, base)); }
  void addRawReloc(uint32_t entry) { relocations.push_back(entry); }
};

}  // namespace kobuild
