// Opens and byte-range locks of database files under the process-wide lock
// time-out, and the block-lock lists of the auxiliary store.
#include "db_locks.h"

#include <new>

#include "exceptions.h"
#include "file_routines.h"

namespace {
int g_lockTimeoutMs = 0;  // 0 = do not wait, -1 = for ever

// Locks or unlocks a range; a lock that meets another holder is tried again
// while the time-out allows. A file without lock support counts as done.
int LockOrUnlock(CFile& file, DWORD start, DWORD length, bool lock) {
  DWORD startTick = GetTickCount();
  for (;;) {
    try {
      if (lock)
        file.LockRange(start, length);
      else
        file.UnlockRange(start, length);
      return 0;
    } catch (CFileException* e) {
      // Only a lock is tried again; a failed unlock answers at once. The exception object is
      // deleted on both paths, as nothing else frees it.
      if (lock && ShouldRetryLock(e, startTick)) {
        e->Delete();
        ShareConflictBackoff();
        continue;
      }
      int code = MapFileExceptionToDbError(e);
      e->Delete();
      // The mapping can give 0, which callers would read as success, so a lock or unlock code
      // takes its place.
      return code ? code : (lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED);
    } catch (CNotSupportedException* e) {
      e->Delete();
      return 0;
    } catch (CException* e) {
      e->Delete();
      return lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED;
    } catch (...) {
      return lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED;
    }
  }
}

// Answers the position of the first entry equal to the offset, or -1 when the list does not hold
// it.
int FindOffset(const CByteBuffer& list, int offset) {
  int count = list.GetDwordCount();
  for (int n = 0; n < count; ++n)
    if (int(list.DwordRef(n)) == offset) return n;
  return -1;
}
}  // namespace

void SetDbLockTimeout(int seconds) {
  // The cap keeps the product inside an int: 2147483 seconds give 2147483000 ms, while 2147484
  // would overflow and become 0x7FFFFFFF.
  if (seconds < 0)
    g_lockTimeoutMs = -1;
  else
    g_lockTimeoutMs = seconds > 0x7FFFFFFF / 1000 ? 0x7FFFFFFF : seconds * 1000;
}

void SetDbLockTimeoutMs(int milliseconds) { g_lockTimeoutMs = milliseconds < 0 ? -1 : milliseconds; }

int GetDbLockTimeout() { return g_lockTimeoutMs; }

int ShouldRetryLock(const CFileException* e, DWORD startTick) {
  if (!IsShareConflict(e) || g_lockTimeoutMs == 0) return 0;
  if (g_lockTimeoutMs == -1) return 1;
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 0x20,
  // 32 ms.
  return GetTickCount() - startTick <= DWORD(g_lockTimeoutMs) ? 1 : 0;
}

int OpenDbFile(CFile& file, const char* path, UINT openMode) {
  DWORD startTick = GetTickCount();
  for (;;) {
    CFileException error;
    if (file.Open(path, openMode | CFile::typeBinary, &error)) return 0;
    if (ShouldRetryLock(&error, startTick)) {
      ShareConflictBackoff();
      continue;
    }
    int code = MapFileExceptionToDbError(&error);
    return code ? code : DBERR_UNKNOWN;  // a failed open never answers success
  }
}

int LockFileRegion(CFile& file, int offset, int lock) {
  // Only -1 is a special offset; anything below it is refused before the file is touched.
  if (offset < kDbWholeFile) return lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED;
  if (offset == kDbWholeFile) return LockOrUnlock(file, 0, kDbWholeFileLength, lock != 0);
  return LockOrUnlock(file, DWORD(offset), 1, lock != 0);
}

int LockFileRange(CFile& file, DWORD start, DWORD length) { return LockOrUnlock(file, start, length, true); }

int UnlockFileRange(CFile& file, DWORD start, DWORD length) { return LockOrUnlock(file, start, length, false); }

int LockBlockOnce(CFile& file, int offset, CByteBuffer& list) {
  if (FindOffset(list, offset) >= 0) return 0;
  int rc = LockFileRegion(file, offset, 1);
  if (rc) return rc;
  // A lock the list cannot record would never be released through it, so it is given back at once.
  if (!list.AppendDword(uint32_t(offset))) {
    LockFileRegion(file, offset, 0);
    return DBERR_NO_MEMORY;
  }
  return 0;
}

int UnlockBlock(CFile& file, int offset, CByteBuffer& list) {
  int at = FindOffset(list, offset);
  if (at < 0) return 0;
  int rc = LockFileRegion(file, offset, 0);
  // The entry goes even when the unlock failed, so the list no longer counts this block as held.
  list.RemoveDwords(at, 1);
  return rc;
}

int ReleaseBlockLocks(CFile& file, CByteBuffer& list, int keepLast) {
  int count = list.GetDwordCount();
  if (keepLast < 0) keepLast = 0;
  // Entries are appended, so the oldest stand first: with 5 held and keepLast 2, entries 0 to 2
  // are unlocked and the newest two stay. A failure does not stop the loop, and the last failing
  // code is the answer.
  int release = count > keepLast ? count - keepLast : 0;
  int rc = 0;
  for (int n = 0; n < release; ++n) {
    int r = LockFileRegion(file, int(list.DwordRef(n)), 0);
    if (r) rc = r;
  }
  if (keepLast == 0)
    list.Free();
  else if (release)
    list.RemoveDwords(0, release);
  return rc;
}

int MoveBlockLock(CFile& file, int offset, CByteBuffer& list) {
  if (list.GetDwordCount() == 0) return LockBlockOnce(file, offset, list);
  int held = int(list.DwordRef(0));
  // Locking a byte this handle holds already would wait on ourselves.
  if (held == offset) return 0;
  // The new byte is locked before the old one is let go, so a refusal leaves the old lock and the
  // list unchanged. Only entry 0 moves.
  int rc = LockFileRegion(file, offset, 1);
  if (rc) return rc;
  rc = LockFileRegion(file, held, 0);
  if (rc) {
    // The old byte still counts as held, so the new lock is undone to keep the list true.
    LockFileRegion(file, offset, 0);
    return rc;
  }
  list.SetDwordAt(0, uint32_t(offset));
  return 0;
}

int ExceptionToDbError(CException* e, int fallback) {
  int code = fallback;
  if (auto* fileError = dynamic_cast<CFileException*>(e)) {
    code = MapFileExceptionToDbError(fileError);
    if (!code) code = fallback;
  } else if (dynamic_cast<CMemoryException*>(e)) {
    code = DBERR_NO_MEMORY;
  }
  // The object is freed here, so the caller must not touch it afterwards; a null one simply gives
  // the fallback.
  if (e) e->Delete();
  return code;
}

int EndAccess(int fallback) {
  try {
    // Throws the exception being handled again to sort it by type; with none in flight this would
    // end the process.
    throw;
  } catch (CException* e) {
    return ExceptionToDbError(e, fallback);
  } catch (const std::bad_alloc&) {
    return DBERR_NO_MEMORY;
  } catch (...) {
    return fallback;
  }
}
