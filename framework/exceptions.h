// The exception family of the framework. Failures travel as pointers to heap
// objects: `throw new CFileException(...)` (or the Afx helpers), caught as
// `catch (CException* e)` and ended with `e->Delete()`.
//
// Not done: ReportError (it would need a message box), the C run-time errno
// conversions.
#pragma once
#include <windows.h>

#include "cstring.h"

class CException {
public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  virtual ~CException() = default;

  // Frees a heap exception; does nothing for one that is not auto-deleted
  // (the shared out-of-memory object).
  void Delete();

  // Copies a description into the buffer (always NUL-terminated when max > 0);
  // the help context, when asked for, is 0. FALSE when there is no text.
  virtual BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr);

  BOOL m_bAutoDelete;

protected:
  static BOOL CopyMessage(const char* text, char* error, UINT maxError, UINT* helpContext);
};

class CMemoryException : public CException {
public:
  using CException::CException;
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;
};

class CNotSupportedException : public CException {
public:
  using CException::CException;
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;
};

class CFileException : public CException {
public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;

  // The cause for a Win32 error code (GetLastError).
  static int OsErrorToException(LONG osError);
  // Always throws; an error code of 0 gives genericException.
  [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
public:
  enum {
    none,
    genericException,
    readOnly,   // wrote to a loading archive
    endOfFile,
    writeOnly,  // read from a storing archive
    badIndex,
    badClass,
    badSchema,
  };

  explicit CArchiveException(int cause = none, const char* archiveName = nullptr);
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* archiveName = nullptr);
