// The auxiliary value store: chains of 512-byte blocks in the VDT file.
//
// Every chain and the free list come from a file that may be damaged or
// hostile, so each operation first walks what it is going to touch and checks
// it (block numbers inside the file, no block twice, at most 500 bytes used,
// free blocks really free). Its writes are held back until it has finished
// and are then made together, so damage met at any step - a walk, the free
// list, the trimming of the end - answers DBERR_NOT_AUX with the file left as
// it was.
#include "db_aux_store.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <unordered_set>
#include <vector>

#include "db_errors.h"
#include "db_locks.h"

namespace {
constexpr int32_t kMaxBlocks = 0x7FFFFFFF / kAuxBlockSize;  // positions stay 32-bit

struct AuxFault {
  int code;
};

[[noreturn]] void Fail(int code) { throw AuxFault{code}; }

void Check(int code) {
  if (code) Fail(code);
}

// One operation: its file, its locks and the header once read.
class AuxOp {
public:
  explicit AuxOp(CCipherFile& file) : f(file) {}
  ~AuxOp() { ReleaseAll(); }

  void ReleaseAll() {
    ReleaseBlockLocks(f, blockLocks, 0);
    ReleaseBlockLocks(f, walkLock, 0);
    if (headerLocked) LockFileRegion(f, 0, 0);
    headerLocked = false;
  }

