// LoadedImage: the runtime's record of one program image, library or package
// it has loaded. Destroying it runs the image's clean-up routine once and frees
// what was allocated for it.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"

struct LoadedImage {
  LoadedImage(uint8_t* base, int instanceId, const char* packageName);
  ~LoadedImage();
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;

  void OwnBlock(void* block) { ownedBlocks.AppendDword(reinterpret_cast<uint32_t>(block)); }

  uint8_t* imageBase = nullptr;
  uint8_t* codeBase = nullptr;
  uint32_t codeSize = 0;          // bytes of the code section; template handlers must lie inside
  int instanceId = 0;
  CString packageName;           // upper case; empty for a program or a library
  CDwordBuffer ownedBlocks;      // heap blocks made for the image (zero-filled and grown sections)
  uint32_t cleanupRoutine = 0;   // compiled code, 0 for none
  uint8_t* constStart = nullptr;
  uint8_t* constEnd = nullptr;
  int importBase = 0;
  int importCount = 0;
  const uint32_t* importPatches = nullptr;
  int importPatchCount = 0;
  int dllCommandBase = 0;
  const uint32_t* dllCommandPatches = nullptr;
  int dllCommandPatchCount = 0;
  int libraryBase = 0;
  int libraryCount = 0;
  int windowBase = 0;
  int windowCount = 0;
};

// Calls a compiled routine that may change any register.
extern "C" void CallSavingRegisters(uint32_t routine);
extern "C" uint32_t CallCompiledRoutine(uint32_t routine);
extern "C" void CallIdleCallback(uint32_t function, uint32_t data);
