// Opening, closing and flushing a CDbTable. The open runs every check of the
// main, auxiliary and index files on objects of its own, then makes the
// repairs of a writable open, and takes the files over only at the end: a
// failed open leaves the table and every file as they were.
#include <cstring>
#include <memory>
#include <vector>

#include "db_aux_store.h"
#include "db_locks.h"
#include "db_open_state.h"
#include "db_password_dlg.h"
#include "db_table.h"
#include "file_routines.h"
#include "index_pages.h"
#include "name_rule.h"
#include "path_edit.h"

namespace {
DbPasswordPrompt g_prompt = nullptr;

int DialogPrompt(int wrongTries, CString& password) {
  CDbPasswordDlg dlg(static_cast<HWND>(nullptr));
  dlg.m_wrongTries = wrongTries;
  if (dlg.DoModal() != IDOK) return 0;
  password = dlg.m_password;
  return 1;
}

UINT OpenModeOf(int readOnly, int shareMode) {
  UINT share;
  switch (shareMode) {
    case DBSHARE_DENY_NONE: share = CFile::shareDenyNone; break;
    case DBSHARE_DENY_READ: share = CFile::shareDenyRead; break;
    case DBSHARE_DENY_WRITE: share = CFile::shareDenyWrite; break;
    default: share = CFile::shareExclusive; break;
  }
  return share | (readOnly == 1 ? CFile::modeRead : CFile::modeReadWrite) | CFile::typeBinary;
}

bool VerifierMatches(const DbFileHeader& header, const CString& password) {
  if (password.GetLength() == 0) return false;
  char digest[33];
  DigestDbPassword(static_cast<const char*>(password), password.GetLength(), digest);
  char stored[33];
  std::memcpy(stored, header.verifier, 32);
  stored[32] = 0;
  return SameDbPasswordDigest(digest, stored);
}

int ReadHeaderAt0(CCipherFile& file, DbFileHeader& header) {
  file.Seek(0, CFile::begin);
  return ReadExact(file, &header, sizeof(header)) ? 0 : DBERR_NOT_DATABASE;
}

CString NameOfPath(const CString& path) {
  CString name(path);
  StripDirectory(name);
  StripExtension(name);
  return name;
}
}  // namespace

DbPasswordPrompt SetDbPasswordPrompt(DbPasswordPrompt prompt) {
  DbPasswordPrompt old = g_prompt;
  g_prompt = prompt;
  return old;
}

int AskDbPassword(int wrongTries, CString& password) {
  return g_prompt ? g_prompt(wrongTries, password) : DialogPrompt(wrongTries, password);
}

CString GetStringAt(const CStringArray& array, int i) { return array.GetAt(i); }

CString FullPathOf(const char* path) {
  char buffer[260];
  DWORD n = GetFullPathNameA(path, sizeof(buffer), buffer, nullptr);
  if (n == 0 || n >= sizeof(buffer)) return CString(path);
  return CString(buffer);
}

OpenState::~OpenState() {
  for (auto& held : heldLocks) LockFileRegion(*held, kDbWholeFile, 0);
}

// The password step: the header is read again under each password tried.
static int CheckPassword(OpenState& s, CString& password, bool ask) {
  CCipherFile& main = *s.main;
  if (std::memcmp(s.header.magic, "KVDB", 4) == 0) return password.GetLength() ? DBERR_PASSWORD : 0;
  if (std::memcmp(s.header.magic, "KCDB", 4) != 0) return DBERR_NOT_DATABASE;
  if (!ask) return VerifierMatches(s.header, password) ? 0 : DBERR_PASSWORD;
  for (int tries = 0; tries < 3; ++tries) {
    CString entered;
    if (!AskDbPassword(tries, entered)) break;
    password = entered;
    main.SetPassword(password, 4);
    if (int rc = ReadHeaderAt0(main, s.header)) return rc;
    if (VerifierMatches(s.header, password)) return 0;
  }
  return DBERR_PASSWORD;
}