  // Writes wait in `pending` until the operation has passed every check, so
  // that damage found part way leaves the file as it was; reads see them.
  // The model of the file: its length as the writes so far leave it, and per
  // written block the block's bytes and the byte range written in it.
  void ReadAt(int32_t position, void* buffer, int count) {
    if (int64_t(position) + count > Length()) Fail(DBERR_AUX_ACCESS);  // a short read
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
      const int32_t block = position / kAuxBlockSize;
      const int at = position % kAuxBlockSize;
      const int take = std::min(count, kAuxBlockSize - at);
      auto it = pending.find(block);
      if (it != pending.end())
        std::memcpy(out, it->second.bytes + at, size_t(take));
      else
        ReadFileBytes(position, out, take);
      position += take;
      out += take;
      count -= take;
    }
  }
  void WriteAt(int32_t position, const void* buffer, int count) {
    const int64_t end = int64_t(position) + count;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
      const int32_t block = position / kAuxBlockSize;
      const int at = position % kAuxBlockSize;
      const int take = std::min(count, kAuxBlockSize - at);
      PendingBlock& p = Pending(block);
      std::memcpy(p.bytes + at, in, size_t(take));
      p.low = std::min(p.low, at);
      p.high = std::max(p.high, at + take);
      position += take;
      in += take;
      count -= take;
    }
    length = std::max(Length(), end);
  }
  void SetLength(int64_t newLength) {
    Length();
    length = newLength;
    cutTo = cutTo < 0 ? newLength : std::min(cutTo, newLength);
    pending.erase(pending.lower_bound(int32_t(newLength / kAuxBlockSize)), pending.end());
  }
  int64_t Length() {
    if (length < 0) length = fileLength = f.GetLength();
    return length;
  }

  // Writes what is pending, each block under its lock; the header lock,
  // when taken, covers block 0.
  void Commit() {
    ReleaseBlockLocks(f, walkLock, 0);
    for (auto& [block, p] : pending)
      if (block != 0 || !headerLocked) Check(LockBlockOnce(f, block * kAuxBlockSize, blockLocks));
    if (cutTo >= 0) f.SetLength(DWORD(cutTo));
    for (auto& [block, p] : pending) {
      if (p.high <= p.low) continue;
      f.Seek(block * kAuxBlockSize + p.low, CFile::begin);
      f.Write(p.bytes + p.low, UINT(p.high - p.low));
    }
    pending.clear();
  }

  struct PendingBlock {
    uint8_t bytes[kAuxBlockSize];
    int low = kAuxBlockSize, high = 0;
  };
  // A block's bytes as the file holds them, zeros past its end (or past a cut).
  PendingBlock& Pending(int32_t block) {
    auto it = pending.find(block);
    if (it != pending.end()) return it->second;
    PendingBlock& p = pending[block];
    std::memset(p.bytes, 0, sizeof p.bytes);
    const int64_t start = int64_t(block) * kAuxBlockSize;
    const int64_t valid = std::min(Length(), start + kAuxBlockSize) - start;
    if (valid > 0) ReadFileBytes(int32_t(start), p.bytes, int(valid));
    return p;
  }
  // Bytes of the file itself; what lies past its end (the writes may have
  // grown the model) or past a cut reads as zeros.
  void ReadFileBytes(int32_t position, uint8_t* out, int count) {
    Length();
    int64_t real = fileLength;
    if (cutTo >= 0) real = std::min(real, cutTo);
    const int inFile = int(std::clamp<int64_t>(real - position, 0, count));
    std::memset(out + inFile, 0, size_t(count - inFile));
    if (inFile == 0) return;
    f.Seek(position, CFile::begin);
    if (f.Read(out, UINT(inFile)) != UINT(inFile)) Fail(DBERR_AUX_ACCESS);
  }

  void ReadBlock(int32_t block, DbAuxBlock* out) { ReadAt(block * kAuxBlockSize, out, kAuxBlockSize); }
  void WriteBlock(int32_t block, const DbAuxBlock& in) { WriteAt(block * kAuxBlockSize, &in, kAuxBlockSize); }
  void ReadHead(int32_t block, DbAuxBlockHead* out) { ReadAt(block * kAuxBlockSize, out, kAuxHeadSize); }
  void WriteHead(int32_t block, const DbAuxBlockHead& in) { WriteAt(block * kAuxBlockSize, &in, kAuxHeadSize); }

  // Blocks a link may name: those of the header once read, else those the
  // file holds.
  int32_t Limit() {
    if (headerRead) return header.blockCount;
    return int32_t(std::min<int64_t>(Length() / kAuxBlockSize, kMaxBlocks));
  }
  void CheckLink(int32_t block) {
    if (block < 1 || block >= Limit()) Fail(DBERR_NOT_AUX);
  }

  void EnsureHeader() {
    if (headerRead) return;
    if (!headerLocked) {
      Check(LockFileRegion(f, 0, 1));
      headerLocked = true;
    }
    ReadAt(0, &header, kAuxHeaderSize);
    if (std::memcmp(header.magic, "KVDT", 4) != 0 || header.blockCount < 1 || header.blockCount > kMaxBlocks ||
        header.freeCount < 0 || header.freeCount >= header.blockCount || header.firstFree < 0 ||
        header.firstFree >= header.blockCount)
      Fail(DBERR_NOT_AUX);
    if (header.blockCount > Length() / kAuxBlockSize) Fail(DBERR_NOT_AUX);  // blocks the file lacks
    headerRead = true;
  }

  // Walks a chain, one block locked at a time, checking every link; `inUse`
  // asks for at least one byte used in each block (blocks of a live value).
  void WalkChain(int32_t first, bool inUse, std::vector<int32_t>& blocks, std::vector<DbAuxBlockHead>& heads,
                 CByteBuffer* value) {
    std::unordered_set<int32_t> seen;
    DbAuxBlock buffer;
    for (int32_t block = first; block > 0; block = buffer.head.next) {
      CheckLink(block);
      if (!seen.insert(block).second) Fail(DBERR_NOT_AUX);  // the chain loops
      Check(MoveBlockLock(f, block * kAuxBlockSize, walkLock));
      ReadBlock(block, &buffer);
      if (buffer.head.used < 0 || buffer.head.used > kAuxDataSize || (inUse && buffer.head.used == 0))
        Fail(DBERR_NOT_AUX);
      if (value && !value->Append(buffer.data, buffer.head.used)) Fail(DBERR_NO_MEMORY);
      blocks.push_back(block);
      heads.push_back(buffer.head);
    }
    ReleaseBlockLocks(f, walkLock, 0);
  }

  // Picks `count` blocks for new data: the head of the free list first, then
  // new blocks at the end. Only the header copy changes here.
  std::vector<int32_t> PlanAllocation(int count, const std::vector<int32_t>& avoid) {
    std::vector<int32_t> taken;
    if (count <= 0) return taken;
    EnsureHeader();
    std::unordered_set<int32_t> seen(avoid.begin(), avoid.end());
    int32_t freeBlock = header.firstFree;
    int32_t freeCount = header.freeCount;
    while (int(taken.size()) < count && freeCount > 0) {
      CheckLink(freeBlock);  // also catches a count above 0 with no first free block
      if (!seen.insert(freeBlock).second) Fail(DBERR_NOT_AUX);
      DbAuxBlockHead head;
      Check(MoveBlockLock(f, freeBlock * kAuxBlockSize, walkLock));
      ReadHead(freeBlock, &head);
      if (head.used != 0) Fail(DBERR_NOT_AUX);  // a live block on the free list
      taken.push_back(freeBlock);
      freeBlock = head.next;
      --freeCount;
    }
    ReleaseBlockLocks(f, walkLock, 0);
    int32_t blockCount = header.blockCount;
    while (int(taken.size()) < count) {
      if (blockCount >= kMaxBlocks) Fail(DBERR_DISK_FULL);
      taken.push_back(blockCount++);
    }
    header.firstFree = freeBlock < 0 ? 0 : freeBlock;
    header.freeCount = freeCount;
    header.blockCount = blockCount;
    return taken;
  }

  // Fills `blocks` in order with the bytes (zeros for null data). `before` is
  // the block the new ones follow (0 for none); its head is `beforeHead`, and
  // only that head is rewritten.
  void FillBlocks(const std::vector<int32_t>& blocks, const uint8_t* data, int length, int32_t before,
                  DbAuxBlockHead beforeHead) {
    DbAuxBlock pending;
    int32_t pendingBlock = 0;
    bool pendingHeadOnly = false;
    if (before) {
      pendingBlock = before;
      pending.head = beforeHead;
      pendingHeadOnly = true;
    }
    int done = 0;
    for (int32_t block : blocks) {
      Check(LockBlockOnce(f, block * kAuxBlockSize, blockLocks));
      if (pendingBlock) {
        pending.head.next = block;
        if (pendingHeadOnly)
          WriteHead(pendingBlock, pending.head);
        else
          WriteBlock(pendingBlock, pending);
        Check(UnlockBlock(f, pendingBlock * kAuxBlockSize, blockLocks));
      }
      int take = std::min(kAuxDataSize, length - done);
      std::memset(&pending, 0, sizeof pending);
      if (data) std::memcpy(pending.data, data + done, size_t(take));
      pending.head.used = take;
      pending.head.previous = pendingBlock;
      pending.head.next = 0;
      pendingBlock = block;
      pendingHeadOnly = false;
      done += take;
    }
    if (pendingBlock && !pendingHeadOnly) WriteBlock(pendingBlock, pending);
  }

  // Gives back a checked chain (its blocks and their heads): it becomes the
  // head of the free list, then free blocks at the end are trimmed.
  void FreeChain(const std::vector<int32_t>& blocks, const std::vector<DbAuxBlockHead>& heads) {
    if (blocks.empty()) return;
    EnsureHeader();
    ReleaseBlockLocks(f, blockLocks, 0);
    int32_t oldFirstFree = header.freeCount > 0 ? header.firstFree : 0;
    if (oldFirstFree) {
      CheckLink(oldFirstFree);
      if (std::find(blocks.begin(), blocks.end(), oldFirstFree) != blocks.end()) Fail(DBERR_NOT_AUX);
    }
    for (int32_t block : blocks) CheckLink(block);

    bool heldLast = false;
    DbAuxBlock empty;
    for (size_t n = 0; n < blocks.size(); ++n) {
      int32_t block = blocks[n];
      Check(MoveBlockLock(f, block * kAuxBlockSize, walkLock));
      std::memset(&empty, 0, sizeof empty);
      empty.head.previous = n == 0 ? 0 : heads[n].previous;
      empty.head.next = n + 1 < blocks.size() ? heads[n].next : oldFirstFree;
      WriteBlock(block, empty);
      if (block == header.blockCount - 1) heldLast = true;
    }
    if (oldFirstFree) {
      DbAuxBlockHead head;
      Check(MoveBlockLock(f, oldFirstFree * kAuxBlockSize, walkLock));
      ReadHead(oldFirstFree, &head);
      head.previous = blocks.back();
      WriteHead(oldFirstFree, head);
    }
    ReleaseBlockLocks(f, walkLock, 0);
    header.freeCount += int32_t(blocks.size());
    header.firstFree = blocks.front();
    if (heldLast) TrimEnd();
  }

  // Cuts the free blocks at the end of the file, unlinking each from the list.
  void TrimEnd() {
    int32_t block = header.blockCount - 1;
    for (; block >= 1; --block) {
      DbAuxBlockHead head;
      Check(MoveBlockLock(f, block * kAuxBlockSize, walkLock));
      ReadHead(block, &head);
      if (head.used != 0) break;
      if (head.previous == block || head.next == block) Fail(DBERR_NOT_AUX);
      bool wasFirst = block == header.firstFree;
      if (wasFirst) {
        header.firstFree = head.next;
      } else {
        CheckLink(head.previous);
        DbAuxBlockHead prev;
        Check(LockBlockOnce(f, head.previous * kAuxBlockSize, blockLocks));
        ReadHead(head.previous, &prev);
        prev.next = head.next;
        WriteHead(head.previous, prev);
        Check(UnlockBlock(f, head.previous * kAuxBlockSize, blockLocks));
      }
      if (head.next) {
        CheckLink(head.next);
        DbAuxBlockHead next;
        Check(LockBlockOnce(f, head.next * kAuxBlockSize, blockLocks));
        ReadHead(head.next, &next);
        next.previous = wasFirst ? 0 : head.previous;
        WriteHead(head.next, next);
        Check(UnlockBlock(f, head.next * kAuxBlockSize, blockLocks));
      }
      if (header.freeCount > 0) --header.freeCount;
    }
    ReleaseBlockLocks(f, walkLock, 0);
    header.blockCount = block + 1;
    if (header.firstFree >= header.blockCount) header.firstFree = 0;
    SetLength(int64_t(header.blockCount) * kAuxBlockSize);
  }

  void WriteHeaderBack() {
    if (headerRead) WriteAt(0, &header, kAuxHeaderSize);
  }

  CCipherFile& f;
  CByteBuffer blockLocks;  // locks the operation holds over its writes
  CByteBuffer walkLock;    // the one block lock of a walk
  bool headerLocked = false;
  bool headerRead = false;
  DbAuxHeader header{};
  std::map<int32_t, PendingBlock> pending;
  int64_t length = -1;      // the file's length as the writes leave it; -1: not read yet
  int64_t fileLength = -1;  // the file's own length
  int64_t cutTo = -1;       // the shortest length the file was cut to, or -1
};

