// A stand-in kovert.dll without the ko_Init entry, for the test of korun's
// message when the runtime it finds lacks its entry.
#include <windows.h>

extern "C" __declspec(dllexport) int __cdecl ko_NotAnEntry() { return 0; }
