/*
 * Builds the path of a helper library beside a given module, loads it on demand, and frees it on
 * destruction or when a new path is set.
 */
#include "run_module.h"

#include "text_walk.h"

void GetModuleDirectory(HMODULE module, CString& directory) {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  int slash = FindLastCharInText(path, '\\');
  path[slash + 1] = 0;  // nothing is left without a backslash
  directory = path;
}

CRunModule::~CRunModule() { Unload(); }

void CRunModule::Unload() {
  if (m_module) FreeLibrary(m_module);
  m_module = nullptr;
}

void CRunModule::SetPath(HMODULE module, const char* name) {
  Unload();
  GetModuleDirectory(module, m_path);
  m_path += name;
  m_path += ".run";
}

FARPROC CRunModule::GetProc(const char* exportName) {
  if (!m_module && !m_path.IsEmpty()) {
    m_module = LoadLibraryA(m_path);
    // The emptied path marks the failure, so later look-ups skip LoadLibraryA.
    if (!m_module) m_path.Empty();
  }
  return m_module ? GetProcAddress(m_module, exportName) : nullptr;
}