// Runs one operation: faults and exceptions become codes; the locks are
// given back on every path.
// With commit = false the operation only checks: nothing is written.
template <class Body>
int RunAuxOp(CCipherFile* file, Body&& body, bool commit = true) {
  if (!file || file->m_hFile == CFile::hFileNull) return DBERR_AUX_ACCESS;
  AuxOp op(*file);
  int rc;
  try {
    body(op);
    if (commit) op.Commit();
    rc = 0;
  } catch (const AuxFault& fault) {
    rc = fault.code;
  } catch (...) {
    rc = EndAccess(DBERR_AUX_ACCESS);
  }
  op.ReleaseAll();
  return rc;
}

int BlocksFor(int length) { return int((int64_t(length) + kAuxDataSize - 1) / kAuxDataSize); }
}  // namespace

void InitDbAuxHeader(DbAuxHeader* header, int32_t version, double creationTime) {
  std::memset(header, 0, sizeof *header);
  std::memcpy(header->magic, "KVDT", 4);
  header->version = version;
  header->creationTime = creationTime;
  header->blockCount = 1;
}

int CreateDbAuxFile(CCipherFile& file, int32_t version, double creationTime) {
  return RunDbAccess(DBERR_AUX_CREATE_FAILED, [&] {
    uint8_t block[kAuxBlockSize] = {};
    InitDbAuxHeader(reinterpret_cast<DbAuxHeader*>(block), version, creationTime);
    file.SeekToBegin();
    file.Write(block, kAuxBlockSize);
    file.SetLength(kAuxBlockSize);
    return 0;
  });
}

