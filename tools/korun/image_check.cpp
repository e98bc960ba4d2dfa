/*
 * Walks the offsets of an untrusted image and returns the first problem as text, or an empty
 * string when there is none. CheckImage settles the declared length first, because every later
 * bound is measured against it and not against the file's length. Checker then reads the sections
 * the header names, and after them the section chain, since the chain's contents are judged
 * against the code section found in the first step. A section's fields serve as offsets only once
 * Read has accepted them; the later steps rely on that and do not test them again.
 */
#include "image_check.h"

#include <cstring>
#include <unordered_set>

namespace korun {
namespace {
// Stands for "no section" in a header field and for the end of the chain in a section's next
// field.
constexpr uint32_t kAbsent = 0xFFFFFFFF;
constexpr uint32_t kSectionHeaderSize = 0x38;
// A section that grows in memory beyond its stored bytes is zero-filled at
// load; more than this from an outside image is damage, not a program.
constexpr uint32_t kMaxGrownSection = 64u << 20;
constexpr uint32_t kZeroFill = 0x10;
constexpr uint32_t kHelperTableBytes = 56;  // what the loader copies into the helper section

// Copies the bytes because a word may lie at any address: in "export" it follows a name of any
// length.
uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The header fields the loader reads.
enum HeaderField : uint32_t {
  kImageSize = 0x24,
  kDllCommandCount = 0x38,
  kEntry = 0x3C,
  kConstSection = 0x40,
  kTemplateSection = 0x44,
  kHelperSection = 0x48,
  kCodeSection = 0x4C,
  kZeroSection = 0x50,
  kFirstSection = 0x54,
};

// A decoded section header. The name has one byte more than the 24 stored, for a terminator;
// relocations points into the image and lives no longer than it.
struct Section {
  uint32_t next, flags;
  char name[25];
  int32_t size, initLength, dataOffset, relocCount;
  const uint8_t* relocations;
};

// Needs at least kImageHeaderSize bytes: Check reads the header words without a bounds test of its
// own.
class Checker {
public:
  Checker(const uint8_t* bytes, uint32_t size, ImageUse use) : b_(bytes), n_(size), use_(use) {}

  // [offset, offset + count) inside the image.
  bool Holds(uint64_t offset, uint64_t count) const { return offset <= n_ && count <= n_ - offset; }

  // The section header at offset, when it and its relocation entries lie inside.
  std::string Read(uint32_t offset, Section& s) const {
    if (!Holds(offset, kSectionHeaderSize)) return "a section header lies outside the image";
    const uint8_t* h = b_ + offset;
    s.next = Word(h + 0x04);
    s.flags = Word(h + 0x08);
    std::memcpy(s.name, h + 0x0C, 24);
    s.name[24] = 0;
    s.size = static_cast<int32_t>(Word(h + 0x24));
    s.initLength = static_cast<int32_t>(Word(h + 0x28));
    s.dataOffset = static_cast<int32_t>(Word(h + 0x2C));
    s.relocCount = static_cast<int32_t>(Word(h + 0x30));
    s.relocations = h + kSectionHeaderSize;
    std::string name = "section \"" + std::string(s.name) + "\" ";
    // With negative values refused here, the later casts to unsigned keep the value.
    if (s.size < 0 || s.initLength < 0) return name + "has a negative size";
    // Size counts only with the zero-fill flag. A flagged section of 0x5000000 bytes with 0x1000
    // stored is refused; without the flag its size is not limited here, as only the stored bytes
    // are used.
    if ((s.flags & kZeroFill) && s.size > s.initLength && static_cast<uint32_t>(s.size) > kMaxGrownSection)
      return name + "grows past 64 MiB";
    if (s.dataOffset < 0 || !Holds(static_cast<uint32_t>(s.dataOffset), static_cast<uint32_t>(s.initLength)))
      return name + "has its data outside the image";
    // Computed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
    if (s.relocCount < 0 || !Holds(offset + uint64_t{kSectionHeaderSize}, 4ull * static_cast<uint32_t>(s.relocCount)))
      return name + "has relocations outside the image";
    return {};
  }

  // The bytes the loader relocates: a grown copy of size bytes, else the stored ones.
  static uint32_t RelocatedBytes(const Section& s) {
    bool grown = (s.flags & kZeroFill) && s.size > s.initLength;
    return static_cast<uint32_t>(grown ? s.size : s.initLength);
  }

