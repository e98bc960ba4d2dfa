/*
 * Converts GBK text between its full-width and ASCII forms, appending to the caller's buffer. Both
 * converters step one byte for a single-byte character and two after a lead byte, so a trail byte
 * is never mistaken for ASCII.
 */
#include "fullwidth.h"

#include "text_walk.h"

int FullWidthToAscii(unsigned leadLowCode) {
  unsigned lead = leadLowCode & 0xFF;
  unsigned trail = (leadLowCode >> 8) & 0xFF;
  if (leadLowCode > 0xFFFF) return 0;
  // The bytes A3 A8, for example, arrive as 0xA8A3 and give 0xA8 - 0x80 = 0x28, the left
  // parenthesis.
  if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<int>(trail - 0x80);
  if (lead != 0xA1) return 0;
  switch (trail) {
    case 0xA1: return ' ';
    case 0xAB: return '~';
    case 0xEE:
    case 0xEF: return '*';
    default: return 0;
  }
}

int IsFullWidthDigit(unsigned leadHighCode) { return leadHighCode >= 0xA3B0 && leadHighCode <= 0xA3B9; }

int IsFullWidthDigitPair(uint8_t lead, uint8_t trail) { return IsFullWidthDigit(lead * 256u + trail); }

int IsFullWidthLetter(uint8_t lead, uint8_t trail) {
  if (lead != 0xA3) return 0;
  return (trail >= 0xC1 && trail <= 0xDA) || (trail >= 0xE1 && trail <= 0xFA);
}

char* ToHalfWidthText(const char* text, CByteBuffer& buffer, int dropBlanks) {
  if (!text) return reinterpret_cast<char*>(buffer.GetData());
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    if (!IsLeadByte(*p)) {
      if (!(dropBlanks && *p == ' ')) buffer.AppendByte(*p);
      ++p;
      continue;
    }
    // Stepping two bytes from a lone lead byte would jump over the NUL and read past the text.
    if (!p[1]) break;
    int ascii = FullWidthToAscii(p[0] | p[1] << 8);
    if (ascii == 0)
      buffer.Append(p, 2);
    else if (!(dropBlanks && ascii == ' '))
      buffer.AppendByte(static_cast<uint8_t>(ascii));
    p += 2;
  }
  buffer.AppendByte(0);
  return reinterpret_cast<char*>(buffer.GetData());
}

char* ToFullWidthText(const char* text, CByteBuffer& buffer) {
  const auto* p = reinterpret_cast<const uint8_t*>(text ? text : "");
  while (*p) {
    uint8_t b = *p;
    if (IsLeadByte(b)) {
      if (!p[1]) break;
      buffer.Append(p, 2);
      p += 2;
      continue;
    }
    if (b == ' ') {
      buffer.AppendWord(0xA1A1);
    } else if (b == '~') {
      // The low byte is stored first, giving A1 AB. This test stands apart because '~' does not
      // follow the + 0x80 rule used for the range below.
      buffer.AppendWord(0xABA1);
    } else if (b >= 0x21 && b <= 0x7D) {
      buffer.AppendByte(0xA3);
      buffer.AppendByte(static_cast<uint8_t>(b + 0x80));
    } else {
      buffer.AppendByte(b);
    }
    ++p;
  }
  buffer.AppendByte(0);
  return reinterpret_cast<char*>(buffer.GetData());
}
