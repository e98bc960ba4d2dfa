// CWinApp: the one application object of the process. The runtime's is a
// global object of the DLL: constructed when the DLL is attached, so the
// DLL's entry calls AfxDllProcessAttach (InitInstance) and, at detach,
// AfxDllProcessDetach (ExitInstance). The thread that constructs it is the
// application's thread.
//
// Not done: profile settings, document templates, help, the command line.
#pragma once
#include <windows.h>

#include "win_thread.h"

class CWinApp : public CWinThread {
public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override { return TRUE; }

  const char* m_pszAppName;
  HINSTANCE m_hInstance = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The application object; null before it is constructed and after it is gone.
CWinApp* AfxGetApp();

// For the DLL's entry: the module handle, then InitInstance's answer.
BOOL AfxDllProcessAttach(HINSTANCE instance);
// ExitInstance's answer; 0 without an application object.
int AfxDllProcessDetach();