  std::string Contents(const Section& s, const Section* code) const {
    std::string name = "section \"" + std::string(s.name) + "\" ";
    uint32_t limit = RelocatedBytes(s);
    for (int32_t i = 0; i < s.relocCount; ++i) {
      // The offset is the entry without its low three bits. Entry 0x65 gives offset 12: a limit of
      // 16 leaves exactly the 4 bytes needed, a limit of 15 is refused. Comparing before
      // subtracting keeps the difference from wrapping.
      uint32_t entry = Word(s.relocations + 4 * i);
      if ((entry >> 3) > limit || limit - (entry >> 3) < 4) return name + "relocates a word outside its data";
    }
    const uint8_t* data = b_ + s.dataOffset;
    const uint32_t stored = static_cast<uint32_t>(s.initLength);
    // Four lists in a row, each a count and then that many words. Counts 2, 0, 0, 0 take 12 + 4 +
    // 4 + 4 = 24 bytes. The count is compared by division so that it cannot overflow, and at never
    // passes stored.
    if (std::strcmp(s.name, "@reloc1") == 0) {
      uint32_t at = 0;
      for (int list = 0; list < 4; ++list) {
        if (stored - at < 4) return name + "is shorter than its lists";
        uint32_t count = Word(data + at);
        at += 4;
        if (count > (stored - at) / 4) return name + "has a list longer than its data";
        for (uint32_t i = 0; i < count; ++i)
          if (!InCode(code, Word(data + at + 4 * i))) return name + "names a code word outside the code";
        at += 4 * count;
      }
    } else if (std::strcmp(s.name, "import") == 0) {
      // A count, that many image offsets, then the names. With 20 stored bytes a count of 4 fits
      // but leaves nothing for the names, and TextsEnd refuses that: even an empty name list needs
      // its closing zero byte.
      if (stored < 4) return name + "is shorter than its count";
      uint32_t count = Word(data);
      if (count > (stored - 4) / 4) return name + "has more words than its data";
      for (uint32_t i = 0; i < count; ++i)
        if (!Holds(Word(data + 4 + 4 * i), 4)) return name + "names a word outside the image";
      if (!TextsEnd(data + 4 + 4 * count, stored - 4 - 4 * count)) return name + "has names that do not end";
    } else if (use_ == ImageUse::package && std::strcmp(s.name, "export") == 0) {
      return Exports(data, stored, code);
    }
    return {};
  }

  // Pairs {name, image offset of the sub-program}, ended by an empty name;
  // every sub-program begins inside the code.
  std::string Exports(const uint8_t* data, uint32_t stored, const Section* code) const {
    for (uint32_t at = 0; at < stored;) {
      const void* nul = std::memchr(data + at, 0, stored - at);
      if (!nul) break;
      uint32_t end = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - data);
      // The empty name ends the list whatever follows it, so a single zero byte is a valid list,
      // while a section without data is not.
      if (end == at) return {};
      if (stored - end - 1 < 4) break;
      uint32_t sub = Word(data + end + 1);
      // These are image offsets, unlike those InCode takes. Code stored at 0x100 with 0x40 bytes
      // accepts 0x100 to 0x13F.
      uint32_t codeStart = code ? static_cast<uint32_t>(code->dataOffset) : 0;
      if (!code || sub < codeStart || sub - codeStart >= static_cast<uint32_t>(code->initLength))
        return "section \"export\" names a sub-program outside the code";
      at = end + 1 + 4;
    }
    return "section \"export\" has names that do not end";
  }

  // The offset counts from the start of the code's data, and a whole word must fit: with 16 bytes
  // stored, 12 passes and 13 does not. Without a code section every offset fails.
  bool InCode(const Section* code, uint32_t offset) const {
    return code && offset <= static_cast<uint32_t>(code->initLength) &&
           static_cast<uint32_t>(code->initLength) - offset >= 4;
  }

  // NUL-terminated texts ended by an empty one, all within count bytes.
  static bool TextsEnd(const uint8_t* p, uint32_t count) {
    for (uint32_t at = 0; at < count;) {
      const void* nul = std::memchr(p + at, 0, count - at);
      if (!nul) return false;
      uint32_t end = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - p);
      if (end == at) return true;
      at = end + 1;
    }
    return false;
  }

