/*
 * Builds index keys out of raw record images and applies them to a table's open indexes. A caller
 * makes a DbIndexAccess, begins it for the indexes it will touch, hands it to InsertRecordKeys or
 * UpdateRecordKeys for each record, and ends it to learn whether the writes arrived. One slot
 * number means the same index in the table, in an IndexSet and in the access object, so the
 * table's index list must not change meanwhile.
 */
#include "db_index_keys.h"

#include <cstring>

#include "db_errors.h"
#include "db_format.h"
#include "db_table.h"
#include "index_pages.h"

namespace dbcmd {

bool IndexSet::Any() const {
  for (bool s : slot)
    if (s) return true;
  return false;
}

void NoteIndexesOfField(const CDbTable& table, int field, IndexSet& set) {
  for (int i = 0; i < table.GetIndexCount(); ++i) {
    const DbIndexDesc* d = table.GetIndexDesc(i);
    for (int k = 0; d && k < d->keyFieldCount; ++k)
      if (d->keyFields[k] == field) set.slot[i] = true;
  }
}

DbIndexAccess::DbIndexAccess(const CDbTable& table) : m_table(table) {
  for (int i = 0; i < table.GetIndexCount(); ++i) m_indexes[i].Attach(table.GetIndexFile(i), table.GetIndexDesc(i));
}

DbIndexAccess::~DbIndexAccess() { End(); }

// The flag is cleared before EndAccess, so a second End, or the destructor after it, does not end
// an access twice. The destructor drops the code; call End to see it.
int DbIndexAccess::End() {
  int result = 0;
  for (int i = 0; i < kDbMaxIndexes; ++i) {
    if (!m_begun[i]) continue;
    m_begun[i] = false;
    if (int rc = m_indexes[i].EndAccess()) result = rc;
  }
  return result;
}

int DbIndexAccess::Begin(const IndexSet* set) {
  int result = 0;
  for (int i = 0; i < m_table.GetIndexCount(); ++i) {
    if ((set && !set->slot[i]) || m_begun[i]) continue;
    if (m_table.GetIndexFile(i)->pages.IsHeld()) continue;
    if (int rc = m_indexes[i].BeginAccess())
      result = rc;
    else
      m_begun[i] = true;
  }
  return result;
}

// Key fields of 4 and 10 bytes give a 14-byte key, the second field starting at byte 4. The buffer
// needs room for kDbMaxKeySize bytes.
int BuildRecordKey(const CDbTable& table, const DbIndexDesc& desc, const uint8_t* record, uint8_t* key) {
  int at = 0;
  for (int k = 0; k < desc.keyFieldCount && k < kDbMaxKeyFields; ++k) {
    const DbFieldDesc* f = table.GetFieldDesc(desc.keyFields[k]);
    // A field the table lacks shortens the key, which the callers' comparison with keySize then
    // catches.
    if (f == nullptr) continue;
    const int size = FieldBytes(*f);
    if (at + size > kDbMaxKeySize) return at + size;  // too long for any index
    std::memcpy(key + at, record + f->offset, static_cast<size_t>(size));
    at += size;
  }
  return at;
}

int InsertRecordKeys(int record, const uint8_t* bytes, const CDbTable& table, DbIndexAccess& access,
                     uint8_t* keyBuffer) {
  int result = 0;
  for (int i = 0; i < table.GetIndexCount(); ++i) {
    const DbIndexDesc& d = *table.GetIndexDesc(i);
    int rc = BuildRecordKey(table, d, bytes, keyBuffer) == d.keySize ? access.At(i).Insert(keyBuffer, record, 1)
                                                                      : DBERR_INDEX_UPDATE;
    if (rc) result = rc;
  }
  return result;
}

int UpdateRecordKeys(int record, const uint8_t* oldBytes, const uint8_t* newBytes, const CDbTable& table,
                     DbIndexAccess& access, const IndexSet& set) {
  int result = 0;
  uint8_t oldKey[kDbMaxKeySize], newKey[kDbMaxKeySize];
  for (int i = 0; i < table.GetIndexCount(); ++i) {
    if (!set.slot[i]) continue;
    const DbIndexDesc& d = *table.GetIndexDesc(i);
    // This code stands unless both keys have the right length; equal keys leave the index alone
    // and count as success.
    int rc = DBERR_INDEX_UPDATE;
    if (BuildRecordKey(table, d, oldBytes, oldKey) == d.keySize && BuildRecordKey(table, d, newBytes, newKey) == d.keySize)
      rc = std::memcmp(oldKey, newKey, static_cast<size_t>(d.keySize)) ? access.At(i).Update(oldKey, newKey, record) : 0;
    if (rc) result = rc;
  }
  return result;
}

}  // namespace dbcmd
