// The start-up entries a compiled program or library calls, and the entry
// selector that hands each one its routine.
#pragma once
#include <cstdint>

// A record owned by a library built in the language; its layout crosses the
// boundary with compiled code.
struct DllInstance {
  int32_t instanceId;
  uint32_t cleanupRoutine;  // 0 for none
  uint32_t libraryWords[2];
};
static_assert(sizeof(DllInstance) == 16);

enum StartupEntryCode : int {
  ENTRY_RUN_IMAGE = 1000,
  ENTRY_RUN_IMAGE_NEXT_ID = 1001,
  ENTRY_UNLOAD_INSTANCE = 1002,
  ENTRY_REGISTER_INSTANCE = 1003,
};

// Answers the routine in the low word and, where the code asks for one, the
// instance id the next image will get in the high word (EDX).
extern "C" uint64_t __stdcall SelectStartupEntry(int code, DllInstance* instance);
extern "C" int __stdcall StartProgramImage(uint8_t* image);
extern "C" int __stdcall UnloadInstance(int instanceId);

extern "C" {
int __cdecl ko_Init(uint8_t* image);
int __cdecl ko_CreateWindowFromTemplate(uint8_t* image);
int __cdecl ko_Init_DLL(uint8_t* image, DllInstance* instance, int* result);
int __cdecl ko_Exit_DLL(int instanceId, void (*beforeUnload)());
}
