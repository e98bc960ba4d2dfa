// The SSE2 scans read whole aligned 16-byte blocks, so they may read a few
// bytes before the text or past its end (or its NUL); an aligned block never
// crosses a page, so those bytes are always readable, and they are masked
// off before anything is decided from them.
#include "text_scan.h"

#include <cpuid.h>
#include <emmintrin.h>

#include <cstring>

namespace textcmd {
namespace {

ScanPath DetectPath() {
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_SSE2)) return ScanPath::Sse2;
  return ScanPath::Bytes;
}

ScanPath& Path() {
  static ScanPath path = DetectPath();
  return path;
}

const __m128i* Block(const uint8_t* p) { return reinterpret_cast<const __m128i*>(p); }

// Marks the bytes of an aligned block that are a or b (or NUL, when kToNul).
template <bool kToNul>
struct Matcher {
  __m128i a, b;
  __m128i Hits(const uint8_t* block) const {
    __m128i v = _mm_load_si128(Block(block));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b));
    if constexpr (kToNul) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return hit;
  }
  unsigned operator()(const uint8_t* block) const {
    return static_cast<unsigned>(_mm_movemask_epi8(Hits(block)));
  }
  bool AnyOf4(const uint8_t* block) const {
    __m128i any = _mm_or_si128(_mm_or_si128(Hits(block), Hits(block + 16)),
                               _mm_or_si128(Hits(block + 32), Hits(block + 48)));
    return _mm_movemask_epi8(any) != 0;
  }
};

// The first byte at or after p that is a or b (or the NUL, when kToNul)
// and lies before end; end when there is none.
template <bool kToNul>
const uint8_t* Scan(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
  auto before = [end](const uint8_t* q, uintptr_t bytes) {
    return reinterpret_cast<uintptr_t>(end) - reinterpret_cast<uintptr_t>(q) >= bytes;
  };
  if (p >= end) return end;
  const Matcher<kToNul> match{_mm_set1_epi8(static_cast<char>(a)), _mm_set1_epi8(static_cast<char>(b))};
  unsigned skip = reinterpret_cast<uintptr_t>(p) & 15;
  auto* block = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) - skip);
  unsigned mask = match(block) >> skip << skip;
  while (!mask) {
    block += 16;
    if (block >= end) return end;
    // From a 64-byte boundary, four blocks a round while all lie before end.
    // Such a group never crosses a page, so the NUL-ended scan may read it
    // whole before knowing where the NUL is.
    if ((reinterpret_cast<uintptr_t>(block) & 63) == 0) {
      while (before(block, 64) && !match.AnyOf4(block)) block += 64;
      if (block >= end) return end;
    }
    mask = match(block);
  }
  const uint8_t* hit = block + __builtin_ctz(mask);
  return hit < end ? hit : end;
}

// No limit but the NUL.
const uint8_t* const kNoLimit = reinterpret_cast<const uint8_t*>(UINTPTR_MAX);

}  // namespace

ScanPath CurrentScanPath() { return Path(); }

void SetScanPath(ScanPath path) { Path() = path; }

size_t TextLength(const uint8_t* text) {
  if (!ScanWithSse2()) return std::strlen(reinterpret_cast<const char*>(text));
  return Scan<true>(text, kNoLimit, 0, 0) - text;
}

const uint8_t* SkipInText(const uint8_t* text, size_t k) {
  if (ScanWithSse2()) {
    bool fits = k < UINTPTR_MAX - reinterpret_cast<uintptr_t>(text);  // a start far past any text
    return Scan<true>(text, fits ? text + k : kNoLimit, 0, 0);
  }
  size_t i = 0;
  while (i < k && text[i]) ++i;
  return text + i;
}

size_t HighRunBefore(const uint8_t* from, const uint8_t* at) {
  const uint8_t* q = at;
  if (ScanWithSse2()) {
    // Sixteen bytes at a time, back to the nearest byte below 0x80.
    while (q - from >= 16 && q[-1] >= 0x80) {
      unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(Block(q - 16))));
      if (high != 0xFFFF) return (at - q) + __builtin_clz(~high << 16);
      q -= 16;
    }
  }
  while (q > from && q[-1] >= 0x80) --q;
  return at - q;
}

const uint8_t* ScanForBytes(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b) {
  if (ScanWithSse2()) return Scan<false>(p, end, a, b);
  while (p < end && *p != a && *p != b) ++p;
  return p < end ? p : end;
}

const uint8_t* ScanTextForBytes(const uint8_t* p, uint8_t a, uint8_t b) {
  if (ScanWithSse2()) return Scan<true>(p, kNoLimit, a, b);
  while (*p && *p != a && *p != b) ++p;
  return p;
}

}  // namespace textcmd
