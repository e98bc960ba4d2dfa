// CFile: a disk file over a Win32 handle. Open answers FALSE and fills the
// caller's exception object; every other failure throws a CFileException
// built from GetLastError. Positions and lengths are 32-bit, as the runtime's
// files are.
//
// Not done: Duplicate, Rename/Remove/GetStatus, file titles, text mode
// (typeText and typeBinary are accepted and ignored).
#pragma once
#include <windows.h>

#include "cstring.h"
#include "exceptions.h"

class CFile {
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // treated as shareExclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

  CFile();
  CFile(const char* fileName, UINT openFlags);  // throws CFileException
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();  // closes an open file, never throws

  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);

  virtual DWORD GetPosition() const;
  virtual LONG Seek(LONG offset, UINT from);  // answers the new position
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD newLength);  // leaves the position at the new end

  virtual UINT Read(void* buffer, UINT count);  // answers the bytes read; 0 at the end
  virtual void Write(const void* buffer, UINT count);

  virtual void LockRange(DWORD position, DWORD count);
  virtual void UnlockRange(DWORD position, DWORD count);

  virtual void Flush();
  virtual void Close();  // throws when the handle cannot be closed
  virtual void Abort();  // closes, ignoring failures

  virtual CString GetFileName() const;  // the last part of the path
  virtual CString GetFilePath() const;  // the full path given to Open

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete;

protected:
  [[noreturn]] void ThrowLastError() const;
  CString m_strFileName;
};
