// Binding the Windows DLL functions a program declares as DLL commands: on
// the first call, cached afterwards; a one-call redirection can be set by a
// command.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "dll_function.h"
#include "helper_services.h"
#include "runtime_app.h"
#include "runtime_error.h"

namespace {
// Searched in this order for a command declared without a DLL name; the first one exporting the
// function wins.
const char* const kSystemDlls[] = {"Kernel32.dll", "Gdi32.dll", "User32.dll", "Advapi32.dll", "Mpr.dll", "Shell32.dll"};

[[noreturn]] void ReportMissing(const char* dll, const char* function) {
  char text[600];
  if (dll && *dll)
    std::snprintf(text, sizeof text, "无法找到指定DLL库文件“%s”中的输出命令“%s”", dll, function);
  else
    std::snprintf(text, sizeof text, "无法找到指定DLL库文件中的输出命令“%s”", function);
  ReportRuntimeError(text, 0, 0, 0);
}
}  // namespace

WORD DllOrdinalOf(const char* text) {
  // Reading starts behind the "#" and stops at the first non-digit: "#12" gives 1, then 12.
  WORD ordinal = 0;
  for (const char* p = text + 1; *p >= '0' && *p <= '9'; ++p) ordinal = static_cast<WORD>(ordinal * 10 + (*p - '0'));
  return ordinal;
}

FARPROC FindDllFunction(HMODULE module, const char* name) {
  if (name[0] == '#') return GetProcAddress(module, MAKEINTRESOURCEA(DllOrdinalOf(name)));
  return GetProcAddress(module, name);
}

void CRuntimeApp::ResetDirectDllCall() {
  m_directDllModule = nullptr;
  m_directDllFunc.Empty();
}

uint32_t CRuntimeApp::BindDllCommand(int index) {
  // A redirected call is bound afresh and not cached, and the redirection is cleared before
  // returning, so the next call uses the declared DLL again.
  if (m_directDllModule) {
    CString name = m_directDllFunc.IsEmpty() ? CString(m_dllFuncNames[index]) : m_directDllFunc;
    FARPROC address = FindDllFunction(m_directDllModule, name);
    if (!address) ReportMissing(nullptr, name);
    ResetDirectDllCall();
    return reinterpret_cast<uint32_t>(address);
  }
  // Zero marks a command not bound yet.
  if (m_dllAddresses[index]) return m_dllAddresses[index];
  const char* function = m_dllFuncNames[index];
  const char* dll = m_dllFileNames[index];
  HMODULE module = nullptr;
  FARPROC address = nullptr;
  if (!dll || !*dll) {
    for (const char* system : kSystemDlls) {
      module = LoadLibraryA(system);
      if (!module) continue;
      if ((address = FindDllFunction(module, function))) break;
      FreeLibrary(module);
      module = nullptr;
    }
  } else {
    // A name with a colon is taken as a full path and loaded as it stands. Otherwise the first
    // directory whose load succeeds decides, even if that DLL lacks the function.
    if (std::strchr(dll, ':')) {
      module = LoadLibraryA(dll);
    } else {
      // Joined without a backslash, as is m_runtimeDir below, so both must already end in one.
      if (!m_dllSearchDir.IsEmpty()) module = LoadLibraryA(m_dllSearchDir + dll);
      if (!module) module = LoadLibraryA(m_exeDir + "\\" + dll);
      if (!module) module = LoadLibraryA(m_runtimeDir + dll);
      if (!module) module = LoadLibraryA(dll);
    }
    if (module) address = FindDllFunction(module, function);
  }
  if (!address) {
    // Released before reporting, because ReportMissing does not return.
    if (module) FreeLibrary(module);
    ReportMissing(dll, function);
  }
  // The module stays loaded along with the cached address, which would dangle if the DLL were
  // unloaded.
  m_dllAddresses[index] = reinterpret_cast<uint32_t>(address);
  m_dllModules[index] = module;
  return m_dllAddresses[index];
}

extern "C" uint32_t __cdecl DllCommandAddress(int index) { return theApp.BindDllCommand(index); }
