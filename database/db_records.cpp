// The record layer of CDbTable: the record count (always read from the file,
// so other processes' appends are seen), the current record and moving it,
// the record prefix (bookmark and deleted flag), and appending a
// record. Every record access takes the record lock and gives it back.
#include <cstring>
#include <vector>

#include "db_index_change.h"
#include "db_locks.h"
#include "db_table.h"
#include "file_routines.h"
#include "index_file.h"

namespace {
// The count lock waits at least 2 s, whatever shorter time-out is set.
class CountLockTimeout {
public:
  // A time-out of 500 is raised to 2000, while 5000 or a negative value stays as set. The
  // destructor puts the saved value back.
  CountLockTimeout() : m_saved(GetDbLockTimeout()) {
    if (m_saved >= 0 && m_saved < 2000) SetDbLockTimeoutMs(2000);
  }
  ~CountLockTimeout() { SetDbLockTimeoutMs(m_saved); }

private:
  int m_saved;
};
}  // namespace

// Reads both words under one lock, so the count and the next bookmark belong together. Either
// pointer may be null, and neither target is written on failure.
int CDbTable::ReadCountWords(int32_t* count, int32_t* nextBookmark) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int rc;
  {
    // The inner scope ends right after the lock attempt, so the longer wait doesn't apply to any
    // later lock.
    CountLockTimeout timeout;
    rc = LockOffset(kDbCountOffset, 1);
  }
  if (rc) return rc;
  int32_t words[2] = {0, 0};
  try {
    m_file->Seek(kDbCountOffset, CFile::begin);
    rc = m_file->Read(words, 8) == 8 ? 0 : DBERR_RECORD_COUNT;
  } catch (CFileException* e) {
    rc = ExceptionToDbError(e, DBERR_RECORD_COUNT);
  } catch (...) {
    EndAccess(DBERR_RECORD_COUNT);
    rc = DBERR_RECORD_COUNT;
  }
  // Both handlers turn exceptions into codes, so the lock is given back here whether the read
  // worked or not.
  LockOffset(kDbCountOffset, 0);
  if (rc) return rc;
  if (count) *count = words[0] < 0 ? 0 : words[0];
  if (nextBookmark) *nextBookmark = words[1] < 1 ? 1 : words[1];
  return 0;
}

// A failed read also gives 0; a caller that must tell it from an empty table uses ReadCountWords.
int CDbTable::GetRecordCount() {
  int32_t count = 0;
  return ReadCountWords(&count, nullptr) == 0 ? count : 0;
}

// An empty table is at its beginning and its end at once: the flag stays 1 here and in IsEof, as
// it does when the count can't be read.
int CDbTable::IsBof(int* flag) {
  *flag = 1;
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc == 0 && count > 0) *flag = m_currentRecord < 0;
  return rc;
}

int CDbTable::IsEof(int* flag) {
  *flag = 1;
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc == 0 && count > 0) *flag = m_currentRecord >= count;
  return rc;
}

int CDbTable::IsValidRecord(int* flag, int* countOut, int record) {
  *flag = 0;
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc) return rc;
  // -1 stands for the current record. If that is itself -1, before the first record, the answer is
  // still 0.
  if (record == -1) record = m_currentRecord;
  *flag = record >= 0 && record < count;
  if (countOut) *countOut = count;
  return 0;
}

int CDbTable::GoBottom() {
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc) return rc;
  m_currentRecord = count > 0 ? count - 1 : 0;
  return 0;
}

// Clamps instead of failing: with 10 records, 25 goes to record 9 and -3 to record 0. In an empty
// table the position becomes 0.
int CDbTable::Goto(int record) {
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc) return rc;
  if (record >= count) record = count - 1;
  m_currentRecord = record < 0 ? 0 : record;
  return 0;
}

