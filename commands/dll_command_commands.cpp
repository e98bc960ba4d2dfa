// Commands on the runtime's DLL-command binding: redirecting the next
// DLL-command call to a module and function of the program's choice, and the
// directory searched first for DLLs named without a drive.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "dll_function.h"
#include "path_edit.h"
#include "runtime_app.h"

using namespace cmdargs;

namespace {
constexpr size_t kDllCacheSize = 20;

// The cached module of a full path, newest first; paths compare without
// case, a two-byte character exactly.
HMODULE CachedDll(const CString& path) {
  for (size_t i = theApp.m_extraDllPaths.size(); i-- > 0;)
    if (theApp.m_extraDllPaths[i].CompareNoCase(path) == 0) return theApp.m_extraDllModules[i];
  return nullptr;
}

void ForgetOldestDll() {
  FreeLibrary(theApp.m_extraDllModules.front());
  theApp.m_extraDllModules.erase(theApp.m_extraDllModules.begin());
  theApp.m_extraDllPaths.erase(theApp.m_extraDllPaths.begin());
}
}  // namespace

// The next DLL-command call goes to the function of this DLL (the command's
// own function name when none is given); the DLLs named stay loaded, the
// last 20 of them.
extern "C" void __cdecl CmdSetDllCmdInf(ValueSlot* result, int argc, ValueSlot* args) {
  theApp.ResetDirectDllCall();
  const char* file = ArgText(argc, args, 0);
  if (!*file) return SetResultBool(result, true);
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(file, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return SetResultBool(result, false);
  const CString path(full);
  HMODULE module = CachedDll(path);
  const bool loaded = !module;
  if (loaded) {
    if (theApp.m_extraDllModules.size() >= kDllCacheSize) ForgetOldestDll();
    if (!(module = LoadLibraryA(path))) return SetResultBool(result, false);
  }
  const char* function = ArgText(argc, args, 1);
  const bool found = !*function || FindDllFunction(module, function);
  if (found) {
    theApp.m_directDllModule = module;
    theApp.m_directDllFunc = function;
    if (loaded) {
      theApp.m_extraDllModules.push_back(module);
      theApp.m_extraDllPaths.push_back(path);
    }
  } else if (loaded) {
    FreeLibrary(module);
  }
  SetResultBool(result, found);
}

// Answers the directory set before; a directory given gets its backslash.
extern "C" void __cdecl CmdSetDllCmdLoadPath(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultTextCopy(result, static_cast<const char*>(theApp.m_dllSearchDir));
  CString directory = ArgText(argc, args, 0);
  if (!directory.IsEmpty() && !EndsWithBackslash(directory)) directory += "\\";
  theApp.m_dllSearchDir = directory;
}
