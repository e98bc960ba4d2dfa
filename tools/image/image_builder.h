// Builds a ProgramImage byte for byte: the 88-byte header, the DLL-command
// table and support-library list behind it, and the chain of sections (the
// header's five sections, "@reloc1", "import", "export" and any others), each
// with its relocation entries. Sections are chained in the order they were
// first asked for. Build() answers the bytes and where everything landed, so
// a test can find a section's data or a code word in the image after the
// runtime loaded it in place.
//
//   kobuild::ImageBuilder b;
//   b.lastIdSerial = 500;
//   auto& code = b.code();
//   code.movImm(kobuild::Reg::eax, 7);
//   code.ret();
//   b.setHelperSection(56);
//   kobuild::Image img = b.build();   // img.bytes, img.layout.helper.data, img.layout.entry
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_writer.h"
#include "image_layout.h"
#include "section.h"
#include "x86_emitter.h"

namespace kobuild {

// A place in the image, named by what it lies in; Build() turns it into an image offset.
struct Ref {
  enum class In : uint8_t { image, code, constant, section };
  In in = In::image;
  uint32_t offset = 0;
  std::string section;  // In::section: the first section of that name
};
inline Ref ImageAt(uint32_t offset) { return {Ref::In::image, offset, {}}; }
inline Ref CodeAt(uint32_t offset) { return {Ref::In::code, offset, {}}; }
inline Ref ConstAt(uint32_t offset) { return {Ref::In::constant, offset, {}}; }
inline Ref SectionAt(std::string name, uint32_t offset) { return {Ref::In::section, offset, std::move(name)}; }

// "@reloc1": four lists of code-section offsets.
struct Reloc1Lists {
  std::vector<uint32_t> ids;          // words holding window, unit and menu-item ids
  std::vector<uint32_t> dllCommands;  // words holding DLL-command numbers
  std::vector<uint32_t> libraries;    // words holding support-library numbers
  std::vector<uint32_t> typeCodes;    // words holding library TypeCodes
};

// "import": the words holding import numbers, and the imported names ("PACKAGE.sub").
struct ImportList {
  std::vector<Ref> words;
  std::vector<std::string> names;
};

// "export": sub-program names and where each begins.
struct ExportList {
  std::vector<std::pair<std::string, Ref>> entries;
  void add(std::string name, Ref at) { entries.emplace_back(std::move(name), std::move(at)); }
};

// Where one section landed; header and data stay kAbsent for a section the image lacks.
struct SectionPlace {
  std::string name;
  uint32_t header = kAbsent;
  uint32_t data = kAbsent;
  int32_t size = 0;
  int32_t initLength = 0;
  bool present() const { return header != kAbsent; }
};

struct ImageLayout {
  uint32_t dllTable = kDllTableOffset;  // 2N words
  uint32_t libraryList = 0;             // the LibrarySpec texts
  uint32_t entry = 0;                   // entryOffset as written
  uint32_t imageSize = 0;
  SectionPlace constant, templates, helper, code, zero, reloc1, imports, exports;
  std::vector<SectionPlace> sections;  // every section written: the chain in order, unchained ones last
  const SectionPlace* find(std::string_view name) const;
  // The image offset of a code-section offset.
  uint32_t codeWord(uint32_t codeOffset) const { return code.data + codeOffset; }
};

struct Image {
  Bytes bytes;
  ImageLayout layout;
};

class ImageBuilder {
public:
  ImageBuilder();
  ~ImageBuilder();
  ImageBuilder(ImageBuilder&&) noexcept;
  ImageBuilder& operator=(ImageBuilder&&) noexcept;

  // Header fields.
  std::array<uint8_t, 0x24> lead{};  // the 36 bytes the runtime does not read
  uint32_t word28 = 0;               // the word at 0x28, not read either
  int32_t programType = 0;
  int32_t reserved = 0;              // 0x30
  uint32_t lastIdSerial = 0;
  // Where the entry code begins; unset: code offset 0 (image offset 0 without a code section).
  std::optional<Ref> entry;
  void setEntry(Label label) { entry = CodeAt(code().offsetOf(label)); }

  // DLL commands: both texts go into the constant section; answers the command's number.
  int addDllCommand(std::string_view dllFile, std::string_view function);
  // A command whose texts are already in the constant section (offsets into its data).
  int addDllCommandAt(uint32_t fileOffset, uint32_t functionOffset);
  int dllCommandCount() const { return static_cast<int>(dllTable_.size()); }

  // Support libraries (LibrarySpec texts); answers the library's number in this image.
  int addLibrary(std::string_view spec);

  // The header's sections, created when first asked for.
  Section& constant();
  uint32_t addConstText(std::string_view text) { return constant().addText(text); }
  uint32_t addConstBytes(std::span<const uint8_t> bytes) { return constant().addBytes(bytes); }
  X86Emitter& code();
  Section& codeSection();  // the code section's header fields; its relocations add to the emitter's
  Section& setHelperSection(int32_t size, uint8_t fill = 0);
  Section& setZeroSection(int32_t size);
  Section& setTemplates(Bytes stream);

  // A further chain section with any name.
  Section& addSection(std::string name, uint32_t flags = 0, Bytes data = {}, std::optional<int32_t> memorySize = {});

  // The sections with a meaning by name, created when first asked for.
  Reloc1Lists& reloc1();
  ImportList& imports();
  ExportList& exports();

  Image build() const;

private:
  enum class Kind : uint8_t { constant, code, helper, zero, templates, reloc1, imports, exports, other };
  struct Entry;
  Entry& get(Kind kind, const char* name);
  Entry* find(Kind kind);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::pair<uint32_t, uint32_t>> dllTable_;
  std::vector<std::string> libraries_;
};

// Reads and writes image files; BuildError on failure.
void WriteImageFile(const std::string& path, const Bytes& bytes);
Bytes ReadImageFile(const std::string& path);

// After the runtime loaded an image in place: the current data address of the
// section whose header lies at headerOffset (the loader moves the zero-filled
// section into a block of its own and rewrites its dataOffset).
inline uint8_t* LoadedSectionData(uint8_t* image, uint32_t headerOffset) {
  auto dataOffset = static_cast<int32_t>(Get32(image + headerOffset + offsetof(SectionHeaderFields, dataOffset)));
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(image) + static_cast<intptr_t>(dataOffset));
}

}  // namespace kobuild
