// Renaming a field of an open table in place: its descriptor in the main
// file and in memory, and the key-field name in the header of every open
// index keyed on it. An index header that kept the old name would name a
// field the table no longer has, and the database would not open with that
// index again.
//
// The index headers change inside access brackets and are committed only
// once the descriptor is in the file; a failed descriptor write gives the
// headers back, so the files never disagree about the name. The descriptor
// is written at once rather than waiting in the held main file, so that a
// file that cannot be written (opened read-only) answers its code here.
#include <cstring>

#include "db_locks.h"
#include "db_table.h"
#include "index_file.h"

int CDbTable::RenameField(int field, const char* name) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (GetFieldDesc(field) == nullptr) return DBERR_NO_SUCH_FIELD;
  if (m_lockFreeDepth <= 0) return DBERR_NOT_EXCLUSIVE;
  if (name == nullptr) name = "";
  DbFieldDesc& desc = m_fields[field];
  if (std::strcmp(desc.name, name) == 0) return 0;
  const size_t length = std::strlen(name);
  if (length == 0 || length > kDbFieldNameMax) return DBERR_BAD_FIELD_NAME;
  for (int i = 0; i < m_fieldCount; ++i)
    if (i != field && DbNamesEqual(m_fields[i].name, name)) return DBERR_DUPLICATE_FIELD;

  CDbIndexFile indexes[kDbMaxIndexes];
  bool begun[kDbMaxIndexes] = {};
  int rc = 0;
  for (int i = 0; i < m_indexCount && rc == 0; ++i) {
    const DbIndexDesc& d = m_indexDescs[i];
    for (int k = 0; k < d.keyFieldCount && rc == 0; ++k) {
      if (d.keyFields[k] != field) continue;
      if (!begun[i]) {
        indexes[i].Attach(m_indexFiles[i], &m_indexDescs[i]);
        rc = indexes[i].BeginAccess();
        begun[i] = rc == 0;
      }
      if (rc == 0) rc = indexes[i].SetKeyFieldName(k, name);
    }
  }

  char stored[sizeof(desc.name)] = {};
  std::memcpy(stored, name, length);
  if (rc == 0) {
    const bool held = m_file->IsHeld();
    // What waits goes out first (kept waiting if that fails), then the hold
    // is let go for the one direct write.
    rc = m_file->WriteBack();
    if (rc == 0) rc = m_file->Release();
    if (rc == 0)
      rc = RunDbAccess(DBERR_UNKNOWN, [&] {
        m_file->Seek(kDbFirstDescOffset + kDbFieldDescSize * field, CFile::begin);
        m_file->Write(stored, sizeof(stored));
        return 0;
      });
    if (held) m_file->Hold();
  }
  int end = 0;
  for (int i = 0; i < m_indexCount; ++i)
    if (begun[i])
      if (int e = indexes[i].EndAccess(rc == 0); e && !end) end = e;
  if (rc) return rc;
  std::memcpy(desc.name, stored, sizeof(stored));
  return end;
}
