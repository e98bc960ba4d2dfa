// The HelperTable: the 14 runtime entry points copied into every program
// image's helper section.
#pragma once
#include <cstdint>

constexpr int kHelperTableEntries = 14;
constexpr int kHelperTableBytes = 4 * kHelperTableEntries;

extern "C" const uint32_t HelperTable[kHelperTableEntries];

extern "C" {
void __cdecl HelperRaiseError(int code, int windowId, int unitId);
void* __cdecl HelperAlloc(int size);
void* __cdecl HelperRealloc(void* block, int size);
void __cdecl HelperFree(void* block);
[[noreturn]] void __cdecl HelperExitProgram(int exitCode);
void __cdecl HelperRunMessageLoop();
}

