// Conversions between the system code page (GBK for the language's users),
// UTF-16 and UTF-8. Results are built in a CByteBuffer the caller owns; the
// routines answer its data. The UTF-8 codecs are our own so that damaged
// input fails the same way on every system; the code-page side uses the
// system's conversion calls.
#pragma once
#include "byte_buffer.h"

// UTF-16 (length in units, -1 up to the zero unit) to UTF-8, NUL-terminated.
// Broken surrogates are dropped and set the error flag. The buffer is
// replaced and holds the bytes and the NUL; byteCount excludes the NUL.
char* Utf16ToUtf8(const wchar_t* text, int length, CByteBuffer& buffer, int* byteCount, int* error);

// UTF-8 (length in bytes, -1 up to the NUL) to UTF-16 with a zero unit at the
// end. Decoding stops with the error flag at a byte that cannot start a
// sequence, a cut sequence, or a missing continuation byte; what was decoded
// before stays. The buffer is replaced; unitCount excludes the zero unit.
wchar_t* Utf8ToUtf16(const char* bytes, int length, CByteBuffer& buffer, int* unitCount, int* error);

// Fills the buffer (emptied first) with the code-page text as UTF-8, or as
// UTF-16LE without a byte-order mark, plus a NUL (a zero word) when asked.
uint8_t* AnsiToUtf8(CByteBuffer& buffer, const char* text, int utf16, int addTerminator);

// Fills the buffer (emptied first) with UTF-8 bytes (length, or -1 up to the
// NUL) turned into code-page text, always NUL-terminated.
char* Utf8ToAnsi(CByteBuffer& buffer, const char* bytes, int length);

// Plain conversions with the system's calls; null in, null out.
wchar_t* AnsiToWide(const char* text, CByteBuffer& buffer);
char* WideToAnsi(const wchar_t* text, CByteBuffer& buffer);
