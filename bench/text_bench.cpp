// Find, replace and split on 64 MB of mixed double-byte and ASCII text,
// through the text commands and through the reference a user would write
// instead: a plain SSE2 loop over the text that scans 16 bytes at a time for
// the sought text's first byte (or the NUL) and checks that a hit begins a
// character. The same loops over the C runtime's memchr and strlen are timed
// beside them for information. Every round runs the command and both
// references in turn and the best of the rounds counts; each line prints
// command time / SSE2 reference time, and the last lines give those ratios.
#include <windows.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench_clock.h"
#include "helper_table.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using bench::Now;
using bench::Timed;

using namespace kotest::slots;

constexpr int kFind = 82, kReplaceText = 95, kRpSubText = 96, kSplit = 100;
constexpr size_t kTextBytes = 64u << 20;
constexpr int kRounds = 5;

// Tokens chosen so that trail bytes look like the sought ASCII bytes.
std::string MakeText() {
  const char* tokens[] = {"abc",  ",",    "\xD6\xD0\xCE\xC4", "\xB0\x61", "\x81\x5C", " ",    "ab",
                          "\xB2\xE2\xCA\xD4\xCA\xFD\xBE\xDD", "Hello", ", ", "x1", "\xB0\x41" "b"};
  std::string text;
  text.reserve(kTextBytes + 64);
  uint32_t seed = 12345;
  while (text.size() < kTextBytes) {
    seed = seed * 1103515245u + 12345u;
    text += tokens[(seed >> 16) % (sizeof tokens / sizeof tokens[0])];
  }
  return text;
}

// ---- the references: the same walk over two ways of finding a byte ----

// A byte below 0x80 is always followed by a character start; before that
// the bytes of 0x80 and above pair up.
bool RefStartsChar(const char* known, const char* at) {
  const char* q = at;
  while (q > known && static_cast<uint8_t>(q[-1]) >= 0x80) --q;
  return ((at - q) % 2) == 0;
}

// The first c or NUL at or after p, 16 bytes at a time. Aligned loads never
// cross a page, so reading a block past the NUL is safe.
const char* Sse2FindByteOrNul(const char* p, char c) {
  const __m128i sought = _mm_set1_epi8(c), zero = _mm_setzero_si128();
  unsigned skip = reinterpret_cast<uintptr_t>(p) & 15;
  auto* block = reinterpret_cast<const __m128i*>(p - skip);
  auto hits = [&](const __m128i* b) {
    __m128i v = _mm_load_si128(b);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, sought), _mm_cmpeq_epi8(v, zero))));
  };
  unsigned mask = hits(block) >> skip << skip;
  while (!mask) mask = hits(++block);
  return reinterpret_cast<const char*>(block) + __builtin_ctz(mask);
}

size_t Sse2Length(const char* text) { return Sse2FindByteOrNul(text, 0) - text; }

// Whether the n bytes of s lie at p; stops at the first difference (the NUL).
bool SameBytes(const char* p, const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != s[i]) return false;
  }
  return true;
}

// Each finder walks one text: Find answers the first match at or after p (a
// character start), or null; end is the text's end once the walk has met it.
class Sse2Finder {
 public:
  explicit Sse2Finder(const char*) {}
  const char* Find(const char* p, const char* s, size_t n) {
    for (;;) {
      const char* hit = Sse2FindByteOrNul(p, s[0]);
      if (!*hit) {
        end = hit;
        return nullptr;
      }
      bool starts = RefStartsChar(p, hit);
      if (starts && SameBytes(hit, s, n)) return hit;
      p = starts && static_cast<uint8_t>(*hit) >= 0x80 ? hit + 2 : hit + 1;
    }
  }
  static size_t Length(const char* text) { return Sse2Length(text); }
  const char* end = nullptr;
};

