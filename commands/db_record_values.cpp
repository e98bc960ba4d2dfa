/*
 * Turns a command argument into a double for number or date work: the value is evaluated into a
 * zeroed 8-byte block, its type checked, and only then are the bytes interpreted.
 */
#include "db_record_values.h"

#include <cstring>

#include "byte_buffer.h"
#include "conversions.h"
#include "helper_services.h"
#include "helper_table.h"
#include "ole_calendar.h"
#include "runtime_error.h"
#include "value_services.h"

namespace dbcmd {
namespace {
// The value's type and its first 8 bytes (a text or byte set is freed).
TypeCode ReadValue(const ValueSlot& arg, uint8_t bytes[8]) {
  CByteBuffer buffer;
  uint8_t scratch[8] = {};
  TypeCode type = 0;
  void* data = nullptr;
  int size = 0;
  GetArgBytes(&arg, &buffer, scratch, &type, &data, &size);
  std::memset(bytes, 0, 8);
  // Copied out because the buffer dies on return. A 4-byte integer fills bytes 0 to 3 and leaves
  // the rest zero; longer data is cut at 8.
  if (data && size > 0) std::memcpy(bytes, data, size < 8 ? static_cast<size_t>(size) : 8);
  return type;
}
}  // namespace

double PerRecordNumber(const ValueSlot& arg) {
  uint8_t bytes[8];
  const TypeCode type = ReadValue(arg, bytes);
  if (NumberTypeSize(type) == 0) HelperRaiseError(RTERR_ARG_TYPE, 0, 0);
  double value = 0;
  ConvertNumber(type, TYPE_DOUBLE, bytes, &value);
  return value;
}

double PerRecordDate(const ValueSlot& arg) {
  uint8_t bytes[8];
  if (ReadValue(arg, bytes) != TYPE_DATETIME) HelperRaiseError(RTERR_ARG_TYPE, 0, 0);
  double raw, date;
  std::memcpy(&raw, bytes, 8);
  MakeOleDate(date, raw);
  return date;
}

}  // namespace dbcmd