int CheckDbAuxFile(CCipherFile& file, int32_t mainVersion, bool writable, DbAuxRepair* repair) {
  *repair = DbAuxRepair{};
  return RunDbAccess(DBERR_AUX_READ_FAILED, [&] {
    DbAuxHeader header;
    file.SeekToBegin();
    if (file.Read(&header, kAuxHeaderSize) != UINT(kAuxHeaderSize)) return int(DBERR_AUX_READ_FAILED);
    if (std::memcmp(header.magic, "KVDT", 4) != 0 || header.blockCount < 1 || header.freeCount < 0 ||
        header.freeCount >= header.blockCount || header.firstFree < 0 || header.firstFree >= header.blockCount)
      return int(DBERR_AUX_READ_FAILED);
    if (header.version != mainVersion) return int(DBERR_AUX_VERSION);
    DWORD whole = std::min<DWORD>(file.GetLength() / kAuxBlockSize, DWORD(kMaxBlocks));
    if (whole >= DWORD(header.blockCount)) return 0;
    if (!writable) return int(DBERR_NOT_AUX);
    // Fewer blocks than the header says: believe the file. A file without a
    // whole block 0 gets it back, and a free list that pointed past the new
    // end is dropped (its blocks are gone with it).
    repair->needed = true;
    repair->restoreBlock0 = whole < 1;
    header.blockCount = int32_t(std::max<DWORD>(whole, 1));
    if (header.freeCount >= header.blockCount || header.firstFree >= header.blockCount) {
      header.freeCount = 0;
      header.firstFree = 0;
    }
    repair->header = header;
    return 0;
  });
}

