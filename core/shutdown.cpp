// The orderly end of the runtime: first whatever can still run program code
// is stopped and told, then the images and libraries go, then the system's
// resources. Safe to run again: a second run finds everything released.
//
// Bounded: another thread hands the end to the user-interface thread with a
// send that times out (a busy or hung thread cannot keep it waiting). When
// the process is already ending (the application object's destructor, after
// the framework's per-thread state is gone) no window is touched; inside
// library detach (the loader lock is held, the support libraries are
// detached already) nothing calls into other modules, frees libraries,
// waits for threads or uninitialises OLE either: the process takes them
// along, and controls registered for the run stay registered. The program's
// own clean-up routines still run.
#include <winsock2.h>
#include <ole2.h>

#include "shutdown_services.h"
#include "library_info.h"
#include "picture_hooks.h"
#include "sound_requests.h"
#include "runtime_app.h"
#include "window_objects.h"

namespace {
constexpr DWORD kHandOverTimeoutMs = 5000;
}

// Every form still open is destroyed through its window, so that each unit
// sees its last messages and deletes itself.
void CRuntimeApp::DestroyOpenWindows() {
  for (int i = 0; i < m_windows.GetCount(); ++i) {
    if (HWND h = LiveWindowOfObject(m_windows.GetWindowObject(i))) DestroyWindow(h);
  }
}

void CRuntimeApp::Shutdown(int exitCode) {
  ++m_eventLock;
  if (m_mainThreadId && GetCurrentThreadId() != m_mainThreadId && !m_processEnding) {
    HWND owner = m_hideOwner.m_hWnd;
    if (owner && IsWindow(owner)) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(owner, UWM_END_PROGRAM, static_cast<WPARAM>(exitCode), 0, SMTO_NORMAL,
                          kHandOverTimeoutMs, &answer);
    }
    if (m_shuttingDown) return;
    ExitProcess(static_cast<UINT>(exitCode));
  }
  m_shuttingDown = 1;
  const bool ending = m_processEnding;
  const bool detaching = m_inDllDetach;

  ClearIdleCallbacks();
  CleanUpDllInstances();
  if (ending) {
    m_windows.Release();  // their windows and objects go with the process
  } else {
    DestroyOpenWindows();
    m_windows.RemoveAll();
  }
  // Each image's clean-up routine, in load order, before any library goes.
  for (auto& image : m_images)
    if (uint32_t routine = image->cleanupRoutine) {
      image->cleanupRoutine = 0;
      CallSavingRegisters(routine);
    }
  if (!detaching) {
    for (size_t i = 0; i < m_libInfos.size(); ++i) {
      LibraryInfo* info = m_libInfos[i];
      if (info && info->notify) info->notify(LIBNOTIFY_UNLOAD, static_cast<int>(i < m_libWrapperData.size() ? m_libWrapperData[i] : 0), 0);
    }
    for (HMODULE module : m_libModules)
      if (module && module != RuntimeModule()) FreeLibrary(module);
    for (HMODULE module : m_dllModules)
      if (module) FreeLibrary(module);
    for (HMODULE module : m_extraDllModules) FreeLibrary(module);
  }
  m_libModules.clear();
  m_libCommandTables.clear();
  m_libSpecs.clear();
  m_libWrapperData.clear();
  m_libInfos.clear();
  m_dllModules.clear();
  m_dllFileNames.clear();
  m_dllFuncNames.clear();
  m_dllAddresses.clear();
  m_extraDllModules.clear();
  m_extraDllPaths.clear();
  ResetDirectDllCall();
  m_dllSearchDir.Empty();
  m_exports.clear();
  m_pendingPackageReleases.clear();
  m_importNames.clear();
  m_importAddresses.clear();
  m_images.clear();

  if (m_hIconLarge) DestroyIcon(m_hIconLarge);
  if (m_hIconSmall) DestroyIcon(m_hIconSmall);
  m_hIconLarge = m_hIconSmall = nullptr;
  if (m_hideOwner.m_hWnd) {
    if (!ending && IsWindow(m_hideOwner.m_hWnd) && AfxGetWindowMap(false)) m_hideOwner.DestroyWindow();
    m_hideOwner.m_hWnd = nullptr;
  }
  CloseAllFiles();
  // The list lives in static storage that may already be gone once the
  // process is ending; its memory goes with the process then.
  if (!ending) ReleaseFoundUnitHandles();
  StopAllSound(!detaching);
  for (int i = 0; i < m_pictures.GetDwordCount(); ++i)
    ReleasePictureRecord(reinterpret_cast<void*>(m_pictures.DwordRef(i)));
  m_pictures.Free();
  if (m_winSockStarted && !detaching) WSACleanup();
  m_winSockStarted = 0;
  if (!detaching) UnregisterControls();
  m_regControlGuids.clear();
  m_regControlFiles.clear();
  if (m_oleInitialized && !detaching) {
    OleUninitialize();
    m_oleInitialized = false;
  }
}

namespace {
using ReleaseFn = void (*)();
constinit ReleaseFn foundHandleRelease = nullptr;
}

void RegisterFoundHandleRelease(void (*release)()) { foundHandleRelease = release; }

void ReleaseFoundUnitHandles() {
  if (foundHandleRelease) foundHandleRelease();
}
