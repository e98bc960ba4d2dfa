/*
 * Performs the positioned reads and writes of the main file, and the locking around them, for
 * commands that handle records directly. Each transfer seeks first and so does not depend on where
 * the file was left.
 */
#include "db_record_io.h"

#include "db_errors.h"
#include "db_format.h"
#include "db_table.h"

namespace dbcmd {

int DbLockGuard::Offset(int offset) { return Take(Kind::offset, offset); }
int DbLockGuard::Record(int record) { return Take(Kind::record, record); }

int DbLockGuard::Take(Kind kind, int at) {
  // A guard holds one lock at a time: the old one goes before the new one is tried, so a failure
  // leaves it holding none.
  Release();
  const int rc = kind == Kind::offset ? m_table.LockOffset(at, 1) : m_table.LockRecord(at, 1);
  if (rc == 0) {
    m_kind = kind;
    m_at = at;
  }
  return rc;
}

void DbLockGuard::Release() {
  if (m_kind == Kind::offset) m_table.LockOffset(m_at, 0);
  if (m_kind == Kind::record) m_table.LockRecord(m_at, 0);
  m_kind = Kind::none;
}

int ReadCountWordsAt(CDbTable& table, int32_t* words, int count) {
  CCipherFile& file = *table.GetMainFile();
  file.Seek(kDbCountOffset, CFile::begin);
  const UINT bytes = static_cast<UINT>(count) * 4;
  return file.Read(words, bytes) == bytes ? 0 : DBERR_RECORD_COUNT;
}

int ReadRecordImage(CDbTable& table, int record, std::vector<uint8_t>& image) {
  CCipherFile& file = *table.GetMainFile();
  // Field -1 yields the start of the record itself.
  const int64_t at = table.FieldOffset(record, -1);
  if (record < 0 || at >= static_cast<int64_t>(file.GetLength())) return DBERR_NO_CURRENT_RECORD;
  image.resize(static_cast<size_t>(table.GetRecordLength()));
  file.Seek(static_cast<LONG>(at), CFile::begin);
  const UINT length = static_cast<UINT>(image.size());
  return file.Read(image.data(), length) == length ? 0 : DBERR_RECORD_READ;
}

void WriteRecordFields(CDbTable& table, int record, const uint8_t* image) {
  CCipherFile& file = *table.GetMainFile();
  // The 4-byte prefix is skipped in file and image alike: a 20-byte record has its bytes 4 to 19
  // written.
  file.Seek(static_cast<LONG>(table.FieldOffset(record, -1) + 4), CFile::begin);
  file.Write(image + 4, static_cast<UINT>(table.GetRecordLength() - 4));
}

}  // namespace dbcmd
