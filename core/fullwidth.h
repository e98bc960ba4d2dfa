// GBK full-width characters: their classes and the conversion between the
// full-width and half-width (ASCII) forms.
//
// Two byte orders are in use for a two-byte character's 16-bit code, and each
// routine says which: lead-high is lead * 256 + trail (A3A8 is the full-width
// left parenthesis), lead-low is trail * 256 + lead, the little-endian word
// read straight from the text.
#pragma once
#include <cstdint>

#include "byte_buffer.h"

// The ASCII equivalent of a full-width character (lead-low code), or 0:
// A3A1-A3FE map to 0x21-0x7E, A1A1 to ' ', A1AB to '~', A1EE and A1EF to '*'.
int FullWidthToAscii(unsigned leadLowCode);

// Full-width digits A3B0-A3B9 (lead-high code, or the two bytes).
int IsFullWidthDigit(unsigned leadHighCode);
int IsFullWidthDigitPair(uint8_t lead, uint8_t trail);
// Full-width Latin letters A3C1-A3DA and A3E1-A3FA.
int IsFullWidthLetter(uint8_t lead, uint8_t trail);

// Appends the text with every full-width character FullWidthToAscii knows
// turned into its ASCII byte, then a NUL; with dropBlanks, ASCII and
// full-width blanks are left out. A lead byte just before the NUL is dropped.
// A null text appends nothing, not even the NUL. Answers the buffer's data.
char* ToHalfWidthText(const char* text, CByteBuffer& buffer, int dropBlanks);

// Appends the text with ' ' as A1A1, '~' as A1AB and 0x21-0x7D as A3 followed
// by the byte + 0x80, then a NUL; control bytes, 0x7F and two-byte characters
// stay as they are. A lead byte just before the NUL is dropped; a null text
// counts as empty. Answers the buffer's data.
char* ToFullWidthText(const char* text, CByteBuffer& buffer);
