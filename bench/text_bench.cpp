// Find, replace and split on 64 MB of mixed double-byte and ASCII text,
// through the text commands and through a plain memchr/memcmp loop written
// here that gives the same bytes. Both run in this process, one after the
// other; each line prints the ratio command time / reference time.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helper_table.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using namespace kotest::slots;

constexpr int kFind = 82, kReplaceText = 95, kRpSubText = 96, kSplit = 100;
constexpr size_t kTextBytes = 64u << 20;

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) / double(f.QuadPart);
}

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


// ---- the reference: plain loops over the bytes ----

// A byte below 0x80 is always followed by a character start; before that
// the bytes of 0x80 and above pair up.
bool RefStartsChar(const char* known, const char* at) {
  const char* q = at;
  while (q > known && static_cast<uint8_t>(q[-1]) >= 0x80) --q;
  return ((at - q) % 2) == 0;
}

const char* RefFindFrom(const char* p, const char* end, const char* s, size_t n) {
  while (static_cast<size_t>(end - p) >= n) {
    auto* hit = static_cast<const char*>(std::memchr(p, s[0], (end - p) - n + 1));
    if (!hit) return nullptr;
    if (RefStartsChar(p, hit) && std::memcmp(hit, s, n) == 0) return hit;
    p = RefStartsChar(p, hit) && static_cast<uint8_t>(*hit) >= 0x80 ? hit + 2 : hit + 1;
  }
  return nullptr;
}

int RefFind(const char* text, const char* s) {
  size_t len = std::strlen(text);
  const char* hit = RefFindFrom(text, text + len, s, std::strlen(s));
  return hit ? static_cast<int>(hit - text) + 1 : -1;
}

std::string RefReplaceAll(const char* text, const char* s, const char* r) {
  size_t len = std::strlen(text), n = std::strlen(s), rn = std::strlen(r);
  std::string out;
  out.reserve(len);
  const char* end = text + len;
  const char* p = text;
  while (const char* hit = RefFindFrom(p, end, s, n)) {
    out.append(p, hit);
    out.append(r, rn);
    p = hit + n;
  }
  out.append(p, end);
  return out;
}

char* RefReplaceRange(const char* text, size_t start, size_t k, const char* r) {
  size_t len = std::strlen(text), rn = std::strlen(r);
  auto* out = static_cast<char*>(std::malloc(len - k + rn + 1));
  std::memcpy(out, text, start);
  std::memcpy(out + start, r, rn);
  std::memcpy(out + start + rn, text + start + k, len - start - k + 1);
  return out;
}

std::vector<char*> RefSplit(const char* text, const char* d) {
  size_t len = std::strlen(text), n = std::strlen(d);
  std::vector<char*> pieces;
  const char* end = text + len;
  const char* p = text;
  auto add = [&pieces](const char* from, const char* to) {
    char* piece = nullptr;
    if (to > from) {
      piece = static_cast<char*>(std::malloc(to - from + 1));
      std::memcpy(piece, from, to - from);
      piece[to - from] = 0;
    }
    pieces.push_back(piece);
  };
  while (const char* hit = RefFindFrom(p, end, d, n)) {
    add(p, hit);
    p = hit + n;
  }
  if (p < end) add(p, end);
  return pieces;
}

struct Timing {
  double command = 1e9, reference = 1e9;
};

void Report(const char* what, const Timing& t, bool same) {
  std::printf("%-34s command %8.1f ms  reference %8.1f ms  ratio %.2f%s\n", what, t.command * 1e3,
              t.reference * 1e3, t.command / t.reference, same ? "" : "  RESULTS DIFFER");
}

}  // namespace

int main() {
  std::string text = MakeText();
  const char* needles[] = {"NEEDLE", "\xCD\xEA\xB3\xC9"};  // only at the very end
  std::string withNeedles = text + needles[0] + needles[1];
  std::printf("text: %zu bytes\n", withNeedles.size());
  const int kRounds = 3;

  for (const char* needle : needles) {
    Timing t;
    bool same = true;
    for (int i = 0; i < kRounds; ++i) {
      double a = Now();
      int got = ValueOf<int32_t>(Call(kFind, {Text(withNeedles.c_str()), Text(needle)}));
      double b = Now();
      int want = RefFind(withNeedles.c_str(), needle);
      double c = Now();
      same = same && got == want && got > 0;
      t.command = std::min(t.command, b - a);
      t.reference = std::min(t.reference, c - b);
    }
    Report(needle[0] == 'N' ? "InStr (ASCII, at the end)" : "InStr (double-byte, at the end)", t, same);
  }

  {
    Timing t;
    bool same = true;
    for (int i = 0; i < kRounds; ++i) {
      double a = Now();
      char* got = ValueOf<char*>(Call(kRpSubText, {Text(text.c_str()), Text("ab"), Text("X"), Int(1), Int(-1), Int(1)}));
      double b = Now();
      std::string want = RefReplaceAll(text.c_str(), "ab", "X");
      double c = Now();
      same = same && got && want == got;
      HelperFree(got);
      t.command = std::min(t.command, b - a);
      t.reference = std::min(t.reference, c - b);
    }
    Report("RpSubText (ab -> X, exact)", t, same);
  }

  {
    Timing t;
    bool same = true;
    size_t middle = text.size() / 2;
    for (int i = 0; i < kRounds; ++i) {
      double a = Now();
      char* got = ValueOf<char*>(
          Call(kReplaceText, {Text(text.c_str()), Int(static_cast<int>(middle) + 1), Int(10), Text("<mid>")}));
      double b = Now();
      char* want = RefReplaceRange(text.c_str(), middle, 10, "<mid>");
      double c = Now();
      same = same && got && std::strcmp(got, want) == 0;
      HelperFree(got);
      std::free(want);
      t.command = std::min(t.command, b - a);
      t.reference = std::min(t.reference, c - b);
    }
    Report("ReplaceText (10 bytes mid-text)", t, same);
  }

  {
    Timing t;
    bool same = true;
    for (int i = 0; i < kRounds; ++i) {
      double a = Now();
      auto* array = ValueOf<int32_t*>(Call(kSplit, {Text(text.c_str()), Text(",")}));
      double b = Now();
      std::vector<char*> want = RefSplit(text.c_str(), ",");
      double c = Now();
      t.command = std::min(t.command, b - a);
      t.reference = std::min(t.reference, c - b);
      auto** got = reinterpret_cast<char**>(array + 2);
      same = same && array[1] == static_cast<int32_t>(want.size());
      for (size_t k = 0; k < want.size() && same; ++k)
        same = (got[k] == nullptr) == (want[k] == nullptr) && (!got[k] || std::strcmp(got[k], want[k]) == 0);
      for (int k = 0; k < array[1]; ++k) HelperFree(got[k]);
      HelperFree(array);
      for (char* piece : want) std::free(piece);
      if (i == 0) std::printf("split pieces: %zu\n", want.size());
    }
    Report("Split (at ,)", t, same);
  }
  return 0;
}
