// Pieces of test programs: event handlers that leave a trace in the zero
// section, and the calls compiled code makes to read and write properties.
#pragma once
#include <cstdint>

#include <string>

#include "form_properties.h"
#include "image_builder.h"
#include "template_writer.h"

namespace kotest {
// A program that binds the core library, with the usual helper section and a
// zero section of `zeroSize` bytes (none for 0); ids start above 10.
inline kobuild::ImageBuilder NewProgram(int zeroSize = 64) {
  kobuild::ImageBuilder b;
  b.lastIdSerial = 10;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  if (zeroSize > 0) b.setZeroSection(zeroSize);
  return b;
}

// A window's own record: a visible form at the given place whose property
// data says caption and a normal start (not centred).
inline kobuild::UnitRecordSpec FormRecord(const std::string& caption, int left, int top, int width, int height,
                                          kobuild::FormProperties form = {}) {
  kobuild::UnitRecordSpec own;
  own.name = "窗口";
  own.left = left;
  own.top = top;
  own.width = width;
  own.height = height;
  own.flags = kobuild::kUnitVisible;
  form.caption = caption;
  form.startState = 0;
  own.propertyData = kobuild::FormPropertyBytes(form);
  return own;
}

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
