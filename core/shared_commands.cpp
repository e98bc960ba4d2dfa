// Bodies that serve several command numbers at once: the commands that keep
// their names but answer a constant, and the read of four bytes at an address
// (an integer or the bits of a float).
#include <cstdint>
#include <cstring>

#include "command_functions.h"

extern "C" void __cdecl CmdReturnZero(ValueSlot* result, int, ValueSlot*) {
  std::memset(result->value, 0, 4);
}

extern "C" void __cdecl CmdReturnOne(ValueSlot* result, int, ValueSlot*) {
  int32_t one = 1;
  std::memcpy(result->value, &one, 4);
}

extern "C" void __cdecl CmdNothing(ValueSlot*, int, ValueSlot*) {}

// The address is the program's; like the other raw-memory commands this one
// does not test it.
extern "C" void __cdecl CmdP2Int(ValueSlot* result, int argc, ValueSlot* args) {
  if (argc < 1) return;
  uint32_t address;
  std::memcpy(&address, args[0].value, 4);
  std::memcpy(result->value, reinterpret_cast<const void*>(address), 4);
}
