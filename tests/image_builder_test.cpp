// The program-image builder: header, DLL-command table, library list, section
// chain and relocations byte for byte; the emitter's x86 encodings; the
// window-template stream; the description front end; and the launcher
// korun.exe on bad input and on real images.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "description.h"
#include "form_properties.h"
#include "image_builder.h"
#include "image_check.h"
#include "image_fixtures.h"
#include "template_writer.h"
#include "temp_dir.h"
#include "two_state_properties.h"

using namespace kobuild;

namespace {
uint32_t W(const Bytes& b, size_t at) { return Get32(b, at); }

// Stops at the first NUL, so a NUL must stand at or after the offset. A library entry is
// terminated by one as well, but the list as a whole holds several and has to be compared by
// length instead.
std::string Text(const Bytes& b, size_t at) { return std::string(reinterpret_cast<const char*>(b.data() + at)); }

// The range is not checked: at + n must not pass the end of the buffer. The callers take both
// numbers from the layout or from sizes they know.
Bytes Slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + at, b.begin() + at + n); }

// Section headers in chain order, from firstSection along next.
std::vector<uint32_t> Chain(const Bytes& b) {
  std::vector<uint32_t> out;
  // The first header's offset stands at 0x54 and each header holds the next one's offset at +4,
  // with kAbsent ending the chain. The limit of 64 makes a chain that loops end in a failed
  // comparison instead of a test that hangs.
  for (uint32_t h = W(b, 0x54); h != kAbsent && out.size() < 64; h = W(b, h + 4)) out.push_back(h);
  return out;
}

// Expected data as 32-bit words, lowest byte first: Le({1, 0x16000002}) gives 01 00 00 00 02 00 00
// 16. A new writer for each word works because it appends to the vector it is given.
Bytes Le(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words) ByteWriter(out).u32(w);
  return out;
}

// Joins the parts without padding or alignment, so an expected value built from it also proves
// that the writer puts no gaps between them.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The text with its NUL.
Bytes Str0(const std::string& s) { return Bytes(s.c_str(), s.c_str() + s.size() + 1); }
}  // namespace

// ---------------------------------------------------------------------------
// Image layout

TEST(ImageBuilder, EmptyImageHasEveryOffsetAbsentAndAnEmptyLibraryList) {
  ImageBuilder b;
  // There is no code section to start in, so the entry is given as an image offset, which has to
  // reach the word at 0x3C unchanged.
  b.entry = ImageAt(0x58);
  Image img = b.build();
  ASSERT_EQ(img.bytes.size(), 0x5Cu);  // header, the empty text ending the library list, padding
  EXPECT_EQ(W(img.bytes, 0x24), 0x5Cu);
  EXPECT_EQ(W(img.bytes, 0x38), 0u);
  EXPECT_EQ(W(img.bytes, 0x3C), 0x58u);
  // The six words are the header offsets of the constant, template, helper, code and zero sections
  // and of the first section in the chain. Absence is marked by kAbsent and not by 0, because 0 is
  // itself an offset in the image.
  for (uint32_t field = 0x40; field <= 0x54; field += 4) EXPECT_EQ(W(img.bytes, field), kAbsent) << std::hex << field;
  // The header ends at 0x58. The byte there is the empty text that closes the library list, and
  // padding to a multiple of 4 takes the size from 0x59 to 0x5C.
  EXPECT_EQ(img.bytes[0x58], 0);
  EXPECT_FALSE(img.layout.code.present());
  EXPECT_TRUE(img.layout.sections.empty());
}

TEST(ImageBuilder, HeaderFieldsDllTableAndLibraryListGolden) {
  ImageBuilder b;
  // The lead bytes run from 0xA0 to 0xC3 and differ from one another, so a shifted or cut copy
  // shows up at the first wrong index.
  for (int i = 0; i < 36; ++i) b.lead[i] = static_cast<uint8_t>(0xA0 + i);
  b.word28 = 0x28282828;
  b.programType = 2;
  b.reserved = 0x1234;
  b.lastIdSerial = 500;
  // The answer is the command's index in the table, counted from 0. It is the number that
  // callDllCommand later loads into eax, so the order of these calls is part of the program.
  EXPECT_EQ(b.addDllCommand("user32.dll", "MessageBoxA"), 0);
  EXPECT_EQ(b.addDllCommand("kernel32.dll", "#12"), 1);
  EXPECT_EQ(b.addLibrary("krnln\r0123\r1\r0\rcore"), 0);
  EXPECT_EQ(b.addLibrary("@x.ocx\rG\r2\r1\rctl\rextra"), 1);
  // The code section comes into being at this first use, after the DLL texts have already made the
  // constant section. That is why the chain starts with the constants.
  b.code().ret();
  Image img = b.build();
  const Bytes& m = img.bytes;

  for (int i = 0; i < 36; ++i) EXPECT_EQ(m[i], 0xA0 + i);
  EXPECT_EQ(W(m, 0x24), m.size());
  EXPECT_EQ(W(m, 0x28), 0x28282828u);
  EXPECT_EQ(W(m, 0x2C), 2u);
  EXPECT_EQ(W(m, 0x30), 0x1234u);
  EXPECT_EQ(W(m, 0x34), 500u);
  EXPECT_EQ(W(m, 0x38), 2u);
  EXPECT_EQ(W(m, 0x3C), img.layout.code.data);
  // No entry was set, so the builder falls back on the first byte of the code section.
  EXPECT_EQ(img.layout.entry, img.layout.code.data);
  EXPECT_EQ(W(m, 0x40), img.layout.constant.header);
  EXPECT_EQ(W(m, 0x44), kAbsent);
  EXPECT_EQ(W(m, 0x48), kAbsent);
  EXPECT_EQ(W(m, 0x4C), img.layout.code.header);
  EXPECT_EQ(W(m, 0x50), kAbsent);
  EXPECT_EQ(W(m, 0x54), img.layout.constant.header);  // the DLL texts made the constant section first

  // N file-name offsets, then N function-name offsets, relative to the constant data.
  const uint32_t c = img.layout.constant.data;
  // With two commands the table has four words: file names at 0x58 and 0x5C, function names at
  // 0x60 and 0x64. Adding the constant section's data offset turns a word into an image offset.
  EXPECT_EQ(Text(m, c + W(m, 0x58)), "user32.dll");
  EXPECT_EQ(Text(m, c + W(m, 0x5C)), "kernel32.dll");
  EXPECT_EQ(Text(m, c + W(m, 0x60)), "MessageBoxA");
  EXPECT_EQ(Text(m, c + W(m, 0x64)), "#12");
  EXPECT_EQ(W(m, 0x58), 0u);  // the first text opens the constant data

  // The list follows the table directly: 0x58 plus 2 commands of 8 bytes each is 0x68.
  ASSERT_EQ(img.layout.libraryList, 0x68u);
  // The NULs are appended one by one because a std::string made from a literal ends at its first
  // NUL. Each entry gets its own terminator, and the last one is the empty text that ends the
  // list.
  std::string list = "krnln\r0123\r1\r0\rcore";
  list += '\0';
  list += "@x.ocx\rG\r2\r1\rctl\rextra";
  list += '\0';
  list += '\0';
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data() + 0x68), list.size()), list);
  EXPECT_EQ(img.layout.constant.header % 4, 0u);
}