// The C runtime measures the text first, then searches with memchr.
class CrtFinder {
 public:
  explicit CrtFinder(const char* text) : end(text + std::strlen(text)) {}
  const char* Find(const char* p, const char* s, size_t n) {
    while (static_cast<size_t>(end - p) >= n) {
      auto* hit = static_cast<const char*>(std::memchr(p, s[0], (end - p) - n + 1));
      if (!hit) return nullptr;
      bool starts = RefStartsChar(p, hit);
      if (starts && std::memcmp(hit, s, n) == 0) return hit;
      p = starts && static_cast<uint8_t>(*hit) >= 0x80 ? hit + 2 : hit + 1;
    }
    return nullptr;
  }
  static size_t Length(const char* text) { return std::strlen(text); }
  const char* const end;
};

template <class Finder>
int RefFind(const char* text, const char* s) {
  const char* hit = Finder(text).Find(text, s, std::strlen(s));
  return hit ? static_cast<int>(hit - text) + 1 : -1;
}

template <class Finder>
std::string RefReplaceAll(const char* text, const char* s, const char* r) {
  size_t n = std::strlen(s), rn = std::strlen(r);
  std::string out;
  Finder finder(text);
  const char* p = text;
  while (const char* hit = finder.Find(p, s, n)) {
    out.append(p, hit);
    out.append(r, rn);
    p = hit + n;
  }
  out.append(p, finder.end);
  return out;
}

template <class Finder>
char* RefReplaceRange(const char* text, size_t start, size_t k, const char* r) {
  size_t len = Finder::Length(text), rn = std::strlen(r);
  auto* out = static_cast<char*>(std::malloc(len - k + rn + 1));
  std::memcpy(out, text, start);
  std::memcpy(out + start, r, rn);
  std::memcpy(out + start + rn, text + start + k, len - start - k + 1);
  return out;
}

template <class Finder>
std::vector<char*> RefSplit(const char* text, const char* d) {
  size_t n = std::strlen(d);
  std::vector<char*> pieces;
  auto add = [&pieces](const char* from, const char* to) {
    char* piece = nullptr;
    if (to > from) {
      piece = static_cast<char*>(std::malloc(to - from + 1));
      std::memcpy(piece, from, to - from);
      piece[to - from] = 0;
    }
    pieces.push_back(piece);
  };
  Finder finder(text);
  const char* p = text;
  while (const char* hit = finder.Find(p, d, n)) {
    add(p, hit);
    p = hit + n;
  }
  if (p < finder.end) add(p, finder.end);
  return pieces;
}

// ---- running them side by side ----

struct Race {
  const char* what;
  const char* key;  // the name in the ratio line
  double command = 1e9, sse2 = 1e9, crt = 1e9;
  bool same = true;
};

// Each round runs the command, the SSE2 reference and the C runtime
// reference in turn; same() compares the round's results and frees them.
template <class Command, class Sse2, class Crt, class Same>
Race Run(const char* what, const char* key, Command command, Sse2 sse2, Crt crt, Same same) {
  Race race{what, key};
  for (int i = 0; i < kRounds; ++i) {
    race.command = std::min(race.command, Timed(command));
    race.sse2 = std::min(race.sse2, Timed(sse2));
    race.crt = std::min(race.crt, Timed(crt));
    race.same = same() && race.same;
  }
  std::printf("%-32s command %7.1f ms  SSE2 %7.1f ms  C runtime %7.1f ms  ratio %.3f (C runtime %.3f)%s\n", what,
              race.command * 1e3, race.sse2 * 1e3, race.crt * 1e3, race.command / race.sse2,
              race.command / race.crt, race.same ? "" : "  RESULTS DIFFER");
  std::fflush(stdout);
  return race;
}

bool SamePieces(int32_t* array, const std::vector<char*>& want) {
  auto** got = reinterpret_cast<char**>(array + 2);
  if (array[1] != static_cast<int32_t>(want.size())) return false;
  for (size_t k = 0; k < want.size(); ++k) {
    if ((got[k] == nullptr) != (want[k] == nullptr)) return false;
    if (got[k] && std::strcmp(got[k], want[k]) != 0) return false;
  }
  return true;
}

