/*
 * Converts between typed value slots and plain byte runs. GetValueBytes hands out an address and a
 * size without copying anything, while StoreRawValue goes the other way into a slot whose type the
 * caller has already set. Both fall back on NumberTypeSize for the plain numbers. GetArrayElements
 * decodes the header that stands in front of an array's elements.
 */
#include "value_services.h"

#include <cstring>

#include "runtime_values.h"

namespace {
// Dates outside what the date texts can show are pinned to the ends.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958465.0;

char kEmptyText[1] = {0};
uint8_t kEmptyBytes[1] = {0};

template <typename T>
T Load(const void* p) {
  // Copied rather than read through a T pointer, because raw source bytes need not be aligned for
  // T.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void Save(ValueSlot* slot, T v) {
  std::memcpy(slot->value, &v, sizeof v);
}
}  // namespace

int NumberTypeSize(TypeCode type) {
  switch (type) {
    case TYPE_BYTE: return 1;
    case TYPE_SHORT: return 2;
    case TYPE_INT:
    case TYPE_FLOAT: return 4;
    case TYPE_INT64:
    case TYPE_DOUBLE: return 8;
    default: return 0;
  }
}

const void* GetValueBytes(const ValueSlot* value, int* size) {
  switch (value->type) {
    case TYPE_TEXT: {
      const char* text = Load<const char*>(value->value);
      if (!text) text = kEmptyText;
      *size = static_cast<int>(std::strlen(text)) + 1;
      return text;
    }
    case TYPE_BYTES: {
      const uint8_t* set = Load<const uint8_t*>(value->value);
      *size = ByteSetLength(set);
      return set ? ByteSetData(set) : kEmptyBytes;
    }
    case TYPE_BOOL:
    case TYPE_SUBPTR: *size = 4; return value->value;
    case TYPE_DATETIME:
    case TYPE_LAZYARG: *size = 8; return value->value;
    default:
      if (int n = NumberTypeSize(value->type)) {
        *size = n;
        return value->value;
      }
      return nullptr;
  }
}

int StoreRawValue(ValueSlot* destination, const void* source, int length) {
  switch (destination->type) {
    // Only texts and byte sets look at length; the other types read their full width, so source
    // must hold that many bytes.
    case TYPE_BOOL: Save<int32_t>(destination, Load<int32_t>(source) != 0 ? 1 : 0); return 0;
    case TYPE_DATETIME: {
      double date = Load<double>(source);
      if (date < kFirstDate) date = kFirstDate;
      if (date > kLastDate) date = kLastDate;
      Save(destination, date);
      return 0;
    }
    case TYPE_TEXT: {
      if (length <= 0) {
        Save<char*>(destination, nullptr);
        return 0;
      }
      const char* bytes = static_cast<const char*>(source);
      const void* nul = std::memchr(bytes, 0, length);
      // A text ends at its first NUL: of "ab", NUL, "cd" with length 5, two bytes are kept and 3
      // is answered, so a caller can go on at "c". Without a NUL all the bytes are kept and length
      // is answered.
      int kept = nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : length;
      Save<char*>(destination, kept > 0 ? AllocTextN(bytes, kept) : nullptr);
      return nul ? kept + 1 : length;
    }
    case TYPE_BYTES:
      Save<uint8_t*>(destination, length > 0 ? AllocByteSet(source, length) : nullptr);
      return 0;
    case TYPE_SUBPTR: std::memcpy(destination->value, source, 4); return 0;
    default:
      if (int n = NumberTypeSize(destination->type)) std::memcpy(destination->value, source, n);
      return 0;
  }
}

void* GetArrayElements(const void* array, int* count) {
  if (!array) {
    if (count) *count = 0;
    return nullptr;
  }
  const int32_t* header = static_cast<const int32_t*>(array);
  int dimensions = header[0];
  int elements = 1;
  // For a header of 2, 2, 3 the count is 6 and the elements begin 12 bytes in.
  for (int i = 0; i < dimensions; ++i) elements *= header[1 + i];
  if (count) *count = elements;
  return const_cast<int32_t*>(header + 1 + dimensions);
}