// Seven sections are created in a known order, one of them left out of the chain. The test then
// follows the links, compares each header field by field and reads back the stored data.
TEST(ImageBuilder, SectionHeadersAndChainFollowCreationOrder) {
  ImageBuilder b;
  b.setHelperSection(40, 0xCC);
  b.setZeroSection(64);
  b.code().nop();
  b.code().ret();
  b.addConstText("abc");
  // Four bytes are stored but the section is 16 bytes long, so the loader has to supply the other
  // 12. The relocation at offset 8 lies in that supplied part: what counts is the full size, not
  // the stored length.
  Section& grow = b.addSection("grow", SECTION_ZERO_FILL, {1, 2, 3, 4}, 16);
  grow.addReloc(8, RelocBase::code);
  grow.word00 = 0x11111111;
  grow.word34 = 0x34343434;
  // An unchained section is still written and can be found by name, but no link leads to it. It is
  // created before the templates to show that the chain passes over it.
  b.addSection("loose", 0, {9, 9}).chained = false;
  b.setTemplates({7, 7, 7});
  Image img = b.build();
  const Bytes& m = img.bytes;
  const ImageLayout& l = img.layout;

  // The order is that of creation, with "loose" missing between "grow" and the templates. The
  // header's own fields for particular sections, checked next, must agree with these same offsets.
  std::vector<uint32_t> expected = {l.helper.header, l.zero.header, l.code.header, l.constant.header,
                                    l.find("grow")->header, l.templates.header};
  EXPECT_EQ(Chain(m), expected);
  EXPECT_EQ(W(m, 0x44), l.templates.header);
  EXPECT_EQ(W(m, 0x48), l.helper.header);
  EXPECT_EQ(W(m, 0x50), l.zero.header);

  struct Expect {
    const SectionPlace* place;
    const char* name;
    uint32_t flags;
    int32_t size, initLength, relocCount;
  } table[] = {
      {&l.helper, "helper", 0, 40, 40, 0},
      {&l.zero, "zero", SECTION_ZERO_FILL, 64, 0, 0},
      {&l.code, "code", 0, 2, 2, 0},
      {&l.constant, "const", 0, 4, 4, 0},
      {l.find("grow"), "grow", SECTION_ZERO_FILL, 16, 4, 1},
      {l.find("loose"), "loose", 0, 2, 2, 0},
      {&l.templates, "template", 0, 3, 3, 0},
  };
  // The table compares size and stored length separately: the zero section has a size of 64 and
  // stores nothing. Sizes are read as signed numbers, to match the types of the expected values.
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.place, nullptr);
    const uint32_t h = e.place->header;
    EXPECT_EQ(h % 4, 0u);
    // The name field takes 24 bytes, from 0x0C up to the flags' neighbour at 0x24, and is filled
    // up with NULs. Comparing the full width catches stray bytes behind a short name; at least one
    // NUL must remain, so 23 characters is the longest name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data() + h + 0x0C), 24),
              std::string(e.name) + std::string(24 - std::strlen(e.name), '\0'));
    EXPECT_EQ(W(m, h + 0x08), e.flags);
    EXPECT_EQ(static_cast<int32_t>(W(m, h + 0x24)), e.size);
    EXPECT_EQ(static_cast<int32_t>(W(m, h + 0x28)), e.initLength);
    EXPECT_EQ(W(m, h + 0x2C), e.place->data);
    EXPECT_EQ(static_cast<int32_t>(W(m, h + 0x30)), e.relocCount);
    // The relocation entries stand between the 0x38-byte header and the data, 4 bytes each. For
    // "grow", with one entry, the data begins at h + 0x3C; without entries it begins at h + 0x38.
    EXPECT_EQ(e.place->data, h + 0x38 + 4 * e.relocCount);
    EXPECT_LE(e.place->data + e.initLength, m.size());
  }
  const uint32_t g = l.find("grow")->header;
  EXPECT_EQ(W(m, g + 0x00), 0x11111111u);
  EXPECT_EQ(W(m, g + 0x34), 0x34343434u);
  // An entry packs the offset above three bits of base: helper is 0, constant 1, zero 2 and code
  // 3. Offset 8 in the code base therefore gives 8 * 8 + 3 = 67.
  EXPECT_EQ(W(m, g + 0x38), (8u << 3) | 3u);
  EXPECT_EQ(Slice(m, l.find("grow")->data, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Slice(m, l.helper.data, 40), Bytes(40, 0xCC));
  EXPECT_EQ(Slice(m, l.code.data, 2), (Bytes{0x90, 0xC3}));
  // An unchained section's own link is absent too, so it neither is reached from the chain nor
  // leads into it.
  EXPECT_EQ(W(m, l.find("loose")->header + 4), kAbsent);
  EXPECT_EQ(W(m, l.templates.header + 4), kAbsent);  // the chain's last section
  EXPECT_EQ(l.sections.back().name, "loose");       // unchained sections come last
}

TEST(ImageBuilder, RelocationEntriesOfCodeAndConstantSections) {
  ImageBuilder b;
  // "hi" and its NUL take 3 bytes. The address word that follows needs alignment, which leaves one
  // padding byte and puts it at 4.
  uint32_t text = b.addConstText("hi");
  uint32_t pointer = b.constant().addAddress(RelocBase::constant, text);  // a constant word pointing at a text
  b.constant().addRawReloc(0x7);                                          // kept as given, base 7 included
  X86Emitter& c = b.code();
  // The instruction lengths give the offsets below: the helper call takes bytes 0 to 5, the push 6
  // to 10, the load into eax 11 to 15, and the label is bound at 16. A relocation names the
  // operand word, not the start of its instruction.
  c.callHelper(HelperExitProgram);                 // disp at 2, base helper
  c.pushAddress(RelocBase::zero, 0x10);            // imm at 7, base zero
  c.movLoad(Reg::eax, RelocBase::constant, text);  // disp at 12, base const
  Label here = c.bindNew();
  c.pushLabel(here);                               // imm at 17, base code, holds 16
  Image img = b.build();
  const Bytes& m = img.bytes;

  const uint32_t ch = img.layout.code.header;
  ASSERT_EQ(W(m, ch + 0x30), 4u);
  // Entries keep the order in which the code was emitted. The bases 0, 2, 1 and 3 all occur once,
  // so a mix-up between two of them cannot go unnoticed.
  EXPECT_EQ(Slice(m, ch + 0x38, 16), Le({2 << 3 | 0, 7 << 3 | 2, 12 << 3 | 1, 17 << 3 | 3}));
  EXPECT_EQ(W(m, img.layout.code.data + 2), 36u);  // 4 * entry 9, before the loader adds the base
  // codeWord turns an offset in the code into one in the image. The word keeps the label's offset
  // within the section; the relocation with base code is what makes it an address at load time.
  EXPECT_EQ(W(m, img.layout.codeWord(17)), 16u);

  const uint32_t kh = img.layout.constant.header;
  ASSERT_EQ(W(m, kh + 0x30), 2u);
  EXPECT_EQ(pointer, 4u);  // aligned behind "hi\0"
  EXPECT_EQ(W(m, kh + 0x38), (4u << 3) | 1u);
  EXPECT_EQ(W(m, kh + 0x3C), 7u);
  EXPECT_EQ(W(m, img.layout.constant.data + 4), text);
}

// Covers the three sections a package uses. Their lists hold offsets of words inside the code, and
// the sections differ in what such an offset counts from.
TEST(ImageBuilder, Reloc1ImportAndExportSections) {
  ImageBuilder b;
  X86Emitter& c = b.code();
  // The emitter's answer is the offset of the word that the loader has to adjust, not of the
  // instruction: the mov opcode is at 0, so id is 1.
  uint32_t id = c.movImm(Reg::eax, 0x16000005);
  uint32_t dll = c.callDllCommand(0);
  uint32_t lib = c.callLibraryCommand(2, 7, {});
  uint32_t import = c.callPackageSub(0);
  Label sub = c.bindNew();
  c.ret();
  b.reloc1().ids = {id};
  // The second value names no word that was emitted here. The builder writes the lists as given,
  // and two values make the count differ from those of the neighbouring lists.
  b.reloc1().dllCommands = {dll, dll + 100};
  b.reloc1().typeCodes = {0x40};
  // CodeAt marks an offset within the code. It is resolved when the image is built, since the
  // place of the code section is not known before.
  b.imports().words = {CodeAt(import)};
  b.imports().names = {"PKG.Sub", "PKG.Other"};
  b.exports().add("Sub", CodeAt(c.offsetOf(sub)));
  // ImageAt is written as it stands, even beyond the end of this small image, whereas the CodeAt
  // export above has the code's position added to it.
  b.exports().add("Raw", ImageAt(0x1234));
  Image img = b.build();
  const Bytes& m = img.bytes;
  const ImageLayout& l = img.layout;

  EXPECT_EQ(Chain(m), (std::vector<uint32_t>{l.code.header, l.reloc1.header, l.imports.header, l.exports.header}));
  EXPECT_EQ(Text(m, l.reloc1.header + 0x0C), "@reloc1");
  EXPECT_EQ(Text(m, l.imports.header + 0x0C), "import");
  EXPECT_EQ(Text(m, l.exports.header + 0x0C), "export");

  // Four lists, each with its count in front: ids, DLL commands, libraries, type codes. The
  // library list is empty and still writes its 0, without which the reader would take the type
  // codes for libraries. These offsets count from the start of the code.
  EXPECT_EQ(Slice(m, l.reloc1.data, l.reloc1.initLength), Le({1, id, 2, dll, dll + 100, 0, 1, 0x40}));
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(W(m, l.codeWord(lib)), 2u);

  // Import words count from the start of the image, unlike those in "@reloc1". One word and two
  // names are accepted, as a sub-program's name and the calls to it are counted separately; an
  // empty text ends the names.
  Bytes importData = Cat({Le({1, l.code.data + import}), Str0("PKG.Sub"), Str0("PKG.Other"), Bytes{0}});
  EXPECT_EQ(Slice(m, l.imports.data, l.imports.initLength), importData);
  EXPECT_EQ(W(m, l.code.data + import), 0u);  // the import number the loader offsets

  // Each name with its NUL is followed at once by its offset, so these words need not be aligned.
  // A single zero byte, read as an empty name, ends the list.
  Bytes exportData = Cat({Str0("Sub"), Le({l.code.data + c.offsetOf(sub)}), Str0("Raw"), Le({0x1234}), Bytes{0}});
  EXPECT_EQ(Slice(m, l.exports.data, l.exports.initLength), exportData);
}