int RepairDbAuxFile(CCipherFile& file, const DbAuxRepair& repair) {
  if (!repair.needed) return 0;
  return RunDbAccess(DBERR_AUX_READ_FAILED, [&] {
    if (repair.restoreBlock0) {
      uint8_t zeros[kAuxBlockSize - kAuxHeaderSize] = {};
      file.Seek(kAuxHeaderSize, CFile::begin);
      file.Write(zeros, sizeof zeros);
    }
    file.SeekToBegin();
    file.Write(&repair.header, kAuxHeaderSize);
    return 0;
  });
}

int CheckDbAuxFile(CCipherFile& file, int32_t mainVersion, bool writable) {
  DbAuxRepair repair;
  int rc = CheckDbAuxFile(file, mainVersion, writable, &repair);
  return rc ? rc : RepairDbAuxFile(file, repair);
}

int CDbAuxStore::Read(int32_t firstBlock, CByteBuffer& out) {
  out.Clear();
  int rc = RunAuxOp(m_file, [&](AuxOp& op) {
    std::vector<int32_t> blocks;
    std::vector<DbAuxBlockHead> heads;
    op.WalkChain(firstBlock, false, blocks, heads, &out);
  });
  if (rc) out.Clear();
  return rc;
}

int CDbAuxStore::Write(const void* data, int length, int32_t oldFirst, int32_t* newFirst) {
  if (length < 0) return DBERR_AUX_ACCESS;
  int32_t first = 0;
  int rc = RunAuxOp(m_file, [&](AuxOp& op) {
    std::vector<int32_t> old;
    std::vector<DbAuxBlockHead> oldHeads;
    op.WalkChain(oldFirst, true, old, oldHeads, nullptr);
    int needed = BlocksFor(length);
    size_t reused = std::min(old.size(), size_t(needed));
    std::vector<int32_t> blocks(old.begin(), old.begin() + reused);
    std::vector<int32_t> added = op.PlanAllocation(needed - int(reused), old);
    blocks.insert(blocks.end(), added.begin(), added.end());
    if (reused < old.size()) op.EnsureHeader();
    op.FillBlocks(blocks, static_cast<const uint8_t*>(data), length, 0, DbAuxBlockHead{});
    std::vector<int32_t> rest(old.begin() + reused, old.end());
    std::vector<DbAuxBlockHead> restHeads(oldHeads.begin() + reused, oldHeads.end());
    op.FreeChain(rest, restHeads);
    op.WriteHeaderBack();
    first = blocks.empty() ? 0 : blocks.front();
  });
  if (rc == 0 && newFirst) *newFirst = first;
  return rc;
}

