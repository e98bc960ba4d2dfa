// CDbTable: one open database - its main, auxiliary and index files, the
// current record and current index, and the lock bookkeeping that the record,
// bulk and index operations share. Every operation answers 0 or a negative
// DBERR_ code; file exceptions are caught inside and mapped. A closed table
// answers DBERR_NOT_OPEN.
//
// The work is split by job: db_create.cpp (CreateDatabase), db_open.cpp
// (open, close, flush), db_table_locks.cpp (counted locks, bulk brackets),
// db_records.cpp (count, navigation, prefix, appends), db_fields.cpp (field
// lookup, reading and writing), db_field_rename.cpp (renaming a field),
// db_pack.cpp (pack and zap), db_table_index.cpp (index files of the table),
// db_password.cpp (changing the password).
//
// While the lock-free depth is above 0 the table holds its files: the main
// file's writes wait in memory (db_main_file.h) and the index files' pages
// stay cached (index_pages.h), from open to close when opened exclusive,
// else for a bulk bracket, which locks each index file whole once. Flush,
// Close and the end of that bracket write them.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "cipher_file.h"
#include "collections.h"
#include "cstring.h"
#include "db_errors.h"
#include "db_format.h"
#include "db_index_desc.h"
#include "db_main_file.h"

struct DbIndexHeader;
class CDbIndexChange;
class CDbIndexFile;
class CDbIndexStore;

// One field of CreateDatabase.
struct DbFieldDef {
  const char* name;
  int32_t type;
  int32_t textSize;
};

int CreateDatabase(const char* path, int fieldCount, const DbFieldDef* fields);

// Share modes of CDbTable::Open; any other value is exclusive.
enum DbShareMode : int { DBSHARE_DENY_NONE = 0, DBSHARE_DENY_READ = 1, DBSHARE_DENY_WRITE = 2, DBSHARE_EXCLUSIVE = 3 };

// Asking for a password when a database is opened with "?": shows the
// password dialog with the wrong tries so far; 1 and the text on OK, 0 on
// Cancel. Replaceable so that the open path can run without a window.
using DbPasswordPrompt = int (*)(int wrongTries, CString& password);
DbPasswordPrompt SetDbPasswordPrompt(DbPasswordPrompt prompt);  // null restores the dialog
int AskDbPassword(int wrongTries, CString& password);

CString GetStringAt(const CStringArray& array, int i);

// Fault injection for tests of a failing password change: called before each
// chunk is written while a file is re-enciphered; it answers how many of the
// chunk's bytes reach the file (-1: all). Fewer bytes are written, then the
// write fails as on a full disk.
using DbRecipherWriteHook = int (*)(const CFile& file, DWORD position, int count);
void SetDbRecipherWriteHook(DbRecipherWriteHook hook);

class CDbTable {
public:
  CDbTable();
  virtual ~CDbTable();
  CDbTable(const CDbTable&) = delete;
  CDbTable& operator=(const CDbTable&) = delete;

  // Opening and closing (db_open.cpp).
  int Open(const char* path, const char* password, int readOnly, int shareMode, const char* alias,
           const CStringArray* indexFiles);
  void Close();
  int Flush();  // 0, or the code of the first file that failed
  bool IsOpen() const { return m_file != nullptr; }

  // Locks (db_table_locks.cpp).
  int LockOffset(int offset, int lock);
  int LockRecord(int record, int lock);
  int UnlockAll();
  int BeginBulk();
  int EndBulk();

  // Records (db_records.cpp).
  int ReadCountWords(int32_t* count, int32_t* nextBookmark);
  int GetRecordCount();
  int IsBof(int* flag);
  int IsEof(int* flag);
  int IsValidRecord(int* flag, int* count, int record);
  int GoBottom();
  int Goto(int record);
  int Skip(int n);
  int64_t FieldOffset(int record, int field) const;
  int SeekField(int record, int field);
  int SeekFieldDesc(int record, const DbFieldDesc* desc);
  int ReadPrefix(int32_t* prefix);
  int GetBookmark(int32_t* bookmark);
  int IsDeleted(int* flag);
  int SetDeleted(int deleted);  // flags (1) or unflags (0) the current record
  int AppendBlank();
  // Appends a record from its bytes (record length of them; the prefix is
  // replaced by the new bookmark), written once with its keys.
  int AppendRecord(const uint8_t* record);

  // Fields (db_fields.cpp).
  const DbFieldDesc* GetFieldDesc(int field) const;
  int FindField(const char* name) const;
  const DbFieldDesc* FindFieldDesc(const char* name, int* field) const;
  int IsKeyField(int field) const;
  int ReadField(const DbFieldDesc* desc, CByteBuffer& out);
  int ReadFieldAt(int field, CByteBuffer& out);
  int WriteField(int field, const void* data, int length);

