// Little-endian byte output for the image builder: every field goes out byte
// by byte, so the bytes do not depend on the host's layout or alignment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kobuild {

using Bytes = std::vector<uint8_t>;

inline void Put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

inline void Put32(Bytes& bytes, size_t offset, uint32_t v) { Put32(bytes.data() + offset, v); }
inline uint32_t Get32(const Bytes& bytes, size_t offset) { return Get32(bytes.data() + offset); }

class ByteWriter {
public:
  ByteWriter() = default;
  explicit ByteWriter(Bytes& out) : out_(&out) {}

  size_t size() const { return buf().size(); }
  const Bytes& bytes() const { return buf(); }
  Bytes take() { return std::move(buf()); }

  void u8(uint8_t v) { buf().push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
  }
  void raw(std::span<const uint8_t> b) { buf().insert(buf().end(), b.begin(), b.end()); }
  void raw(std::string_view s) { buf().insert(buf().end(), s.begin(), s.end()); }
  // A NUL-terminated text.
  void text(std::string_view s) {
    raw(s);
    u8(0);
  }
  // A length-prefixed text without a NUL (the window-template stream's form).
  void counted(std::string_view s) {
    i32(static_cast<int32_t>(s.size()));
    raw(s);
  }
  // Bytes after their int32 length (a record's font or picture data).
  void countedBytes(std::span<const uint8_t> b) {
    i32(static_cast<int32_t>(b.size()));
    raw(b);
  }
  // A list of texts as the list units store them: the count (16 bits, or
  // 0xFFFF and 32 bits from 0xFFFF on), then each text as counted.
  void textList(const std::vector<std::string>& texts) {
    if (texts.size() < 0xFFFF) {
      u16(static_cast<uint16_t>(texts.size()));
    } else {
      u16(0xFFFF);
      u32(static_cast<uint32_t>(texts.size()));
    }
    for (const std::string& t : texts) counted(t);
  }
  void zeros(size_t n) { buf().insert(buf().end(), n, 0); }
  void align(size_t n, uint8_t fill = 0) {
    while (size() % n) u8(fill);
  }
  void patch32(size_t offset, uint32_t v) { Put32(buf(), offset, v); }

private:
  Bytes& buf() { return out_ ? *out_ : own_; }
  const Bytes& buf() const { return out_ ? *out_ : own_; }
  Bytes own_;
  Bytes* out_ = nullptr;
};

}  // namespace kobuild
