// Byte-range locks and opens of database files, retried under the process-wide
// lock time-out, and the block-lock lists of auxiliary-store operations.
// Everything answers 0 or a negative DBERR_ code.
#pragma once
#include <windows.h>

#include "byte_buffer.h"
#include "db_errors.h"
#include "file.h"

// Whole-file lock: this offset locks 0 .. 0x7FFFFFFF.
constexpr int kDbWholeFile = -1;
constexpr DWORD kDbWholeFileLength = 0x7FFFFFFF;

// Lock time-out in milliseconds: 0 = do not wait (initial), -1 = for ever.
void SetDbLockTimeout(int seconds);  // negative: for ever
int GetDbLockTimeout();
void SetDbLockTimeoutMs(int milliseconds);

// 1 when a failed open or lock is to be tried again.
int ShouldRetryLock(const CFileException* e, DWORD startTick);

// CFile::Open with mode | typeBinary, retried on sharing conflicts.
int OpenDbFile(CFile& file, const char* path, UINT openMode);

// Locks (lock = 1) or unlocks (0) one byte at `offset`, or the whole file for -1.
int LockFileRegion(CFile& file, int offset, int lock);

// Locks `length` bytes from `start`, retried like LockFileRegion; for bulk ranges.
int LockFileRange(CFile& file, DWORD start, DWORD length);
int UnlockFileRange(CFile& file, DWORD start, DWORD length);  // not retried

// Block-lock lists: CByteBuffers of int32 file offsets.
int LockBlockOnce(CFile& file, int offset, CByteBuffer& list);
int UnlockBlock(CFile& file, int offset, CByteBuffer& list);
int ReleaseBlockLocks(CFile& file, CByteBuffer& list, int keepLast);
int MoveBlockLock(CFile& file, int offset, CByteBuffer& list);

// Access brackets of one engine operation: the exceptions of its file access
// turn into codes here, and the exception object is freed.
//   int rc = BeginAccess();
//   try { ... } catch (...) { rc = EndAccess(DBERR_AUX_ACCESS); }
// EndAccess is called only inside a catch block: a CFileException gives its
// mapped code, a CMemoryException DBERR_NO_MEMORY, anything else `fallback`.
inline int BeginAccess() { return 0; }
int EndAccess(int fallback);

// The same for an exception object in hand (frees it).
int ExceptionToDbError(CException* e, int fallback);

// Runs body() (answering a code) and turns whatever it throws into a code.
template <class Body>
int RunDbAccess(int fallback, Body&& body) {
  try {
    return body();
  } catch (...) {
    return EndAccess(fallback);
  }
}
