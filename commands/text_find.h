// Finding text in double-byte text on character starts only.
#pragma once
#include <cstdint>

namespace textcmd {

// Whether `at` begins a character, given that `from` (at or before it) does.
bool IsCharStart(const uint8_t* from, const uint8_t* at);

// The first place at or after `from` (a character start) where the n sought
// bytes match and a character begins, or null; end is the text's end. With
// ignoreCase single-byte letters match without case.
const uint8_t* FindForward(const uint8_t* from, const uint8_t* end, const uint8_t* sought, int n,
                           bool ignoreCase);

}  // namespace textcmd