TEST(ImageBuilder, EntryCanPointAtALabelOrIntoAnyNamedSection) {
  ImageBuilder b;
  // The nop moves the label to offset 1. With the label at 0 the test could not tell a chosen
  // entry from the default one.
  b.code().nop();
  Label start = b.code().bindNew();
  b.code().ret();
  b.setEntry(start);
  // Building does not use up the builder: it can be built twice and then changed and built again,
  // as happens below.
  EXPECT_EQ(b.build().layout.entry, b.build().layout.code.data + 1);

  // SectionAt looks the section up by name and does not need it to be in the chain. Setting entry
  // again replaces the label chosen before.
  b.addSection("text", 0, {0xC3}).chained = false;
  b.entry = SectionAt("text", 0);
  Image img = b.build();
  EXPECT_EQ(W(img.bytes, 0x3C), img.layout.find("text")->data);
}

TEST(ImageBuilder, RefusesWhatCannotBeWritten) {
  struct Case {
    const char* what;
    std::function<void(ImageBuilder&)> set;
  } cases[] = {
      {"24-byte section name", [](ImageBuilder& b) { b.addSection(std::string(24, 'n')); }},
      {"unbound label", [](ImageBuilder& b) { b.code().call(b.code().newLabel()); }},
      {"entry in an absent section", [](ImageBuilder& b) { b.entry = SectionAt("none", 0); }},
      {"import word without a code section", [](ImageBuilder& b) { b.imports().words = {CodeAt(0)}; }},
      {"empty import name", [](ImageBuilder& b) { b.imports().names = {""}; }},
  };
  // The set step stands outside the expectation, so these calls must succeed by themselves and the
  // error has to come from build. Some of these faults could still be mended until then, such as a
  // label bound later.
  for (const Case& c : cases) {
    ImageBuilder b;
    c.set(b);
    EXPECT_THROW(b.build(), BuildError) << c.what;
  }
  // These faults are reported by the call that makes them, without a build. Helper indexes end at
  // 13, and bindNew has already bound the label, so a second bind would give it two places.
  ImageBuilder b;
  EXPECT_THROW(b.addLibrary(""), BuildError);
  EXPECT_THROW(b.code().callHelper(14), BuildError);
  Label l = b.code().bindNew();
  EXPECT_THROW(b.code().bind(l), BuildError);
}

// ---------------------------------------------------------------------------
// Emitter encodings

TEST(X86Emitter, EncodesEachInstruction) {
  // The rows pin the choice of encoding as well as the meaning: eax has one-byte opcodes for loads
  // and stores (A1, A3) while other registers need two bytes, which moves the relocated word from
  // 1 to 2. Stack adjustments up to 127 take the signed-byte form and 128 needs a full word, since
  // 0x80 as a byte would mean -128.
  struct Case {
    const char* what;
    std::function<void(X86Emitter&)> emit;
    Bytes bytes;
    std::vector<uint32_t> relocs;  // entries: offset << 3 | base
  } cases[] = {
      {"push imm32", [](X86Emitter& e) { e.pushImm(42); }, {0x68, 42, 0, 0, 0}, {}},
      {"push const address", [](X86Emitter& e) { e.pushAddress(RelocBase::constant, 0x17); }, {0x68, 0x17, 0, 0, 0}, {1 << 3 | 1}},
      {"push zero address", [](X86Emitter& e) { e.pushAddress(RelocBase::zero, 8); }, {0x68, 8, 0, 0, 0}, {1 << 3 | 2}},
      {"push code address", [](X86Emitter& e) { e.pushAddress(RelocBase::code, 0x100); }, {0x68, 0, 1, 0, 0}, {1 << 3 | 3}},
      {"push ebx / pop esi", [](X86Emitter& e) { e.push(Reg::ebx); e.pop(Reg::esi); }, {0x53, 0x5E}, {}},
      {"mov eax, imm", [](X86Emitter& e) { e.movImm(Reg::eax, 7); }, {0xB8, 7, 0, 0, 0}, {}},
      {"mov ebx, imm", [](X86Emitter& e) { e.movImm(Reg::ebx, 0x30); }, {0xBB, 0x30, 0, 0, 0}, {}},
      {"mov ecx, imm", [](X86Emitter& e) { e.movImm(Reg::ecx, 0x80000301); }, {0xB9, 0x01, 0x03, 0, 0x80}, {}},
      {"mov edx, imm", [](X86Emitter& e) { e.movImm(Reg::edx, 1); }, {0xBA, 1, 0, 0, 0}, {}},
      {"mov esi, imm", [](X86Emitter& e) { e.movImm(Reg::esi, 1); }, {0xBE, 1, 0, 0, 0}, {}},
      {"mov edi, imm", [](X86Emitter& e) { e.movImm(Reg::edi, 1); }, {0xBF, 1, 0, 0, 0}, {}},
      {"mov edx, const address", [](X86Emitter& e) { e.movAddress(Reg::edx, RelocBase::constant, 4); }, {0xBA, 4, 0, 0, 0}, {1 << 3 | 1}},
      {"mov eax, [zero+4]", [](X86Emitter& e) { e.movLoad(Reg::eax, RelocBase::zero, 4); }, {0xA1, 4, 0, 0, 0}, {1 << 3 | 2}},
      {"mov edx, [zero+4]", [](X86Emitter& e) { e.movLoad(Reg::edx, RelocBase::zero, 4); }, {0x8B, 0x15, 4, 0, 0, 0}, {2 << 3 | 2}},
      {"mov esi, [const+8]", [](X86Emitter& e) { e.movLoad(Reg::esi, RelocBase::constant, 8); }, {0x8B, 0x35, 8, 0, 0, 0}, {2 << 3 | 1}},
      {"mov [zero+4], eax", [](X86Emitter& e) { e.movStore(RelocBase::zero, 4, Reg::eax); }, {0xA3, 4, 0, 0, 0}, {1 << 3 | 2}},
      {"mov [zero+4], edi", [](X86Emitter& e) { e.movStore(RelocBase::zero, 4, Reg::edi); }, {0x89, 0x3D, 4, 0, 0, 0}, {2 << 3 | 2}},
      {"mov [zero+0], ecx", [](X86Emitter& e) { e.movStore(RelocBase::zero, 0, Reg::ecx); }, {0x89, 0x0D, 0, 0, 0, 0}, {2 << 3 | 2}},
      {"mov eax, ebx", [](X86Emitter& e) { e.movReg(Reg::eax, Reg::ebx); }, {0x89, 0xD8}, {}},
      {"mov esi, esp", [](X86Emitter& e) { e.movReg(Reg::esi, Reg::esp); }, {0x89, 0xE6}, {}},
      {"mov eax, [esp+4]", [](X86Emitter& e) { e.movEaxStackArg(4); }, {0x8B, 0x44, 0x24, 4}, {}},
      {"mov ecx, [esp+0x100]", [](X86Emitter& e) { e.movStackLoad(Reg::ecx, 0x100); }, {0x8B, 0x8C, 0x24, 0, 1, 0, 0}, {}},
      {"add esp, 8", [](X86Emitter& e) { e.addEsp(8); }, {0x83, 0xC4, 8}, {}},
      {"add esp, 127", [](X86Emitter& e) { e.addEsp(127); }, {0x83, 0xC4, 0x7F}, {}},
      {"add esp, 128", [](X86Emitter& e) { e.addEsp(128); }, {0x81, 0xC4, 0x80, 0, 0, 0}, {}},
      {"add esp, -4", [](X86Emitter& e) { e.addEsp(-4); }, {0x83, 0xC4, 0xFC}, {}},
      {"call [helper+0]", [](X86Emitter& e) { e.callHelper(0); }, {0xFF, 0x15, 0, 0, 0, 0}, {2 << 3 | 0}},
      {"call [helper+52]", [](X86Emitter& e) { e.callHelper(13); }, {0xFF, 0x15, 52, 0, 0, 0}, {2 << 3 | 0}},
      {"ret", [](X86Emitter& e) { e.ret(); }, {0xC3}, {}},
      {"ret 8", [](X86Emitter& e) { e.ret(8); }, {0xC2, 8, 0}, {}},
      {"ret 0x1234", [](X86Emitter& e) { e.ret(0x1234); }, {0xC2, 0x34, 0x12}, {}},
      {"nop int3", [](X86Emitter& e) { e.nop(); e.int3(); }, {0x90, 0xCC}, {}},
      {"exit 3", [](X86Emitter& e) { e.exitProgram(3); }, {0x68, 3, 0, 0, 0, 0xFF, 0x15, 36, 0, 0, 0}, {7 << 3 | 0}},
      {"call-dll 5", [](X86Emitter& e) { e.callDllCommand(5); }, {0xB8, 5, 0, 0, 0, 0xFF, 0x15, 4, 0, 0, 0}, {7 << 3 | 0}},
      {"call-service 2", [](X86Emitter& e) { e.callService(2); }, {0xB8, 2, 0, 0, 0, 0xFF, 0x15, 48, 0, 0, 0}, {7 << 3 | 0}},
      {"handler return with a value", [](X86Emitter& e) { e.handlerReturn(true, 8); }, {0xBB, 1, 0, 0, 0, 0xC2, 8, 0}, {}},
      {"handler return without", [](X86Emitter& e) { e.handlerReturn(false); }, {0xBB, 0, 0, 0, 0, 0xC3}, {}},
      {"call-package-sub 1", [](X86Emitter& e) { e.callPackageSub(1); }, {0xB8, 1, 0, 0, 0, 0xFF, 0x15, 52, 0, 0, 0}, {7 << 3 | 0}},
  };
  for (const Case& c : cases) {
    // A fresh emitter per row makes offsets start at 0, so the expected relocations can be written
    // without counting earlier instructions.
    X86Emitter e;
    c.emit(e);
    EXPECT_EQ(e.finish(), c.bytes) << c.what;
    std::vector<uint32_t> relocs;
    for (const CodeReloc& r : e.relocations()) relocs.push_back(RelocEntry(r.offset, r.base));
    // Rows with an empty list matter too: a plain immediate must not be relocated, or the loader
    // would add an address to an ordinary number.
    EXPECT_EQ(relocs, c.relocs) << c.what;
  }
}

