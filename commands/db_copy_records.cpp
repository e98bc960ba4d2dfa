/*
 * Turns source records into records of a new database and streams them to its main file.
 * BuildCopyRecord packs the listed fields behind the 4-byte prefix, and CopyAuxValue gives values
 * kept in the auxiliary file a chain of their own in the new one. CopyRecordWriter gathers records
 * in memory: the caller fills the slot from Next, calls Commit, and calls Finish once after the
 * last record.
 */
#include "db_copy_records.h"

#include <cstring>

#include "db_aux_store.h"
#include "db_copy_target.h"
#include "db_errors.h"
#include "db_table.h"

namespace dbcmd {

int CopyAuxValue(CCipherFile* from, CCipherFile* to, int32_t first, int32_t* newFirst) {
  *newFirst = 0;
  if (first == 0) return 0;
  if (from == nullptr) return DBERR_FIELD_READ;  // a chain without its file
  if (to == nullptr || to->m_hFile == CFile::hFileNull) return DBERR_AUX_ACCESS;
  CByteBuffer value;
  if (int rc = CDbAuxStore(from).Read(first, value)) return rc;
  return CDbAuxStore(to).Write(value.GetData(), value.GetSize(), 0, newFirst);
}

int BuildCopyRecord(const CDbTable& source, const uint8_t* record, int32_t number, CopyTarget& target,
                    uint8_t* out) {
  int32_t prefix;
  std::memcpy(&prefix, record, 4);
  // Only the sign of the old prefix is kept: a source prefix of -57 copied as record 3 becomes -3.
  const int32_t newPrefix = prefix < 0 ? -number : number;
  std::memcpy(out, &newPrefix, 4);
  // This running offset must match the descriptor offsets WriteMainHeader computes; both start at
  // 4 and add FieldBytes in list order.
  int at = 4;
  for (const DbFieldDesc* f : target.fields.fields) {
    const int size = FieldBytes(*f);
    if (IsAuxFieldType(f->type)) {
      int32_t first, copy;
      std::memcpy(&first, record + f->offset, 4);
      if (int rc = CopyAuxValue(source.GetAuxFile(), &target.aux, first, &copy)) return rc;
      std::memcpy(out + at, &copy, 4);
    } else {
      std::memcpy(out + at, record + f->offset, static_cast<size_t>(size));
    }
    at += size;
  }
  return 0;
}

CopyRecordWriter::CopyRecordWriter(CopyTarget& target, int batchRecords)
    : m_target(target),
      m_length(target.fields.recordLength),
      m_batch(batchRecords < 1 ? 1 : batchRecords),
      m_buffer(static_cast<size_t>(m_batch) * m_length) {}

uint8_t* CopyRecordWriter::Next() {
  // A full batch is written only when another slot is asked for, so up to a whole batch can wait
  // until Finish. Without Commit, Next gives the same slot again.
  if (m_waiting == m_batch) Flush();
  return m_buffer.data() + static_cast<size_t>(m_waiting) * m_length;
}

void CopyRecordWriter::Commit() { ++m_waiting; }

void CopyRecordWriter::Flush() {
  if (m_waiting) m_target.main.Write(m_buffer.data(), static_cast<UINT>(m_waiting) * m_length);
  m_waiting = 0;
}

void CopyRecordWriter::Finish(int32_t count) {
  // The waiting records go out first, because the Seek below gives up the append position.
  Flush();
  const int32_t words[2] = {count, count + 1};
  m_target.main.Seek(kDbCountOffset, CFile::begin);
  m_target.main.Write(words, 8);
}

}  // namespace dbcmd
