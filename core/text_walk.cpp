/*
 * Steps by whole characters, so a trail byte never passes for an ASCII one. Both searches share
 * WalkSingleBytes, and their visitors decide whether to go on.
 */
#include "text_walk.h"

namespace {
// Calls visit(index) for every one-byte character; stops at the NUL or at a
// lead byte that has no trail byte.
template <class Visit>
void WalkSingleBytes(const char* text, Visit visit) {
  if (!text) return;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  for (int i = 0; p[i];) {
    if (IsLeadByte(p[i])) {
      if (!p[i + 1]) return;
      i += 2;
    } else {
      if (!visit(i)) return;
      ++i;
    }
  }
}
}  // namespace

int FindCharInText(const char* text, char ch) {
  int found = -1;
  WalkSingleBytes(text, [&](int i) {
    if (text[i] != ch) return true;
    found = i;
    return false;
  });
  return found;
}

int FindLastCharInText(const char* text, char ch) {
  int found = -1;
  WalkSingleBytes(text, [&](int i) {
    // Later matches overwrite earlier ones, so the walk must reach its end.
    if (text[i] == ch) found = i;
    return true;
  });
  return found;
}

unsigned NextTextChar(const char*& cursor) {
  const auto* p = reinterpret_cast<const uint8_t*>(cursor);
  if (IsLeadByte(p[0]) && p[1]) {
    cursor += 2;
    return p[0] * 256u + p[1];
  }
  // A NUL is stepped over too, so callers test for it first.
  cursor += 1;
  return p[0];
}

// For a two-byte character, a letter and another two-byte character, room 4 gives 3: the last
// would end at 5.
size_t WholeCharsWithin(const char* text, size_t room) {
  const char* end = text;
  for (const char* next = text; *next;) {
    NextTextChar(next);
    if (static_cast<size_t>(next - text) > room) break;
    end = next;
  }
  return static_cast<size_t>(end - text);
}
