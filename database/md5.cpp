// MD5 as RFC 1321 defines it.
#include "md5.h"

#include <cstring>

namespace {
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                            14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must lie between 1 and 31, as a shift by 32 is undefined; kShift stays within 4 to 23.
uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

void CMd5::Init() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xefcdab89;
  m_state[2] = 0x98badcfe;
  m_state[3] = 0x10325476;
  m_bits = 0;
  std::memset(m_buffer, 0, sizeof m_buffer);
}

void CMd5::Transform(const uint8_t block[64]) {
  uint32_t m[16];
  // Words are built byte by byte, low byte first, so neither the host's byte order nor the
  // alignment of the block matters.
  for (int n = 0; n < 16; ++n)
    m[n] = uint32_t(block[4 * n]) | uint32_t(block[4 * n + 1]) << 8 | uint32_t(block[4 * n + 2]) << 16 |
           uint32_t(block[4 * n + 3]) << 24;
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int n = 0; n < 64; ++n) {
    uint32_t f;
    int g;
    if (n < 16) {
      f = (b & c) | (~b & d);
      g = n;
    } else if (n < 32) {
      f = (d & b) | (~d & c);
      // Each round visits all 16 words in its own order: here n = 16 takes word 1, n = 17 word 6
      // and n = 18 word 11.
      g = (5 * n + 1) % 16;
    } else if (n < 48) {
      f = b ^ c ^ d;
      g = (3 * n + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * n) % 16;
    }
    // Computed before the shuffle below, because it needs the old a and b. The unsigned sums wrap
    // modulo 2^32, as the algorithm requires.
    uint32_t next = b + Rotate(a + f + kSine[n] + m[g], kShift[n]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMd5::Update(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // The fill level comes from the bit count, so it must be read before the count grows: after 70
  // bytes, 560 bits give 6 bytes waiting.
  size_t filled = size_t(m_bits / 8 % 64);
  m_bits += uint64_t(length) * 8;
  while (length) {
    size_t take = 64 - filled < length ? 64 - filled : length;
    std::memcpy(m_buffer + filled, bytes, take);
    filled += take;
    bytes += take;
    length -= take;
    // A full block is consumed at once, so between calls the buffer holds at most 63 bytes.
    if (filled == 64) {
      Transform(m_buffer);
      filled = 0;
    }
  }
}

void CMd5::Final(uint8_t digest[16]) {
  // Saved first, because the padding also passes through Update and would be counted in m_bits.
  uint64_t bits = m_bits;
  static const uint8_t kPad[64] = {0x80};
  size_t filled = size_t(bits / 8 % 64);
  // Pads to 56 bytes modulo 64, leaving 8 for the length. A 3-byte message gets 53 bytes of
  // padding; a 60-byte one gets 60 and spills into a second block.
  Update(kPad, filled < 56 ? 56 - filled : 120 - filled);
  uint8_t length[8];
  for (int n = 0; n < 8; ++n) length[n] = uint8_t(bits >> (8 * n));
  Update(length, 8);
  for (int n = 0; n < 16; ++n) digest[n] = uint8_t(m_state[n / 4] >> (8 * (n % 4)));
}

void ComputeMd5Hex(const void* data, int length, char output[33]) {
  CMd5 md5;
  // A negative length is hashed as empty input.
  md5.Update(data, length > 0 ? size_t(length) : 0);
  uint8_t digest[16];
  md5.Final(digest);
  static const char kHex[] = "0123456789abcdef";
  for (int n = 0; n < 16; ++n) {
    output[2 * n] = kHex[digest[n] >> 4];
    output[2 * n + 1] = kHex[digest[n] & 15];
  }
  output[32] = 0;
}
