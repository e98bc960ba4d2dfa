// CDbManager: the databases a program opened through the language's
// commands, in opening order, with the current one. Names are looked up as
// alias, then name, then full path, newest first, ignoring letter case. The
// manager owns its tables. CDataObject is the empty common root of the table
// layer's data classes.
#pragma once
#include "app_member.h"
#include "byte_buffer.h"
#include "collections.h"

class CDbTable;

class CDbManager : public CAppMember {
public:
  CDbManager() = default;
  virtual ~CDbManager();
  CDbManager(const CDbManager&) = delete;
  CDbManager& operator=(const CDbManager&) = delete;

  int Open(const char* path, const char* password, int readOnly, int shareMode, const char* alias,
           const CStringArray* indexFiles);
  int IsOpen(const char* path) const;  // by full path
  int IndexOf(const char* name) const;
  CDbTable* Find(const char* name) const;
  int Select(const char* name);
  // Makes the table current again at its place in the list; none when it
  // is not listed any more (a command that switched the current database
  // for its length puts it back so).
  void SelectTable(const CDbTable* table);
  void Close(const char* name);
  void CloseAt(int position);
  void CloseAll();
  int FlushAll();  // 0, or the first failing code

  int GetCount() const { return m_tables.GetDwordCount(); }
  CDbTable* GetAt(int position) const;
  CDbTable* GetCurrent() const { return GetAt(m_current); }
  int GetCurrentPosition() const { return m_current; }

private:
  static void Dispose(CDbTable* table);
  int m_current = -1;
  CDwordBuffer m_tables;
};

class CDataObject {
public:
  CDataObject() = default;
  virtual ~CDataObject() = default;
};

// A database file's path as the manager keeps it: the extension VDB added
// to a name without one, the path made absolute.
CString DbFullPath(const char* path);

// The process's open databases, kept by the application object (made on
// first use; closed when the application object goes).
CDbManager& AppDatabases();
