// ValueSlot, the 12-byte argument and result record of every command, and the
// TypeCode values that tag it.
#pragma once
#include <cstddef>
#include <cstdint>

using TypeCode = uint32_t;

constexpr TypeCode TYPE_BYTE = 0x80000101;
constexpr TypeCode TYPE_SHORT = 0x80000201;
constexpr TypeCode TYPE_INT = 0x80000301;
constexpr TypeCode TYPE_INT64 = 0x80000401;
constexpr TypeCode TYPE_FLOAT = 0x80000501;
constexpr TypeCode TYPE_DOUBLE = 0x80000601;
constexpr TypeCode TYPE_BOOL = 0x80000002;
constexpr TypeCode TYPE_DATETIME = 0x80000003;
constexpr TypeCode TYPE_TEXT = 0x80000004;
constexpr TypeCode TYPE_BYTES = 0x80000005;
constexpr TypeCode TYPE_SUBPTR = 0x80000006;
constexpr TypeCode TYPE_LAZYARG = 0x80000008;
constexpr TypeCode TYPE_ARRAY_FLAG = 0x20000000;

#pragma pack(push, 4)
struct ValueSlot {
  uint8_t value[8];
  TypeCode type;
};
#pragma pack(pop)
static_assert(sizeof(ValueSlot) == 12);
static_assert(offsetof(ValueSlot, type) == 8);

// Every command implementation has this shape; the result record arrives zeroed.
using CommandFn = void(__cdecl*)(ValueSlot* result, int argc, ValueSlot* args);

constexpr int kCoreCommandCount = 688;
// Every command by number, at a fixed address: the core library's description
// and the HelperTable's command entries point at it. The command layer's rows
// are copied in at start-up (RegisterCoreCommandTable).
extern CommandFn CoreCommandTable[kCoreCommandCount];
