// The index file (VNX): page 0 holds the 224-byte header, zero-filled to the
// page size; pages 1 and up are the B+-tree pages of the index engine, page n
// at n x page size. Never enciphered. All integers are little-endian.
//
// Tree page: int16 kind, int16 key count, then entries of (key size + 4)
// bytes: int32 pointer followed by the key bytes. A leaf's pointer is the
// record number of its key; a branch has key count keys and key count + 1
// children, the last child's pointer standing where one more entry would
// begin. A free page keeps its two list links at offsets 4 and 8.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr char kIndexMagic[4] = {'K', 'V', 'N', 'X'};
constexpr int32_t kIndexVersion = 0x10000;
constexpr int kIndexHeaderSize = 224;
constexpr int kIndexMinPageSize = 512;
constexpr int kIndexPageUnit = 512;
constexpr int kIndexMaxPageUnits = 100;
constexpr int kIndexMaxKeySize = 80;
constexpr int kIndexMaxKeyFields = 8;
constexpr int kIndexFieldNameSize = 17;

// Key modes and key option bits (header words 16 and 20).
enum IndexKeyMode : int32_t {
  INDEX_KEY_BYTES = 0,
  INDEX_KEY_PINYIN = 1,
  INDEX_KEY_FUZZY_PINYIN = 2,
};
enum IndexKeyOption : int32_t {
  INDEX_KEY_FOLD_CASE = 1,
  INDEX_KEY_SKIP_SPACES = 2,
};

struct DbIndexHeader {
  char magic[4];  // "KVNX"
  int32_t version;
  double creationTime;  // OLE date
  int32_t keyMode;
  int32_t keyOptions;
  int32_t pageCount;      // >= 2
  int32_t freePageCount;  // 0 .. page count - 1
  int32_t firstFreePage;  // 0 = none
  int32_t rootPage;       // 1 .. page count - 1
  int32_t pageSize;       // 512 x n
  int32_t keySize;        // 1 .. 80
  int32_t keyFieldCount;  // 1 .. 8
  char keyFieldNames[kIndexMaxKeyFields][kIndexFieldNameSize];
  int32_t keyFieldTypes[kIndexMaxKeyFields];  // field type, or minus the text size
  int32_t reserved;
};
static_assert(sizeof(DbIndexHeader) == kIndexHeaderSize);
static_assert(offsetof(DbIndexHeader, version) == 4);
static_assert(offsetof(DbIndexHeader, creationTime) == 8);
static_assert(offsetof(DbIndexHeader, keyMode) == 16);
static_assert(offsetof(DbIndexHeader, keyOptions) == 20);
static_assert(offsetof(DbIndexHeader, pageCount) == 24);
static_assert(offsetof(DbIndexHeader, freePageCount) == 28);
static_assert(offsetof(DbIndexHeader, firstFreePage) == 32);
static_assert(offsetof(DbIndexHeader, rootPage) == 36);
static_assert(offsetof(DbIndexHeader, pageSize) == 40);
static_assert(offsetof(DbIndexHeader, keySize) == 44);
static_assert(offsetof(DbIndexHeader, keyFieldCount) == 48);
static_assert(offsetof(DbIndexHeader, keyFieldNames) == 52);
static_assert(offsetof(DbIndexHeader, keyFieldTypes) == 188);
static_assert(offsetof(DbIndexHeader, reserved) == 220);

enum IndexPageKind : int16_t {
  INDEX_PAGE_LEAF = 0,
  INDEX_PAGE_BRANCH = 1,
  INDEX_PAGE_FREE = 2,
};

// The fixed start of every tree page; entries follow at offset 4.
struct IndexPageHead {
  int16_t kind;
  int16_t keyCount;
};
static_assert(sizeof(IndexPageHead) == 4);
static_assert(offsetof(IndexPageHead, keyCount) == 2);

constexpr int kIndexEntriesOffset = 4;

// A page on the free list; the rest of the page is zero.
struct IndexFreePage {
  int16_t kind;  // INDEX_PAGE_FREE
  int16_t keyCount;  // 0
  int32_t previousFree;  // 0 = none
  int32_t nextFree;      // 0 = none
};
static_assert(sizeof(IndexFreePage) == 12);
static_assert(offsetof(IndexFreePage, previousFree) == 4);
static_assert(offsetof(IndexFreePage, nextFree) == 8);

// Entries a page of `pageSize` holds for keys of `keySize` bytes: room for the
// page head and the last child pointer of a branch is kept back.
constexpr int IndexKeysPerPage(int pageSize, int keySize) {
  return static_cast<int>(static_cast<uint32_t>(pageSize - 8) / static_cast<uint32_t>(keySize + 4));
}
