// The ProgramImage format shared with the compiler: an 88-byte header, the
// DLL-command table and support-library list behind it, and a chain of
// sections with relocation entries. All fields are little-endian; an image
// offset of -1 means "absent".
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kNoOffset = 0xFFFFFFFF;

#pragma pack(push, 4)
struct ProgramImageHeader {
  uint8_t unread0[0x24];
  int32_t imageSize;        // 0x24
  uint32_t unread28;        // 0x28
  int32_t programType;      // 0x2C: 2 = debug run under the development environment
  int32_t reserved;         // 0x30
  uint32_t lastIdSerial;    // 0x34
  int32_t dllCommandCount;  // 0x38
  uint32_t entryOffset;     // 0x3C
  uint32_t constSection;    // 0x40
  uint32_t templateSection; // 0x44
  uint32_t helperSection;   // 0x48
  uint32_t codeSection;     // 0x4C
  uint32_t zeroSection;     // 0x50
  uint32_t firstSection;    // 0x54
};

struct ProgramSection {
  uint32_t unread0;
  uint32_t next;        // image offset of the next header, -1 ends the chain
  uint32_t flags;
  char name[24];
  int32_t size;         // bytes in memory
  int32_t initLength;   // bytes stored in the image
  int32_t dataOffset;   // image offset of the data
  int32_t relocCount;
  uint32_t unread34;
  uint32_t relocations[1];  // relocCount entries
};
#pragma pack(pop)

static_assert(sizeof(ProgramImageHeader) == 0x58);
static_assert(offsetof(ProgramImageHeader, imageSize) == 0x24);
static_assert(offsetof(ProgramImageHeader, programType) == 0x2C);
static_assert(offsetof(ProgramImageHeader, lastIdSerial) == 0x34);
static_assert(offsetof(ProgramImageHeader, entryOffset) == 0x3C);
static_assert(offsetof(ProgramImageHeader, firstSection) == 0x54);
static_assert(offsetof(ProgramSection, name) == 0x0C);
static_assert(offsetof(ProgramSection, size) == 0x24);
static_assert(offsetof(ProgramSection, dataOffset) == 0x2C);
static_assert(offsetof(ProgramSection, relocations) == 0x38);

constexpr uint32_t SECTION_ZERO_FILL = 0x10;

enum RelocBase : uint32_t {
  RELOC_BASE_HELPER = 0,
  RELOC_BASE_CONST = 1,
  RELOC_BASE_ZERO = 2,
  RELOC_BASE_CODE = 3,
};

constexpr uint32_t kArrayFlag = 0x20000000;

// Program type of a debug run: the current directory stays and the loader
// breaks into the debugger.
constexpr int32_t kProgramTypeDebugRun = 2;

// A library TypeCode's library part moves by a later image's library base;
// the core library (part 1) keeps its number. Code words may carry the array
// flag, which stays; template records carry none.
inline uint32_t RebaseLibraryType(uint32_t word, int libraryBase, bool keepArrayFlag) {
  uint32_t array = keepArrayFlag ? word & kArrayFlag : 0;
  uint32_t t = keepArrayFlag ? word & ~kArrayFlag : word;
  if ((t >> 16) <= 1) return word;
  return array | ((((libraryBase + (t >> 16)) & 0xFFFF) << 16) | (t & 0xFFFF));
}

// The four re-numbering lists of an image's "@reloc1" section, each a list of
// code-section offsets: ids, DLL-command numbers, library numbers, library TypeCodes.
struct Reloc1Lists {
  const uint32_t* list[4] = {};
  int count[4] = {};
  bool present = false;
};
