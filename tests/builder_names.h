// The image builder's names for tests that also see the runtime's headers.
// The builder's TypeCode and helper-index constants stay qualified
// (kobuild::HelperAlloc): the runtime has its own of the same names.
#pragma once
#include <windows.h>

#include <cstring>

#include "image_builder.h"
#include "startup_entries.h"
#include "template_writer.h"

using kobuild::Bytes;
using kobuild::CodeAt;
using kobuild::Get32;
using kobuild::Image;
using kobuild::ImageAt;
using kobuild::ImageBuilder;
using kobuild::kAbsent;
using kobuild::kMenuHidden;
using kobuild::kNoHandler;
using kobuild::kUnitVisible;
using kobuild::kWindowTypeCode;
using kobuild::Label;
using kobuild::LibraryTypeCode;
using kobuild::LoadedSectionData;
using kobuild::MenuItemId;
using kobuild::MenuItemSpec;
using kobuild::Reg;
using kobuild::RelocBase;
using kobuild::SECTION_ZERO_FILL;
using kobuild::Section;
using kobuild::Slot;
using kobuild::TemplateWriter;
using kobuild::UnitId;
using kobuild::UnitRecordSpec;
using kobuild::WindowId;
using kobuild::WindowRecordId;
using kobuild::WindowTemplate;
using kobuild::X86Emitter;

namespace kotest {
// An image as a program's start-up code hands it over: in writable,
// executable memory (the runtime uses it in place). Never freed: the runtime
// keeps pointers into it for the rest of the process.
inline uint8_t* Place(const kobuild::Image& img) {
  auto* p = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, img.bytes.size(), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  std::memcpy(p, img.bytes.data(), img.bytes.size());
  return p;
}

// Runs an image through ko_Init and answers its zero-filled section, where
// test programs leave what they saw.
inline uint32_t* RunForZeroSection(const kobuild::Image& img, uint8_t** placed = nullptr) {
  uint8_t* image = Place(img);
  if (placed) *placed = image;
  ko_Init(image);
  return reinterpret_cast<uint32_t*>(kobuild::LoadedSectionData(image, img.layout.zero.header));
}
}  // namespace kotest
using kotest::Place;
using kotest::RunForZeroSection;
