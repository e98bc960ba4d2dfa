// Shifts, word packing and byte order: 32-bit values, and 32-bit values
// inside byte sets.
#include <cstdint>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

namespace {

uint32_t ReverseBytes(uint32_t v) { return __builtin_bswap32(v); }

// The four bytes at the offset, when they lie wholly inside the byte set.
uint8_t* IntInsideBin(int argc, ValueSlot* args, int32_t offset) {
  if (!ArgGiven(argc, args, 0)) return nullptr;
  uint8_t* set = SlotValue<uint8_t*>(args[0]);
  uint32_t length = static_cast<uint32_t>(ByteSetLength(set));
  if (!set || offset < 0 || static_cast<uint32_t>(offset) + 4 > length) return nullptr;
  return set + 8 + offset;
}

// Big-endian only when the flag is given as a bool and is true.
bool ReverseFlag(int argc, const ValueSlot* args, int i) {
  return ArgType(argc, args, i) == TYPE_BOOL && ArgBool(argc, args, i);
}

}  // namespace

extern "C" void __cdecl CmdSHL(ValueSlot* result, int argc, ValueSlot* args) {
  uint32_t value = static_cast<uint32_t>(ArgInt(argc, args, 0));
  SetResultInt(result, static_cast<int32_t>(value << (ArgInt(argc, args, 1) & 31)));
}

// Arithmetic: the sign bit is copied in from the left.
extern "C" void __cdecl CmdSHR(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, ArgInt(argc, args, 0) >> (ArgInt(argc, args, 1) & 31));
}

extern "C" void __cdecl CmdMAKELONG(ValueSlot* result, int argc, ValueSlot* args) {
  uint32_t low = static_cast<uint32_t>(ArgInt(argc, args, 0)) & 0xFFFF;
  uint32_t high = static_cast<uint32_t>(ArgInt(argc, args, 1));
  SetResultInt(result, static_cast<int32_t>((high << 16) | low));
}

extern "C" void __cdecl CmdMAKEWORD(ValueSlot* result, int argc, ValueSlot* args) {
  uint32_t low = static_cast<uint32_t>(ArgInt(argc, args, 0)) & 0xFF;
  uint32_t high = static_cast<uint32_t>(ArgInt(argc, args, 1)) & 0xFF;
  SetResultShort(result, static_cast<int16_t>((high << 8) | low));
}

extern "C" void __cdecl CmdReverseIntBytes(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, static_cast<int32_t>(ReverseBytes(static_cast<uint32_t>(ArgInt(argc, args, 0)))));
}

// An offset that leaves fewer than four bytes answers 0.
extern "C" void __cdecl CmdGetIntInsideBin(ValueSlot* result, int argc, ValueSlot* args) {
  const uint8_t* at = IntInsideBin(argc, args, ArgInt(argc, args, 1));
  if (!at) return;
  uint32_t value;
  std::memcpy(&value, at, 4);
  if (ReverseFlag(argc, args, 2)) value = ReverseBytes(value);
  SetResultInt(result, static_cast<int32_t>(value));
}

// Writes into the caller's byte set in place; an offset that leaves fewer
// than four bytes writes nothing.
extern "C" void __cdecl CmdSetIntInsideBin(ValueSlot*, int argc, ValueSlot* args) {
  uint8_t* at = IntInsideBin(argc, args, ArgInt(argc, args, 1));
  if (!at) return;
  uint32_t value = static_cast<uint32_t>(ArgInt(argc, args, 2));
  if (ReverseFlag(argc, args, 3)) value = ReverseBytes(value);
  std::memcpy(at, &value, 4);
}
