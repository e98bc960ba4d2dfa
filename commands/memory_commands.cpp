// Commands on raw memory at addresses the program gives, and the type of a
// value. The addresses belong to the program: like the four-byte read these
// commands do not test them.
#include <cstdint>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "conversions.h"
#include "value_services.h"

using namespace cmdargs;

namespace {

template <typename T>
T* AddressArg(int argc, const ValueSlot* args, int i) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(ArgInt(argc, args, i))));
}

// The bytes WriteMem stores for a value: an array only when its elements are
// bytes, otherwise a value of a system type as it lies in memory (a text
// with its NUL). Null when the value has no bytes to write.
const void* BytesToWrite(const ValueSlot& value, int* size) {
  if (value.type & TYPE_ARRAY_FLAG) {
    if ((value.type & ~TYPE_ARRAY_FLAG) != TYPE_BYTE) return nullptr;
    return GetArrayElements(SlotValue<const void*>(value), size);
  }
  if (TypeClassOf(value.type) != 1) return nullptr;
  return GetValueBytes(&value, size);
}

}  // namespace

// Address 0 is the empty text.
extern "C" void __cdecl CmdPstr(ValueSlot* result, int argc, ValueSlot* args) {
  if (const char* text = AddressArg<const char>(argc, args, 0)) SetResultText(result, AllocText(text));
}

extern "C" void __cdecl CmdPbin(ValueSlot* result, int argc, ValueSlot* args) {
  int32_t length = ArgInt(argc, args, 1);
  if (length >= 1) SetResultBytesCopy(result, AddressArg<const uint8_t>(argc, args, 0), length);
}

extern "C" void __cdecl CmdP2double(ValueSlot* result, int argc, ValueSlot* args) {
  double value;
  std::memcpy(&value, AddressArg<const uint8_t>(argc, args, 0), sizeof value);
  SetResultDouble(result, value);
}

// A length from 0 up to the value's size writes that many bytes; a negative
// or larger one, or none, writes the whole value.
extern "C" void __cdecl CmdWriteMem(ValueSlot*, int argc, ValueSlot* args) {
  int size = 0;
  const void* bytes = BytesToWrite(ArgSlot(argc, args, 0), &size);
  if (!bytes || size <= 0) return;
  int32_t length = ArgInt(argc, args, 2, -1);
  if (length >= 0 && length <= size) size = length;
  std::memmove(AddressArg<uint8_t>(argc, args, 1), bytes, size);
}

extern "C" void __cdecl CmdGetRuntimeDataType(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, static_cast<int32_t>(ArgType(argc, args, 0)));
}
