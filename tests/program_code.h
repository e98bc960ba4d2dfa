// Pieces of test programs: event handlers that leave a trace in the zero
// section, and the calls compiled code makes to read and write properties.
#pragma once
#include <cstdint>

#include "image_builder.h"

namespace kotest {
// word = word << 4 | digit: one hex digit per event, the earliest highest.
inline void EmitTraceDigit(kobuild::X86Emitter& code, uint32_t word, uint8_t digit) {
  code.movLoad(kobuild::Reg::eax, kobuild::RelocBase::zero, word);
  code.bytes({0xC1, 0xE0, 0x04, 0x83, 0xC8, digit});  // shl eax, 4; or eax, digit
  code.movStore(kobuild::RelocBase::zero, word, kobuild::Reg::eax);
}

// A handler that appends its digit and answers no value; answers its offset.
inline int32_t EmitTraceHandler(kobuild::X86Emitter& code, uint32_t word, uint8_t digit) {
  auto at = static_cast<int32_t>(code.offset());
  EmitTraceDigit(code, word, digit);
  code.handlerReturn(false);
  return at;
}
}  // namespace kotest
