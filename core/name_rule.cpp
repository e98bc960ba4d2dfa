/*
 * Checks names in GBK text one character at a time. IsValidName walks the text and lets
 * ClassifyNameChar judge each character; only where that refuses does it try to jump over a
 * bracketed or parenthesised part with SkipEnclosedPart. The text must end in NUL, which stops
 * every loop here.
 */
#include "name_rule.h"

#include <cstdint>

#include "fullwidth.h"
#include "text_walk.h"

namespace {
bool IsAsciiLetterOrDigit(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool IsTwoByteNameChar(uint8_t lead, uint8_t trail) {
  // These lead bytes pass with any non-zero trail byte; leads 0xA1 to 0xA9 hold symbols too, so
  // below they pass only for listed codes.
  if ((lead >= 0x81 && lead <= 0xA0) || (lead >= 0xAA && lead <= 0xFE)) return true;
  unsigned code = lead * 256u + trail;
  return IsFullWidthDigit(code) || IsFullWidthLetter(lead, trail) || code == 0xA3DF || code == 0xA960 ||
         (code >= 0xA4A1 && code <= 0xA4F3) || (code >= 0xA5A1 && code <= 0xA5F6);
}

const uint8_t* SkipBlanks(const uint8_t* p) {
  while (*p == ' ') ++p;
  return p;
}

bool IsOpen(const uint8_t* p, bool squares) {
  // Reading p[1] stays inside the text: it is reached only when p[0] is 0xA3, so at worst it is
  // the NUL.
  return squares ? *p == '[' : (*p == '(' || (p[0] == 0xA3 && p[1] == 0xA8));
}
bool IsClose(const uint8_t* p, bool squares) {
  return squares ? *p == ']' : (*p == ')' || (p[0] == 0xA3 && p[1] == 0xA9));
}

// At an opening mark: the position after its matching closing mark, or null.
const uint8_t* SkipEnclosedPart(const uint8_t* p, bool squares) {
  // Only marks of the requested kind count: [a[1]] goes 1, 2, 1, 0. Stepping by whole characters
  // keeps a trail byte equal to '[' or ']' from being taken for a mark.
  int depth = 0;
  while (*p) {
    int width = IsLeadByte(*p) ? 2 : 1;
    if (width == 2 && !p[1]) return nullptr;
    if (IsOpen(p, squares)) {
      ++depth;
    } else if (IsClose(p, squares)) {
      if (--depth == 0) return p + width;
    }
    p += width;
  }
  return nullptr;
}
}  // namespace

int ClassifyNameChar(const char* position, int pointAllowed, int previousWasPoint) {
  const auto* p = reinterpret_cast<const uint8_t*>(position);
  if (!IsLeadByte(*p)) {
    if (IsAsciiLetterOrDigit(*p) || *p == '_') return 0;
    if (*p == '.' && pointAllowed && !previousWasPoint) return 0;
    return -1;
  }
  // A lead byte without its trail byte is not a character at all.
  if (!p[1]) return -1;
  return IsTwoByteNameChar(p[0], p[1]) ? 1 : -1;
}

int IsValidName(const char* text, const char** stop, int allowPoints, int allowBrackets,
                int allowLeadingDigitOrPoint, int allowParentheses) {
  // Set first, so the early refusals below report the start of the text.
  if (stop) *stop = text;
  if (!text || !*text) return 0;
  const auto* start = reinterpret_cast<const uint8_t*>(text);
  if (!allowLeadingDigitOrPoint && ((start[0] >= '0' && start[0] <= '9') || start[0] == '.')) return 0;
  // Refused whatever the options say; allowLeadingDigitOrPoint covers ASCII digits and the point
  // only.
  if (IsFullWidthDigitPair(start[0], start[1])) return 0;

  const uint8_t* p = start;
  bool previousWasPoint = false;
  while (*p) {
    int kind = ClassifyNameChar(reinterpret_cast<const char*>(p), allowPoints, previousWasPoint);
    if (kind >= 0) {
      previousWasPoint = *p == '.';
      p += kind == 0 ? 1 : 2;
      continue;
    }
    const uint8_t* resume = nullptr;
    if (allowBrackets) {
      // Blanks are passed only together with an opening mark after them: "a [1]" is accepted,
      // while "a b" stops at the blank.
      const uint8_t* q = SkipBlanks(p);
      if (IsOpen(q, true)) resume = SkipEnclosedPart(q, true);
    }
    if (!resume && allowParentheses) {
      const uint8_t* q = SkipBlanks(p);
      if (IsOpen(q, false)) resume = SkipEnclosedPart(q, false);
    }
    if (!resume) {
      if (stop) *stop = reinterpret_cast<const char*>(p);
      return 0;
    }
    p = resume;
    // A skipped part separates points, so with both options on "a.[1].b" is a name although "a..b"
    // is not.
    previousWasPoint = false;
  }
  if (stop) *stop = reinterpret_cast<const char*>(p);
  return 1;
}
