// CDbAuxStore: byte-set and memo values in the auxiliary file, as chains of
// 512-byte blocks with one free list. A short-lived object made for one
// operation over the database's auxiliary file (not owned). Every operation
// answers 0 or a DBERR_ code and gives back every lock it took.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_buffer.h"
#include "cipher_file.h"

constexpr int kAuxBlockSize = 512;
constexpr int kAuxDataSize = 500;
constexpr int kAuxHeadSize = 12;
constexpr int kAuxHeaderSize = 32;

#pragma pack(push, 1)
struct DbAuxHeader {
  char magic[4];  // "KVDT"
  int32_t version;
  double creationTime;  // OLE date
  int32_t blockCount;   // blocks in the file, block 0 included
  int32_t freeCount;
  int32_t firstFree;  // 0 = none
  int32_t reserved;
};
struct DbAuxBlockHead {
  int32_t previous;
  int32_t next;
  int32_t used;  // 0..500
};
struct DbAuxBlock {
  DbAuxBlockHead head;
  uint8_t data[kAuxDataSize];
};
#pragma pack(pop)
static_assert(sizeof(DbAuxHeader) == kAuxHeaderSize);
static_assert(offsetof(DbAuxHeader, version) == 4 && offsetof(DbAuxHeader, creationTime) == 8);
static_assert(offsetof(DbAuxHeader, blockCount) == 16 && offsetof(DbAuxHeader, freeCount) == 20);
static_assert(offsetof(DbAuxHeader, firstFree) == 24 && offsetof(DbAuxHeader, reserved) == 28);
static_assert(sizeof(DbAuxBlockHead) == kAuxHeadSize);
static_assert(offsetof(DbAuxBlockHead, next) == 4 && offsetof(DbAuxBlockHead, used) == 8);
static_assert(sizeof(DbAuxBlock) == kAuxBlockSize && offsetof(DbAuxBlock, data) == 12);

constexpr int32_t kDbFileVersion = 0x10000;

// A new auxiliary header (block count 1, no free blocks).
void InitDbAuxHeader(DbAuxHeader* header, int32_t version, double creationTime);

// Writes block 0 of a new, empty auxiliary file (512 bytes at offset 0).
int CreateDbAuxFile(CCipherFile& file, int32_t version, double creationTime);

// What a writable open corrects in an auxiliary file shorter than its header
// says: the block count (and a free list past the new end), and block 0 when
// the file lacks a whole one.
struct DbAuxRepair {
  bool needed = false;
  bool restoreBlock0 = false;
  DbAuxHeader header{};  // the header to write
};

// The open-time check of an auxiliary file (the main file's version given):
// DBERR_AUX_READ_FAILED, DBERR_AUX_VERSION, DBERR_NOT_AUX (read-only and
// short), or 0. Nothing is written: a short writable file answers 0 and the
// correction in `repair`, which the open applies once every other check has
// passed.
int CheckDbAuxFile(CCipherFile& file, int32_t mainVersion, bool writable, DbAuxRepair* repair);
int RepairDbAuxFile(CCipherFile& file, const DbAuxRepair& repair);
// Both steps at once: a short writable file gets its block count corrected.
int CheckDbAuxFile(CCipherFile& file, int32_t mainVersion, bool writable);

class CDbAuxStore {
public:
  explicit CDbAuxStore(CCipherFile* file) : m_file(file) {}
  virtual ~CDbAuxStore() = default;

  int Read(int32_t firstBlock, CByteBuffer& out);
  int Write(const void* data, int length, int32_t oldFirst, int32_t* newFirst);
  int Append(const void* data, int length, int32_t firstBlock, int32_t* newFirst);
  int Free(int32_t firstBlock);
  // Frees every chain as one operation: all of them, or with an error none.
  // checkOnly = true writes nothing and answers what freeing them would.
  int FreeChains(const std::vector<int32_t>& firstBlocks, bool checkOnly);

private:
  CCipherFile* m_file;
};
