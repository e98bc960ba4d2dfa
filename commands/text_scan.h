// Scanning double-byte text sixteen bytes at a time with SSE2, or byte by
// byte on a processor without it. The scans find bytes only; whether a byte
// found begins a character is decided by the caller from the run of bytes of
// 0x80 and above before it (HighRunBefore), never by a scan.
#pragma once
#include <cstddef>
#include <cstdint>

namespace textcmd {

enum class ScanPath { Bytes, Sse2 };

// The path the text commands take: SSE2 when the processor has it.
ScanPath CurrentScanPath();
inline bool ScanWithSse2() { return CurrentScanPath() == ScanPath::Sse2; }

// Forces a path, so that tests run every command on both; the runtime itself
// never calls it.
void SetScanPath(ScanPath path);

// Bytes before the NUL.
size_t TextLength(const uint8_t* text);

// How many bytes of 0x80 and above lie directly before `at`, looking no
// further back than `from`. `at` begins a character, given that `from`
// does, when this is even.
size_t HighRunBefore(const uint8_t* from, const uint8_t* at);

// text + k, or the text's NUL when it comes first; reads no further.
const uint8_t* SkipInText(const uint8_t* text, size_t k);

// The first byte at or after p that is a or b, before end, or
// end when there is none.
const uint8_t* ScanForBytes(const uint8_t* p, const uint8_t* end, uint8_t a, uint8_t b);

// The first byte at or after p that is a, b or the text's NUL.
const uint8_t* ScanTextForBytes(const uint8_t* p, uint8_t a, uint8_t b);

}  // namespace textcmd
