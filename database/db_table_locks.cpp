// The counted locks of a CDbTable on its main file (records, the count, the
// whole file) and the bulk brackets that lock every byte not already held.
// While the lock-free depth is above 0 (exclusive open, or inside a bulk
// operation) no record or count lock is taken, and the index files' pages
// are held (no lock call per index operation; a shared table's bulk bracket
// locks each index file whole once).
#include "db_locks.h"
#include "db_main_file.h"
#include "db_table.h"
#include "index_pages.h"

namespace {
struct LockEntry {
  int32_t offset;
  int32_t extra;
};
struct LockRange {
  int32_t locked;
  int32_t start;
  int32_t end;  // exclusive
};
static_assert(sizeof(LockEntry) == 8 && sizeof(LockRange) == 12);

LockEntry* Entries(const CByteBuffer& b) { return reinterpret_cast<LockEntry*>(b.GetData()); }
int EntryCount(const CByteBuffer& b) { return b.GetSize() / 8; }
LockRange* Ranges(const CByteBuffer& b) { return reinterpret_cast<LockRange*>(b.GetData()); }
int RangeCount(const CByteBuffer& b) { return b.GetSize() / 12; }
}  // namespace

// After the whole-file lock went: each byte held is locked again on its own;
// entries whose byte cannot be had any more are dropped.
int CDbTable::RelockEntries() {
  for (int i = EntryCount(m_locks) - 1; i >= 0; --i) {
    LockEntry* e = Entries(m_locks) + i;
    if (e->offset == kDbWholeFile) continue;
    if (LockFileRegion(*m_file, e->offset, 1) != 0) m_locks.Remove(8 * i, 8);
  }
  return 0;
}

int CDbTable::LockOffset(int offset, int lock) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_lockFreeDepth > 0) return 0;
  const int n = EntryCount(m_locks);
  bool wholeHeld = false;
  int found = -1;
  for (int i = 0; i < n; ++i) {
    if (Entries(m_locks)[i].offset == kDbWholeFile) wholeHeld = true;
    if (Entries(m_locks)[i].offset == offset) found = i;
  }
  if (found >= 0) {
    LockEntry* e = Entries(m_locks) + found;
    if (lock) {
      ++e->extra;
      return 0;
    }
    if (e->extra > 0) {
      --e->extra;
      return 0;
    }
    m_locks.Remove(8 * found, 8);
    if (offset != kDbWholeFile) return wholeHeld ? 0 : LockFileRegion(*m_file, offset, 0);
    int rc = LockFileRegion(*m_file, kDbWholeFile, 0);
    RelockEntries();
    return rc;
  }
  if (!lock) return DBERR_UNLOCK_FAILED;
  if (!wholeHeld) {
    if (offset == kDbWholeFile) {
      // The system refuses overlapping ranges: the single bytes go first.
      for (int i = 0; i < n; ++i) LockFileRegion(*m_file, Entries(m_locks)[i].offset, 0);
      int rc = LockFileRegion(*m_file, kDbWholeFile, 1);
      if (rc) {
        RelockEntries();
        return rc;
      }
    } else if (int rc = LockFileRegion(*m_file, offset, 1)) {
      return rc;
    }
  }
  LockEntry entry{offset, 0};
  return m_locks.Append(&entry, sizeof(entry)) ? 0 : DBERR_ALLOC_FAILED;
}

int CDbTable::LockRecord(int record, int lock) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (record < 0) return lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED;
  int64_t at = m_firstRecordOffset + int64_t{record} * m_header.recordLength;
  if (at > 0x7FFFFFFE) return lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED;
  return LockOffset(static_cast<int>(at), lock);
}

int CDbTable::UnlockAll() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_lockFreeDepth >= 1) return 0;
  const int n = EntryCount(m_locks);
  bool wholeHeld = false;
  for (int i = 0; i < n; ++i) wholeHeld = wholeHeld || Entries(m_locks)[i].offset == kDbWholeFile;
  if (wholeHeld)
    LockFileRegion(*m_file, kDbWholeFile, 0);
  else
    for (int i = 0; i < n; ++i) LockFileRegion(*m_file, Entries(m_locks)[i].offset, 0);
  m_locks.Free();
  return 0;
}

