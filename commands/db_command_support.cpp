// The last error is a plain thread-local word: each thread keeps its own,
// and the library needs no thread notices for it.
#include "db_command_support.h"

#include "command_args.h"
#include "db_manager.h"
#include "db_table.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "value_services.h"

namespace dbcmd {
namespace {
thread_local int tLastError = 0;
}

int LastError() { return tLastError; }
void SetLastError(int code) { tLastError = code; }

CDbTable* CurrentDb() {
  CDbTable* table = AppDatabases().GetCurrent();
  // A table that is registered but not open counts as no current database. The code is stored here
  // because RunOnCurrentDb answers LastError() when it gets null.
  if (table == nullptr || !table->IsOpen()) {
    SetLastError(DBERR_NO_CURRENT_DB);
    return nullptr;
  }
  return table;
}

const DbFieldDesc* FindFieldArg(const CDbTable& table, const ValueSlot& arg, int* field) {
  int number = -1;
  if (arg.type == TYPE_TEXT) {
    const char* name = cmdargs::SlotValue<const char*>(arg);
    table.FindFieldDesc(name ? name : "", &number);
  } else if (IsNumberType(arg.type)) {
    // Positions count from 1 and the table counts from 0: argument 1 gives number 0, while
    // argument 0 gives -1 and so ends as a null descriptor below.
    number = theApp.ValueToInt(&arg) - 1;
  } else {
    RaiseRuntimeError("只能使用字段名称(文本型)或位置索引值(数值型)来指定某个字段");
  }
  const DbFieldDesc* desc = number >= 0 ? table.GetFieldDesc(number) : nullptr;
  if (field) *field = desc ? number : -1;
  return desc;
}

TypeCode FieldTypeToTypeCode(int fieldType) {
  static const TypeCode kTypes[] = {TYPE_BYTE, TYPE_SHORT, TYPE_INT,    TYPE_INT64, TYPE_FLOAT, TYPE_DOUBLE,
                                    TYPE_BOOL, TYPE_DATETIME, TYPE_SUBPTR, TYPE_TEXT,  TYPE_BYTES, TYPE_TEXT};
  // Types 1 to 12 index the table at type - 1, so 1 gives TYPE_BYTE and 12 gives TYPE_TEXT. Type
  // 10 gives TYPE_TEXT too, so the field type cannot be told back from the result.
  return fieldType >= 1 && fieldType <= 12 ? kTypes[fieldType - 1] : 0;
}

void SetResultFromError(ValueSlot* result) { cmdargs::SetResultBool(result, LastError() == 0); }

const char* const* TextArgElements(const ValueSlot& arg, int* count, const char** single) {
  *count = 0;
  if (arg.type & TYPE_ARRAY_FLAG) {
    // An array of another element type leaves the count at 0, so ForEachTextArg makes no call for
    // it.
    if ((arg.type & ~TYPE_ARRAY_FLAG) != TYPE_TEXT) return nullptr;
    auto* elements = static_cast<const char* const*>(GetArrayElements(cmdargs::SlotValue<const void*>(arg), count));
    return elements;
  }
  *single = arg.type == TYPE_TEXT ? cmdargs::SlotValue<const char*>(arg) : nullptr;
  *count = 1;
  // The answer is the address of the caller's own variable and holds only while that lives. A
  // non-text argument yields one null element here, which ForEachTextArg passes on as "".
  return single;
}

}  // namespace dbcmd
