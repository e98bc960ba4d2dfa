// Pushing what the open databases buffer to disk. Failures are not reported:
// the last error is only cleared.
#include "db_command_support.h"
#include "db_manager.h"
#include "db_table.h"

extern "C" void __cdecl CmdFlush(ValueSlot*, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  CDbTable* table = AppDatabases().GetCurrent();
  if (table && table->IsOpen()) table->Flush();
}

extern "C" void __cdecl CmdFlushAll(ValueSlot*, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  AppDatabases().FlushAll();
}