int CDbAuxStore::Append(const void* data, int length, int32_t firstBlock, int32_t* newFirst) {
  if (firstBlock <= 0) return Write(data, length, 0, newFirst);
  if (length < 0) return DBERR_AUX_ACCESS;
  int rc = RunAuxOp(m_file, [&](AuxOp& op) {
    std::vector<int32_t> chain;
    std::vector<DbAuxBlockHead> heads;
    op.WalkChain(firstBlock, true, chain, heads, nullptr);
    int32_t last = chain.back();
    DbAuxBlockHead head = heads.back();
    int room = kAuxDataSize - head.used;
    int into = std::min(room, length);
    // The header lock comes before block locks.
    std::vector<int32_t> added = op.PlanAllocation(BlocksFor(length - into), chain);
    Check(LockBlockOnce(op.f, last * kAuxBlockSize, op.blockLocks));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (into > 0) {
      std::vector<uint8_t> zeros;
      const uint8_t* source = bytes;
      if (!source) {
        zeros.assign(size_t(into), 0);
        source = zeros.data();
      }
      op.WriteAt(last * kAuxBlockSize + kAuxHeadSize + head.used, source, into);
      head.used += into;
    }
    if (added.empty()) {
      op.WriteHead(last, head);
    } else {
      op.FillBlocks(added, bytes ? bytes + into : nullptr, length - into, last, head);
      op.WriteHeaderBack();
    }
  });
  if (rc == 0 && newFirst) *newFirst = firstBlock;
  return rc;
}

int CDbAuxStore::Free(int32_t firstBlock) {
  if (firstBlock <= 0) return 0;
  return Write(nullptr, 0, firstBlock, nullptr);
}

int CDbAuxStore::FreeChains(const std::vector<int32_t>& firstBlocks, bool checkOnly) {
  bool any = false;
  for (int32_t first : firstBlocks) any = any || first > 0;
  if (!any) return 0;
  return RunAuxOp(
      m_file,
      [&](AuxOp& op) {
        for (int32_t first : firstBlocks) {
          if (first <= 0) continue;
          std::vector<int32_t> blocks;
          std::vector<DbAuxBlockHead> heads;
          op.WalkChain(first, true, blocks, heads, nullptr);
          op.FreeChain(blocks, heads);
        }
        op.WriteHeaderBack();
      },
      !checkOnly);
}
