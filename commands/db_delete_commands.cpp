// Flagging records as deleted and taking the flag back (ko_Delete,
// ko_Recall), and removing records for good (ko_Pack, ko_Zap). The flag is
// the sign of the record prefix: only those 4 bytes are written.
#include <cstring>

#include "command_args.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_locks.h"
#include "db_record_scan.h"
#include "db_table.h"

namespace {
using namespace dbcmd;

enum class FlagMode { remove = 1, recall = 2 };

int SetFlagsWhere(CDbTable& t, const ValueSlot* condition, FlagMode mode) {
  DbBulkBracket bulk(t);
  if (int rc = bulk.Begin()) return rc;
  auto flag = [&](int record, const uint8_t* bytes) {
    int32_t prefix;
    std::memcpy(&prefix, bytes, 4);
    if (mode == FlagMode::remove ? prefix <= 0 : prefix >= 0) return 0;
    prefix = -prefix;
    CCipherFile& file = *t.GetMainFile();
    file.Seek(static_cast<LONG>(t.FieldOffset(record, -1)), CFile::begin);
    file.Write(&prefix, 4);
    return 0;
  };
  const int rc = ScanRecordsInBulk(t, condition, Visitor(flag));
  const int end = bulk.End();  // writes the prefixes that wait in memory
  return rc ? rc : end;
}

int SetDeletedFlag(CDbTable& t, int argc, const ValueSlot* args, FlagMode mode) {
  const ValueSlot* condition = ConditionArg(argc, args, 0);
  if (condition) return SetFlagsWhere(t, condition, mode);
  return t.SetDeleted(mode == FlagMode::remove ? 1 : 0);
}

void RunFlagCommand(ValueSlot* result, int argc, ValueSlot* args, FlagMode mode) {
  RunOnCurrentDb(result, [&](CDbTable& t) {
    // A condition may close the table; it stays until the command ends.
    CDbTableUse use(t);
    return SetDeletedFlag(t, argc, args, mode);
  });
}

// A table that a running command walks (ko_Pack called from a condition)
// is not rebuilt under it.
template <class Operation>
void RunRemoval(ValueSlot* result, Operation&& operation) {
  RunOnCurrentDb(result, [&](CDbTable& t) {
    const int refused = RefuseInUse(t);
    return refused ? refused : operation(t);
  });
}
}  // namespace

extern "C" void __cdecl CmdDelete(ValueSlot* result, int argc, ValueSlot* args) {
  RunFlagCommand(result, argc, args, FlagMode::remove);
}

extern "C" void __cdecl CmdRecall(ValueSlot* result, int argc, ValueSlot* args) {
  RunFlagCommand(result, argc, args, FlagMode::recall);
}

extern "C" void __cdecl CmdPack(ValueSlot* result, int, ValueSlot*) {
  RunRemoval(result, [](CDbTable& t) { return t.Pack(-1, 0); });
}

extern "C" void __cdecl CmdZap(ValueSlot* result, int, ValueSlot*) {
  RunRemoval(result, [](CDbTable& t) { return t.Zap(); });
}
