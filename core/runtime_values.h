// The value services every command and unit uses to hand results to the
// program, and the request door through which the runtime's own code and
// support libraries reach the runtime.
#pragma once
#include <cstdint>

#include "value_slot.h"

// Texts and byte sets on the runtime heap; empty input answers null.
char* AllocText(const char* text);
char* AllocTextN(const char* bytes, int length);
uint8_t* AllocByteSet(const void* bytes, int length);
// A runtime-heap block without the failure check (null on failure).
void* AllocRaw(int size);
int IsNumberType(TypeCode type);
[[noreturn]] void RaiseRuntimeError(const char* text);

using RequestFn = int(__stdcall*)(int code, int p1, int p2);
extern RequestFn RequestFunction;
extern "C" int __stdcall SendRequest(int code, int p1, int p2);
extern "C" int __stdcall ko_NotifySys(int code, int p1, int p2);

// Bytes of a byte-set value.
inline int ByteSetLength(const uint8_t* set) { return set ? *reinterpret_cast<const int32_t*>(set + 4) : 0; }
inline const uint8_t* ByteSetData(const uint8_t* set) { return set ? set + 8 : nullptr; }
