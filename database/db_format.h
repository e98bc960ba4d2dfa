// The main database file (VDB): the 112-byte header, the field count, the
// 72-byte field descriptors and the fixed-length records. All integers are
// little-endian; dates are OLE dates. With a password every byte from offset 4
// on is enciphered (the magic stays plain). Readers treat every word here as
// untrusted: see CheckDbFieldDesc and the open routine.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kDbHeaderSize = 112;
constexpr int kDbFieldDescSize = 72;
constexpr int kDbFieldCountOffset = 112;
constexpr int kDbFirstDescOffset = 116;
constexpr int kDbCountOffset = 16;  // record count, then next bookmark; also the count lock
constexpr int kDbVerifierOffset = 28;
constexpr int kDbVerifierSize = 36;
constexpr int kDbFieldNameMax = 16;
constexpr int kDbTextSizeMax = 1024;
constexpr int kDbBatchBytes = 163840;
// The longest record the engine makes or opens: a record is allocated and
// written whole, so a damaged length must not ask for more.
constexpr int32_t kDbMaxRecordLength = 0x1000000;
constexpr int32_t kDbVersion = 0x10000;

enum DbFieldType : int32_t {
  DBF_BYTE = 1,
  DBF_SHORT = 2,
  DBF_INT = 3,
  DBF_LONG = 4,
  DBF_FLOAT = 5,
  DBF_DOUBLE = 6,
  DBF_BOOL = 7,
  DBF_DATETIME = 8,
  DBF_SUBPTR = 9,
  DBF_TEXT = 10,
  DBF_BYTES = 11,
  DBF_MEMO = 12,
};

#pragma pack(push, 1)
struct DbFileHeader {
  char magic[4];  // "KVDB", or "KCDB" with a password
  int32_t version;
  double creationTime;
  int32_t recordCount;
  int32_t nextBookmark;
  int32_t recordLength;  // 4 + the field sizes
  char verifier[kDbVerifierSize];
  uint8_t reserved[48];
};

struct DbFieldDesc {
  char name[17];  // NUL-terminated, zero-padded
  uint8_t reserved1[3];
  int32_t type;
  int32_t offset;    // in the record; the first field is at 4
  int32_t textSize;  // type 10 only
  uint8_t reserved2[40];
};
#pragma pack(pop)

static_assert(sizeof(DbFileHeader) == kDbHeaderSize);
static_assert(offsetof(DbFileHeader, version) == 4 && offsetof(DbFileHeader, creationTime) == 8);
static_assert(offsetof(DbFileHeader, recordCount) == 16 && offsetof(DbFileHeader, nextBookmark) == 20);
static_assert(offsetof(DbFileHeader, recordLength) == 24 && offsetof(DbFileHeader, verifier) == 28);
static_assert(offsetof(DbFileHeader, reserved) == 64);
static_assert(sizeof(DbFieldDesc) == kDbFieldDescSize);
static_assert(offsetof(DbFieldDesc, type) == 20 && offsetof(DbFieldDesc, offset) == 24);
static_assert(offsetof(DbFieldDesc, textSize) == 28 && offsetof(DbFieldDesc, reserved2) == 32);

// Bytes of a field type in the record: 0 for text (its declared size counts),
// -1 for an unknown type.
int FieldSize(int type);
// The bytes a described field takes in the record.
inline int FieldBytes(const DbFieldDesc& d) { return d.type == DBF_TEXT ? d.textSize : FieldSize(d.type); }
inline bool IsAuxFieldType(int type) { return type == DBF_BYTES || type == DBF_MEMO; }

// A header template: "KVDB", the version, everything else zero.
void InitDbFileHeader(DbFileHeader* header);

// The open-time check of one descriptor against a record of `recordLength`
// bytes: 0 or DBERR_NOT_DATABASE.
int CheckDbFieldDesc(const DbFieldDesc& desc, int32_t recordLength);
// The open-time check of the record length against all descriptors: it is 4
// plus the field sizes and at most kDbMaxRecordLength; 0 or DBERR_NOT_DATABASE.
int CheckDbRecordLength(const DbFieldDesc* descs, int count, int32_t recordLength);

// Names of fields, databases, aliases and indexes: equal ignoring the case of
// ASCII letters, a double-byte character compared as one unit.
bool DbNamesEqual(const char* a, const char* b);
