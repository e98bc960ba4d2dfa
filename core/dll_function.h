// Finding a function of a loaded DLL by the text a program gives for it: an
// exported name, or "#" and a decimal ordinal. Shared by the DLL-command
// binder and the command that redirects the next DLL-command call.
#pragma once
#include <windows.h>

// The ordinal of "#<digits>", the number taken modulo 65536.
WORD DllOrdinalOf(const char* text);

// The function's address in the module, or null when the module lacks it.
FARPROC FindDllFunction(HMODULE module, const char* name);
