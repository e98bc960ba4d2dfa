// CWinApp: the one application object of the process. The runtime's is a
// global object of the DLL: constructed when the DLL is attached, so the
// DLL's entry calls AfxDllProcessAttach (InitInstance) and, at detach,
// AfxDllProcessDetach (ExitInstance). The thread that constructs it is the
// application's thread.
//
// The application's printer: device names and mode (global memory handles
// it owns), taken from the system's default printer when first asked for,
// the start of every print dialog run through DoPrintDialog and replaced by
// the printer chosen there.
//
// Not done: profile settings, document templates, help, the command line,
// the print setup command.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include "win_thread.h"

class CPrintDialog;

class CWinApp : public CWinThread {
public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override { return TRUE; }

  // Puts the application's printer into pd (hDevNames, hDevMode), fetching
  // the system's default printer first when there is none yet; FALSE, with
  // both null, when the system has no printer.
  BOOL GetPrinterDeviceDefaults(PRINTDLGA* pd);
  // Runs the dialog from the application's printer; when that printer
  // cannot be found any more the dialog runs again from none. Whatever
  // printer the dialog ends with becomes the application's. IDOK or IDCANCEL.
  INT_PTR DoPrintDialog(CPrintDialog* dialog);
  // Makes the handles the application's printer, freeing the old ones.
  void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode);

  const char* m_pszAppName;
  HINSTANCE m_hInstance = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The application object; null before it is constructed and after it is gone.
CWinApp* AfxGetApp();

// For the DLL's entry: the module handle, then InitInstance's answer.
BOOL AfxDllProcessAttach(HINSTANCE instance);
// ExitInstance's answer; 0 without an application object.
int AfxDllProcessDetach();
