// Finding text in double-byte text on character starts only, and the byte
// steps and letter folding the text commands share.
#pragma once
#include <cstdint>
#include <cstring>

namespace textcmd {

// Bytes to step from a character start; 0 for a lead byte cut off by the end.
inline int CharStep(const uint8_t* p, const uint8_t* end) {
  if (*p < 0x80) return 1;
  return p + 1 < end ? 2 : 0;
}

// Letters A-Z folded to a-z; only ever applied to single-byte characters.
inline uint8_t FoldAscii(uint8_t b) { return b >= 'A' && b <= 'Z' ? b + 0x20 : b; }

// n bytes at p equal the sought bytes. With ignoreCase, single-byte letters
// compare without case; the two bytes of a double-byte character compare
// exactly, so a trail byte that happens to be a letter is never folded.
inline bool MatchAt(const uint8_t* p, const uint8_t* sought, int n, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(p, sought, n) == 0;
  for (int i = 0; i < n; ++i) {
    if (sought[i] >= 0x80) {
      if (p[i] != sought[i]) return false;
      if (++i < n && p[i] != sought[i]) return false;
    } else if (FoldAscii(p[i]) != FoldAscii(sought[i])) {
      return false;
    }
  }
  return true;
}

// MatchAt on a text that may end (at its NUL) within n bytes: stops at the
// first difference, which the NUL always is.
inline bool MatchInText(const uint8_t* p, const uint8_t* sought, int n, bool ignoreCase) {
  if (ignoreCase) return MatchAt(p, sought, n, true);
  for (int i = 0; i < n; ++i) {
    if (p[i] != sought[i]) return false;
  }
  return true;
}

// Whether `at` begins a character, given that `from` (at or before it) does.
bool IsCharStart(const uint8_t* from, const uint8_t* at);

// The first place at or after `from` (a character start) where the n sought
// bytes match and a character begins, or null; end is the text's end. With
// ignoreCase single-byte letters match without case.
const uint8_t* FindForward(const uint8_t* from, const uint8_t* end, const uint8_t* sought, int n,
                           bool ignoreCase);

// FindForward to the text's NUL, which it finds on the way.
const uint8_t* FindInText(const uint8_t* from, const uint8_t* sought, int n, bool ignoreCase);

}  // namespace textcmd
