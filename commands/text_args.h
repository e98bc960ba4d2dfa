// Reading the arguments of the text commands: an omitted argument has
// TypeCode 0, a null text is the empty text.
#pragma once
#include <cstdint>
#include <cstring>

#include "command_args.h"
#include "value_slot.h"

namespace textcmd {

using cmdargs::HasArg;
using cmdargs::IntArg;
using cmdargs::SetResult;

inline const char* TextArg(int argc, const ValueSlot* args, int i) {
  if (!HasArg(argc, args, i)) return "";
  const char* text;
  std::memcpy(&text, args[i].value, sizeof text);
  return text ? text : "";
}

inline void SetText(ValueSlot* result, char* text) { SetResult(result, text); }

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

}  // namespace textcmd