static int CheckMainFile(OpenState& s, CString& password, bool ask, bool writable) {
  CCipherFile& main = *s.main;
  if (int rc = ReadHeaderAt0(main, s.header)) return rc;
  if (int rc = CheckPassword(s, password, ask)) return rc;
  const DbFileHeader& h = s.header;
  if (h.recordLength <= 0 || h.recordCount < 0 || h.nextBookmark < 1) return DBERR_NOT_DATABASE;
  if (h.version > kDbVersion) return DBERR_VERSION_TOO_HIGH;

  const int64_t length = main.GetLength();
  int32_t fieldCount = 0;
  main.Seek(kDbFieldCountOffset, CFile::begin);
  if (!ReadExact(main, &fieldCount, 4) || fieldCount <= 0) return DBERR_NOT_DATABASE;
  // A count whose descriptors cannot all be in the file is refused before
  // anything is allocated for them.
  const int64_t firstRecord = kDbFirstDescOffset + int64_t{kDbFieldDescSize} * fieldCount;
  if (firstRecord > length) return DBERR_NOT_DATABASE;
  s.fields.resize(fieldCount);
  if (!ReadExact(main, s.fields.data(), kDbFieldDescSize * fieldCount)) return DBERR_NOT_DATABASE;
  for (const DbFieldDesc& d : s.fields)
    if (int rc = CheckDbFieldDesc(d, h.recordLength)) return rc;
  if (int rc = CheckDbRecordLength(s.fields.data(), fieldCount, h.recordLength)) return rc;
  s.firstRecordOffset = static_cast<int>(firstRecord);

  // A count beyond the file is corrected and a partial record cut, by a
  // writable open and only once the whole open will succeed.
  int64_t whole = (length - firstRecord) / h.recordLength;
  int32_t count = h.recordCount;
  if (whole < count) {
    if (!writable) return DBERR_FILE_SIZE;
    count = static_cast<int32_t>(whole);
    s.correctedCount = count;
    s.header.recordCount = count;
  }
  if (writable) s.mainLength = firstRecord + int64_t{count} * h.recordLength;
  return 0;
}

static void RepairMainFile(OpenState& s) {
  CCipherFile& main = *s.main;
  if (s.correctedCount >= 0) {
    main.Seek(kDbCountOffset, CFile::begin);
    main.Write(&s.correctedCount, 4);
  }
  if (s.mainLength >= 0) main.SetLength(static_cast<DWORD>(s.mainLength));
}

static int OpenAuxFile(OpenState& s, const CString& password, UINT mode, bool writable) {
  bool needed = false;
  for (const DbFieldDesc& d : s.fields) needed = needed || IsAuxFieldType(d.type);
  if (!needed) return 0;
  CString auxPath(s.fullPath);
  SetExtension(auxPath, "VDT");
  s.aux = std::make_unique<CCipherFile>(static_cast<const char*>(password), 4);
  if (OpenDbFile(*s.aux, auxPath, mode) != 0) {
    s.aux.reset();
    return DBERR_AUX_READ_FAILED;
  }
  if (int rc = LockFileRegion(*s.aux, kDbWholeFile, 1)) return rc;
  s.heldLocks.push_back(s.aux.get());
  int rc = CheckDbAuxFile(*s.aux, s.header.version, writable, &s.auxRepair);
  if (rc || s.auxRepair.needed) return rc;  // a repair keeps the lock until it is made
  s.heldLocks.pop_back();
  return LockFileRegion(*s.aux, kDbWholeFile, 0);
}

// Gives back the whole-file locks the open still holds; the first failure is
// the answer.
static int ReleaseHeldLocks(OpenState& s) {
  int rc = 0;
  for (CCipherFile* file : s.heldLocks) {
    int unlock = LockFileRegion(*file, kDbWholeFile, 0);
    if (!rc) rc = unlock;
  }
  s.heldLocks.clear();
  return rc;
}

