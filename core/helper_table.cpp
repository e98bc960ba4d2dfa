// The HelperTable entries written in C++ and the runtime heap they hand out.
// Blocks that lie in an image's constant data belong to the image: they are
// copied before they are resized and never freed. The register-based entries
// are in helper_thunks.S.
#include "helper_table.h"

#include <windows.h>


#include "property_access.h"
#include "runtime_app.h"
#include "runtime_error.h"

extern "C" {
// Only the addresses of these routines are used here, to fill the table, so the empty parameter
// lists say nothing about how they are called.
void HelperCallDllCommand();
void HelperCallLibraryCommand();
void HelperCallCoreCommand();
void HelperCallService();
void HelperCallPackageSub();
}

namespace {
// The heap is chosen anew at each call. A block must be resized and freed on the heap it came
// from, so m_heap must not change while blocks are in use.
HANDLE RuntimeHeap() { return theApp.m_heap ? theApp.m_heap : GetProcessHeap(); }

uint32_t Address(void (*fn)()) { return reinterpret_cast<uint32_t>(fn); }
template <class F>
uint32_t Address(F* fn) { return reinterpret_cast<uint32_t>(fn); }
}  // namespace

extern "C" void __cdecl HelperRaiseError(int code, int windowId, int unitId) {
  ReportRuntimeError(RuntimeErrorMessages[code], code, windowId, unitId);
}

extern "C" void* __cdecl HelperAlloc(int size) {
  void* block = HeapAlloc(RuntimeHeap(), 0, size);
  if (!block) ReportAllocFailure(size);
  return block;
}

// A null block makes this a plain allocation. The caller must go on with the returned address, as
// the block may have moved.
extern "C" void* __cdecl HelperRealloc(void* block, int size) {
  if (!block) return HelperAlloc(size);
  if (uint8_t* end = theApp.FindImageConstEnd(block)) {
    auto* fresh = static_cast<uint8_t*>(HelperAlloc(size));
    // The size of a constant block is not known here, so the copy is bounded by the end of the
    // constant data. With 40 bytes left, growing to 100 copies 40 and shrinking to 16 copies 16.
    int available = static_cast<int>(end - static_cast<uint8_t*>(block));
    CopyBytes(fresh, block, size < available ? size : available);
    return fresh;
  }
  void* resized = HeapReAlloc(RuntimeHeap(), 0, block, size);
  if (!resized) ReportAllocFailure(size);
  return resized;
}

extern "C" void __cdecl HelperFree(void* block) {
  if (!block || theApp.FindImageConstEnd(block)) return;
  HeapFree(RuntimeHeap(), 0, block);
}

extern "C" void __cdecl HelperExitProgram(int exitCode) { theApp.ExitProgram(exitCode); }

// Runs the loop only at run depth 1; at another depth it returns at once. The running flag is set
// even when no window is live and the loop is skipped.
extern "C" void __cdecl HelperRunMessageLoop() {
  if (theApp.m_runDepth != 1) return;
  theApp.m_loopRunning = 1;
  if (theApp.HasLiveWindow()) theApp.RunMessageLoop(0);
}

extern "C" void __cdecl HelperLoadStartWindow(uint32_t windowId) { theApp.LoadStartupWindow(windowId); }

// Position is the contract: images reach an entry by its index, as with the services at 12, so
// entries must not be reordered.
extern "C" const uint32_t HelperTable[kHelperTableEntries] = {
    Address(&HelperRaiseError),
    Address(&HelperCallDllCommand),
    Address(&HelperCallLibraryCommand),
    Address(&HelperCallCoreCommand),
    Address(&HelperGetProperty),
    Address(&HelperSetProperty),
    Address(&HelperAlloc),
    Address(&HelperRealloc),
    Address(&HelperFree),
    Address(&HelperExitProgram),
    Address(&HelperRunMessageLoop),
    Address(&HelperLoadStartWindow),
    Address(&HelperCallService),
    Address(&HelperCallPackageSub),
};
