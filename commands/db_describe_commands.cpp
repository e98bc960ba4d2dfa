// Choosing, closing and describing the open databases: the current one by
// name, its alias or name and path, its counts, creation time and fields.
#include "command_args.h"
#include "db_command_support.h"
#include "db_manager.h"
#include "db_table.h"

namespace {
// The field the first argument names in the current database; null without
// one (DBERR_NO_CURRENT_DB stored, the argument not looked at) and for a
// missing field (last error 0).
const DbFieldDesc* FieldOfCurrent(int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  return table ? dbcmd::FindFieldArg(*table, cmdargs::ArgSlot(argc, args, 0)) : nullptr;
}
}  // namespace

extern "C" void __cdecl CmdSelect(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(AppDatabases().Select(cmdargs::ArgText(argc, args, 0)));
  dbcmd::SetResultFromError(result);
}

extern "C" void __cdecl CmdDbf(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb())
    cmdargs::SetResultText(result, AllocText(table->GetAlias().GetLength() ? table->GetAlias() : table->GetName()));
}

// An unknown name closes nothing; an empty one closes the current database.
extern "C" void __cdecl CmdCloseDBF(ValueSlot*, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  AppDatabases().Close(cmdargs::ArgText(argc, args, 0));
}

extern "C" void __cdecl CmdCloseAll(ValueSlot*, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  AppDatabases().CloseAll();
}

extern "C" void __cdecl CmdGetDBF(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) cmdargs::SetResultText(result, AllocText(table->GetFullPath()));
}

// By the file's full path only; aliases are not consulted.
extern "C" void __cdecl CmdUsed(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  const char* name = cmdargs::ArgText(argc, args, 0);
  cmdargs::SetResultBool(result, name[0] && AppDatabases().IsOpen(DbFullPath(name)));
}

extern "C" void __cdecl CmdRecCount(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  int32_t count = 0;
  dbcmd::SetLastError(table->ReadCountWords(&count, nullptr));
  cmdargs::SetResultInt(result, dbcmd::LastError() ? 0 : count);
}

extern "C" void __cdecl CmdDateCreated(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) cmdargs::SetResultDate(result, table->GetCreationTime());
}

extern "C" void __cdecl CmdFCount(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) cmdargs::SetResultInt(result, table->GetFieldCount());
}

extern "C" void __cdecl CmdGetFieldName(ValueSlot* result, int argc, ValueSlot* args) {
  if (const DbFieldDesc* desc = FieldOfCurrent(argc, args)) cmdargs::SetResultText(result, AllocText(desc->name));
}

extern "C" void __cdecl CmdGetFieldType(ValueSlot* result, int argc, ValueSlot* args) {
  if (const DbFieldDesc* desc = FieldOfCurrent(argc, args)) cmdargs::SetResultInt(result, desc->type);
}

extern "C" void __cdecl CmdFSize(ValueSlot* result, int argc, ValueSlot* args) {
  if (const DbFieldDesc* desc = FieldOfCurrent(argc, args)) cmdargs::SetResultInt(result, FieldBytes(*desc));
}
