// The current record's number, deleted flag and bookmark; inside a record
// scan they are the record being examined.
#include "command_args.h"
#include "db_command_support.h"
#include "db_table.h"

// Each command clears the last error, then answers from the current database's table; without one,
// the result slot is left untouched. The stored position is zero-based, so 0 is reported as 1 and
// -1 as 0.
extern "C" void __cdecl CmdRecNO(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) cmdargs::SetResultInt(result, table->m_currentRecord + 1);
}

extern "C" void __cdecl CmdIsDeleted(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  int flag = 0;
  dbcmd::SetLastError(table->IsDeleted(&flag));
  // A failed lookup also answers false, so only the last error tells it from a live record.
  cmdargs::SetResultBool(result, dbcmd::LastError() == 0 && flag);
}

extern "C" void __cdecl CmdGetBookmark(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  int32_t bookmark = 0;
  dbcmd::SetLastError(table->GetBookmark(&bookmark));
  cmdargs::SetResultInt(result, dbcmd::LastError() == 0 ? bookmark : 0);
}
