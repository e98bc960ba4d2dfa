// The byte-set commands that move typed values: any value or number array
// into bytes, and a typed value read back out of a byte set.
#include <cstdint>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "runtime_values.h"
#include "value_services.h"

using namespace cmdargs;

namespace {

struct BinDataKind {
  TypeCode type;
  int size;  // bytes read; 0 for a text, which runs to its NUL
};

// Indexed by the program's kind 1..10.
constexpr BinDataKind kBinDataKinds[] = {
    {TYPE_BYTE, 1},     {TYPE_SHORT, 2},    {TYPE_INT, 4}, {TYPE_INT64, 8},  {TYPE_FLOAT, 4},
    {TYPE_DOUBLE, 8},   {TYPE_BOOL, 4},     {TYPE_DATETIME, 8}, {TYPE_SUBPTR, 4}, {TYPE_TEXT, 0},
};
constexpr int kBinDataKindCount = sizeof(kBinDataKinds) / sizeof(kBinDataKinds[0]);

bool HasRawBytes(TypeCode type) {
  return NumberTypeSize(type) > 0 || type == TYPE_BYTES || type == TYPE_BOOL || type == TYPE_DATETIME ||
         type == TYPE_SUBPTR;
}

}  // namespace

extern "C" void __cdecl CmdCnvToBin(ValueSlot* result, int argc, ValueSlot* args) {
  const ValueSlot& value = ArgSlot(argc, args, 0);
  TypeCode type = value.type & ~TYPE_ARRAY_FLAG;
  if (value.type & TYPE_ARRAY_FLAG) {
    int elementSize = NumberTypeSize(type);
    if (elementSize == 0) return;
    const void* array = SlotValue<const void*>(value);
    // Every element in storage order, whatever the number of dimensions.
    int count = 0;
    const void* elements = GetArrayElements(array, &count);
    if (!elements || count <= 0 || static_cast<int64_t>(count) * elementSize > INT32_MAX - 8) return;
    SetResultBytesCopy(result, elements, count * elementSize);
    return;
  }
  if (type == TYPE_TEXT) {
    const char* text = SlotValue<const char*>(value);
    if (text) SetResultBytesCopy(result, text, static_cast<int>(std::strlen(text)));
    return;
  }
  if (!HasRawBytes(type)) return;
  int size = 0;
  const void* bytes = GetValueBytes(&value, &size);
  if (bytes) SetResultBytesCopy(result, bytes, size);
}

extern "C" void __cdecl CmdGetBinData(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  int kind = ArgInt(argc, args, 1);
  if (kind < 1 || kind > kBinDataKindCount) RaiseRuntimeError("“欲取出数据的类型”参数值无效");
  const BinDataKind& want = kBinDataKinds[kind - 1];

  int32_t* variable = nullptr;
  int position = 1;
  if (ArgType(argc, args, 2) & TYPE_ARRAY_FLAG) {
    // Passed by reference: the variable's address.
    variable = SlotValue<int32_t*>(args[2]);
    if (variable) position = *variable;
  } else {
    position = ArgInt(argc, args, 2, 1);
  }
  int start = position - 1;
  int remaining = position >= 1 && start < set.size ? set.size - start : 0;
  const uint8_t* from = remaining > 0 ? set.data + start : nullptr;

  result->type = want.type;
  int used;
  if (want.type == TYPE_TEXT) {
    used = StoreRawValue(result, from, remaining);
  } else {
    // Missing bytes at the end of the set read as zero.
    uint8_t area[8] = {};
    if (from) std::memcpy(area, from, remaining < want.size ? remaining : want.size);
    StoreRawValue(result, area, want.size);
    used = want.size;
  }

  if (variable) {
    int next = start + used;
    *variable = next >= set.size ? -1 : next + 1;
  }
}
