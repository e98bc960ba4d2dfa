// CRunModule: one of the runtime's helper modules, a ".run" library beside
// the runtime, loaded on the first look-up of one of its functions. A module
// that fails to load is never tried again.
#pragma once
#include <windows.h>

#include "cstring.h"

class CRunModule {
public:
  CRunModule() = default;
  CRunModule(const CRunModule&) = delete;
  CRunModule& operator=(const CRunModule&) = delete;
  virtual ~CRunModule();

  // The path becomes the directory of `module`, the name and ".run".
  void SetPath(HMODULE module, const char* name);
  FARPROC GetProc(const char* exportName);
  const CString& Path() const { return m_path; }
  bool IsLoaded() const { return m_module != nullptr; }

private:
  void Unload();

  CString m_path;
  HMODULE m_module = nullptr;
};

// The directory of a module's file, with its trailing backslash.
void GetModuleDirectory(HMODULE module, CString& directory);
