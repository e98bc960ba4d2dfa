// The runtime library's entry: the application object is constructed by
// static initialisation when the library is attached; the framework then
// runs its InitInstance. At detach (a program whose entry code simply
// returned) the application object's destructor shuts the runtime down, in
// the restricted form the loader lock allows.
#include <windows.h>

#include "runtime_app.h"
#include "win_app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    return AfxDllProcessAttach(instance);
  }
  if (reason == DLL_PROCESS_DETACH) theApp.m_inDllDetach = theApp.m_processEnding = true;
  return TRUE;
}
