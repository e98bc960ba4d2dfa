// Finding text in double-byte text on character starts only. The SSE2 path
// scans for the sought text's first byte (both cases of a letter when case
// is ignored) and decides whether a byte found begins a character from the
// run of bytes of 0x80 and above before it; the byte path walks with memchr
// or character by character. Both find the same places.
#include <cstring>

#include "text_find.h"
#include "text_scan.h"

namespace textcmd {
namespace {

bool IsAsciiLetter(uint8_t b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// The byte loop. Exact searches find the first byte with memchr and check
// that the hit begins a character.
const uint8_t* FindForwardBytes(const uint8_t* from, const uint8_t* end, const uint8_t* sought, int n,
                                bool ignoreCase) {
  const uint8_t* p = from;
  if (ignoreCase) {
    while (end - p >= n) {
      if (MatchAt(p, sought, n, true)) return p;
      int step = CharStep(p, end);
      if (step == 0) return nullptr;
      p += step;
    }
    return nullptr;
  }
  while (end - p >= n) {
    auto* hit = static_cast<const uint8_t*>(std::memchr(p, sought[0], (end - p) - n + 1));
    if (!hit) return nullptr;
    if (!IsCharStart(p, hit)) {
      p = hit + 1;  // hit was a trail byte
      continue;
    }
    if (std::memcmp(hit, sought, n) == 0) return hit;
    p = hit + (hit[0] >= 0x80 ? 2 : 1);
  }
  return nullptr;
}

// The SSE2 walk; with kToNul the text ends at its NUL and end is unused.
// `from` and each place the walk goes on from begin a character.
template <bool kToNul>
const uint8_t* FindForwardSse2(const uint8_t* from, const uint8_t* end, const uint8_t* sought, int n,
                               bool ignoreCase) {
  uint8_t first = sought[0];
  uint8_t other = ignoreCase && IsAsciiLetter(first) ? first ^ 0x20 : first;
  if (!kToNul && end - from < n) return nullptr;
  const uint8_t* stop = kToNul ? nullptr : end - n + 1;  // where no match can begin
  for (const uint8_t* p = from;;) {
    const uint8_t* hit = kToNul ? ScanTextForBytes(p, first, other) : ScanForBytes(p, stop, first, other);
    if (kToNul ? *hit == 0 : hit == stop) return nullptr;
    if (HighRunBefore(p, hit) & 1) {
      p = hit + 1;  // hit was a trail byte
      continue;
    }
    if (kToNul ? MatchInText(hit, sought, n, ignoreCase) : MatchAt(hit, sought, n, ignoreCase)) return hit;
    if (hit[0] < 0x80) {
      p = hit + 1;
    } else if (kToNul && hit[1] == 0) {
      return nullptr;  // a lead byte cut off by the end
    } else {
      p = hit + 2;
    }
    if (!kToNul && p >= stop) return nullptr;
  }
}

}  // namespace

// A byte below 0x80 is whole or a trail byte, so a character always begins
// after it; the bytes of 0x80 and above before `at` then pair up, and `at`
// begins a character when they are even in number.
bool IsCharStart(const uint8_t* from, const uint8_t* at) { return (HighRunBefore(from, at) & 1) == 0; }

const uint8_t* FindForward(const uint8_t* from, const uint8_t* end, const uint8_t* sought, int n,
                           bool ignoreCase) {
  if (ScanWithSse2()) return FindForwardSse2<false>(from, end, sought, n, ignoreCase);
  return FindForwardBytes(from, end, sought, n, ignoreCase);
}

const uint8_t* FindInText(const uint8_t* from, const uint8_t* sought, int n, bool ignoreCase) {
  if (ScanWithSse2()) return FindForwardSse2<true>(from, nullptr, sought, n, ignoreCase);
  return FindForwardBytes(from, from + std::strlen(reinterpret_cast<const char*>(from)), sought, n, ignoreCase);
}

}  // namespace textcmd
