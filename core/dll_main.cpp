// The runtime library's entry: the application object is constructed by
// static initialisation when the library is attached; the framework then
// runs its InitInstance. Shutting down at detach is left to the orderly
// shut-down paths: the loader lock forbids most of its steps there.
#include <windows.h>

#include "win_app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    return AfxDllProcessAttach(instance);
  }
  return TRUE;
}
