// Locking and unlocking a byte range of a file by number. A conflict with
// another opener is retried until the time-out; memory files cannot lock, and
// their refusal counts as success.
#include "command_functions.h"
#include "file_numbers.h"
#include "file_routines.h"

using namespace cmdargs;
using namespace filenum;

namespace {

enum class LockTry { done, conflict, failed };

// Turns the exceptions of one attempt into an answer, so that the callers decide about retrying.
// The specific classes are caught before CException, their base, which would otherwise take them
// all.
LockTry TryRange(CFile& file, DWORD position, DWORD length, bool lock) {
  try {
    if (lock)
      file.LockRange(position, length);
    else
      file.UnlockRange(position, length);
    return LockTry::done;
  } catch (CNotSupportedException* e) {
    e->Delete();
    return LockTry::done;
  } catch (CFileException* e) {
    // The cause is read before Delete, which ends the exception object's life.
    bool conflict = IsShareConflict(e);
    e->Delete();
    return conflict ? LockTry::conflict : LockTry::failed;
  } catch (CException* e) {
    e->Delete();
    return LockTry::failed;
  }
}

}  // namespace

extern "C" void __cdecl CmdLock(ValueSlot* result, int argc, ValueSlot* args) {
  DWORD start = GetTickCount();
  CFile* file = ArgFile(argc, args);
  if (!file) return;
  auto position = static_cast<DWORD>(ArgInt(argc, args, 1));
  auto length = static_cast<DWORD>(ArgInt(argc, args, 2));
  int timeout = ArgInt(argc, args, 3, 0);
  if (length == 0) {
    SetResultBool(result, true);
    return;
  }
  for (;;) {
    LockTry answer = TryRange(*file, position, length, true);
    if (answer != LockTry::conflict) {
      SetResultBool(result, answer == LockTry::done);
      return;
    }
    // A negative time-out retries without limit, and 0 allows one try. The unsigned difference
    // stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512 ms, so a time-out of
    // 500 ends there, with no result set.
    bool mayRetry = timeout < 0 || (timeout > 0 && GetTickCount() - start <= static_cast<DWORD>(timeout));
    if (!mayRetry) return;
    ShareConflictBackoff();
  }
}

extern "C" void __cdecl CmdUnlock(ValueSlot* result, int argc, ValueSlot* args) {
  CFile* file = ArgFile(argc, args);
  if (!file) return;
  auto position = static_cast<DWORD>(ArgInt(argc, args, 1));
  auto length = static_cast<DWORD>(ArgInt(argc, args, 2));
  // There is one try only: a conflict answers false here, like other failures.
  SetResultBool(result, length == 0 || TryRange(*file, position, length, false) == LockTry::done);
}
