/*
 * Settles which table and field a command's arguments mean, and supplies the bytes that stand for
 * an empty value. The table is resolved first, so the field argument's type is checked only once
 * an open table is found. A caller that gets false tells the two failures apart by whether *table
 * is null.
 */
#include "db_field_access.h"

#include "command_args.h"
#include "conversions.h"
#include "db_manager.h"
#include "db_table.h"
#include "helper_table.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"

namespace dbcmd {

bool ResolveDbFieldArg(int argc, const ValueSlot* args, DbOf mode, CDbTable** table, const DbFieldDesc** desc,
                       int* field) {
  *desc = nullptr;
  *field = -1;
  CDbManager& dbs = AppDatabases();
  if (mode == DbOf::named && cmdargs::ArgGiven(argc, args, 1))
    *table = dbs.Find(cmdargs::ArgText(argc, args, 1));
  else
    *table = dbs.GetCurrent();
  // A table that was found but is not open is treated as missing.
  if (*table && !(*table)->IsOpen()) *table = nullptr;
  if (*table == nullptr) return false;
  const ValueSlot& arg = cmdargs::ArgSlot(argc, args, 0);
  int number = -1;
  if (arg.type == TYPE_TEXT) {
    (*table)->FindFieldDesc(cmdargs::ArgText(argc, args, 0), &number);
  } else if (arg.type == TYPE_INT) {
    // Positions count from 1: 1 becomes 0, and 0 becomes -1, which gives a null descriptor below.
    number = cmdargs::SlotValue<int32_t>(arg) - 1;
  } else if (IsNumberType(arg.type)) {
    number = theApp.ValueToInt(&arg) - 1;
  } else {
    HelperRaiseError(RTERR_ARG_TYPE, 0, 0);
  }
  *desc = number >= 0 ? (*table)->GetFieldDesc(number) : nullptr;
  if (*desc) *field = number;
  return *desc != nullptr;
}

std::vector<uint8_t> EmptyValueBytes(TypeCode type) {
  // A text's bytes include its NUL, so even the empty one is a byte long.
  if (type == TYPE_TEXT) return {0};
  if (type == TYPE_BYTES) return {};
  return std::vector<uint8_t>(static_cast<size_t>(TypeSize(type)), 0);
}

}  // namespace dbcmd
