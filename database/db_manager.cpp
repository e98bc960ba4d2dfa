// The database manager: opening (one open per file), finding, selecting and
// closing the databases of the language's commands.
#include "db_manager.h"

#include <memory>

#include "db_open_state.h"
#include "db_table.h"
#include "path_edit.h"
#include "runtime_app.h"

CDbManager::~CDbManager() { CloseAll(); }

// A table a running command holds goes when the command lets it go.
void CDbManager::Dispose(CDbTable* table) {
  // Its owner is then the running command: the table leaves the list now but is deleted later.
  if (table->InUse())
    table->MarkClosePending();
  else
    delete table;
}

CDbTable* CDbManager::GetAt(int position) const {
  // Position -1 gives null too, so Find with an unknown name and GetCurrent with nothing selected
  // need no check of their own.
  if (position < 0 || position >= GetCount()) return nullptr;
  return reinterpret_cast<CDbTable*>(m_tables.DwordRef(position));
}

int CDbManager::Open(const char* path, const char* password, int readOnly, int shareMode, const char* alias,
                     const CStringArray* indexFiles) {
  if (path == nullptr || path[0] == 0) return DBERR_FILE_NOT_FOUND;
  // Compared in the same absolute form the table keeps, so a relative path or a missing extension
  // still finds the open file.
  const CString full = DbFullPath(path);
  if (IsOpen(full)) return DBERR_ALREADY_OPEN;
  auto* table = new CDbTable;
  int rc = table->Open(full, password, readOnly, shareMode, alias, indexFiles);
  // The list stores each pointer as a 32-bit word, which relies on 32-bit addresses. A table that
  // cannot be listed is deleted below, which closes it.
  if (rc == 0 && !m_tables.AppendDword(reinterpret_cast<uint32_t>(table))) rc = DBERR_ALLOC_FAILED;
  if (rc) {
    delete table;
    return rc;
  }
  m_current = GetCount() - 1;
  return 0;
}

int CDbManager::IsOpen(const char* path) const {
  for (int i = 0; i < GetCount(); ++i)
    if (DbNamesEqual(GetAt(i)->GetFullPath(), path)) return 1;
  return 0;
}

int CDbManager::IndexOf(const char* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  // Each pass covers the whole list before the next begins, so an older table's alias wins over a
  // newer table's name. Empty aliases are skipped.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (GetAt(i)->GetAlias().GetLength() && DbNamesEqual(GetAt(i)->GetAlias(), name)) return i;
  for (int i = GetCount() - 1; i >= 0; --i)
    if (DbNamesEqual(GetAt(i)->GetName(), name)) return i;
  for (int i = GetCount() - 1; i >= 0; --i)
    if (DbNamesEqual(GetAt(i)->GetFullPath(), name)) return i;
  return -1;
}

CDbTable* CDbManager::Find(const char* name) const { return GetAt(IndexOf(name)); }

int CDbManager::Select(const char* name) {
  const int i = IndexOf(name);
  if (i < 0) return DBERR_DB_NOT_OPEN;
  m_current = i;
  return 0;
}

void CDbManager::SelectTable(const CDbTable* table) {
  m_current = -1;
  // Only addresses are compared; the given table is not read, so one no longer listed does no
  // harm.
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i) == table) m_current = i;
}

void CDbManager::Close(const char* name) {
  if (name == nullptr || name[0] == 0) {
    CloseAt(-1);
    return;
  }
  const int i = IndexOf(name);
  if (i >= 0) CloseAt(i);
}

void CDbManager::CloseAt(int position) {
  // With nothing current this stays -1, and GetAt then ends the call.
  if (position == -1) position = m_current;
  CDbTable* table = GetAt(position);
  if (table == nullptr) return;
  Dispose(table);
  m_tables.RemoveDwords(position, 1);
  if (position == m_current)
    m_current = -1;
  else if (position < m_current)
    --m_current;
}

void CDbManager::CloseAll() {
  for (int i = GetCount() - 1; i >= 0; --i) Dispose(GetAt(i));
  m_tables.Free();
  m_current = -1;
}

int CDbManager::FlushAll() {
  int result = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (int rc = GetAt(i)->Flush(); rc && !result) result = rc;
  return result;
}

CString DbFullPath(const char* path) {
  CString full(path);
  AddDefaultExtension(full, "VDB");
  return FullPathOf(full);
}

CDbManager& AppDatabases() {
  if (!theApp.m_databases) theApp.m_databases = std::make_unique<CDbManager>();
  return static_cast<CDbManager&>(*theApp.m_databases);
}
