/*
 * Builds, throws and describes the framework's exceptions, which travel as pointers. A throw
 * helper stores a cause, and for files the Win32 code, in a new object; the catcher may ask
 * GetErrorMessage for a text and then calls Delete. The file and archive classes look their cause
 * up in a text table through DescribeCause, and each class ends in CopyMessage, which does the
 * bounded copy. The tables are indexed by the enum values in the header, so both must change
 * together.
 */
#include "exceptions.h"

#include <cstring>
#include <new>

namespace {
// Indexed by the CFileException cause, so the order must follow the enum: fileNotFound is 2 and
// picks the third text.
const char* const kFileCauseTexts[] = {
    "no error",
    "an unspecified error occurred",
    "the file was not found",
    "the path is not valid",
    "too many files are open",
    "access to the file was denied",
    "the file handle is not valid",
    "the current directory cannot be removed",
    "the directory is full",
    "the file pointer could not be moved",
    "a hardware error occurred",
    "the file is in use by another process",
    "the region is locked by another process",
    "the disk is full",
    "the end of the file was reached",
};
// Catches a missing or extra text (endOfFile is 14, so 15 are needed), but not two texts in the
// wrong order.
static_assert(sizeof(kFileCauseTexts) / sizeof(kFileCauseTexts[0]) == CFileException::endOfFile + 1);

// Indexed by the CArchiveException cause, in enum order. The numbers differ from the file causes:
// endOfFile is 3 here and 14 there.
const char* const kArchiveCauseTexts[] = {
    "no error",
    "an unspecified archive error occurred",
    "the archive is open for loading and cannot be written",
    "the end of the archive was reached",
    "the archive is open for storing and cannot be read",
    "the archive holds a bad index",
    "the archive holds an unexpected class",
    "the archive holds an unsupported version",
};
static_assert(sizeof(kArchiveCauseTexts) / sizeof(kArchiveCauseTexts[0]) == CArchiveException::badSchema + 1);

// A cause outside 0..count-1 gets the unspecified error, texts[1], so both tables must keep that
// text second. With the name a.txt and cause 2, the file table gives "a.txt: the file was not
// found".
CString DescribeCause(const char* const* texts, int count, int cause, const CString& name) {
  CString text = cause >= 0 && cause < count ? texts[cause] : texts[1];
  if (!name.IsEmpty()) text = name + ": " + text;
  return text;
}
}  // namespace

void CException::Delete() {
  // The object is gone after this when m_bAutoDelete is set, so a catcher must read what it needs
  // beforehand.
  if (m_bAutoDelete) delete this;
}

BOOL CException::CopyMessage(const char* text, char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  // Also guards the subtraction below: maxError is unsigned, and 0 - 1 would wrap to a huge limit.
  if (!error || maxError == 0) return FALSE;
  size_t n = text ? std::strlen(text) : 0;
  // Leaves room for the terminator: "out of memory" has 13 characters, and with maxError 4 only
  // "out" and the NUL are stored. A shortened text still answers TRUE.
  if (n > maxError - 1) n = maxError - 1;
  std::memcpy(error, text ? text : "", n);
  error[n] = '\0';
  return text && *text;
}

BOOL CException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  // The base class has no text of its own, so the buffer becomes an empty string and the answer is
  // FALSE.
  return CopyMessage(nullptr, error, maxError, helpContext);
}

BOOL CMemoryException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  return CopyMessage("out of memory", error, maxError, helpContext);
}

BOOL CNotSupportedException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  return CopyMessage("the operation is not supported", error, maxError, helpContext);
}

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

BOOL CFileException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  CString text = DescribeCause(kFileCauseTexts, endOfFile + 1, m_cause, m_strFileName);
  return CopyMessage(text, error, maxError, helpContext);
}

// Folds many Win32 codes into few causes, so the original code is worth keeping beside the result;
// an existing file, for instance, becomes accessDenied. Codes not listed give genericException. 0
// gives none, so callers that know a call failed must handle 0 themselves, as ThrowOsError does.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_ACCESS:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_INVALID_PASSWORD: return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE: return badSeek;
    case ERROR_WRITE_PROTECT:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_BAD_LENGTH:
    case ERROR_NOT_DOS_DISK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED: return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG osError, const char* fileName) {
  // A failed call that left no error code still has to end the operation.
  int cause = osError == 0 ? genericException : OsErrorToException(osError);
  // osError is stored unchanged, even when it is 0 and the cause was replaced.
  throw new CFileException(cause, osError, fileName);
}

CArchiveException::CArchiveException(int cause, const char* archiveName)
    : m_cause(cause), m_strFileName(archiveName) {}

BOOL CArchiveException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  CString text = DescribeCause(kArchiveCauseTexts, badSchema + 1, m_cause, m_strFileName);
  return CopyMessage(text, error, maxError, helpContext);
}

void AfxThrowMemoryException() {
  // When even the exception cannot be allocated, a shared object stands in;
  // Delete leaves it alone.
  static CMemoryException outOfMemory(FALSE);
  // The nothrow form returns null instead of throwing std::bad_alloc, which a handler for
  // CException* would not catch.
  CMemoryException* e = new (std::nothrow) CMemoryException;
  throw e ? e : &outOfMemory;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

// The cause is stored unchecked; DescribeCause copes with one out of range.
void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}

void AfxThrowArchiveException(int cause, const char* archiveName) {
  throw new CArchiveException(cause, archiveName);
}