// Package lists and patches rely on these answers, so the test emits the instructions one after
// another, and a wrong length in one of them shifts the next result.
TEST(X86Emitter, ImmediatesAnswerTheOffsetOfTheirWord) {
  X86Emitter e;
  // The leading nop keeps the first answer from being right by chance. From there the instructions
  // start at 1, 6, 11 and 17, and the opcode length, one or two bytes, is added to each.
  e.nop();
  EXPECT_EQ(e.movImm(Reg::eax, 0x16000001), 2u);
  EXPECT_EQ(e.pushImm(9), 7u);
  EXPECT_EQ(e.movLoad(Reg::ecx, RelocBase::zero, 0), 13u);
  EXPECT_EQ(e.callHelper(3), 19u);
  // Starting at 23, three pushes for the one slot reach 38 and the count reaches 43. The mov
  // opcode is there, so the library's number is at 44.
  EXPECT_EQ(e.callLibraryCommand(3, 1, {Slot::Int(1)}), 44u);  // 3 slot pushes and the count, then mov eax
}

// Relative jumps count from the end of their own instruction and absolute label addresses from the
// start of the code. Both kinds are used here, with labels bound before and after their use.
TEST(X86Emitter, LabelsResolveBackwardAndForward) {
  X86Emitter e;
  Label top = e.bindNew();
  Label end = e.newLabel();
  e.call(top);         // 0: E8, target 0 from 5: -5
  e.jmp(end);          // 5: E9, target 16 from 10: +6
  e.pushLabel(end);    // 10: 68, absolute code offset 16, relocated
  e.nop();             // 15
  e.bind(end);         // 16
  e.movLabel(Reg::edx, top);  // 16: BA, 0, relocated
  Bytes expected = {0xE8, 0xFB, 0xFF, 0xFF, 0xFF, 0xE9, 6, 0, 0, 0, 0x68, 16, 0, 0, 0, 0x90, 0xBA, 0, 0, 0, 0};
  // The operands of uses that came before the bind are filled in afterwards: the jump gets 16 - 10
  // = 6 and the push gets 16.
  EXPECT_EQ(e.finish(), expected);
  // The call and the jump have no entry, because the distance within the code stays the same
  // wherever it is loaded. The two absolute label addresses need one each.
  ASSERT_EQ(e.relocations().size(), 2u);
  EXPECT_EQ(e.relocations()[0].offset, 11u);
  EXPECT_EQ(e.relocations()[1].offset, 17u);
  EXPECT_EQ(e.relocations()[1].base, RelocBase::code);
  EXPECT_EQ(e.offsetOf(end), 16u);
}

// Pins the full calling sequence, whose lengths also decide where the label after it lands.
TEST(X86Emitter, CoreCommandCallPushesSlotsLastFirstThenCountAndRemovesThem) {
  X86Emitter e;
  Label routine = e.newLabel();
  // A slot is three words, pushed with the type first and the value last, so in memory the value
  // has the lowest address. Pushing the last slot first leaves slot 0 nearest the count.
  e.callCoreCommand(12, {Slot::Int(5), Slot::Text(0x17), Slot::Double(1.5), Slot::Lazy(routine, 0x77)});
  e.bind(routine);
  const Bytes expected = Cat({
      // slot 3: lazy {routine address, context}
      {0x68, 0x08, 0, 0, 0x80, 0x68, 0x77, 0, 0, 0, 0x68, 79, 0, 0, 0},
      // slot 2: double 1.5 = 0x3FF80000 00000000
      {0x68, 0x01, 0x06, 0, 0x80, 0x68, 0, 0, 0xF8, 0x3F, 0x68, 0, 0, 0, 0},
      // slot 1: text at const+0x17
      {0x68, 0x04, 0, 0, 0x80, 0x68, 0, 0, 0, 0, 0x68, 0x17, 0, 0, 0},
      // slot 0: int 5
      {0x68, 0x01, 0x03, 0, 0x80, 0x68, 0, 0, 0, 0, 0x68, 5, 0, 0, 0},
      {0x68, 4, 0, 0, 0},                    // push 4 (argument count)
      {0xBB, 48, 0, 0, 0},                   // mov ebx, 12*4
      {0xFF, 0x15, 12, 0, 0, 0},             // call [helper + 4*3]
      {0x83, 0xC4, 52},                      // add esp, 4 + 4*12
  });
  EXPECT_EQ(e.finish(), expected);
  // Four slots of 15 bytes make 60, the count ends at 65, the mov at 70, the call at 76 and the
  // stack adjustment at 79. The lazy argument refers to this label before it is bound.
  EXPECT_EQ(e.offsetOf(routine), 79u);
  std::vector<uint32_t> relocs;
  for (const CodeReloc& r : e.relocations()) relocs.push_back(RelocEntry(r.offset, r.base));
  // The lazy routine's address is the third push of the first 15 bytes, so its word is at 11; the
  // text's is at 41, and the helper's displacement at 72. The integer and the double get no entry.
  EXPECT_EQ(relocs, (std::vector<uint32_t>{11 << 3 | 3, 41 << 3 | 1, 72 << 3 | 0}));
}

// ---------------------------------------------------------------------------
// Window templates

TEST(TemplateWriter, UnitRecordGolden) {
  // Nearly every field gets its own value, so two neighbours written in the wrong order cannot
  // produce the same bytes. The zero words that remain in the result are fields the spec leaves at
  // their defaults.
  UnitRecordSpec u;
  u.typeCode = LibraryTypeCode(1, 2);
  u.handlerSharingId = 0x16000005;
  for (int i = 0; i < 16; ++i) u.unread[i] = static_cast<uint8_t>(i + 1);
  u.name = "B";
  u.secondText = "s";
  u.left = 10;
  u.top = 20;
  u.width = 30;
  u.height = 40;
  u.parentId = 0x16000009;
  // A child id of 0 is counted and written like any other, so the list of two stays a list of two.
  // Tabs depend on this, as they use 0 to divide their pages.
  u.children = {0x1600000A, 0};
  u.cursorData = {1, 2, 3};
  u.tag = "t";
  u.unreadAfterTag = 0x55;
  u.flags = kUnitVisible | kUnitTabStop;
  u.tabOrder = 2;
  // The count comes first, then a pair of words for each event. A missing handler is written as
  // 0xFFFFFFFF, because 0 is a possible offset.
  u.events = {{1, kNoHandler}, {4, 0x20}};
  u.unreadAfterEvents = {0, 0, 0, 0, 0x66};
  // These bytes have no length in front of them and simply run to the end of the record. A reader
  // finds that end from the record length that the window stream writes before each record.
  u.propertyData = {0xAA, 0xBB};
  const Bytes expected = {
      0x02, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x16,                          // TypeCode, sharing id
      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,                    // unread
      'B', 0, 's', 0,                                                           // name, second text
      0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0,           // window object, geometry
      0, 0, 0, 0, 0x09, 0, 0, 0x16, 2, 0, 0, 0, 0x0A, 0, 0, 0x16, 0, 0, 0, 0,   // cursor, parent, children
      3, 0, 0, 0, 1, 2, 3,                                                      // cursor data
      't', 0, 0x55, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0,                            // tag, unread, flags, tab order
      2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0x20, 0, 0, 0, // events
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x66, 0, 0, 0,            // five unread
      0xAA, 0xBB};
  EXPECT_EQ(UnitRecordBytes(u), expected);
}

