#include "loaded_image.h"

#include <windows.h>

LoadedImage::LoadedImage(uint8_t* base, int id, const char* name) : imageBase(base), instanceId(id) {
  if (name && *name) {
    packageName = name;
    packageName.MakeUpper();
  }
}

LoadedImage::~LoadedImage() {
  if (uint32_t routine = cleanupRoutine) {
    cleanupRoutine = 0;
    CallSavingRegisters(routine);
  }
  HANDLE heap = GetProcessHeap();
  for (int i = 0; i < ownedBlocks.GetDwordCount(); ++i)
    HeapFree(heap, 0, reinterpret_cast<void*>(ownedBlocks.DwordRef(i)));
  // A package runs in an executable copy that the loader made for it.
  if (!packageName.IsEmpty() && imageBase) VirtualFree(imageBase, 0, MEM_RELEASE);
}
