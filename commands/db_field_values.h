// The values commands put into fields: whether a value fits a field, the
// number conversion to the field's own type, and storing a value into a
// record image (memo and byte-set values as chains of the auxiliary file).
// Shared by the record writes, the field writes and the index seek.
#pragma once
#include <cstdint>

#include "db_format.h"
#include "value_slot.h"

class CDbTable;

namespace dbcmd {

// A value's raw bytes: a text with its NUL, a byte set's data, other
// values by width.
struct RawValue {
  TypeCode type = 0;
  const void* data = nullptr;
  int size = 0;
};

// The raw bytes of a given argument (GetValueBytes); false for a value that
// has none (an array, a unit, an omitted argument).
bool ArgRawValue(const ValueSlot& arg, RawValue* value);

// A value of `type` fits a field of `field` type: the field's value type
// itself, or a number for a number field. Only plain system values fit.
bool ValueFitsField(TypeCode type, const DbFieldDesc& field);

// Converts a number value in place to `to`, through the 8-byte scratch;
// any other target leaves the value as it was.
void ConvertNumberValue(TypeCode from, TypeCode to, const void** data, int* size, uint8_t scratch[8]);

// The value converted to the field's value type when it is another number
// type; false when it does not fit.
bool ValueForField(const DbFieldDesc& field, RawValue* value, uint8_t scratch[8]);

// Stores a fitting value (of the field's value type) into the field of a
// record image. Memo and byte-set values are written to the auxiliary file
// over the chain the image names; when that write fails the image keeps its
// old block number, so the field still names its old, intact value, and the
// code is the answer.
int StoreFieldValue(const CDbTable& table, const DbFieldDesc& field, const RawValue& value, uint8_t* image);

}  // namespace dbcmd
