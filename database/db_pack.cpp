// Removing records for good: Pack squeezes flagged (or a range of) records
// out of the main file in batches, Zap empties the database. Both run as bulk
// operations. Bookmarks are never reused: the next-bookmark word stays.
//
// Pack first checks that the byte-set and memo chains of the records it will
// remove can be freed (damaged chains refuse it before a record moves), and
// frees them only after the new count and length are in the file, so no live
// record ever points at a freed chain (a failure in between leaks blocks, it
// does not share them).
// A pass that fails part way never drops records it has not looked at: a
// short read means the file holds no more records; any other failure after
// records were moved leaves the old count, so records may appear twice but
// none is lost.
#include <cstring>
#include <vector>

#include "db_aux_store.h"
#include "db_locks.h"
#include "db_table.h"

namespace {
// The records a pass removes: the flagged ones, or a range.
struct PackRange {
  bool flaggedOnly;
  int64_t first;
  int64_t end;
  bool Removes(const uint8_t* record, int64_t n) const {
    int32_t prefix;
    std::memcpy(&prefix, record, 4);
    return flaggedOnly ? prefix < 0 : (n >= first && n < end);
  }
};

void AppendChains(const CDbTable& t, const uint8_t* record, std::vector<int32_t>& chains) {
  for (int f = 0; f < t.GetFieldCount(); ++f) {
    const DbFieldDesc* d = t.GetFieldDesc(f);
    if (!IsAuxFieldType(d->type)) continue;
    int32_t chain;
    std::memcpy(&chain, record + d->offset, 4);
    if (chain != 0) chains.push_back(chain);
  }
}

// The chains of the records a pass will remove, read before a record moves,
// up to the first short read as the pass itself does.
void RemovedChains(const CDbTable& t, const PackRange& range, int32_t readPos, int32_t recordCount,
                   std::vector<uint8_t>& buffer, std::vector<int32_t>& chains) {
  const int length = t.GetRecordLength();
  const int batch = static_cast<int>(buffer.size() / length);
  CCipherFile* file = t.GetMainFile();
  while (readPos < recordCount) {
    const int want = recordCount - readPos < batch ? recordCount - readPos : batch;
    file->Seek(static_cast<LONG>(t.FieldOffset(readPos, -1)), CFile::begin);
    const UINT got = file->Read(buffer.data(), static_cast<UINT>(want) * length);
    const int whole = static_cast<int>(got / length);
    for (int i = 0; i < whole; ++i) {
      const uint8_t* rec = buffer.data() + static_cast<size_t>(i) * length;
      if (range.Removes(rec, int64_t{readPos} + i)) AppendChains(t, rec, chains);
    }
    readPos += whole;
    if (whole < want) break;
  }
}
}  // namespace

int CDbTable::PackPass(int first, int count, int32_t recordCount) {
  if (recordCount <= (first < 0 ? 0 : first)) return 0;
  const int length = m_header.recordLength;
  const int batch = DbBatchRecords(length);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(batch) * length);
  } catch (...) {
    return DBERR_ALLOC_FAILED;
  }
  const bool flaggedOnly = first == -1;
  const PackRange range{flaggedOnly, first, flaggedOnly ? 0 : int64_t{first} + count};
  int32_t readPos = flaggedOnly ? 0 : first;
  int32_t writePos = readPos;
  std::vector<int32_t> chains;
  int result = 0;
  try {
    // Chains that cannot be freed refuse the pack before anything changes.
    if (m_auxFile) {
      RemovedChains(*this, range, readPos, recordCount, buffer, chains);
      if (int rc = CDbAuxStore(m_auxFile).FreeChains(chains, true)) return rc;
      chains.clear();
    }
    while (readPos < recordCount) {
      const int want = recordCount - readPos < batch ? recordCount - readPos : batch;
      m_file->Seek(static_cast<LONG>(FieldOffset(readPos, -1)), CFile::begin);
      const UINT got = m_file->Read(buffer.data(), static_cast<UINT>(want) * length);
      const int whole = static_cast<int>(got / length);
      int kept = 0;
      for (int i = 0; i < whole; ++i) {
        uint8_t* rec = buffer.data() + static_cast<size_t>(i) * length;
        if (range.Removes(rec, int64_t{readPos} + i)) {
          AppendChains(*this, rec, chains);
          continue;
        }
        if (kept != i) std::memmove(buffer.data() + static_cast<size_t>(kept) * length, rec, length);
        ++kept;
      }
      if (writePos != readPos || kept != whole) {
        if (kept > 0) {
          m_file->Seek(static_cast<LONG>(FieldOffset(writePos, -1)), CFile::begin);
          m_file->Write(buffer.data(), static_cast<UINT>(kept) * length);
        }
      }
      writePos += kept;
      readPos += whole;
      if (whole < want) {
        result = DBERR_RECORD_READ;
        break;
      }
    }
    // A short read ends the records: what lies past it is not in the file.
    const int32_t newCount = result ? writePos : writePos + (recordCount - readPos);
    if (newCount != recordCount || readPos != writePos) {
      m_file->Seek(kDbCountOffset, CFile::begin);
      m_file->Write(&newCount, 4);
      m_file->SetLength(static_cast<DWORD>(FieldOffset(newCount, -1)));
      for (int i = 0; i < m_indexCount; ++i)
        if (int rc = RebuildIndex(i, 0)) result = result ? result : rc;
    }
  } catch (...) {
    return EndAccess(DBERR_UNKNOWN);
  }
  if (!chains.empty())
    if (int rc = CDbAuxStore(m_auxFile).FreeChains(chains, false)) result = result ? result : rc;
  return result;
}

int CDbTable::Pack(int first, int count) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int rc = BeginBulk();
  if (rc) return rc;
  int32_t recordCount = 0;
  rc = ReadCountWords(&recordCount, nullptr);
  if (rc == 0 && !(first != -1 && (count <= 0 || first < 0))) rc = PackPass(first, count, recordCount);
  m_currentRecord = 0;
  EndBulk();
  return rc;
}

int CDbTable::Zap() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int rc = BeginBulk();
  if (rc) return rc;
  rc = RunDbAccess(DBERR_UNKNOWN, [this] {
    const int32_t zero = 0;
    m_file->Seek(kDbCountOffset, CFile::begin);
    m_file->Write(&zero, 4);
    m_file->SetLength(static_cast<DWORD>(m_firstRecordOffset));
    if (m_auxFile) {
      const int32_t words[3] = {1, 0, 0};
      m_auxFile->Seek(16, CFile::begin);
      m_auxFile->Write(words, sizeof(words));
      m_auxFile->SetLength(kAuxBlockSize);
    }
    int result = 0;
    for (int i = 0; i < m_indexCount; ++i)
      if (int r = RebuildIndex(i, 1)) result = r;
    return result;
  });
  m_currentRecord = 0;
  EndBulk();
  return rc;
}