void FreePieces(int32_t* array) {
  auto** got = reinterpret_cast<char**>(array + 2);
  for (int k = 0; k < array[1]; ++k) HelperFree(got[k]);
  HelperFree(array);
}

void FreePieces(std::vector<char*>& pieces) {
  for (char* piece : pieces) std::free(piece);
  pieces.clear();
}

}  // namespace

int main() {
  std::string text = MakeText();
  const char* t = text.c_str();
  std::string withNeedles = text + "NEEDLE" + "\xCD\xEA\xB3\xC9";  // found only at the very end
  std::printf("text: %zu bytes\n", withNeedles.size());
  std::vector<Race> races;

  struct Needle {
    const char* bytes;
    const char* what;
    const char* key;
  } needles[] = {{"NEEDLE", "InStr (ASCII, at the end)", "instr"},
                 {"\xCD\xEA\xB3\xC9", "InStr (double-byte, at the end)", "instr-double-byte"}};
  for (const Needle& needle : needles) {
    const char* hay = withNeedles.c_str();
    int got = 0, sse2 = 0, crt = 0;
    races.push_back(Run(
        needle.what, needle.key,
        [&] { got = ValueOf<int32_t>(Call(kFind, {Text(hay), Text(needle.bytes)})); },
        [&] { sse2 = RefFind<Sse2Finder>(hay, needle.bytes); }, [&] { crt = RefFind<CrtFinder>(hay, needle.bytes); },
        [&] { return got > 0 && got == sse2 && got == crt; }));
  }

  {
    char* got = nullptr;
    std::string sse2, crt;
    races.push_back(Run(
        "RpSubText (ab -> X, exact)", "replace",
        [&] { got = ValueOf<char*>(Call(kRpSubText, {Text(t), Text("ab"), Text("X"), Int(1), Int(-1), Int(1)})); },
        [&] { sse2 = RefReplaceAll<Sse2Finder>(t, "ab", "X"); }, [&] { crt = RefReplaceAll<CrtFinder>(t, "ab", "X"); },
        [&] {
          bool same = got && sse2 == got && crt == got;
          HelperFree(got);
          return same;
        }));
  }

  {
    size_t middle = text.size() / 2;
    char *got = nullptr, *sse2 = nullptr, *crt = nullptr;
    races.push_back(Run(
        "ReplaceText (10 bytes mid-text)", "replacetext",
        [&] {
          got = ValueOf<char*>(Call(kReplaceText, {Text(t), Int(static_cast<int>(middle) + 1), Int(10), Text("<mid>")}));
        },
        [&] { sse2 = RefReplaceRange<Sse2Finder>(t, middle, 10, "<mid>"); },
        [&] { crt = RefReplaceRange<CrtFinder>(t, middle, 10, "<mid>"); },
        [&] {
          bool same = got && std::strcmp(got, sse2) == 0 && std::strcmp(got, crt) == 0;
          HelperFree(got);
          std::free(sse2);
          std::free(crt);
          return same;
        }));
  }

  {
    int32_t* got = nullptr;
    std::vector<char*> sse2, crt;
    races.push_back(Run(
        "Split (at ,)", "split", [&] { got = ValueOf<int32_t*>(Call(kSplit, {Text(t), Text(",")})); },
        [&] { sse2 = RefSplit<Sse2Finder>(t, ","); }, [&] { crt = RefSplit<CrtFinder>(t, ","); },
        [&] {
          bool same = SamePieces(got, sse2) && SamePieces(got, crt);
          FreePieces(got);
          FreePieces(sse2);
          FreePieces(crt);
          return same;
        }));
  }

  bool allSame = true;
  for (const Race& race : races) allSame = allSame && race.same;
  // The ratios last, in the order the targets name them.
  const char* order[] = {"instr-double-byte", "replacetext", "instr", "replace", "split"};
  for (const char* key : order) {
    for (const Race& race : races) {
      if (std::strcmp(race.key, key) == 0) std::printf("ratio %s: %.3f\n", key, race.command / race.sse2);
    }
  }
  return allSame ? 0 : 1;
}