int CDbTable::HoldIndex(int slot) {
  CDbIndexStore* file = m_indexFiles[slot];
  if (m_indexesLocked)
    if (int rc = LockFileRegion(*file, kDbWholeFile, 1)) return rc;
  file->pages.Hold();
  return 0;
}

// Every held index written (write = true) and given up; the first failure is
// the answer.
int CDbTable::ReleaseIndexes(bool write) {
  int result = 0;
  for (int i = 0; i < m_indexCount; ++i) {
    CDbIndexStore* file = m_indexFiles[i];
    if (file == nullptr || !file->pages.IsHeld()) continue;
    int rc = file->pages.Release(*file, write);
    if (m_indexesLocked) LockFileRegion(*file, kDbWholeFile, 0);
    if (rc && !result) result = rc;
  }
  m_indexesLocked = false;
  return result;
}

// Held from the start of lock-free work (exclusive open, outermost bulk
// bracket) to its end.
void CDbTable::HoldFiles() {
  m_file->Hold();
  for (int i = 0; i < m_indexCount; ++i) HoldIndex(i);
}

int CDbTable::ReleaseFiles() {
  int rc = ReleaseIndexes(true);
  if (m_file)
    if (int main = m_file->Release(); main && !rc) rc = main;
  return rc;
}

int CDbTable::BeginBulk() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (++m_lockFreeDepth > 1) return 0;
  m_ranges.Free();
  LockRange all{0, 0, static_cast<int32_t>(kDbWholeFileLength)};
  if (!m_ranges.Append(&all, sizeof(all))) {
    EndBulk();
    return DBERR_ALLOC_FAILED;
  }
  for (int i = 0; i < EntryCount(m_locks); ++i) {
    const int32_t at = Entries(m_locks)[i].offset;
    if (at == kDbWholeFile) {
      m_ranges.Free();  // the whole file is held already
      break;
    }
    for (int r = 0; r < RangeCount(m_ranges); ++r) {
      LockRange range = Ranges(m_ranges)[r];
      if (at < range.start || at >= range.end) continue;
      if (range.end - range.start == 1) {
        m_ranges.Remove(12 * r, 12);
      } else if (at == range.start) {
        Ranges(m_ranges)[r].start = at + 1;
      } else if (at == range.end - 1) {
        Ranges(m_ranges)[r].end = at;
      } else {
        Ranges(m_ranges)[r].end = at;
        LockRange tail{0, at + 1, range.end};
        m_ranges.Insert(12 * (r + 1), &tail, sizeof(tail));
      }
      break;
    }
  }
  for (int r = 0; r < RangeCount(m_ranges); ++r) {
    LockRange* range = Ranges(m_ranges) + r;
    int rc = LockFileRange(*m_file, static_cast<DWORD>(range->start), static_cast<DWORD>(range->end - range->start));
    if (rc) {
      EndBulk();
      return rc;
    }
    range->locked = 1;
  }
  m_indexesLocked = true;
  m_file->Hold();
  for (int i = 0; i < m_indexCount; ++i) {
    if (int rc = HoldIndex(i)) {
      EndBulk();
      return rc;
    }
  }
  return 0;
}

int CDbTable::EndBulk() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_lockFreeDepth-- > 1) return 0;
  const int result = ReleaseFiles();
  for (int r = 0; r < RangeCount(m_ranges); ++r) {
    const LockRange& range = Ranges(m_ranges)[r];
    if (!range.locked) continue;
    RunDbAccess(DBERR_UNLOCK_FAILED, [&] {
      m_file->UnlockRange(static_cast<DWORD>(range.start), static_cast<DWORD>(range.end - range.start));
      return 0;
    });
  }
  m_ranges.Free();
  return result;
}
