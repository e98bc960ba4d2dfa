/*
 * Carries a command's value into a record image in memory. ArgRawValue takes the argument's bytes,
 * ValueForField checks them against the field and converts numbers to its type, and
 * StoreFieldValue places them at the field's offset. Memo and byte-set contents go to the
 * auxiliary file at once, with only their first block number put in the image; writing the image
 * itself is left to the caller.
 */
#include "db_field_values.h"

#include <cstring>

#include "conversions.h"
#include "db_aux_store.h"
#include "db_command_support.h"
#include "db_table.h"
#include "runtime_values.h"
#include "value_services.h"

namespace dbcmd {

bool ArgRawValue(const ValueSlot& arg, RawValue* value) {
  if (arg.type == 0 || (arg.type & TYPE_ARRAY_FLAG)) return false;
  int size = 0;
  const void* data = GetValueBytes(&arg, &size);
  if (data == nullptr) return false;
  *value = {arg.type, data, size};
  return true;
}

bool ValueFitsField(TypeCode type, const DbFieldDesc& field) {
  if (TypeClassOf(type) != 1 || (type & TYPE_ARRAY_FLAG)) return false;
  const TypeCode own = FieldTypeToTypeCode(field.type);
  // An unknown field type maps to 0 and refuses every value. Two number types fit each other
  // whatever their widths, so a fit does not promise that the value survives conversion unchanged.
  return own != 0 && (type == own || (IsNumberType(type) && IsNumberType(own)));
}

void ConvertNumberValue(TypeCode from, TypeCode to, const void** data, int* size, uint8_t scratch[8]) {
  // A width of 0 marks a type that is not a number; the value then stays as it was.
  const int width = NumberTypeSize(to);
  if (width == 0 || NumberTypeSize(from) == 0) return;
  // Afterwards the data pointer leads into scratch, so the caller must keep scratch alive as long
  // as the value is used.
  ConvertNumber(from, to, *data, scratch);
  *data = scratch;
  *size = width;
}

bool ValueForField(const DbFieldDesc& field, RawValue* value, uint8_t scratch[8]) {
  if (!ValueFitsField(value->type, field)) return false;
  const TypeCode own = FieldTypeToTypeCode(field.type);
  if (value->type != own) {
    ConvertNumberValue(value->type, own, &value->data, &value->size, scratch);
    value->type = own;
  }
  return true;
}

int StoreFieldValue(const CDbTable& table, const DbFieldDesc& field, const RawValue& value, uint8_t* image) {
  uint8_t* at = image + field.offset;
  const auto* bytes = static_cast<const uint8_t*>(value.data);
  switch (field.type) {
    case DBF_BOOL: {
      int32_t word = 0;
      // Up to 4 bytes are tested together, so an integer word of 256, whose lowest byte is 0,
      // still stores 1. A shorter value fills part of the zeroed word.
      if (bytes) std::memcpy(&word, bytes, value.size < 4 ? value.size : 4);
      at[0] = word != 0 ? 1 : 0;
      return 0;
    }
    case DBF_MEMO:
    case DBF_BYTES: {
      int length = value.size;
      if (field.type == DBF_MEMO) {
        const void* nul = bytes ? std::memchr(bytes, 0, value.size) : nullptr;
        // A memo ends before its first NUL, searched only within the given size: "ab" with its NUL
        // has size 3 and stores 2 bytes. Null data stores length 0. A byte set keeps its full
        // size, zeros included.
        length = bytes == nullptr ? 0 : nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - bytes) : value.size;
      }
      int32_t oldFirst = 0;
      std::memcpy(&oldFirst, at, 4);
      int32_t newFirst = 0;
      // On failure the field keeps the block it had: the store has changed
      // nothing of the old chain then.
      if (int rc = CDbAuxStore(table.GetAuxFile()).Write(bytes, length, oldFirst, &newFirst)) return rc;
      std::memcpy(at, &newFirst, 4);
      return 0;
    }
    default: {
      const int size = FieldBytes(field);
      // A longer value is cut to the field's size; a shorter one leaves the rest of the field as
      // the image had it. "ab" with its NUL changes 3 bytes of a 10-byte text field.
      if (bytes) std::memcpy(at, bytes, static_cast<size_t>(value.size < size ? value.size : size));
      return 0;
    }
  }
}

}  // namespace dbcmd