// The position may rest one step outside the records, from -1 to count. With 10 records, Skip(5)
// from record 8 stops at 10 and returns 0; only the next forward Skip returns DBERR_EOF.
int CDbTable::Skip(int n) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (n == 0) return 0;
  int32_t count = 0;
  int rc = ReadCountWords(&count, nullptr);
  if (rc) return rc;
  if (n < 0 && (count == 0 || m_currentRecord < 0)) return DBERR_BOF;
  if (n > 0 && (count == 0 || m_currentRecord >= count)) return DBERR_EOF;
  // The sum is made in 64 bits, so a large n can't overflow before it is clamped.
  int64_t next = int64_t{m_currentRecord} + n;
  if (next > count) next = count;
  if (next < -1) next = -1;
  m_currentRecord = static_cast<int>(next);
  return 0;
}

// A field of -1 gives the start of the record. With a first record offset of 100 and a record
// length of 20, record 3 starts at 160, and its field at offset 4 lies at 164. The record isn't
// checked, so passing the count gives the end of the data.
int64_t CDbTable::FieldOffset(int record, int field) const {
  int64_t at = m_firstRecordOffset + int64_t{record} * m_header.recordLength;
  if (field >= 0 && field < m_fieldCount) at += m_fields[field].offset;
  return at;
}

int CDbTable::SeekField(int record, int field) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  return RunDbAccess(DBERR_BAD_SEEK, [&] {
    int64_t at = FieldOffset(record, field);
    // The bound is the file's length, not the record count; callers that care about the count
    // check it themselves.
    if (record < 0 || at >= m_file->GetLength()) return static_cast<int>(DBERR_BAD_SEEK);
    m_file->Seek(static_cast<LONG>(at), CFile::begin);
    return 0;
  });
}

int CDbTable::SeekFieldDesc(int record, const DbFieldDesc* desc) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  return RunDbAccess(DBERR_BAD_SEEK, [&] {
    int64_t at = FieldOffset(record, -1) + (desc ? desc->offset : 0);
    if (record < 0 || at >= m_file->GetLength()) return static_cast<int>(DBERR_BAD_SEEK);
    m_file->Seek(static_cast<LONG>(at), CFile::begin);
    return 0;
  });
}

int CDbTable::ReadPrefix(int32_t* prefix) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  // While a scan record is set, the prefix comes from that memory, without a lock or a file
  // access.
  if (m_scanRecord) {
    std::memcpy(prefix, m_scanRecord, 4);
    return 0;
  }
  int rc = LockRecord(m_currentRecord, 1);
  if (rc) return rc;
  rc = SeekField(m_currentRecord, -1);
  if (rc == DBERR_BAD_SEEK) rc = DBERR_NO_CURRENT_RECORD;
  if (rc == 0) rc = ReadExact(*m_file, prefix, 4) ? 0 : DBERR_FIELD_READ;
  LockRecord(m_currentRecord, 0);
  return rc;
}

int CDbTable::GetBookmark(int32_t* bookmark) {
  int32_t prefix = 0;
  int rc = ReadPrefix(&prefix);
  // The sign of the prefix is the deleted flag and its size is the bookmark: -7 is deleted record
  // 7, and its bookmark reads as 7.
  if (rc == 0) *bookmark = prefix < 0 ? -prefix : prefix;
  return rc;
}

int CDbTable::IsDeleted(int* flag) {
  int32_t prefix = 0;
  int rc = ReadPrefix(&prefix);
  *flag = rc == 0 && prefix < 0;
  return rc;
}

// Only the 4 prefix bytes change; a prefix of 0 is left as it is.
int CDbTable::SetDeleted(int deleted) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  // The number is kept so that the lock, the write and the unlock all use the same record.
  const int record = m_currentRecord;
  int rc = LockRecord(record, 1);
  if (rc) return rc;
  rc = RunDbAccess(DBERR_UNKNOWN, [&] {
    int seek = SeekField(record, -1);
    if (seek) return seek == DBERR_BAD_SEEK ? static_cast<int>(DBERR_NO_CURRENT_RECORD) : seek;
    int32_t prefix = 0;
    if (m_file->Read(&prefix, 4) != 4) return static_cast<int>(DBERR_RECORD_READ);
    // Writes only when the sign has to change, so deleting a deleted record doesn't bring it back.
    if ((deleted && prefix > 0) || (!deleted && prefix < 0)) {
      prefix = -prefix;
      // The read moved the file position past the prefix, so it is set back before writing.
      m_file->Seek(static_cast<LONG>(FieldOffset(record, -1)), CFile::begin);
      m_file->Write(&prefix, 4);
    }
    return 0;
  });
  LockRecord(record, 0);
  return rc;
}

