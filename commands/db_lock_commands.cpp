// The counted locks a program takes on the current database to share it
// with other processes: the whole main file, the record-count byte and
// single records (1-based here), and the process-wide lock time-out.
#include "command_args.h"
#include "db_command_support.h"
#include "db_format.h"
#include "db_locks.h"
#include "db_table.h"

namespace {
void LockOffsetCommand(ValueSlot* result, int offset, int lock) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) { return t.LockOffset(offset, lock); });
}

// Every argument is tried; the code of the last one that failed stays.
void LockRecordsCommand(ValueSlot* result, int argc, ValueSlot* args, int lock) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
      const int number = cmdargs::ArgInt(argc, args, i);
      dbcmd::KeepError(kept, number < 1 ? (lock ? DBERR_LOCK_FAILED : DBERR_UNLOCK_FAILED) : t.LockRecord(number - 1, lock));
    }
    return kept;
  });
}
}  // namespace

extern "C" void __cdecl CmdSetLockTimeout(ValueSlot*, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  SetDbLockTimeout(cmdargs::ArgInt(argc, args, 0));
}

extern "C" void __cdecl CmdLockDBF(ValueSlot* result, int, ValueSlot*) { LockOffsetCommand(result, kDbWholeFile, 1); }

extern "C" void __cdecl CmdUnlockDBF(ValueSlot* result, int, ValueSlot*) {
  LockOffsetCommand(result, kDbWholeFile, 0);
}

extern "C" void __cdecl CmdLockCount(ValueSlot* result, int, ValueSlot*) {
  LockOffsetCommand(result, kDbCountOffset, 1);
}

extern "C" void __cdecl CmdUnlockCount(ValueSlot* result, int, ValueSlot*) {
  LockOffsetCommand(result, kDbCountOffset, 0);
}

extern "C" void __cdecl CmdLockRec(ValueSlot* result, int argc, ValueSlot* args) {
  LockRecordsCommand(result, argc, args, 1);
}

extern "C" void __cdecl CmdUnlockRec(ValueSlot* result, int argc, ValueSlot* args) {
  LockRecordsCommand(result, argc, args, 0);
}

extern "C" void __cdecl CmdUnlockAll(ValueSlot* result, int, ValueSlot*) {
  dbcmd::RunOnCurrentDb(result, [](CDbTable& t) { return t.UnlockAll(); });
}
