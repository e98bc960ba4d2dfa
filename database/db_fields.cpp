// Fields of a CDbTable: finding them, reading one field of the current record
// (byte-set and memo values through the auxiliary store) and writing one,
// keeping the open indexes that use the field up to date.
#include <cstring>
#include <vector>

#include "db_aux_store.h"
#include "db_index_change.h"
#include "db_locks.h"
#include "db_table.h"
#include "file_routines.h"
#include "index_file.h"
#include "ole_calendar.h"

// Finds fields by number or name and moves single values between a record and the caller,
// converting between stored and program form. Reads take the bytes from the scan buffer when one
// is set, otherwise from the current record in the file under a record lock. Writes go to the
// current record under the same lock; for a key field the old and new keys are built from whole
// record images and the index entries are moved before the record bytes, with the index change
// committed last. Byte-set and memo fields hold only a 4-byte reference in the record, and their
// content passes through CDbAuxStore.
const DbFieldDesc* CDbTable::GetFieldDesc(int field) const {
  return field >= 0 && field < m_fieldCount ? &m_fields[field] : nullptr;
}

int CDbTable::FindField(const char* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  for (int i = 0; i < m_fieldCount; ++i)
    if (DbNamesEqual(m_fields[i].name, name)) return i;
  return -1;
}

const DbFieldDesc* CDbTable::FindFieldDesc(const char* name, int* field) const {
  int i = FindField(name);
  if (field) *field = i;
  // A failed search gives -1, which GetFieldDesc's range check turns into nullptr, so *field is -1
  // exactly when the result is null.
  return GetFieldDesc(i);
}

int CDbTable::IsKeyField(int field) const {
  for (int i = 0; i < m_indexCount; ++i)
    for (int k = 0; k < m_indexDescs[i].keyFieldCount; ++k)
      if (m_indexDescs[i].keyFields[k] == field) return 1;
  return 0;
}

// The raw key of an index from whole record bytes: each key field's full
// stored bytes, in key order.
int CDbTable::BuildKey(const DbIndexDesc& d, const uint8_t* record, uint8_t* key) const {
  int at = 0;
  for (int k = 0; k < d.keyFieldCount && k < kDbMaxKeyFields; ++k) {
    const DbFieldDesc* f = GetFieldDesc(d.keyFields[k]);
    if (f == nullptr) return DBERR_INDEX_UPDATE;
    const int size = FieldBytes(*f);
    // Checked before the copy, as key has room for no more than the index's key size and the
    // caller's buffer is kDbMaxKeySize bytes.
    if (at + size > d.keySize || at + size > kDbMaxKeySize) return DBERR_INDEX_UPDATE;
    std::memcpy(key + at, record + f->offset, size);
    at += size;
  }
  // The parts must fill the key exactly: an int and a text of 10 need a keySize of 14, and a
  // shorter sum is refused too.
  return at == d.keySize ? 0 : DBERR_INDEX_UPDATE;
}

int CDbTable::ReadField(const DbFieldDesc* desc, CByteBuffer& out) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (desc == nullptr) return DBERR_NO_SUCH_FIELD;
  const int size = FieldBytes(*desc);
  if (size <= 0 || out.Alloc(size) == nullptr) return DBERR_ALLOC_FAILED;
  bool locked = false;
  int rc = 0;
  // A scan buffer holds a whole record, so neither a lock nor a current record is needed.
  if (m_scanRecord) {
    std::memcpy(out.GetData(), m_scanRecord + desc->offset, size);
  } else {
    if (m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
    rc = LockRecord(m_currentRecord, 1);
    if (rc) return rc;
    locked = true;
    rc = SeekFieldDesc(m_currentRecord, desc);
    if (rc == 0 && !ReadExact(*m_file, out.GetData(), size)) rc = DBERR_FIELD_READ;
  }
  if (rc == 0) {
    switch (desc->type) {
      case DBF_BYTES:
      case DBF_MEMO: {
        if (m_auxFile == nullptr) {
          rc = DBERR_FIELD_READ;
          break;
        }
        // Taken out of the buffer first, because the store's read puts the content into that same
        // buffer.
        const int32_t first = static_cast<int32_t>(ReadDwordAt(out.GetData()));
        CDbAuxStore store(m_auxFile);
        rc = store.Read(first, out);
        break;
      }
      case DBF_BOOL: {
        // Programs see true as a 16-bit -1, although the record holds one byte; the value is
        // computed before the buffer is reallocated.
        const int16_t value = out.GetData()[0] ? -1 : 0;
        out.Alloc(2);
        std::memcpy(out.GetData(), &value, 2);
        break;
      }
      case DBF_DATETIME: {
        double date;
        std::memcpy(&date, out.GetData(), 8);
        MakeOleDate(date, date);
        std::memcpy(out.GetData(), &date, 8);
        break;
      }
      default:
        break;
    }
    if (rc == 0 && (desc->type == DBF_TEXT || desc->type == DBF_MEMO)) {
      // Cuts after the first NUL or adds one: a text of 5 storing "ab" gives 3 bytes, a full
      // "abcde" gives 6.
      const int n = out.GetSize();
      const uint8_t* bytes = out.GetData();
      const void* nul = bytes ? std::memchr(bytes, 0, n) : nullptr;
      if (nul)
        out.Resize(static_cast<int>(static_cast<const uint8_t*>(nul) - bytes) + 1);
      else if (!out.AppendByte(0))
        rc = DBERR_ALLOC_FAILED;
    }
  }
  if (locked) LockRecord(m_currentRecord, 0);
  return rc;
}

