// Program images the launcher's tests and the image mutation driver share.
#pragma once
#include "image_builder.h"
#include "template_writer.h"

namespace kotest {
// An image with every kind of section the loader walks: helper, constant
// (DLL-command texts), code, zero, templates, a grown section with a
// relocation, "@reloc1" and "import". Its code exits with 7.
inline kobuild::Image EverySectionImage() {
  using namespace kobuild;
  ImageBuilder b;
  b.setHelperSection(56);
  b.addDllCommand("user32.dll", "MessageBoxA");
  b.addLibrary(kCoreLibrarySpec);
  b.setZeroSection(32);
  X86Emitter& c = b.code();
  uint32_t id = c.movImm(Reg::eax, 0x16000005);
  uint32_t import = c.callPackageSub(0);
  c.exitProgram(7);
  b.reloc1().ids = {id};
  b.imports().words = {CodeAt(import)};
  b.imports().names = {"PKG.Sub"};
  TemplateWriter t;
  t.addWindow(WindowId(1)).records.addUnit(WindowRecordId(2), UnitRecordSpec{});
  b.setTemplates(t.bytes());
  Section& grown = b.addSection("grown", SECTION_ZERO_FILL, Bytes(8, 0), 64);
  grown.addReloc(4, RelocBase::code);
  return b.build();
}
}  // namespace kotest