TEST(TemplateWriter, MenuItemRecordGolden) {
  // The type code is left alone: the spec starts with 0x00010003, as the first four expected bytes
  // show.
  MenuItemSpec item;
  item.name = "M";
  item.shortcut = 3;
  item.level = 1;
  item.flags = kMenuChecked;
  item.caption = "Open";
  item.handler = 0x20;
  Bytes expected = {0x03, 0x00, 0x01, 0x00, 0, 0, 0, 0};
  expected.insert(expected.end(), 16, 0);
  // After the name and a further zero byte come shortcut, level and flags as full words, then the
  // caption with its NUL and the handler. The words follow the texts without alignment.
  expected.insert(expected.end(), {'M', 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'O', 'p', 'e', 'n', 0, 0x20, 0, 0, 0});
  expected.insert(expected.end(), 16, 0);
  EXPECT_EQ(MenuItemRecordBytes(item), expected);
  // The handler word stands just before the 16 run-time slots.
  EXPECT_EQ(W(expected, expected.size() - 20), 0x20u);
}

TEST(TemplateWriter, StreamOfOneWindowWithAUnitAndAMenuItem) {
  UnitRecordSpec form;
  form.name = "F";
  form.width = 200;
  form.height = 100;
  form.children = {UnitId(2)};
  UnitRecordSpec button;
  button.typeCode = LibraryTypeCode(1, 2);
  button.name = "B";
  MenuItemSpec item;
  item.name = "M";
  item.caption = "Open";
  // The records are made on their own first, so the stream's expected bytes can be given in terms
  // of their lengths. The tests above fix what is inside them.
  const Bytes r0 = UnitRecordBytes(form), r1 = UnitRecordBytes(button), r2 = MenuItemRecordBytes(item);

  TemplateWriter w;
  WindowTemplate& win = w.addWindow(WindowId(1));
  win.value = 7;
  // The window's own texts are stored with a length in front and no NUL, so "T" becomes 1, 'T'.
  // The names within the records do end in a NUL.
  win.text1 = "T";
  win.records.addUnit(WindowRecordId(1), form);
  win.records.addUnit(UnitId(2), button);
  win.records.addMenuItem(MenuItemId(3), item);
  const auto n0 = static_cast<uint32_t>(r0.size()), n1 = static_cast<uint32_t>(r1.size()),
             n2 = static_cast<uint32_t>(r2.size());

  // The buffer length covers the two arrays, 3 ids and 3 offsets or 24 bytes, then a 4-byte length
  // for each record and the records themselves. Offsets point at a record's length word, so the
  // second is 4 + n0 and the third 8 + n0 + n1.
  const Bytes expected = Cat({
      Le({8, 0x02000001, 0}),             // id table: one id, one ignored slot
      Le({0x02000001, 7, 1}), {'T'},      // window id, value, text "T"
      Le({0}),                            // empty second text
      Le({3, 24 + 12 + n0 + n1 + n2}),    // record count, buffer length
      Le({0x06000001, 0x16000002, 0x26000003}),
      Le({0, 4 + n0, 8 + n0 + n1}),       // offsets from the end of the two arrays
      Le({n0}), r0, Le({n1}), r1, Le({n2}), r2,
  });
  EXPECT_EQ(w.bytes(), expected);

  // The stream is made anew by each call of bytes, so a window can be added after the first result
  // was taken.
  w.addWindow(WindowId(9));
  Bytes two = w.bytes();
  // The table's length counts 8 bytes for each window. With two windows both ids come first and
  // both ignored slots after them, not in pairs.
  EXPECT_EQ(Slice(two, 0, 20), Le({16, 0x02000001, 0x02000009, 0, 0}));
  // The second window: id, value, two empty texts, no records, an empty buffer.
  EXPECT_EQ(Slice(two, two.size() - 24, 24), Le({0x02000009, 0, 0, 0, 0, 0}));
}

TEST(TemplateWriter, IdsCarryTheirKindAndFlags) {
  // The top byte holds the kind and its flags, the lower 24 bits the serial. The four helpers
  // differ in that byte: 0x02, 0x06, 0x16 and 0x26.
  EXPECT_EQ(WindowId(0x123456), 0x02123456u);
  EXPECT_EQ(WindowRecordId(5), 0x06000005u);
  EXPECT_EQ(UnitId(5), 0x16000005u);
  // Serial 0x1000005 loses its top bit and becomes 5. Without the mask it would turn 0x26 into
  // 0x27 and change the kind.
  EXPECT_EQ(MenuItemId(0x1000005), 0x26000005u);  // the serial keeps to 24 bits
}

// ---------------------------------------------------------------------------
// Description front end

namespace {
// Backslashes are doubled for C++, so the parser itself sees escapes such as \r and \x21, the
// latter giving "!". The text also mixes in what a line reader may trip over: comments after a
// statement, a label with an instruction on its line, and an entry and a jump that name labels
// defined further down.
const char kGoodDescription[] =
    "; a small program\n"
    "program-type 0\n"
    "reserved 3\n"
    "last-id-serial 500\n"
    "helper 56\n"
    "zero 16\n"
    "dll box \"user32.dll\" \"MessageBoxA\"\n"
    "library \"krnln\\r0123\\r1\\r0\\rcore\"\n"
    "text hello \"he said \\\"hi\\\"\\x21\"\n"
    "bytes raw 01 ff\n"
    "# a comment line\n"
    "entry start\n"
    "start: push @hello+1\n"
    "  mov [zero+4], eax   ; store\n"
    "  mov ecx, [esp+8]\n"
    "  call-core 12 int:5 text:@hello double:1.5 omitted\n"
    "  call-dll #box\n"
    "  jmp done\n"
    "  push &start\n"
    "done:\n"
    "  exit 3\n"
    "  ret 8\n";

// Repeats the description statement by statement. The order has to match, since sections are
// chained as they are created and texts get their offsets in the constants as they are added;
// moving a call changes the bytes even if the program means the same.
ImageBuilder SameByHand() {
  ImageBuilder b;
  b.reserved = 3;
  b.lastIdSerial = 500;
  b.setHelperSection(56);
  b.setZeroSection(16);
  int box = b.addDllCommand("user32.dll", "MessageBoxA");
  b.addLibrary("krnln\r0123\r1\r0\rcore");
  uint32_t hello = b.addConstText("he said \"hi\"!");
  // Nothing in the code refers to these bytes, but they take up room in the constant section and
  // must be there for the images to be equal.
  b.addConstBytes(Bytes{0x01, 0xFF});
  X86Emitter& c = b.code();
  // start is bound at offset 0, while done is only created here and bound behind the jump to it.
  Label start = c.bindNew(), done = c.newLabel();
  c.pushAddress(RelocBase::constant, hello + 1);
  c.movStore(RelocBase::zero, 4, Reg::eax);
  c.movStackLoad(Reg::ecx, 8);
  c.callCoreCommand(12, {Slot::Int(5), Slot::Text(hello), Slot::Double(1.5), Slot::Omitted()});
  c.callDllCommand(box);
  c.jmp(done);
  c.pushLabel(start);
  c.bind(done);
  c.exitProgram(3);
  c.ret(8);
  b.setEntry(start);
  return b;
}
}  // namespace

TEST(Description, BuildsTheSameImageAsTheApi) {
  EXPECT_EQ(ParseDescription(kGoodDescription, "good.kod").build().bytes, SameByHand().build().bytes);
}

namespace {
// A package: its DLL-command and library words go into "@reloc1", its
// sub-programs into "export", the imported ones into "import".
const char kPackageDescription[] =
    "package\n"
    "dll tick \"kernel32.dll\" \"GetTickCount\"\n"
    "library \"krnln\\r0123\\r1\\r0\\rcore\"\n"
    "entry start\n"
    "export Twice twice\n"
    "start: call-library 1 0 int:5\n"
    "  ret\n"
    "twice: call-package \"OTHER.Half\"\n"
    "  call-dll #tick\n"
    "  call-package \"OTHER.Half\"\n"
    "  call-package \"THIRD.x\"\n"
    "  ret\n"
    "export Start start\n";

ImageBuilder PackageByHand() {
  ImageBuilder b;
  // Called for its effect alone: the section is created here, as the description's first statement
  // does, before the DLL texts make the constant section.
  b.reloc1();
  int tick = b.addDllCommand("kernel32.dll", "GetTickCount");
  b.addLibrary("krnln\r0123\r1\r0\rcore");
  X86Emitter& c = b.code();
  Label start = c.bindNew();
  // The call answers the offset of its library number, and that goes straight into the list the
  // loader adjusts. A call whose word is left out would keep a number that is right for this
  // package alone.
  b.reloc1().libraries.push_back(c.callLibraryCommand(1, 0, {Slot::Int(5)}));
  c.ret();
  Label twice = c.bindNew();
  // Words and names are kept apart: three calls give three words, but the repeated "OTHER.Half"
  // shares number 0 and so there are two names. The number in the code is the index into those
  // names.
  b.imports().words.push_back(CodeAt(c.callPackageSub(0)));
  b.reloc1().dllCommands.push_back(c.callDllCommand(tick));
  b.imports().words.push_back(CodeAt(c.callPackageSub(0)));
  b.imports().words.push_back(CodeAt(c.callPackageSub(1)));
  b.imports().names = {"OTHER.Half", "THIRD.x"};
  c.ret();
  // offsetOf needs a bound label, so the exports wait until the code is complete. Their order is
  // that of the export lines, Twice before Start.
  b.exports().add("Twice", CodeAt(c.offsetOf(twice)));
  b.exports().add("Start", CodeAt(c.offsetOf(start)));
  b.setEntry(start);
  return b;
}
}  // namespace

