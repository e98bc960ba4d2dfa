// The bytes a send command takes from its data argument, for the socket and
// serial-port send commands alike.
#pragma once
#include "value_slot.h"

// The value's bytes and their count through length: a text's characters
// without its NUL, a byte set's bytes, a number's, bool's, date's or
// sub-program pointer's raw little-endian bytes. Null (length 0) for no data:
// an empty text or byte set, a value of a library or user type, an array.
const void* GetSendBytes(const ValueSlot* value, int* length);
