/*
 * Starts and unloads compiled images through one selector. Each ko_ entry gets a routine address
 * from SelectStartupEntry, directly or through ko_Init, and calls it. Libraries also get an
 * instance id, and m_dllInstances holds an (id, record address) pair for each until UnloadInstance
 * removes that pair or CleanUpDllInstances empties the list.
 */
#include "startup_entries.h"

#include <windows.h>

#include "runtime_app.h"

namespace {
using RunFn = int(__stdcall*)(uint8_t*);
using UnloadFn = int(__stdcall*)(int);

// The id goes through uint32_t so that a negative one cannot spread past its half. Routine
// 0x00401000 with id 3 gives 0x0000000300401000.
uint64_t Pair(void* routine, int id) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine)) | (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32);
}
}  // namespace

extern "C" uint64_t __stdcall SelectStartupEntry(int code, DllInstance* instance) {
  switch (code) {
    case ENTRY_RUN_IMAGE:
      return Pair(reinterpret_cast<void*>(&StartProgramImage), 0);
    case ENTRY_RUN_IMAGE_NEXT_ID:
      return Pair(reinterpret_cast<void*>(&StartProgramImage), theApp.m_loadCount + 1);
    case ENTRY_UNLOAD_INSTANCE:
      return Pair(reinterpret_cast<void*>(&UnloadInstance), 0);
    case ENTRY_REGISTER_INSTANCE: {
      // With m_loadCount at 2 the id is 3. The pair is stored before the image runs, so
      // UnloadInstance can later find it by that id.
      int id = theApp.m_loadCount + 1;
      theApp.m_dllInstances.AppendDword(static_cast<uint32_t>(id));
      theApp.m_dllInstances.AppendDword(reinterpret_cast<uint32_t>(instance));
      return Pair(reinterpret_cast<void*>(&StartProgramImage), id);
    }
    default:
      return 0;
  }
}

extern "C" int __stdcall StartProgramImage(uint8_t* image) { return theApp.RunImage(image, 0, nullptr); }

int CRuntimeApp::RunImage(uint8_t* image, int size, const char* packageName) {
  m_heap = GetProcessHeap();
  // Raised before loading and lowered only once the compiled routine returns, so an image started
  // from within another runs at depth 2.
  ++m_runDepth;
  uint8_t* entry = LoadImage(image, size, packageName);
  int answer = static_cast<int>(CallCompiledRoutine(reinterpret_cast<uint32_t>(entry)));
  --m_runDepth;
  return answer;
}

extern "C" int __stdcall UnloadInstance(int instanceId) {
  CRuntimeApp& app = theApp;
  if (instanceId != -1) {
    int index = app.FindImageIndex(instanceId);
    if (index >= 0) app.m_images.erase(app.m_images.begin() + index);
    int pairs = app.m_dllInstances.GetDwordCount() / 2;
    for (int i = 0; i < pairs; ++i)
      if (static_cast<int>(app.m_dllInstances.DwordRef(2 * i)) == instanceId) {
        // The loop must end here: removal shortens the list, while pairs still holds the old
        // count.
        app.m_dllInstances.RemoveDwords(2 * i, 2);
        break;
      }
  }
  // Ids 1, 0 and -1 shut the application down; id 2 and above only drop their own image and pair.
  if (instanceId <= 1) app.Shutdown(0);
  return 0;
}

void CRuntimeApp::CleanUpDllInstances() {
  int pairs = m_dllInstances.GetDwordCount() / 2;
  for (int i = 0; i < pairs; ++i) {
    auto* instance = reinterpret_cast<DllInstance*>(m_dllInstances.DwordRef(2 * i + 1));
    if (!instance) continue;
    if (instance->cleanupRoutine) CallSavingRegisters(instance->cleanupRoutine);
    // The record belongs to the library, so it is cleared, not freed; a zero routine is not called
    // again.
    instance->cleanupRoutine = 0;
    instance->libraryWords[0] = instance->libraryWords[1] = 0;
  }
  m_dllInstances.Free();
}

extern "C" int __cdecl ko_Init(uint8_t* image) {
  auto run = reinterpret_cast<RunFn>(static_cast<uintptr_t>(SelectStartupEntry(ENTRY_RUN_IMAGE, nullptr)));
  run(image);
  return 0;
}

extern "C" int __cdecl ko_CreateWindowFromTemplate(uint8_t* image) { return ko_Init(image); }

extern "C" int __cdecl ko_Init_DLL(uint8_t* image, DllInstance* instance, int* result) {
  uint64_t selected = SelectStartupEntry(ENTRY_REGISTER_INSTANCE, instance);
  auto run = reinterpret_cast<RunFn>(static_cast<uintptr_t>(selected));
  // Written before the image runs, so its code can already read its own id.
  instance->instanceId = static_cast<int32_t>(selected >> 32);
  int answer = run(image);
  if (result) *result = answer;
  return 0;
}

extern "C" int __cdecl ko_Exit_DLL(int instanceId, void (*beforeUnload)()) {
  // Runs first, while the image is still in m_images.
  if (beforeUnload) CallSavingRegisters(reinterpret_cast<uint32_t>(beforeUnload));
  auto unload = reinterpret_cast<UnloadFn>(static_cast<uintptr_t>(SelectStartupEntry(ENTRY_UNLOAD_INSTANCE, nullptr)));
  return unload(instanceId);
}
