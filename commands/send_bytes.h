// The bytes a send command takes from a value of any system type: shared by
// the socket and serial-port sends.
#pragma once
#include "command_args.h"
#include "value_slot.h"

// A text gives its characters without the NUL, a byte set its bytes, the
// numbers, booleans, dates and sub-program values their raw little-endian
// bytes. Library and user types, arrays, and an empty text or byte set give
// none ({nullptr, 0}): the sending command then answers false and leaves
// the connection alone.
cmdargs::Bytes GetSendBytes(const ValueSlot& value);
