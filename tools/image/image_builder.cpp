// Layout and writing of a program image. Layout: header, DLL-command table,
// library list, then each section as its header (with relocation entries)
// directly followed by its stored bytes, every header on a 4-byte boundary.
#include "image_builder.h"

#include <cstdio>
#include <cstring>

#include "build_error.h"

namespace kobuild {

// One section being assembled. For code, reloc1, imports and exports the bytes come from the
// member of that kind and section.data is not written; every other kind writes section.data.
// Flags, chaining, extra relocations and memorySize are taken from section for all kinds.
struct ImageBuilder::Entry {
  Kind kind;
  Section section;
  X86Emitter emitter;      // Kind::code
  Reloc1Lists reloc1;      // Kind::reloc1
  ImportList imports;      // Kind::imports
  ExportList exports;      // Kind::exports
};

// These are defaulted here because Entry is incomplete in the header, and destroying a
// unique_ptr<Entry> needs the full type.
ImageBuilder::ImageBuilder() = default;
ImageBuilder::~ImageBuilder() = default;
ImageBuilder::ImageBuilder(ImageBuilder&&) noexcept = default;
ImageBuilder& ImageBuilder::operator=(ImageBuilder&&) noexcept = default;

// The first match wins, since addSection lets names repeat. The pointer lies in sections and lasts
// only as long as that vector is unchanged.
const SectionPlace* ImageLayout::find(std::string_view name) const {
  for (const SectionPlace& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

ImageBuilder::Entry* ImageBuilder::find(Kind kind) {
  for (const auto& e : entries_)
    if (e->kind == kind) return e.get();
  return nullptr;
}

// The first request appends the entry and so fixes its place in the image; later requests return
// the same one. Entries are held by pointer, so references handed out earlier stay valid when
// entries_ grows.
ImageBuilder::Entry& ImageBuilder::get(Kind kind, const char* name) {
  if (Entry* e = find(kind)) return *e;
  auto e = std::make_unique<Entry>();
  e->kind = kind;
  e->section.name = name;
  entries_.push_back(std::move(e));
  return *entries_.back();
}

int ImageBuilder::addDllCommand(std::string_view dllFile, std::string_view function) {
  // Two statements rather than nested calls, so the file text is stored before the function text;
  // argument evaluation order is unspecified.
  uint32_t file = addConstText(dllFile);
  uint32_t func = addConstText(function);
  return addDllCommandAt(file, func);
}

int ImageBuilder::addDllCommandAt(uint32_t fileOffset, uint32_t functionOffset) {
  dllTable_.emplace_back(fileOffset, functionOffset);
  // The number is the index in the table: the first command is 0. Equal commands are not merged.
  return static_cast<int>(dllTable_.size() - 1);
}

int ImageBuilder::addLibrary(std::string_view spec) {
  // The list is stored as NUL-terminated texts closed by an empty one, so an empty text or an
  // inner NUL would shift or cut what follows.
  if (spec.empty()) throw BuildError("an empty library text would end the library list");
  if (spec.find('\0') != std::string_view::npos) throw BuildError("a library text holds a NUL");
  libraries_.emplace_back(spec);
  return static_cast<int>(libraries_.size() - 1);
}

Section& ImageBuilder::constant() { return get(Kind::constant, "const").section; }
X86Emitter& ImageBuilder::code() { return get(Kind::code, "code").emitter; }
Section& ImageBuilder::codeSection() { return get(Kind::code, "code").section; }

Section& ImageBuilder::setHelperSection(int32_t size, uint8_t fill) {
  if (size < 0) throw BuildError("the helper section's size is negative");
  Section& s = get(Kind::helper, "helper").section;
  // A second call replaces both size and contents, but the section keeps its place in the order.
  s.data.assign(static_cast<size_t>(size), fill);
  return s;
}

Section& ImageBuilder::setZeroSection(int32_t size) {
  Section& s = get(Kind::zero, "zero").section;
  s.flags |= SECTION_ZERO_FILL;
  s.data.clear();
  // Only the size is recorded: the header gets this memory size with an initLength of 0, and the
  // section adds no data bytes to the image.
  s.memorySize = size;
  return s;
}

Section& ImageBuilder::setTemplates(Bytes stream) {
  Section& s = get(Kind::templates, "template").section;
  s.data = std::move(stream);
  return s;
}

// Appends a new section on each call, even for a name already in use. Without memorySize the size
// in memory is that of data.
Section& ImageBuilder::addSection(std::string name, uint32_t flags, Bytes data, std::optional<int32_t> memorySize) {
  auto e = std::make_unique<Entry>();
  e->kind = Kind::other;
  e->section.name = std::move(name);
  e->section.flags = flags;
  e->section.data = std::move(data);
  e->section.memorySize = memorySize;
  entries_.push_back(std::move(e));
  return entries_.back()->section;
}

Reloc1Lists& ImageBuilder::reloc1() { return get(Kind::reloc1, "@reloc1").reloc1; }
ImportList& ImageBuilder::imports() { return get(Kind::imports, "import").imports; }
ExportList& ImageBuilder::exports() { return get(Kind::exports, "export").exports; }

namespace {
uint32_t Align4(uint32_t n) { return (n + 3) & ~3u; }

// A section with everything known but the image offsets inside "import" and "export".
struct Placed {
  // Points into the builder's Entry, so a Placed is usable only while entries_ is left alone, as
  // it is during build().
  const Section* header;  // name, flags, words, chaining
  Bytes data;
  std::vector<uint32_t> relocations;
  int32_t size = 0;
  SectionPlace place;
};

// Each list is its count followed by its offsets. An empty list still writes its count, so four
// empty lists give 16 bytes.
Bytes Reloc1Data(const Reloc1Lists& r) {
  ByteWriter w;
  for (const auto* list : {&r.ids, &r.dllCommands, &r.libraries, &r.typeCodes}) {
    w.u32(static_cast<uint32_t>(list->size()));
    for (uint32_t offset : *list) w.u32(offset);
  }
  return w.take();
}

// Runs twice in build(): first with a resolver answering 0 to learn the length, then with real
// offsets. The length must not depend on what resolve returns; two words take 12 bytes with their
// count either way.
template <typename Resolve>
Bytes ImportData(const ImportList& imports, Resolve resolve) {
  ByteWriter w;
  w.u32(static_cast<uint32_t>(imports.words.size()));
  for (const Ref& r : imports.words) w.u32(resolve(r));
  for (const std::string& name : imports.names) {
    if (name.empty()) throw BuildError("an empty import name would end the import list");
    w.text(name);
  }
  w.u8(0);
  return w.take();
}

// Unlike the import data this has no count; the entries run until the closing zero byte.
template <typename Resolve>
Bytes ExportData(const ExportList& exports, Resolve resolve) {
  ByteWriter w;
  for (const auto& [name, at] : exports.entries) {
    if (name.empty()) throw BuildError("an empty export name would end the export list");
    w.text(name);
    w.u32(resolve(at));
  }
  w.u8(0);
  return w.take();
}
}  // namespace

// Works in four steps: collect each section's contents, assign offsets, resolve references against
// those offsets, then write the bytes. The builder itself is not changed.
Image ImageBuilder::build() const {
  // Contents of every section; "import" and "export" get their offsets after layout.
  std::vector<Placed> placed;
  std::vector<const Entry*> order;
  auto zeroRef = [](const Ref&) { return 0u; };
  // Pass 0 takes the chained sections and pass 1 the others, each in creation order. The chain is
  // thus one unbroken run at the front, which the next links and firstSection rely on.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& e : entries_)
      if (e->section.chained == (pass == 0)) order.push_back(e.get());

  for (const Entry* e : order) {
    Placed p;
    p.header = &e->section;
    // The field has 24 bytes and one must remain for the NUL, so 23 is the longest name that fits.
    if (e->section.name.size() >= kSectionNameField)
      throw BuildError("section name \"" + e->section.name + "\" is longer than 23 bytes");
    switch (e->kind) {
      case Kind::code:
        p.data = e->emitter.finish();
        for (const CodeReloc& r : e->emitter.relocations()) p.relocations.push_back(RelocEntry(r.offset, r.base));
        break;
      case Kind::reloc1: p.data = Reloc1Data(e->reloc1); break;
      case Kind::imports: p.data = ImportData(e->imports, zeroRef); break;
      case Kind::exports: p.data = ExportData(e->exports, zeroRef); break;
      default: p.data = e->section.data; break;
    }
    // For code these follow the emitter's own entries; for other kinds they are the only ones.
    p.relocations.insert(p.relocations.end(), e->section.relocations.begin(), e->section.relocations.end());
    p.size = e->section.memorySize.value_or(static_cast<int32_t>(p.data.size()));
    placed.push_back(std::move(p));
  }

  // Layout.
  ImageLayout layout;
  // Each command takes two words: with two commands the library list starts at 88 + 16 = 104.
  uint32_t at = kDllTableOffset + 8 * static_cast<uint32_t>(dllTable_.size());
  layout.libraryList = at;
  for (const std::string& spec : libraries_) at += static_cast<uint32_t>(spec.size()) + 1;
  // The extra byte is the empty text that ends the list. Without libraries or commands, 88 becomes
  // 89 and the first header lies at 92.
  at = Align4(at + 1);
  for (Placed& p : placed) {
    p.place.name = p.header->name;
    p.place.header = at;
    at += kSectionHeaderSize + 4 * static_cast<uint32_t>(p.relocations.size());
    p.place.data = at;
    p.place.size = p.size;
    p.place.initLength = static_cast<int32_t>(p.data.size());
    // Advances by the stored bytes, not the memory size, so a zero-filled section of any size
    // takes no room here.
    at = Align4(at + static_cast<uint32_t>(p.data.size()));
    layout.sections.push_back(p.place);
  }
  layout.imageSize = at;
  // order and placed run in parallel, so index i means the same section in both. Kinds without an
  // entry keep their kAbsent offsets.
  for (size_t i = 0; i < order.size(); ++i) {
    SectionPlace* slot = nullptr;
    switch (order[i]->kind) {
      case Kind::constant: slot = &layout.constant; break;
      case Kind::code: slot = &layout.code; break;
      case Kind::helper: slot = &layout.helper; break;
      case Kind::zero: slot = &layout.zero; break;
      case Kind::templates: slot = &layout.templates; break;
      case Kind::reloc1: slot = &layout.reloc1; break;
      case Kind::imports: slot = &layout.imports; break;
      case Kind::exports: slot = &layout.exports; break;
      case Kind::other: break;
    }
    if (slot) *slot = placed[i].place;
  }

  // Turns a Ref into an image offset. Ref::In::image passes through unchanged; the others add the
  // section's data offset, so CodeAt(12) with code data at 180 gives 192.
  auto resolve = [&layout](const Ref& r) -> uint32_t {
    const SectionPlace* s = nullptr;
    switch (r.in) {
      case Ref::In::image: return r.offset;
      case Ref::In::code: s = &layout.code; break;
      case Ref::In::constant: s = &layout.constant; break;
      case Ref::In::section: s = layout.find(r.section); break;
    }
    if (!s || !s->present())
      throw BuildError("a reference points into a section the image does not have" +
                       (r.in == Ref::In::section ? " (\"" + r.section + "\")" : std::string()));
    return s->data + r.offset;
  };
  // Only now are all data offsets known. The new data is as long as the placeholder data, so the
  // layout still holds.
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->kind == Kind::imports) placed[i].data = ImportData(order[i]->imports, resolve);
    if (order[i]->kind == Kind::exports) placed[i].data = ExportData(order[i]->exports, resolve);
  }
  if (entry)
    layout.entry = resolve(*entry);
  else
    layout.entry = layout.code.present() ? layout.code.data : 0;

  // Bytes.
  Image image;
  Bytes& out = image.bytes;
  // Zero filling also supplies the alignment gaps, the NULs after library texts and the padding of
  // section names.
  out.assign(layout.imageSize, 0);
  std::memcpy(out.data(), lead.data(), lead.size());
  auto header = [&out](size_t field, uint32_t v) { Put32(out, field, v); };
  header(offsetof(ImageHeaderFields, imageSize), layout.imageSize);
  header(offsetof(ImageHeaderFields, word28), word28);
  header(offsetof(ImageHeaderFields, programType), static_cast<uint32_t>(programType));
  header(offsetof(ImageHeaderFields, reserved), static_cast<uint32_t>(reserved));
  header(offsetof(ImageHeaderFields, lastIdSerial), lastIdSerial);
  header(offsetof(ImageHeaderFields, dllCommandCount), static_cast<uint32_t>(dllTable_.size()));
  header(offsetof(ImageHeaderFields, entryOffset), layout.entry);
  header(offsetof(ImageHeaderFields, constSection), layout.constant.header);
  header(offsetof(ImageHeaderFields, templateSection), layout.templates.header);
  header(offsetof(ImageHeaderFields, helperSection), layout.helper.header);
  header(offsetof(ImageHeaderFields, codeSection), layout.code.header);
  header(offsetof(ImageHeaderFields, zeroSection), layout.zero.header);
  // Chained sections come first, so placed[0] heads the chain unless no section is chained.
  header(offsetof(ImageHeaderFields, firstSection),
         !placed.empty() && placed[0].header->chained ? placed[0].place.header : kAbsent);

  const size_t n = dllTable_.size();
  for (size_t i = 0; i < n; ++i) {
    // The table is two columns, not pairs: all file offsets, then all function offsets. With three
    // commands, command 1 has its words at 0x5C and 0x68.
    Put32(out, kDllTableOffset + 4 * i, dllTable_[i].first);
    Put32(out, kDllTableOffset + 4 * (n + i), dllTable_[i].second);
  }
  uint32_t lib = layout.libraryList;
  for (const std::string& spec : libraries_) {
    std::memcpy(out.data() + lib, spec.data(), spec.size());
    lib += static_cast<uint32_t>(spec.size()) + 1;  // the NUL is already there
  }

  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    const uint32_t h = p.place.header;
    // The last chained section and every unchained one get kAbsent as next; unchained sections are
    // still written.
    const bool chainedNext = p.header->chained && i + 1 < placed.size() && placed[i + 1].header->chained;
    auto field = [&out, h](size_t offset, uint32_t v) { Put32(out, h + offset, v); };
    field(offsetof(SectionHeaderFields, word00), p.header->word00);
    field(offsetof(SectionHeaderFields, next), chainedNext ? placed[i + 1].place.header : kAbsent);
    field(offsetof(SectionHeaderFields, flags), p.header->flags);
    std::memcpy(out.data() + h + offsetof(SectionHeaderFields, name), p.header->name.data(), p.header->name.size());
    field(offsetof(SectionHeaderFields, size), static_cast<uint32_t>(p.size));
    field(offsetof(SectionHeaderFields, initLength), static_cast<uint32_t>(p.data.size()));
    field(offsetof(SectionHeaderFields, dataOffset), p.place.data);
    field(offsetof(SectionHeaderFields, relocCount), static_cast<uint32_t>(p.relocations.size()));
    field(offsetof(SectionHeaderFields, word34), p.header->word34);
    for (size_t r = 0; r < p.relocations.size(); ++r) field(kSectionHeaderSize + 4 * r, p.relocations[r]);
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!p.data.empty()) std::memcpy(out.data() + p.place.data, p.data.data(), p.data.size());
  }
  image.layout = std::move(layout);
  return image;
}

void WriteImageFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw BuildError("cannot create " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes
  // buffered bytes, so its failure counts as a failed write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw BuildError("cannot write " + path);
}

Bytes ReadImageFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw BuildError("cannot open " + path);
  Bytes bytes;
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread answers 0 both at the end and on an error; ferror tells them apart and must be asked
  // before the stream is closed.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw BuildError("cannot read " + path);
  return bytes;
}

}  // namespace kobuild
