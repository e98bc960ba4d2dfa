/*
 * Wraps a Win32 file handle and turns failed calls into CFileException. Open translates the flags
 * through the helpers below and reports failure by its result, while the other operations throw,
 * mostly through ThrowLastError. m_hFile, m_bCloseOnDelete and m_strFileName are set together by
 * Open and reset together by Close and Abort. Close reports a failure; Abort ignores it, which
 * lets the destructor use it.
 */
#include "file.h"

#include "exceptions.h"

namespace {
DWORD AccessFor(UINT flags) {
  switch (flags & 3) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// The flags say what others are denied, while Win32 wants what they are allowed: shareDenyWrite
// therefore becomes FILE_SHARE_READ.
DWORD ShareFor(UINT flags) {
  switch (flags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // compatibility mode and exclusive
  }
}

// modeNoTruncate counts only together with modeCreate: OPEN_ALWAYS then keeps an existing file's
// contents, where CREATE_ALWAYS empties it.
DWORD DispositionFor(UINT flags) {
  if (!(flags & CFile::modeCreate)) return OPEN_EXISTING;
  return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

CString FullPath(const char* name) {
  char full[MAX_PATH];
  char* leaf = nullptr;
  DWORD n = GetFullPathNameA(name, MAX_PATH, full, &leaf);
  // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
  // both cases the name is kept as given.
  return n > 0 && n < MAX_PATH ? CString(full) : CString(name);
}
}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(const char* fileName, UINT openFlags) : CFile() {
  // The local object only collects the details; the exception thrown is a new heap object, because
  // the catcher will Delete it.
  CFileException error;
  if (!CFile::Open(fileName, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  // A handle whose m_bCloseOnDelete is FALSE is left open.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  // A file already open is closed first, and stays closed even if the new one cannot be opened.
  if (m_hFile != hFileNull) Abort();
  const char* name = fileName ? fileName : "";
  SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, (openFlags & modeNoInherit) ? FALSE : TRUE};
  HANDLE h = CreateFileA(name, AccessFor(openFlags), ShareFor(openFlags), &security, DispositionFor(openFlags),
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) {
      // Read before anything else, since later calls may change the thread's last error.
      DWORD code = GetLastError();
      error->m_lOsError = static_cast<LONG>(code);
      error->m_cause = code == 0 ? CFileException::genericException : CFileException::OsErrorToException(code);
      error->m_strFileName = name;
    }
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  m_strFileName = FullPath(name);
  return TRUE;
}

void CFile::ThrowLastError() const { CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName); }

DWORD CFile::GetPosition() const {
  // 0xFFFFFFFF is both the failure value and a possible low half of a position, so only the error
  // code tells them apart. Clearing it first keeps an old code from being taken for a failure.
  SetLastError(NO_ERROR);
  DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  if (position == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) ThrowLastError();
  return position;
}

LONG CFile::Seek(LONG offset, UINT from) {
  // Any other value of from counts from the beginning. In a file of 100 bytes, Seek(-10, end)
  // gives position 90.
  DWORD method = from == current ? FILE_CURRENT : (from == end ? FILE_END : FILE_BEGIN);
  // Without a high part, a seek before the start fails with ERROR_NEGATIVE_SEEK.
  SetLastError(NO_ERROR);
  DWORD position = SetFilePointer(m_hFile, offset, nullptr, method);
  if (position == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) ThrowLastError();
  return static_cast<LONG>(position);
}

DWORD CFile::GetLength() const {
  SetLastError(NO_ERROR);
  DWORD length = GetFileSize(m_hFile, nullptr);
  if (length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ThrowLastError();
  return length;
}

void CFile::SetLength(DWORD newLength) {
  // SetEndOfFile cuts or extends at the file pointer, so the seek must come first; the pointer
  // then stays at the new end.
  Seek(static_cast<LONG>(newLength), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  DWORD got = 0;
  if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) ThrowLastError();
  // Fewer bytes than asked, or 0 at the end of the file, is a normal result and not an exception.
  return got;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) ThrowLastError();
  // WriteFile succeeded but stored too little, so there is no Win32 code to report and -1 is
  // passed.
  if (written != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::LockRange(DWORD position, DWORD count) {
  if (!LockFile(m_hFile, position, 0, count, 0)) ThrowLastError();
}

// Win32 needs the same position and count as in the LockRange call; part of a locked range cannot
// be unlocked.
void CFile::UnlockRange(DWORD position, DWORD count) {
  if (!UnlockFile(m_hFile, position, 0, count, 0)) ThrowLastError();
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  BOOL ok = TRUE;
  DWORD code = NO_ERROR;
  if (m_hFile != hFileNull) {
    ok = CloseHandle(m_hFile);
    if (!ok) code = GetLastError();
  }
  // Copied before the members are reset, so the exception can still name the file. Resetting
  // before the throw keeps the destructor from closing the handle again.
  CString name = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (!ok) CFileException::ThrowOsError(static_cast<LONG>(code), name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  const char* path = m_strFileName;
  const char* leaf = path;
  for (const char* p = path; *p; ++p) {
    // Bytes from 0x80 up are taken as the first of a pair and the next byte is skipped. The cast
    // matters where char is signed, and the p[1] test keeps the loop from stepping over the
    // terminator.
    if (static_cast<unsigned char>(*p) >= 0x80 && p[1]) {
      ++p;  // a trail byte may equal a separator
      continue;
    }
    // The last separator wins: C:\dir\a.txt moves leaf three times and gives a.txt. A path ending
    // in a separator gives an empty name.
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  }
  return CString(leaf);
}

CString CFile::GetFilePath() const { return m_strFileName; }