// Each open index gets an entry for a record; the key is built from the
// record bytes (prefix first). The first index that refuses ends it, and the
// change then writes nothing.
int CDbTable::InsertIndexKeys(int record, const uint8_t* recordBytes, CDbIndexChange& change) {
  uint8_t key[kDbMaxKeySize];
  for (int i = 0; i < m_indexCount; ++i) {
    int rc = BuildKey(m_indexDescs[i], recordBytes, key);
    if (rc) return rc;
    CDbIndexFile* index = change.Index(i, m_indexFiles[i], &m_indexDescs[i], &rc);
    if (index) rc = index->Insert(key, record, 1);
    if (rc) return rc;
  }
  return 0;
}

int CDbTable::AppendBlank() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  std::vector<uint8_t> blank;
  try {
    blank.assign(static_cast<size_t>(m_header.recordLength), 0);
  } catch (...) {
    return DBERR_ALLOC_FAILED;
  }
  return AppendRecord(blank.data());
}

// The count lock is held from reading the count until the new one is written, so two appends can't
// take the same slot or bookmark. The first 4 bytes of the caller's record are replaced by the
// bookmark.
int CDbTable::AppendRecord(const uint8_t* record) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int rc = LockOffset(kDbCountOffset, 1);
  if (rc) return rc;
  // Stays -1 until the record lock is held, so the clean-up releases only a lock that was taken.
  int locked = -1;
  rc = RunDbAccess(DBERR_RECORD_WRITE, [&] {
    int32_t words[2];
    m_file->Seek(kDbCountOffset, CFile::begin);
    if (m_file->Read(words, 8) != 8) return static_cast<int>(DBERR_RECORD_COUNT);
    const int32_t count = words[0] < 0 ? 0 : words[0];
    const int32_t bookmark = words[1] < 1 ? 1 : words[1];
    const int64_t at = FieldOffset(count, -1);
    // Seek takes a 32-bit signed offset, so the record must end within that range.
    if (at + m_header.recordLength > 0x7FFFFFFF) return static_cast<int>(DBERR_BAD_SEEK);
    int lock = LockRecord(count, 1);
    if (lock) return lock;
    locked = count;
    // An offset equal to the length is the normal append; beyond it, the count covers records the
    // file doesn't hold, and writing would leave a gap.
    if (at > m_file->GetLength()) return static_cast<int>(DBERR_BAD_SEEK);
    CByteBuffer bytes;
    if (bytes.Alloc(m_header.recordLength) == nullptr) return static_cast<int>(DBERR_ALLOC_FAILED);
    std::memcpy(bytes.GetData(), record, bytes.GetSize());
    // The bookmark goes in before the keys are built, since they are made from these bytes.
    std::memcpy(bytes.GetData(), &bookmark, 4);
    // The indexes take their entries first: one that refuses refuses the
    // append, and nothing is written.
    CDbIndexChange change;
    if (int keys = InsertIndexKeys(count, bytes.GetData(), change)) return keys;
    m_file->Seek(static_cast<LONG>(at), CFile::begin);
    m_file->Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
    const int32_t next[2] = {count + 1, bookmark + 1};
    // The count follows the record's bytes, so a failed record write leaves the old count and the
    // new bytes outside the table.
    m_file->Seek(kDbCountOffset, CFile::begin);
    m_file->Write(next, 8);
    m_currentRecord = count;
    return change.Commit();
  });
  if (locked >= 0) LockRecord(locked, 0);
  LockOffset(kDbCountOffset, 0);
  return rc;
}
