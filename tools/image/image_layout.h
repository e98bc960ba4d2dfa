// The program-image format as the builder writes it: header and section-header
// field offsets (pinned by static_asserts on plain structs), section flags,
// relocation bases, TypeCodes and window ids. The structs describe the bytes;
// the builder itself writes every field through ByteWriter, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kobuild {

constexpr uint32_t kAbsent = 0xFFFFFFFF;  // an absent image offset, and "no handler" in templates

#pragma pack(push, 1)
struct ImageHeaderFields {
  uint8_t lead[0x24];
  int32_t imageSize;
  uint32_t word28;
  int32_t programType;
  int32_t reserved;
  uint32_t lastIdSerial;
  int32_t dllCommandCount;
  uint32_t entryOffset;
  uint32_t constSection;
  uint32_t templateSection;
  uint32_t helperSection;
  uint32_t codeSection;
  uint32_t zeroSection;
  uint32_t firstSection;
};

struct SectionHeaderFields {
  uint32_t word00;
  uint32_t next;
  uint32_t flags;
  char name[24];
  int32_t size;
  int32_t initLength;
  int32_t dataOffset;
  int32_t relocCount;
  uint32_t word34;
  // relocCount relocation entries follow
};
#pragma pack(pop)

static_assert(sizeof(ImageHeaderFields) == 0x58);
static_assert(offsetof(ImageHeaderFields, imageSize) == 0x24);
static_assert(offsetof(ImageHeaderFields, word28) == 0x28);
static_assert(offsetof(ImageHeaderFields, programType) == 0x2C);
static_assert(offsetof(ImageHeaderFields, reserved) == 0x30);
static_assert(offsetof(ImageHeaderFields, lastIdSerial) == 0x34);
static_assert(offsetof(ImageHeaderFields, dllCommandCount) == 0x38);
static_assert(offsetof(ImageHeaderFields, entryOffset) == 0x3C);
static_assert(offsetof(ImageHeaderFields, constSection) == 0x40);
static_assert(offsetof(ImageHeaderFields, templateSection) == 0x44);
static_assert(offsetof(ImageHeaderFields, helperSection) == 0x48);
static_assert(offsetof(ImageHeaderFields, codeSection) == 0x4C);
static_assert(offsetof(ImageHeaderFields, zeroSection) == 0x50);
static_assert(offsetof(ImageHeaderFields, firstSection) == 0x54);

static_assert(sizeof(SectionHeaderFields) == 0x38);
static_assert(offsetof(SectionHeaderFields, next) == 0x04);
static_assert(offsetof(SectionHeaderFields, flags) == 0x08);
static_assert(offsetof(SectionHeaderFields, name) == 0x0C);
static_assert(offsetof(SectionHeaderFields, size) == 0x24);
static_assert(offsetof(SectionHeaderFields, initLength) == 0x28);
static_assert(offsetof(SectionHeaderFields, dataOffset) == 0x2C);
static_assert(offsetof(SectionHeaderFields, relocCount) == 0x30);
static_assert(offsetof(SectionHeaderFields, word34) == 0x34);

constexpr uint32_t kHeaderSize = sizeof(ImageHeaderFields);
constexpr uint32_t kDllTableOffset = kHeaderSize;
constexpr uint32_t kSectionHeaderSize = sizeof(SectionHeaderFields);
constexpr size_t kSectionNameField = sizeof(SectionHeaderFields::name);

constexpr uint32_t SECTION_ZERO_FILL = 0x10;

enum class RelocBase : uint32_t {
  helper = 0,    // RELOC_BASE_HELPER
  constant = 1,  // RELOC_BASE_CONST
  zero = 2,      // RELOC_BASE_ZERO
  code = 3,      // RELOC_BASE_CODE
};

constexpr RelocBase RELOC_BASE_HELPER = RelocBase::helper;
constexpr RelocBase RELOC_BASE_CONST = RelocBase::constant;
constexpr RelocBase RELOC_BASE_ZERO = RelocBase::zero;
constexpr RelocBase RELOC_BASE_CODE = RelocBase::code;

// A relocation entry: the word at `offset` inside the section's data gets the base added.
constexpr uint32_t RelocEntry(uint32_t offset, RelocBase base) { return offset << 3 | static_cast<uint32_t>(base); }

constexpr int kHelperTableEntries = 14;

// HelperTable entry numbers, for call-helper.
enum HelperIndex : int {
  HelperRaiseError = 0,
  HelperCallDllCommand = 1,
  HelperCallLibraryCommand = 2,
  HelperCallCoreCommand = 3,
  HelperGetProperty = 4,
  HelperSetProperty = 5,
  HelperAlloc = 6,
  HelperRealloc = 7,
  HelperFree = 8,
  HelperExitProgram = 9,
  HelperRunMessageLoop = 10,
  HelperLoadStartWindow = 11,
  HelperCallService = 12,
  HelperCallPackageSub = 13,
};

// TypeCodes of ValueSlots.
constexpr uint32_t TYPE_BYTE = 0x80000101;
constexpr uint32_t TYPE_SHORT = 0x80000201;
constexpr uint32_t TYPE_INT = 0x80000301;
constexpr uint32_t TYPE_INT64 = 0x80000401;
constexpr uint32_t TYPE_FLOAT = 0x80000501;
constexpr uint32_t TYPE_DOUBLE = 0x80000601;
constexpr uint32_t TYPE_BOOL = 0x80000002;
constexpr uint32_t TYPE_DATETIME = 0x80000003;
constexpr uint32_t TYPE_TEXT = 0x80000004;
constexpr uint32_t TYPE_BYTES = 0x80000005;
constexpr uint32_t TYPE_SUBPTR = 0x80000006;
constexpr uint32_t TYPE_LAZYARG = 0x80000008;
constexpr uint32_t TYPE_ARRAY_FLAG = 0x20000000;

// The core library's window and menu data types (library 1, types 1 and 3).
// The core library's entry in a program's library list (library 1).
constexpr char kCoreLibrarySpec[] = "kovert\r88d0254de8924c6ba1da26f2fef16ae4\r5\r7\r系统核心支持库";
constexpr uint32_t kWindowTypeCode = 0x00010001;
constexpr uint32_t kMenuTypeCode = 0x00010003;

// Library TypeCode: library number << 16 | type number, both from 1.
constexpr uint32_t LibraryTypeCode(uint32_t library, uint32_t type) { return library << 16 | type; }
// The core library's field-information type (the records of a new database's fields).
constexpr uint32_t kFieldInfType = 34;

// Ids: serial in bits 0-23, kind in 24-27, flags in 28-31.
constexpr uint32_t ID_SERIAL_MASK = 0x00FFFFFF;
constexpr uint32_t ID_KIND_WINDOW = 0x02000000;
constexpr uint32_t ID_KIND_RECORD = 0x06000000;
constexpr uint32_t ID_FLAG_UNIT = 0x10000000;
constexpr uint32_t ID_FLAG_MENU_ITEM = 0x20000000;

constexpr uint32_t WindowId(uint32_t serial) { return ID_KIND_WINDOW | (serial & ID_SERIAL_MASK); }
constexpr uint32_t WindowRecordId(uint32_t serial) { return ID_KIND_RECORD | (serial & ID_SERIAL_MASK); }
constexpr uint32_t UnitId(uint32_t serial) { return ID_FLAG_UNIT | ID_KIND_RECORD | (serial & ID_SERIAL_MASK); }
constexpr uint32_t MenuItemId(uint32_t serial) { return ID_FLAG_MENU_ITEM | ID_KIND_RECORD | (serial & ID_SERIAL_MASK); }

}  // namespace kobuild
