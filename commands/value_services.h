// Moving typed values to and from raw bytes, and walking array values. Used
// by the commands that serialise values (byte sets, files, sockets, the
// database engine).
#pragma once
#include <cstdint>

#include "value_slot.h"

// Address and count of the value's raw bytes: a text with its NUL, a byte
// set's data, the record's own bytes for numbers, bools, dates, sub-program
// pointers and lazy arguments. Other types answer null and leave *size alone.
const void* GetValueBytes(const ValueSlot* value, int* size);

// Builds a value of destination->type from raw bytes. Answers how many bytes
// a text used (its NUL counted when found); 0 for every other type.
int StoreRawValue(ValueSlot* destination, const void* source, int length);

// An array value is an int32 dimension count, the dimension sizes, then the
// elements. Answers the first element and (when count is given) the product
// of the sizes; a null array has no elements.
void* GetArrayElements(const void* array, int* count);

// 1, 2, 4 or 8 for the six number types, 0 for anything else.
int NumberTypeSize(TypeCode type);
