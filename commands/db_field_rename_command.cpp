// Renaming a field of the current database, which must be open for this
// program alone. A table that a running command holds (a condition or value
// of program code is being evaluated on it) keeps its names.
#include "command_args.h"
#include "db_command_support.h"
#include "db_field_access.h"
#include "db_table.h"

extern "C" void __cdecl CmdModiFieldName(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunDbCommand(result, [&]() -> int {
    CDbTable* table = nullptr;
    const DbFieldDesc* desc = nullptr;
    int field = -1;
    if (!dbcmd::ResolveDbFieldArg(argc, args, dbcmd::DbOf::current, &table, &desc, &field))
      return table ? DBERR_NO_SUCH_FIELD : DBERR_NO_CURRENT_DB;
    const int refused = dbcmd::RefuseInUse(*table);
    return refused ? refused : table->RenameField(field, cmdargs::ArgText(argc, args, 1));
  });
}
