/*
 * Holds the application object and the outer steps of its life. InitInstance sets the module
 * paths; ExitInstance, ExitProgram and the destructor each call Shutdown, so it can run more than
 * once in a process. Messages sent to the hidden window come back to theApp on the thread that
 * created that window.
 */
#include "runtime_app.h"

#include <ole2.h>

#include "drawing_support.h"
#include "unit_window_classes.h"

CRuntimeApp theApp;
extern "C" {
CommandFn** LibraryCommandTables = nullptr;
}

BEGIN_MESSAGE_MAP(CHideOwnerWnd, CWnd)
  ON_MESSAGE(UWM_END_PROGRAM, OnEndProgram)
  ON_MESSAGE(UWM_RELEASE_PACKAGES, OnReleasePackages)
END_MESSAGE_MAP()

LRESULT CHideOwnerWnd::OnEndProgram(WPARAM exitCode, LPARAM) {
  theApp.ExitProgram(static_cast<int>(exitCode));
}

LRESULT CHideOwnerWnd::OnReleasePackages(WPARAM, LPARAM) {
  theApp.ReleasePendingPackages();
  return 0;
}

CRuntimeApp::CRuntimeApp() : CWinApp("kovert"), m_windows(this) {}

CRuntimeApp::~CRuntimeApp() {
  // Set before Shutdown so that its code can already see that the process is ending.
  m_processEnding = true;
  Shutdown(0);
}

BOOL CRuntimeApp::InitInstance() {
  GetModuleDirectory(RuntimeModule(), m_runtimeDir);
  m_odbcModule.SetPath(RuntimeModule(), "odbcdb");
  return TRUE;
}

int CRuntimeApp::ExitInstance() {
  Shutdown(0);
  return CWinApp::ExitInstance();
}

void CRuntimeApp::GetAppIcons(HICON* large, HICON* small) {
  if (!m_iconsLoaded) {
    // Set before loading, so a failed load is not repeated. Callers share the stored handles.
    m_iconsLoaded = true;
    LoadIconPair(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(0x81), &m_hIconLarge, &m_hIconSmall);
  }
  if (large) *large = m_hIconLarge;
  if (small) *small = m_hIconSmall;
}

int CRuntimeApp::FindImageIndex(int instanceId) const {
  for (size_t i = 0; i < m_images.size(); ++i)
    if (m_images[i]->instanceId == instanceId) return static_cast<int>(i);
  return -1;
}

// constEnd itself lies outside the range; an address in no image gives null.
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
  if (m_hideOwner.m_hWnd) return;
  m_hideOwner.CreateEx(WS_EX_TOOLWINDOW, cls, "", 0, 0, 0, 0, 0, nullptr, nullptr);
}

void CRuntimeApp::ExitProgram(int exitCode) {
  Shutdown(exitCode);
  ExitProcess(static_cast<UINT>(exitCode));
}

HMODULE RuntimeModule() {
  static HMODULE module = [] {
    HMODULE m = nullptr;
    // The function's own address finds the module containing this code, and the unchanged
    // reference count means no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RuntimeModule), &m);
    return m;
  }();
  return module;
}
