// Creating a database file and opening one as the current database.
#include <vector>

#include "collections.h"
#include "command_args.h"
#include "core_data_types.h"
#include "db_command_support.h"
#include "db_manager.h"
#include "db_table.h"
#include "value_services.h"

namespace {
// One element of a field-information array: the name, the field type and
// the declared text size, as the program's record holds them.
struct FieldInfRecord {
  const char* name;
  int32_t type;
  int32_t size;
};
static_assert(sizeof(FieldInfRecord) == 12);

// Opens as ko_Use does; answers the manager's code.
int OpenDatabase(int argc, ValueSlot* args) {
  using namespace cmdargs;
  CStringArray indexes;
  dbcmd::ForEachTextArg(argc, args, 6, [&](const char* name) {
    if (name[0]) indexes.Add(name);
  });
  const char* password = ArgType(argc, args, 5) == TYPE_TEXT ? ArgText(argc, args, 5) : nullptr;
  const char* alias = ArgGiven(argc, args, 1) ? ArgText(argc, args, 1) : nullptr;
  const int readOnly = ArgInt(argc, args, 2) == 1 ? 1 : 0;
  const int share = ArgGiven(argc, args, 3) ? ArgInt(argc, args, 3) - 1 : 0;
  return AppDatabases().Open(ArgText(argc, args, 0), password, readOnly, share, alias, &indexes);
}
}  // namespace

extern "C" void __cdecl CmdCreate(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  int count = 0;
  FieldInfRecord* const* records = nullptr;
  // Only an array of field records is read as one; anything else lists no field.
  const ValueSlot& fields = cmdargs::ArgSlot(argc, args, 1);
  if (fields.type == (TYPE_ARRAY_FLAG | CORE_FIELD_INFO))
    records = static_cast<FieldInfRecord* const*>(GetArrayElements(cmdargs::SlotValue<const void*>(fields), &count));
  std::vector<DbFieldDef> defs;
  for (int i = 0; i < count; ++i) {
    const FieldInfRecord* r = records[i];
    if (r == nullptr) break;
    defs.push_back({r->name ? r->name : "", r->type, r->size});
  }
  dbcmd::SetLastError(CreateDatabase(cmdargs::ArgText(argc, args, 0), static_cast<int>(defs.size()), defs.data()));
  dbcmd::SetResultFromError(result);
}

extern "C" void __cdecl CmdUse(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(OpenDatabase(argc, args));
  dbcmd::SetResultFromError(result);
}

// Opens the new database and closes the one that was current before.
extern "C" void __cdecl CmdRUse(ValueSlot* result, int argc, ValueSlot* args) {
  CDbManager& dbs = AppDatabases();
  const int before = dbs.GetCurrentPosition();
  dbcmd::SetLastError(OpenDatabase(argc, args));
  if (dbcmd::LastError() == 0 && before != -1 && before != dbs.GetCurrentPosition()) dbs.CloseAt(before);
  dbcmd::SetResultFromError(result);
}
