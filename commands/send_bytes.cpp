#include "send_bytes.h"

#include "value_services.h"

const void* GetSendBytes(const ValueSlot* value, int* length) {
  *length = 0;
  int size = 0;
  const void* bytes = GetValueBytes(value, &size);
  if (!bytes) return nullptr;
  if (value->type == TYPE_TEXT) --size;  // the NUL is not sent
  if (size <= 0) return nullptr;
  *length = size;
  return bytes;
}