TEST(Description, WritesPackagesLikeTheApi) {
  Image parsed = ParseDescription(kPackageDescription, "pkg.kod").build();
  EXPECT_EQ(parsed.bytes, PackageByHand().build().bytes);
  // Equal bytes alone would not show that the sections exist, as both sides could lack them in the
  // same way.
  EXPECT_TRUE(parsed.layout.reloc1.present() && parsed.layout.imports.present() && parsed.layout.exports.present());
  // An empty answer means that the check found nothing to object to; the image is checked here for
  // use as a package.
  EXPECT_EQ(korun::CheckImage(parsed.bytes.data(), parsed.bytes.size(), korun::ImageUse::package), "");
}

namespace {
// The library number is fixed at 1, which matches the descriptions, where a unit line gives just
// the type. Parent and children stay at their defaults for the caller to fill in.
UnitRecordSpec PlacedUnit(uint32_t type, const char* name, int left, int top, int width, int height, int32_t flags) {
  UnitRecordSpec u;
  u.typeCode = LibraryTypeCode(1, type);
  u.name = name;
  u.left = left, u.top = top, u.width = width, u.height = height;
  u.flags = flags;
  return u;
}
// Window 1, 300 by 200, with its own record: the descriptions' "window 1 2 0 0 300 200".
WindowTemplate& AddWindowOne(TemplateWriter& t) {
  // The reference points into the writer, so it must not outlive it. The window's own record lists
  // no children, although the callers place units directly in the window; nesting is recorded just
  // between units.
  WindowTemplate& w = t.addWindow(WindowId(1));
  UnitRecordSpec own;
  own.width = 300;
  own.height = 200;
  own.propertyData = FormPropertyBytes({});
  w.records.addUnit(WindowRecordId(2), own);
  return w;
}
// The image has a template section and nothing else, like that of a description without code, so
// any difference lies in the templates.
Bytes ImageOfTemplates(const TemplateWriter& t) {
  ImageBuilder b;
  b.setTemplates(t.bytes());
  return b.build().bytes;
}
}  // namespace

// inside puts the unit just written into an earlier unit: the child names
// its parent and the parent lists its children in the order written.
TEST(Description, InsidePutsTheLastUnitIntoAnEarlierOne) {
  // Unit 5 is written between two units of the box and has no inside line, so it must remain in
  // the window. Unit 6 shows that a later inside can still reach back to unit 3.
  const char description[] =
      "window 1 2 0 0 300 200\n"
      "unit 3 6 \"框\" 10 10 200 150 visible\n"
      "unit 4 11 \"钮\" 5 5 60 24 visible\n"
      "inside 3\n"
      "unit 5 11 \"外\" 220 10 60 24\n"
      "unit 6 10 \"签\" 5 40 60 24\n"
      "inside 3\n";
  TemplateWriter t;
  WindowTemplate& w = AddWindowOne(t);
  UnitRecordSpec box = PlacedUnit(6, "框", 10, 10, 200, 150, kUnitVisible);
  // The box was written before its children, so its record changes with each inside. Unit 5 is
  // missing from the list, and the coordinates of units 4 and 6 stay as written.
  box.children = {UnitId(4), UnitId(6)};
  UnitRecordSpec button = PlacedUnit(11, "钮", 5, 5, 60, 24, kUnitVisible);
  UnitRecordSpec label = PlacedUnit(10, "签", 5, 40, 60, 24, 0);
  button.parentId = label.parentId = UnitId(3);
  w.records.addUnit(UnitId(3), box);
  w.records.addUnit(UnitId(4), button);
  w.records.addUnit(UnitId(5), PlacedUnit(11, "外", 220, 10, 60, 24, 0));
  w.records.addUnit(UnitId(6), label);
  EXPECT_EQ(ParseDescription(description, "inside.kod").build().bytes, ImageOfTemplates(t));
}

// In a tab, inside names the page: each child goes at the end of its page,
// and a page past the last adds the empty pages before it.
TEST(Description, InsideATabPutsTheUnitOnItsPage) {
  // The pages are filled out of order and the first one is named by leaving the page out, so it is
  // page 0.
  const char description[] =
      "window 1 2 0 0 300 200\n"
      "unit 3 21 \"夹\" 0 0 300 200 visible\n"
      "unit 4 11 \"甲\" 5 30 60 24\n"
      "inside 3 page 1\n"
      "unit 5 11 \"乙\" 5 30 60 24\n"
      "inside 3\n"
      "unit 6 11 \"丙\" 5 30 60 24\n"
      "inside 3 page 3\n"
      "unit 7 11 \"丁\" 5 60 60 24\n"
      "inside 3 page 1\n";
  TemplateWriter t;
  WindowTemplate& w = AddWindowOne(t);
  UnitRecordSpec tab = PlacedUnit(21, "夹", 0, 0, 300, 200, kUnitVisible);
  // A 0 ends a page. Unit 4 gives {0, 4}, unit 5 makes it {5, 0, 4}, unit 6 on page 3 adds two
  // more zeros and itself, and unit 7 goes in behind 4. Pages 0 to 3 then hold 5; 4 and 7;
  // nothing; 6.
  tab.children = {UnitId(5), 0, UnitId(4), UnitId(7), 0, 0, UnitId(6)};
  w.records.addUnit(UnitId(3), tab);
  // The records stay in the order in which they were written, whatever their page. A child knows
  // its tab but not its page, which can be read from the tab's list alone.
  for (auto [serial, name, top] : {std::tuple{4u, "甲", 30}, std::tuple{5u, "乙", 30}, std::tuple{6u, "丙", 30},
                                   std::tuple{7u, "丁", 60}}) {
    UnitRecordSpec button = PlacedUnit(11, name, 5, top, 60, 24, 0);
    button.parentId = UnitId(3);
    w.records.addUnit(UnitId(serial), button);
  }
  EXPECT_EQ(ParseDescription(description, "pages.kod").build().bytes, ImageOfTemplates(t));
}

// A unit argument carries the window's and the unit's ids and the unit's type.
TEST(Description, UnitArgumentsCarryIdsAndType) {
  ImageBuilder b;
  // Raw passes three ready-made words to the slot. The two serials and the type number of
  // unit:23:40:31 become full ids and a type code of library 1.
  b.code().callCoreCommand(233, {Slot::Raw(WindowId(23), UnitId(40), LibraryTypeCode(1, 31))});
  EXPECT_EQ(ParseDescription("call-core 233 unit:23:40:31\n", "unit.kod").build().bytes, b.build().bytes);
}

// A field list is an array of records {name address, type, size} in the
// constant section, its addresses relocated; a sub-statement argument names
// its routine.
TEST(Description, FieldListsAndSubStatementArguments) {
  // Built in the same order as the parser: each field's name first, then its record. The offsets
  // of later entries depend on this order and on the alignment behind each text.
  ImageBuilder b;
  Section& c = b.constant();
  uint32_t id = c.addText("编号");
  // addAddress answers the offset of the word it adds, which is also the start of the three-word
  // record. That offset goes into the array below.
  uint32_t first = c.addAddress(RelocBase::constant, id);
  c.addWord(3);
  c.addWord(0);
  uint32_t name = c.addText("名称");
  uint32_t second = c.addAddress(RelocBase::constant, name);
  c.addWord(10);
  c.addWord(20);
  // The array starts with the words 1 and 2 and continues with the addresses of the two records.
  // It comes last because it needs their offsets.
  uint32_t array = c.addWord(1);
  c.addWord(2);
  c.addAddress(RelocBase::constant, first);
  c.addAddress(RelocBase::constant, second);
  Label routine = b.code().newLabel();
  // The type carries the array flag next to the library type, and the address is relocated like
  // any other in the constants. The routine's label is bound after the call, as in the
  // description.
  b.code().callCoreCommand(339, {Slot::Address(RelocBase::constant, array, LibraryTypeCode(1, 34) | TYPE_ARRAY_FLAG),
                                 Slot::Lazy(routine, 0)});
  b.code().bind(routine);
  b.code().ret();
  const char* description =
      "fields goods \"编号\" 3 0 \"名称\" 10 20\n"
      "call-core 339 fields:@goods lazy:routine\n"
      "routine: ret\n";
  EXPECT_EQ(ParseDescription(description, "fields.kod").build().bytes, b.build().bytes);
}

