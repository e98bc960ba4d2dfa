// The runtime library's entry: the application object is constructed by
// static initialisation when the library is attached.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
