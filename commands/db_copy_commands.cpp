// Copying the current database to a new file: its structure alone, or with
// the records that meet a condition (deleted flags kept, bookmarks from 1).
#include "command_args.h"
#include "command_functions.h"
#include "db_command_support.h"
#include "db_copy_records.h"
#include "db_copy_target.h"
#include "db_locks.h"
#include "db_manager.h"
#include "db_record_scan.h"
#include "db_table.h"

namespace {
int CopyRecords(CDbTable& source, const ValueSlot* condition, dbcmd::CopyTarget& target) {
  // Held for the whole scan, since evaluating the condition may run program code that closes the
  // table.
  CDbTableUse use(source);
  dbcmd::CopyRecordWriter writer(target, DbBatchRecords(source.GetRecordLength()));
  int32_t copied = 0;
  auto visit = [&](int, const uint8_t* record) {
    // Numbers follow the copied records, not the source positions: if only source records 3 and 7
    // match, they become 1 and 2. A failed build returns before Commit, so its slot is not
    // counted.
    if (int rc = dbcmd::BuildCopyRecord(source, record, copied + 1, target, writer.Next())) return rc;
    writer.Commit();
    ++copied;
    return 0;
  };
  // A failed scan skips Finish, so the header keeps the count of 0 that CreateCopyTarget wrote,
  // even if full batches are already in the file.
  if (int rc = dbcmd::ScanRecords(source, condition, dbcmd::Visitor(visit))) return rc;
  return RunDbAccess(DBERR_UNKNOWN, [&] {
    writer.Finish(copied);
    return 0;
  });
}
}  // namespace

extern "C" void __cdecl CmdCopyStructTo(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  dbcmd::CopyTarget target;
  dbcmd::SetLastError(
      dbcmd::CreateCopyTarget(AppDatabases().GetCurrent(), cmdargs::ArgText(argc, args, 0), argc, args, 1, target));
  dbcmd::SetResultFromError(result);
}

extern "C" void __cdecl CmdCopyTo(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* source = AppDatabases().GetCurrent();
  dbcmd::CopyTarget target;
  int rc = dbcmd::CreateCopyTarget(source, cmdargs::ArgText(argc, args, 0), argc, args, 2, target);
  // Argument 1 is the condition, which is why the field names were read from argument 2 on. The
  // source is dereferenced only after CreateCopyTarget has ruled out null.
  if (rc == 0) rc = CopyRecords(*source, dbcmd::ConditionArg(argc, args, 1), target);
  dbcmd::SetLastError(rc);
  dbcmd::SetResultFromError(result);
}