// The check box's and the radio box's keys fill their records' shared
// fields: the statements write the bytes the record writers make.
TEST(Description, CheckAndRadioBoxStatementsFillTheirRecords) {
  CheckBoxProperties check;
  check.caption = "甲";
  check.checked = 1;
  check.backColour = 0xC0FFC0;
  check.dataColumn = "列";
  RadioBoxProperties radio;
  radio.caption = "乙";
  radio.leftText = 1;
  // Turns a record into the arguments of a props statement, two digits and a leading space for
  // each byte. The buffer of 4 holds the space, the digits and the NUL.
  auto hex = [](const Bytes& bytes) {
    std::string out;
    char pair[4];
    for (uint8_t b : bytes) {
      std::snprintf(pair, sizeof pair, " %02x", b);
      out += pair;
    }
    return out;
  };
  // The statements in units apply to the unit written last, so they start on unit 3 from this
  // prefix and move on to unit 4 with its own line.
  auto described = [](const std::string& units) {
    return ParseDescription("window 1 2 0 0 99 99\nunit 3 12 \"c\" 0 0 9 9\n" + units, "boxes.kod").build().bytes;
  };
  // The check box's keys are spread over two statements: the second must add to the record and not
  // start it again, or the caption would be lost.
  EXPECT_EQ(described("checkbox caption \"甲\" checked 1 back 0xC0FFC0\ncheckbox data-column \"列\"\n"
                      "unit 4 13 \"r\" 0 9 9 9\nradio caption \"乙\" left-text 1\n"),
            described("props" + hex(CheckBoxPropertyBytes(check)) + "\nunit 4 13 \"r\" 0 9 9 9\nprops" +
                      hex(RadioBoxPropertyBytes(radio)) + "\n"));
}

