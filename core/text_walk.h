// Walking multibyte (GBK) text without being fooled by trail bytes: a byte of
// 0x80 or above leads a two-byte character whose trail byte may be any value
// from 0x40 up, '\' and '|' included, so ASCII searches skip both bytes.
#pragma once
#include <cstddef>
#include <cstdint>

inline bool IsLeadByte(uint8_t b) { return b >= 0x80; }

// Byte index of the first (last) occurrence of an ASCII character, or -1.
// A lead byte directly before the NUL ends the walk. A null text finds nothing.
int FindCharInText(const char* text, char ch);
int FindLastCharInText(const char* text, char ch);

// One character at the cursor, which moves past it: a lead byte followed by a
// non-NUL byte gives lead * 256 + trail and moves by 2, any other byte gives
// its value and moves by 1.
unsigned NextTextChar(const char*& cursor);

// The length of the text's longest start that fits in room bytes without
// splitting a double-byte character.
size_t WholeCharsWithin(const char* text, size_t room);