int CDbTable::ReadFieldAt(int field, CByteBuffer& out) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  const DbFieldDesc* desc = GetFieldDesc(field);
  return desc ? ReadField(desc, out) : DBERR_NO_SUCH_FIELD;
}

// Moves the entries of the current record in every index that uses the
// field; the first index that refuses ends it, and the change then writes
// nothing.
int CDbTable::UpdateKeyIndexes(int field, const uint8_t* oldRecord, const uint8_t* newBytes,
                               CDbIndexChange& change) {
  const DbFieldDesc& f = m_fields[field];
  // Works on a copy of the record, so oldRecord still yields the old key; newBytes must hold the
  // field's full stored size.
  std::vector<uint8_t> changed(oldRecord, oldRecord + m_header.recordLength);
  std::memcpy(changed.data() + f.offset, newBytes, FieldBytes(f));
  for (int i = 0; i < m_indexCount; ++i) {
    const DbIndexDesc& d = m_indexDescs[i];
    bool uses = false;
    // Collapsed to one flag so that an index naming the field more than once is updated once.
    for (int k = 0; k < d.keyFieldCount; ++k) uses = uses || d.keyFields[k] == field;
    if (!uses) continue;
    uint8_t oldKey[kDbMaxKeySize], newKey[kDbMaxKeySize];
    int rc = BuildKey(d, oldRecord, oldKey);
    if (rc == 0) rc = BuildKey(d, changed.data(), newKey);
    if (rc) return rc;
    CDbIndexFile* index = change.Index(i, m_indexFiles[i], &m_indexDescs[i], &rc);
    if (index) rc = index->Update(oldKey, newKey, m_currentRecord);
    if (rc) return rc;
  }
  return 0;
}

int CDbTable::WriteField(int field, const void* data, int length) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  const DbFieldDesc* f = GetFieldDesc(field);
  if (f == nullptr) return DBERR_NO_SUCH_FIELD;
  if (m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  const int record = m_currentRecord;
  const bool key = IsKeyField(field) != 0;
  int rc = LockRecord(record, 1);
  if (rc) return rc;
  // The early returns inside leave only the lambda, so the unlock below it still runs.
  rc = RunDbAccess(DBERR_FIELD_WRITE, [&]() -> int {
    const int64_t at = FieldOffset(record, field);
    // A position at or past the end of the file means the record is not there.
    if (at >= m_file->GetLength()) return DBERR_NO_CURRENT_RECORD;
    const int size = FieldBytes(*f);
    std::vector<uint8_t> bytes(size, 0);
    const auto* src = static_cast<const uint8_t*>(data);
    if (length < 0) length = 0;
    switch (f->type) {
      case DBF_BOOL: {
        int16_t v = 0;
        // Takes the 16-bit form that ReadField hands out, or a single byte; anything shorter or
        // null stores false.
        if (src && length >= 2) std::memcpy(&v, src, 2);
        else if (src && length == 1) v = src[0];
        bytes[0] = v != 0 ? 1 : 0;
        break;
      }
      case DBF_BYTES:
      case DBF_MEMO: {
        int32_t first = 0;
        // The old reference goes to the store along with the new content, and the record is
        // changed only after the store has succeeded.
        m_file->Seek(static_cast<LONG>(at), CFile::begin);
        if (m_file->Read(&first, 4) != 4) return DBERR_FIELD_READ;
        int n = length;
        if (f->type == DBF_MEMO) {
          const void* nul = src ? std::memchr(src, 0, length) : nullptr;
          // Memo content stops before its first NUL, so the terminator is not stored; a byte-set
          // keeps its whole length.
          n = src == nullptr ? 0 : nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - src) : length;
        }
        int32_t newFirst = 0;
        CDbAuxStore store(m_auxFile);
        if (int aux = store.Write(src, n, first, &newFirst)) return aux;
        std::memcpy(bytes.data(), &newFirst, 4);
        break;
      }
      default:
        // Text is padded with NULs or cut; other values never reach past
        // their field.
        if (src) std::memcpy(bytes.data(), src, length < size ? length : size);
        // A short value overwrites just its leading bytes: 2 bytes given for an int leave the
        // other 2 as stored.
        if (f->type != DBF_TEXT && length < size) bytes.resize(length);
        break;
    }
    std::vector<uint8_t> old;
    if (key) {
      old.resize(m_header.recordLength);
      m_file->Seek(static_cast<LONG>(FieldOffset(record, -1)), CFile::begin);
      if (m_file->Read(old.data(), static_cast<UINT>(old.size())) != old.size()) return DBERR_FIELD_READ;
      // A full-size value equal to the stored one needs neither index nor record work.
      if (bytes.size() == static_cast<size_t>(size) &&
          std::memcmp(old.data() + f->offset, bytes.data(), size) == 0)
        return 0;
    }
    // A key field moves its index entries first: an index that refuses
    // refuses the write, and neither the record nor any index changes.
    CDbIndexChange change;
    if (key) {
      // Starts from the old field bytes, so a short value yields the key the record will really
      // hold after the partial write.
      std::vector<uint8_t> full(old.begin() + f->offset, old.begin() + f->offset + size);
      std::memcpy(full.data(), bytes.data(), bytes.size());
      if (int keys = UpdateKeyIndexes(field, old.data(), full.data(), change)) return keys;
    }
    m_file->Seek(static_cast<LONG>(at), CFile::begin);
    if (!bytes.empty()) m_file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Last, so that a record write that throws never reaches the commit.
    return change.Commit();
  });
  LockRecord(record, 0);
  return rc;
}
