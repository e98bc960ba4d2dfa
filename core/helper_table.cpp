// The HelperTable entries and the runtime heap they hand out. Blocks that lie
// in an image's constant data belong to the image: they are copied before
// they are resized and never freed.
// Not yet done: the register-based entries (DLL, library and core command
// calls, services, package sub-programs), properties, the message loop and
// the start-up window; each reports itself as unavailable.
#include "helper_table.h"

#include <windows.h>

#include <cstdio>

#include "runtime_app.h"
#include "runtime_error.h"

namespace {
HANDLE RuntimeHeap() { return theApp.m_heap ? theApp.m_heap : GetProcessHeap(); }

[[noreturn]] void Unavailable(int entry) {
  char text[80];
  std::snprintf(text, sizeof text, "运行时入口 %d 尚不可用", entry);
  ReportRuntimeError(text, 0, 0, 0);
}

template <int Entry>
[[noreturn]] void __cdecl UnavailableEntry() {
  Unavailable(Entry);
}
}  // namespace

extern "C" void __cdecl HelperRaiseError(int code, int windowId, int unitId) {
  const char* message = code >= 1 && code <= 11 ? RuntimeErrorMessages[code] : nullptr;
  ReportRuntimeError(message, code, windowId, unitId);
}

extern "C" void* __cdecl HelperAlloc(int size) {
  void* block = HeapAlloc(RuntimeHeap(), 0, size);
  if (!block) ReportAllocFailure(size);
  return block;
}

extern "C" void* __cdecl HelperRealloc(void* block, int size) {
  if (!block) return HelperAlloc(size);
  if (uint8_t* end = theApp.FindImageConstEnd(block)) {
    auto* fresh = static_cast<uint8_t*>(HelperAlloc(size));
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

extern "C" const uint32_t HelperTable[kHelperTableEntries] = {
    reinterpret_cast<uint32_t>(&HelperRaiseError),
    reinterpret_cast<uint32_t>(&UnavailableEntry<1>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<2>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<3>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<4>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<5>),
    reinterpret_cast<uint32_t>(&HelperAlloc),
    reinterpret_cast<uint32_t>(&HelperRealloc),
    reinterpret_cast<uint32_t>(&HelperFree),
    reinterpret_cast<uint32_t>(&HelperExitProgram),
    reinterpret_cast<uint32_t>(&UnavailableEntry<10>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<11>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<12>),
    reinterpret_cast<uint32_t>(&UnavailableEntry<13>),
};
