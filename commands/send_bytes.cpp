/*
 * Passes on the pointer from GetValueBytes uncopied; a text of only its NUL counts as none.
 */
#include "send_bytes.h"

#include "value_services.h"

cmdargs::Bytes GetSendBytes(const ValueSlot& value) {
  int size = 0;
  const void* bytes = GetValueBytes(&value, &size);
  if (bytes && value.type == TYPE_TEXT) --size;  // without its NUL
  if (!bytes || size <= 0) return {nullptr, 0};
  return {static_cast<const uint8_t*>(bytes), size};
}
