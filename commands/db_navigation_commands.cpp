// Moving the current record of the current database and appending an empty
// record. Record numbers are 1-based here and 0-based in the table.
#include "command_args.h"
#include "db_command_support.h"
#include "db_table.h"

namespace {
// A flag answer: true when the record count cannot be read.
void FlagCommand(ValueSlot* result, int (CDbTable::*read)(int*)) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  int flag = 1;
  dbcmd::SetLastError((table->*read)(&flag));
  cmdargs::SetResultBool(result, flag != 0);
}
}  // namespace

extern "C" void __cdecl CmdAppendBlank(ValueSlot* result, int, ValueSlot*) {
  dbcmd::RunOnCurrentDb(result, [](CDbTable& t) { return t.AppendBlank(); });
}

// The file is not read: the first record's place, records or none.
extern "C" void __cdecl CmdGoTop(ValueSlot*, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) table->m_currentRecord = 0;
}

extern "C" void __cdecl CmdGoBottom(ValueSlot* result, int, ValueSlot*) {
  dbcmd::RunOnCurrentDb(result, [](CDbTable& t) { return t.GoBottom(); });
}

extern "C" void __cdecl CmdSkip(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) { return t.Skip(cmdargs::ArgInt(argc, args, 0, 1)); });
}

// Numbers below 1 go to the first record (the table clamps them).
extern "C" void __cdecl CmdGoto(ValueSlot* result, int argc, ValueSlot* args) {
  const int number = cmdargs::ArgInt(argc, args, 0);
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) { return t.Goto(number < 1 ? -1 : number - 1); });
}

extern "C" void __cdecl CmdBof(ValueSlot* result, int, ValueSlot*) { FlagCommand(result, &CDbTable::IsBof); }

extern "C" void __cdecl CmdEof(ValueSlot* result, int, ValueSlot*) { FlagCommand(result, &CDbTable::IsEof); }