  // Renaming a field (db_field_rename.cpp) of a table no other process
  // reaches (lock-free depth above 0, else DBERR_NOT_EXCLUSIVE): the same
  // name byte for byte writes nothing; an empty name or one of 17 bytes or
  // more is DBERR_BAD_FIELD_NAME, another field's name in any letter case
  // DBERR_DUPLICATE_FIELD. The open indexes keyed on the field take the new
  // name into their headers, so the database opens with them again.
  int RenameField(int field, const char* name);

  // Removing records (db_pack.cpp).
  int Pack(int first, int count);
  int Zap();

  // Index files (db_table_index.cpp).
  int CreateIndex(const char* path, const CStringArray& keyFields, int keyMode, int keyOptions, int pageUnits);
  int Reindex();
  int RebuildIndex(int slot, int emptyOnly);
  int BuildIndex(CDbIndexFile& index, const DbIndexDesc& desc, const DbIndexHeader* header);
  int SetIndex(const char* name);
  int FindIndex(const char* name) const;

  // Passwords (db_password.cpp): re-enciphers the main and auxiliary files
  // and rewrites the magic and verifier. A failure leaves every file under
  // the old key and the header unchanged, and answers DBERR_PASSWORD_UPDATE.
  int ChangePassword(const char* password);
  int CopyPasswordFrom(const CDbTable& source);

  // State the command layer reads.
  int GetFieldCount() const { return m_fieldCount; }
  int GetRecordLength() const { return m_header.recordLength; }
  int GetFirstRecordOffset() const { return m_firstRecordOffset; }
  double GetCreationTime() const { return m_header.creationTime; }  // as read at open
  int GetIndexCount() const { return m_indexCount; }
  int GetCurrentIndex() const { return m_currentIndex; }
  const DbIndexDesc* GetIndexDesc(int slot) const;
  CDbIndexStore* GetIndexFile(int slot) const;
  CCipherFile* GetMainFile() const { return m_file; }
  CCipherFile* GetAuxFile() const { return m_auxFile; }
  const CString& GetFullPath() const { return m_fullPath; }
  const CString& GetName() const { return m_name; }
  const CString& GetAlias() const { return m_alias; }
  const CStringArray& GetIndexNames() const { return m_indexNames; }
  int GetLockFreeDepth() const { return m_lockFreeDepth; }

  int m_currentRecord = 0;
  const uint8_t* m_scanRecord = nullptr;  // record bytes a bulk command examines

  // A command running program code on the table (a condition, a value) marks
  // it in use (CDbTableUse): a close meanwhile is put off until the last
  // mark goes, and the commands that rebuild or re-key the files refuse it.
  bool InUse() const { return m_useCount > 0; }
  void MarkClosePending() { m_closePending = true; }

  struct OpenState;  // the work of one open, before it commits (db_open_state.h)

private:
  friend class CDbTableUse;
  int m_useCount = 0;
  bool m_closePending = false;

  int OpenIndexFiles(OpenState& state, const CStringArray& list, UINT mode);
  int BuildKey(const DbIndexDesc& desc, const uint8_t* record, uint8_t* key) const;
  int InsertIndexKeys(int record, const uint8_t* recordBytes, CDbIndexChange& change);
  int UpdateKeyIndexes(int field, const uint8_t* oldRecord, const uint8_t* newBytes, CDbIndexChange& change);
  int PackPass(int first, int count, int32_t recordCount);
  int RelockEntries();
  int HoldIndex(int slot);
  int ReleaseIndexes(bool write);
  void HoldFiles();
  int ReleaseFiles();
  int RecipherMain(const CCipherFile& newKeys, const char* magic);


  CByteBuffer m_ranges;  // {locked, start, end} of a running bulk operation
  CDbMainFile* m_file = nullptr;
  int m_lockFreeDepth = 0;
  CString m_fullPath;
  CString m_name;
  CString m_alias;
  CByteBuffer m_locks;  // {offset, extra holders}
  DbFileHeader m_header;
  int m_fieldCount = 0;
  DbFieldDesc* m_fields = nullptr;
  int m_firstRecordOffset = 0;
  CCipherFile* m_auxFile = nullptr;
  int m_currentIndex = -1;
  int m_indexCount = 0;
  CDbIndexStore* m_indexFiles[kDbMaxIndexes] = {};
  bool m_indexesLocked = false;  // by the running bulk bracket
  DbIndexDesc m_indexDescs[kDbMaxIndexes] = {};
  CStringArray m_indexNames;
};

// The in-use mark of one command; the table is deleted with the last mark
// when a close came meanwhile.
class CDbTableUse {
public:
  explicit CDbTableUse(CDbTable& table) : m_table(table) { ++m_table.m_useCount; }
  ~CDbTableUse() {
    if (--m_table.m_useCount == 0 && m_table.m_closePending) delete &m_table;
  }
  CDbTableUse(const CDbTableUse&) = delete;
  CDbTableUse& operator=(const CDbTableUse&) = delete;

private:
  CDbTable& m_table;
};

// Whole records in the batches of bulk passes.
inline int DbBatchRecords(int recordLength) {
  int n = recordLength > 0 ? kDbBatchBytes / recordLength : 1;
  return n < 1 ? 1 : n;
}
