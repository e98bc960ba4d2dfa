// Reading one field of the current record: ko_Rd on the current database,
// ko_ReadField on the current or a named one. Inside a record scan the read
// takes the record being examined.
#include "byte_buffer.h"
#include "command_args.h"
#include "db_command_support.h"
#include "db_field_access.h"
#include "db_table.h"
#include "runtime_values.h"
#include "value_services.h"

namespace {
void ReadFieldValue(ValueSlot* result, int argc, ValueSlot* args, dbcmd::DbOf mode) {
  dbcmd::SetLastError(0);
  CDbTable* table = nullptr;
  const DbFieldDesc* desc = nullptr;
  int field = -1;
  if (!dbcmd::ResolveDbFieldArg(argc, args, mode, &table, &desc, &field))
    RaiseRuntimeError(table ? "指定字段不存在" : "未指定当前数据库或者指定数据库未打开");
  const TypeCode type = dbcmd::FieldTypeToTypeCode(desc->type);
  result->type = type;
  // A number inside a record scan comes straight from the record being
  // examined: the conditions of the bulk commands read fields per record.
  if (table->m_scanRecord && IsNumberType(type)) {
    StoreRawValue(result, table->m_scanRecord + desc->offset, FieldBytes(*desc));
    return;
  }
  CByteBuffer bytes;
  const int rc = table->ReadFieldAt(field, bytes);
  dbcmd::SetLastError(rc);
  if (rc) {
    std::vector<uint8_t> empty = dbcmd::EmptyValueBytes(type);
    StoreRawValue(result, empty.data(), static_cast<int>(empty.size()));
  } else if (type == TYPE_BOOL) {
    cmdargs::SetResultBool(result, bytes.GetSize() > 0 && bytes.GetData()[0] != 0);
  } else {
    StoreRawValue(result, bytes.GetData(), bytes.GetSize());
  }
}
}  // namespace

extern "C" void __cdecl CmdRd(ValueSlot* result, int argc, ValueSlot* args) {
  ReadFieldValue(result, argc, args, dbcmd::DbOf::current);
}

extern "C" void __cdecl CmdReadField(ValueSlot* result, int argc, ValueSlot* args) {
  ReadFieldValue(result, argc, args, dbcmd::DbOf::named);
}