int CDbTable::Open(const char* path, const char* password, int readOnly, int shareMode, const char* alias,
                   const CStringArray* indexFiles) {
  if (path == nullptr || path[0] == 0) return DBERR_FILE_NOT_FOUND;
  if (alias && alias[0] && !IsValidName(alias, nullptr, 0, 0, 0, 0)) return DBERR_BAD_ALIAS;
  CString mainPath(path);
  AddDefaultExtension(mainPath, "VDB");
  const UINT mode = OpenModeOf(readOnly, shareMode);
  const bool writable = readOnly != 1;
  bool ask = false;
  CString pw(password ? password : "");
  if (pw == "?") {
    ask = true;
    pw = "";
  }

  OpenState s;
  int rc = 0;
  try {
    s.main = std::make_unique<CDbMainFile>(static_cast<const char*>(pw), 4);
    rc = OpenDbFile(*s.main, mainPath, mode);
    if (rc) {
      s.main.reset();
      return rc;
    }
    s.fullPath = FullPathOf(mainPath);
    const bool othersRead = shareMode == DBSHARE_DENY_NONE || shareMode == DBSHARE_DENY_WRITE;
    if (othersRead) {
      rc = LockFileRegion(*s.main, kDbWholeFile, 1);
      if (rc) return rc;
      s.heldLocks.push_back(s.main.get());
    }
    // Every check first: a refused open leaves every file as it was.
    rc = CheckMainFile(s, pw, ask, writable);
    if (!rc) rc = OpenAuxFile(s, pw, mode, writable);
    if (!rc && indexFiles) rc = OpenIndexFiles(s, *indexFiles, mode);
    if (!rc) {
      RepairMainFile(s);
      if (s.aux) rc = RepairDbAuxFile(*s.aux, s.auxRepair);
    }
    int unlock = ReleaseHeldLocks(s);
    if (!rc) rc = unlock;
  } catch (...) {
    rc = EndAccess(DBERR_OPEN_FAILED);
  }
  if (rc) return rc;

  // Commit: only now is the old state given up.
  Close();
  m_file = s.main.release();
  m_lockFreeDepth = (shareMode == DBSHARE_DENY_NONE || shareMode == DBSHARE_DENY_WRITE) ? 0 : 1;
  m_fullPath = s.fullPath;
  m_name = NameOfPath(s.fullPath);
  m_alias = alias ? alias : "";
  m_header = s.header;
  m_fieldCount = static_cast<int>(s.fields.size());
  m_fields = new DbFieldDesc[m_fieldCount];
  std::memcpy(m_fields, s.fields.data(), sizeof(DbFieldDesc) * m_fieldCount);
  m_firstRecordOffset = s.firstRecordOffset;
  m_currentRecord = 0;
  m_auxFile = s.aux.release();
  m_indexCount = static_cast<int>(s.indexes.size());
  for (int i = 0; i < m_indexCount; ++i) {
    m_indexFiles[i] = s.indexes[i].file.release();
    m_indexDescs[i] = s.indexes[i].desc;
    m_indexNames.Add(NameOfPath(s.indexes[i].path));
  }
  m_currentIndex = m_indexCount > 0 ? 0 : -1;
  // Exclusive: no other process reaches the files until close.
  if (m_lockFreeDepth > 0) HoldFiles();
  return 0;
}

template <class File>
static void CloseAndDelete(File*& file) {
  if (file == nullptr) return;
  try {
    file->Close();
  } catch (CException* e) {
    e->Delete();
    file->Abort();
  } catch (...) {
    file->Abort();
  }
  delete file;
  file = nullptr;
}

void CDbTable::Close() {
  // What the table holds reaches its files before anything is closed.
  ReleaseFiles();
  if (m_file) {
    UnlockAll();
    // A bulk operation still running gives its ranges back too.
    const int n = m_ranges.GetSize() / 12;
    for (int i = 0; i < n; ++i) {
      const int32_t* r = reinterpret_cast<const int32_t*>(m_ranges.GetData()) + 3 * i;
      if (r[0]) {
        try {
          m_file->UnlockRange(static_cast<DWORD>(r[1]), static_cast<DWORD>(r[2] - r[1]));
        } catch (CException* e) {
          e->Delete();
        } catch (...) {
        }
      }
    }
  }
  m_ranges.Free();
  m_locks.Free();
  CloseAndDelete(m_file);
  CloseAndDelete(m_auxFile);
  for (CDbIndexStore*& f : m_indexFiles) CloseAndDelete(f);
  delete[] m_fields;
  m_fields = nullptr;
  m_fieldCount = 0;
  m_firstRecordOffset = 0;
  m_lockFreeDepth = 0;
  m_currentRecord = 0;
  m_currentIndex = -1;
  m_indexCount = 0;
  std::memset(m_indexDescs, 0, sizeof(m_indexDescs));
  m_indexNames.RemoveAll();
  m_fullPath = "";
  m_name = "";
  m_alias = "";
  m_scanRecord = nullptr;
  InitDbFileHeader(&m_header);
}

// Every file is flushed even when an earlier one fails; the first failure is
// the answer.
int CDbTable::Flush() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int result = 0;
  auto flushOne = [&result](CCipherFile* f) {
    if (f == nullptr) return;
    int rc = RunDbAccess(DBERR_UNKNOWN, [f] {
      f->Flush();
      return 0;
    });
    if (rc && !result) result = rc;
  };
  if (int rc = m_file->WriteBack()) result = rc;
  flushOne(m_file);
  flushOne(m_auxFile);
  for (int i = 0; i < m_indexCount; ++i) {
    CDbIndexStore* f = m_indexFiles[i];
    if (int rc = f->pages.WriteBack(*f); rc && !result) result = rc;
    flushOne(f);
  }
  return result;
}

CDbTable::CDbTable() { InitDbFileHeader(&m_header); }

CDbTable::~CDbTable() { Close(); }
