#include "runtime_app.h"

#include <ole2.h>

#include "unit_window_classes.h"

CRuntimeApp theApp;
extern "C" {
CommandFn** LibraryCommandTables = nullptr;
}

CRuntimeApp::CRuntimeApp() : m_windows(this) {}

CRuntimeApp::~CRuntimeApp() = default;

int CRuntimeApp::FindImageIndex(int instanceId) const {
  for (size_t i = 0; i < m_images.size(); ++i)
    if (m_images[i]->instanceId == instanceId) return static_cast<int>(i);
  return -1;
}

uint8_t* CRuntimeApp::FindImageConstEnd(const void* address) const {
  auto a = reinterpret_cast<uintptr_t>(address);
  for (const auto& image : m_images)
    if (a >= reinterpret_cast<uintptr_t>(image->constStart) && a < reinterpret_cast<uintptr_t>(image->constEnd))
      return image->constEnd;
  return nullptr;
}

void CRuntimeApp::CreateHideOwner() {
  const char* cls = RegisterUnitWindowClass("_OV_HideOwner", 0, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                            static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), nullptr);
  m_hideOwner = CreateWindowExA(WS_EX_TOOLWINDOW, cls, "", 0, 0, 0, 0, 0, nullptr, nullptr, RuntimeModule(), nullptr);
}

// The orderly end of the runtime; runs once.
void CRuntimeApp::Shutdown(int exitCode) {
  if (m_shutDown) return;
  m_shutDown = true;
  ++m_eventLock;
  ClearIdleCallbacks();
  CleanUpDllInstances();
  m_windows.RemoveAll();
  // Images go last first, each running its clean-up routine.
  while (!m_images.empty()) m_images.pop_back();
  for (size_t i = 0; i < m_libModules.size(); ++i)
    if (m_libModules[i] && m_libModules[i] != RuntimeModule()) FreeLibrary(m_libModules[i]);
  m_libModules.clear();
  for (HMODULE module : m_dllModules)
    if (module) FreeLibrary(module);
  m_dllModules.clear();
  if (m_hideOwner) {
    DestroyWindow(m_hideOwner);
    m_hideOwner = nullptr;
  }
  if (m_oleInitialized) {
    OleUninitialize();
    m_oleInitialized = false;
  }
}

void CRuntimeApp::ExitProgram(int exitCode) {
  Shutdown(exitCode);
  ExitProcess(static_cast<UINT>(exitCode));
}

HMODULE RuntimeModule() {
  static HMODULE module = [] {
    HMODULE m = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RuntimeModule), &m);
    return m;
  }();
  return module;
}