// Each row expects the line where the fault stands in the text. Blank lines count, and a label
// that is never defined is reported at the line that uses it, although this can be known only at
// the end of the text.
TEST(Description, NamesFileAndLineOfTheFault) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"nop\nfrobnicate 3\n", 2, "unknown statement frobnicate"},
      {"push\n", 1, "expected: push OPERAND"},
      {"push 0x1FFFFFFFF\n", 1, "not an operand"},
      {"mov eax, [esp+x]\n", 1, "not a number"},
      {"mov [zero+4], 5\n", 1, "not a register"},
      {"ret\njmp nowhere\nret\n", 2, "label nowhere is never defined"},
      {"text a \"open\n", 1, "closing quote"},
      {"text a \"\\q\"\n", 1, "unknown escape"},
      {"text a \"x\"\ntext a \"y\"\n", 2, "defined twice"},
      {"push @nope\n", 1, "unknown text or bytes @nope"},
      {"call-dll #nope\n", 1, "unknown DLL command"},
      {"call-helper 14\n", 1, "0-13"},
      {"ret 70000\n", 1, "at most 65535"},
      {"\n\nentry nowhere\n", 3, "entry label nowhere"},
      {"lead \"0123456789012345678901234567890123456\"\n", 1, "at most 36"},
      {"a:\na: nop\n", 2, "label a is defined twice"},
      {"call-core 1 int:x\n", 1, "not a number: x"},
      {"call-core 1 str:x\n", 1, "unknown argument kind str"},
      {"bytes b 1 2\n", 1, "not a hexadecimal byte"},
      {"library \"\"\n", 1, "cannot be empty"},
      {"package 1\n", 1, "expected: package"},
      {"export \"Sub\" start\n", 1, "needs a sub-program name"},
      {"a: ret\nexport S a\nexport S a\n", 3, "exported twice"},
      {"export S nowhere\n", 1, "label nowhere is never defined"},
      {"call-package \"NoPoint\"\n", 1, "PACKAGE.sub"},
      {"window 1 2 0 0 9 9\nunit 3 6 \"p\" 0 0 9 9\nunit 4 11 \"b\" 0 0 5 5\ninside 4\n", 4,
       "no unit 4 before this one"},
      {"window 1 2 0 0 9 9\nunit 3 6 \"p\" 0 0 9 9\nunit 4 6 \"q\" 0 0 5 5\ninside 3\ninside 3\n", 5,
       "already inside"},
      {"window 1 2 0 0 9 9\ninside 2\n", 2, "inside places the unit just written"},
      {"window 1 2 0 0 9 9\nunit 3 6 \"p\" 0 0 9 9\nunit 4 11 \"b\" 0 0 5 5\ninside 3 page 1\n", 4,
       "only a tab has pages"},
      {"window 1 2 0 0 9 9\nunit 3 21 \"t\" 0 0 9 9\nunit 4 11 \"b\" 0 0 5 5\ninside 3 side 1\n", 4,
       "expected: inside SERIAL [page N]"},
      {"call-core 233 unit:1:2\n", 1, "WINDOW:UNIT:TYPE"},
      {"call-core 233 unit:1:x:3\n", 1, "not a number: x"},
  };
  for (const Case& c : cases) {
    try {
      ParseDescription(c.text, "bad.kod");
      // Reached when parsing throws nothing. No row calls build, so these faults have to be found
      // by the parser itself.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_EQ(e.file(), "bad.kod");
      // The text of the exception is checked along with its fields, since the file, line and
      // message in it are what a user of kobuild.exe sees.
      EXPECT_NE(std::string(e.what()).find("bad.kod:" + std::to_string(c.line) + ": "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// ---------------------------------------------------------------------------
// The programs kobuild.exe and korun.exe, run as child processes

namespace {
// The programs are looked for beside the test program, not in the current directory, which one of
// the tests changes.
std::string Bin(const std::string& leaf) { return kotest::FolderOfSelf() + "\\" + leaf; }

void WriteText(const std::string& path, const std::string& text) {
  WriteImageFile(path, Bytes(text.begin(), text.end()));
}

// The launcher searches the current directory as well; keep it away from kovert.dll.
class CurrentDirectory {
public:
  // The current directory belongs to the whole process and is handed on to the children it starts.
  // Declare this after the TempDir whose folder it enters: destructors run in reverse order, so
  // the process leaves the folder before it is removed.
  explicit CurrentDirectory(const std::string& dir) {
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    old_ = old;
    SetCurrentDirectoryA(dir.c_str());
  }
  ~CurrentDirectory() { SetCurrentDirectoryA(old_.c_str()); }

private:
  std::string old_;
};

Bytes ExitImage(int32_t code) {
  ImageBuilder b;
  // 56 bytes are 14 helper entries of 4 bytes. The exit call goes through entry 9 at offset 36, so
  // the section has to reach at least that far.
  b.setHelperSection(56);
  b.code().exitProgram(code);
  return b.build().bytes;
}

// The program's path is quoted here but the arguments are passed on as they are, so callers must
// quote any path that may contain a space.
kotest::ChildResult Korun(const std::string& exe, const std::string& args) {
  return kotest::RunChild("\"" + exe + "\" " + args);
}
}  // namespace

TEST(KobuildProgram, WritesTheImageOrReportsFileAndLine) {
  kotest::TempDir dir;
  WriteText(dir.Path("good.kod"), kGoodDescription);
  auto ok = kotest::RunChild("\"" + Bin("kobuild.exe") + "\" \"" + dir.Path("good.kod") + "\" \"" + dir.Path("good.img") + "\"");
  ASSERT_TRUE(ok.started);
  EXPECT_EQ(ok.exitCode, 0u) << ok.output;
  // The file has to equal the image built in this process, which ties the program to the same
  // parser and builder that the tests above cover.
  EXPECT_EQ(ReadImageFile(dir.Path("good.img")), SameByHand().build().bytes);

  WriteText(dir.Path("bad.kod"), "nop\npush 1 2\n");
  auto bad = kotest::RunChild("\"" + Bin("kobuild.exe") + "\" \"" + dir.Path("bad.kod") + "\" \"" + dir.Path("bad.img") + "\"");
  EXPECT_NE(bad.exitCode, 0u);
  EXPECT_NE(bad.output.find("bad.kod:2: "), std::string::npos) << bad.output;
  // A failed run must not leave an output file behind, which a later step could take for a
  // finished image.
  EXPECT_EQ(GetFileAttributesA(dir.Path("bad.img").c_str()), INVALID_FILE_ATTRIBUTES);

  auto usage = kotest::RunChild("\"" + Bin("kobuild.exe") + "\"");
  EXPECT_NE(usage.exitCode, 0u);
  EXPECT_NE(usage.output.find("usage"), std::string::npos);
}

TEST(KorunProgram, RefusesBadImageFilesWithAMessage) {
  kotest::TempDir dir;
  // One byte less than the 88 that the header needs, the nearest size that must be refused.
  WriteImageFile(dir.Path("short.img"), Bytes(87, 0));
  Bytes image = ExitImage(7);
  // One byte is cut from the end. The header is intact, but the length it gives at 0x24 no longer
  // agrees with the file.
  Bytes truncated(image.begin(), image.end() - 1);
  WriteImageFile(dir.Path("truncated.img"), truncated);
  Bytes zeroLength = image;
  Put32(zeroLength, 0x24, 0);
  WriteImageFile(dir.Path("zero-length.img"), zeroLength);
  // A directory exists under its name but cannot be read as a file. The expected text is kept
  // short, so the row does not fix which step fails.
  CreateDirectoryA(dir.Path("folder.img").c_str(), nullptr);

  struct Case {
    std::string args;
    DWORD exitCode;
    const char* message;
  } cases[] = {
      {"", 2, "usage: korun <image file>"},
      {"a.img b.img", 2, "usage"},
      {"\"" + dir.Path("missing.img") + "\"", 3, "cannot open the image file"},
      {"\"" + dir.Path("folder.img") + "\"", 3, "the image file"},
      {"\"" + dir.Path("short.img") + "\"", 3, "shorter than an image header (88 bytes)"},
      {"\"" + dir.Path("truncated.img") + "\"", 3, "damaged: its header gives a length of"},
      {"\"" + dir.Path("zero-length.img") + "\"", 3, "damaged: its header gives a length of 0"},
  };
  // Exit code 2 stands for a wrong command line and 3 for a file that is refused. A caller can
  // tell them apart without reading the message.
  for (const Case& c : cases) {
    auto r = Korun(Bin("korun.exe"), c.args);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

// What the loader walks is checked before the runtime sees the file; the
// runtime itself trusts images (they come from the compiler).
TEST(KorunProgram, RefusesDamagedHeadersAndSectionChains) {
  const Image good = kotest::EverySectionImage();
  // The undamaged image must pass first. Otherwise a refusal below could come from the image
  // itself and not from the damage.
  ASSERT_EQ(korun::CheckImage(good.bytes.data(), good.bytes.size()), "");
  const ImageLayout& l = good.layout;
  // The end of the chain is where a link can be added without cutting off other sections. The
  // damage steps use this offset and the layout, so they hold if the sections move.
  const uint32_t last = Chain(good.bytes).back();
  // Each step changes one thing in a good image, aiming at a single check. Several counts are
  // large enough to overflow a careless test: 0x40000000 words of 4 bytes make exactly 0 in 32
  // bits, so a check that multiplies first would let them through.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  } cases[] = {
      {"only its header, the chain at offset 0",
       [](Bytes& b) {
         // With all bytes zero the first section is at offset 0, which is a valid place and not an
         // absent one. The link at 4 is 0 as well, so the header leads back to itself.
         b.assign(88, 0);
         // The length is put right again, or the file would be refused for its size before the
         // chain is looked at.
         Put32(b, 0x24, 88);
       },
       "section chain runs in a loop"},
      {"only its header, entry at 0",
       [](Bytes& b) {
         // Cutting to 88 bytes keeps the header's section offsets, which now point past the end.
         b.resize(88);
         Put32(b, 0x24, 88);
         // The old entry would lie outside the shortened image too. Offset 0 is inside it, which
         // leaves the section header as the fault to report.
         Put32(b, 0x3C, 0);
       },
       "section header lies outside the image"},
      {"chain back to the first section", [&](Bytes& b) { Put32(b, last + 4, W(b, 0x54)); }, "runs in a loop"},
      {"section on itself", [&](Bytes& b) { Put32(b, last + 4, last); }, "runs in a loop"},
      {"section header past the end", [&](Bytes& b) { Put32(b, last + 4, static_cast<uint32_t>(b.size()) - 8); },
       "section header lies outside"},
      {"entry past the end", [](Bytes& b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size())); }, "entry lies outside"},
      {"code section header past the end", [](Bytes& b) { Put32(b, 0x4C, 0x7FFFFFFF); }, "section header lies outside"},
      {"section data past the end", [&](Bytes& b) { Put32(b, l.code.header + 0x2C, static_cast<uint32_t>(b.size())); },
       "data outside the image"},
      {"negative stored length", [&](Bytes& b) { Put32(b, l.code.header + 0x28, 0xFFFFFFFF); }, "negative size"},
      {"relocation count past the end", [&](Bytes& b) { Put32(b, last + 0x30, 0x3FFFFFFF); },
       "relocations outside"},
      {"relocated word past the data", [&](Bytes& b) { Put32(b, l.find("grown")->header + 0x38, 61u << 3 | 3); },
       "relocates a word outside"},
      {"helper section too short", [&](Bytes& b) { Put32(b, l.helper.header + 0x2C, static_cast<uint32_t>(b.size()) - 8); },
       "data outside the image"},
      {"DLL-command count past the end", [](Bytes& b) { Put32(b, 0x38, 0x10000000); }, "DLL-command table lies outside"},
      {"DLL-command text outside the constants", [](Bytes& b) { Put32(b, 0x58, 0x00FFFFFF); },
       "names a text outside the constant section"},
      {"@reloc1 list longer than its data", [&](Bytes& b) { Put32(b, l.reloc1.data, 0x40000000); },
       "list longer than its data"},
      {"@reloc1 word outside the code", [&](Bytes& b) { Put32(b, l.reloc1.data + 4, 0x00100000); },
       "code word outside the code"},
      {"import count past its data", [&](Bytes& b) { Put32(b, l.imports.data, 0x7FFFFFFF); }, "more words than its data"},
      {"import word outside the image", [&](Bytes& b) { Put32(b, l.imports.data + 4, 0xFFFFFF00); },
       "word outside the image"},
      {"import names without an end", [&](Bytes& b) {
         // The first 8 bytes, the count and one import word, are kept. The rest is overwritten up
         // to the end of the stored data, so no NUL is left to stop a reader of the names.
         std::memset(b.data() + l.imports.data + 8, 'x', l.imports.initLength - 8);
       }, "names that do not end"},
  };
  kotest::TempDir dir;
  for (const Case& c : cases) {
    // Each row starts from a fresh copy, so damage does not add up from row to row.
    Bytes damaged = good.bytes;
    c.damage(damaged);
    // The check is called directly first and then through the launcher. If the direct call passes
    // and the launcher fails, the fault is in how korun.exe uses the answer.
    EXPECT_NE(korun::CheckImage(damaged.data(), damaged.size()).find(c.message), std::string::npos) << c.what;
    WriteImageFile(dir.Path("damaged.img"), damaged);
    auto r = Korun(Bin("korun.exe"), "\"" + dir.Path("damaged.img") + "\"");
    // Exit code 3 and the message together show that the launcher refused the file itself. A crash
    // in the runtime would end with another code and without the message.
    EXPECT_EQ(r.exitCode, 3u) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find("the image file " + dir.Path("damaged.img") + " is damaged: "), std::string::npos)
        << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
  }
}

TEST(KorunProgram, ReportsAMissingRuntimeOrEntry) {
  kotest::TempDir dir;
  WriteImageFile(dir.Path("exit7.img"), ExitImage(7));
  CreateDirectoryA(dir.Path("alone").c_str(), nullptr);
  CreateDirectoryA(dir.Path("stub").c_str(), nullptr);
  // The launcher is copied because a DLL is looked for first in the folder of the program. In its
  // usual place it would find the real runtime there.
  ASSERT_TRUE(CopyFileA(Bin("korun.exe").c_str(), dir.Path("alone\\korun.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(Bin("korun.exe").c_str(), dir.Path("stub\\korun.exe").c_str(), FALSE));
  // This DLL can be loaded but does not export ko_Init, which separates the second failure from
  // the first.
  ASSERT_TRUE(CopyFileA(Bin("no-init-stub\\kovert.dll").c_str(), dir.Path("stub\\kovert.dll").c_str(), FALSE));
  // The image is in this folder and kovert.dll is not, so the children can open exit7.img by its
  // bare name without finding a runtime.
  CurrentDirectory here(dir.Path());

  auto alone = Korun(dir.Path("alone\\korun.exe"), "exit7.img");
  // Both failures share exit code 4, set apart from the 3 of a refused image; the messages tell
  // which of the two it was.
  EXPECT_EQ(alone.exitCode, 4u) << alone.output;
  EXPECT_NE(alone.output.find("cannot load the runtime kovert.dll"), std::string::npos) << alone.output;

  auto stub = Korun(dir.Path("stub\\korun.exe"), "exit7.img");
  EXPECT_EQ(stub.exitCode, 4u) << stub.output;
  EXPECT_NE(stub.output.find("has no ko_Init entry"), std::string::npos) << stub.output;
}

TEST(KorunProgram, ExitsWithTheProgramsCode) {
  kotest::TempDir dir;
  WriteImageFile(dir.Path("exit7.img"), ExitImage(7));
  ImageBuilder returns;
  // The 5 is left in eax as a returned value would be. An exit code of 5 would mean that it had
  // leaked through, while an explicit exit, as in the other image, must keep its code.
  returns.code().movImm(Reg::eax, 5);
  returns.code().ret();
  WriteImageFile(dir.Path("returns.img"), returns.build().bytes);

  auto exited = Korun(Bin("korun.exe"), "\"" + dir.Path("exit7.img") + "\"");
  EXPECT_EQ(exited.exitCode, 7u) << exited.output;
  auto returned = Korun(Bin("korun.exe"), "\"" + dir.Path("returns.img") + "\"");
  EXPECT_EQ(returned.exitCode, 0u) << returned.output;  // ko_Init drops the entry code's answer
}