  std::string Check() const {
    uint32_t entry = Word(b_ + kEntry);
    if (entry >= n_) return "is damaged: its entry lies outside the image";
    if (use_ == ImageUse::package && entry < kImageHeaderSize) return "is damaged: its entry lies in the header";

    // The header's own sections; the loader reads each wherever it lies.
    Section named[5];
    // The order matters: the code below picks the constant, helper and code sections by index 0, 2
    // and 3. An entry of named is filled only where present is true.
    const uint32_t fields[5] = {kConstSection, kTemplateSection, kHelperSection, kCodeSection, kZeroSection};
    bool present[5] = {};
    for (int i = 0; i < 5; ++i) {
      uint32_t offset = Word(b_ + fields[i]);
      if (offset == kAbsent) continue;
      present[i] = true;
      if (std::string e = Read(offset, named[i]); !e.empty()) return "is damaged: " + e;
    }
    const Section* constant = present[0] ? &named[0] : nullptr;
    const Section* code = present[3] ? &named[3] : nullptr;
    if (present[2]) {
      // Measured by size, not by the stored length Read has tested: size 100 with nothing stored
      // still needs 56 bytes inside the image.
      uint32_t copied = static_cast<uint32_t>(named[2].size) < kHelperTableBytes ? named[2].size : kHelperTableBytes;
      if (!Holds(static_cast<uint32_t>(named[2].dataOffset), copied))
        return "is damaged: its helper section is too short for the helper table";
    }

    // The chain: every section inside, ending without a loop.
    std::unordered_set<uint32_t> seen;
    // Every pass needs a new offset inside the image, so the walk ends even on damaged links.
    // Contents runs only here; a section named in the header alone gets just the test in Read.
    for (uint32_t offset = Word(b_ + kFirstSection); offset != kAbsent;) {
      if (!seen.insert(offset).second) return "is damaged: its section chain runs in a loop";
      Section s;
      if (std::string e = Read(offset, s); !e.empty()) return "is damaged: " + e;
      if (std::string e = Contents(s, code); !e.empty()) return "is damaged: " + e;
      offset = s.next;
    }

    // The DLL-command table and the support-library list behind the header.
    int32_t commands = static_cast<int32_t>(Word(b_ + kDllCommandCount));
    uint32_t dllTable = commands > 0 ? static_cast<uint32_t>(commands) : 0;
    if (!Holds(kImageHeaderSize, 8ull * dllTable)) return "is damaged: its DLL-command table lies outside the image";
    // Two words per command. The test above bounds the count, so 2 * dllTable and the offsets do
    // not overflow.
    for (uint32_t i = 0; i < 2 * dllTable; ++i) {
      uint32_t text = Word(b_ + kImageHeaderSize + 4 * i);
      // Without a constant section stored is 0, so any text offset is refused before constant is
      // dereferenced.
      uint32_t stored = constant ? static_cast<uint32_t>(constant->initLength) : 0;
      if (text >= stored || !std::memchr(b_ + constant->dataOffset + text, 0, stored - text))
        return "is damaged: a DLL command names a text outside the constant section";
    }
    // Two commands fill 0x58 to 0x67 and put the list at 0x68. An image that ends right there is
    // refused, as the list needs its empty text.
    uint32_t libraries = kImageHeaderSize + 8 * dllTable;
    if (!TextsEnd(b_ + libraries, n_ - libraries)) return "is damaged: its support-library list does not end";
    return {};
  }

private:
  const uint8_t* b_;
  uint32_t n_;
  ImageUse use_;
};
}  // namespace

// The length is tested before bytes is touched, so a null pointer is allowed with a length below
// the header size. A declared length shorter than the file is accepted, and the rest is ignored.
std::string CheckImage(const uint8_t* bytes, size_t length, ImageUse use) {
  if (length < kImageHeaderSize) return "is shorter than an image header (88 bytes)";
  uint32_t declared = Word(bytes + kImageSize);
  if (declared < kImageHeaderSize || declared > length)
    return "is damaged: its header gives a length of " + std::to_string(static_cast<int32_t>(declared)) +
           " bytes, the file holds " + std::to_string(length);
  return Checker(bytes, declared, use).Check();
}

}  // namespace korun
