// What the socket commands send and hand back: the bytes of a value to send,
// and the received data of a running data event.
//
// Not done yet: the datagram unit's received data (ko_UDPRecv shares
// CmdSockRecv with ko_ClientRecv and answers the empty byte set for it).
#pragma once
#include "value_slot.h"

// The bytes a send takes from a value of a system type: a text without its
// NUL, a byte set's bytes, a number's, bool's, date's or sub-program's raw
// little-endian bytes. Null (nothing to send) for other types, arrays and
// empty texts or byte sets.
const void* GetSendBytes(const ValueSlot* value, int* length);
