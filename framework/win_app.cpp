/*
 * Keeps the process's application object and the printer it carries from one print dialog to the
 * next. The first object constructed claims the global pointer, through which the DLL entry
 * functions start and stop it. Both printer handles are lent to a dialog through its PRINTDLGA,
 * and whatever the dialog leaves there is stored again.
 */
#include "win_app.h"

#include <cderr.h>

#include "print_dialog.h"

namespace {
CWinApp* g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  SelectPrinter(nullptr, nullptr);
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode) {
  // A handle passed in again is kept, so only the half of the pair that changes is freed; two
  // nulls free both.
  if (m_hDevNames && m_hDevNames != devNames) ::GlobalFree(m_hDevNames);
  if (m_hDevMode && m_hDevMode != devMode) ::GlobalFree(m_hDevMode);
  m_hDevNames = devNames;
  m_hDevMode = devMode;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd) {
  if (!m_hDevNames) {
    PRINTDLGA defaults{};
    defaults.lStructSize = sizeof defaults;
    defaults.Flags = PD_RETURNDEFAULT;
    if (::PrintDlgA(&defaults)) SelectPrinter(defaults.hDevNames, defaults.hDevMode);
  }
  pd->hDevNames = m_hDevNames;
  pd->hDevMode = m_hDevMode;
  return m_hDevNames != nullptr;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog) {
  GetPrinterDeviceDefaults(&dialog->m_pd);
  INT_PTR answer = dialog->DoModal();
  DWORD error = answer == IDOK ? 0 : ::CommDlgExtendedError();
  if (error == PDERR_PRINTERNOTFOUND || error == PDERR_DNDMMISMATCH || error == PDERR_DEFAULTDIFFERENT) {
    // The stored printer is gone: forget it and let the dialog start afresh.
    SelectPrinter(nullptr, nullptr);
    // The record was filled from the handles just freed, so it must be cleared before the second
    // run.
    dialog->m_pd.hDevNames = dialog->m_pd.hDevMode = nullptr;
    answer = dialog->DoModal();
  }
  // The dialog may have replaced the handles it was given (and freed those).
  m_hDevNames = dialog->m_pd.hDevNames;
  // Plain assignment, because SelectPrinter would free the old handles a second time.
  m_hDevMode = dialog->m_pd.hDevMode;
  return answer;
}

CWinApp* AfxGetApp() { return g_app; }

BOOL AfxDllProcessAttach(HINSTANCE instance) {
  if (!g_app) return TRUE;
  g_app->m_hInstance = instance;
  return g_app->InitInstance();
}

int AfxDllProcessDetach() { return g_app ? g_app->ExitInstance() : 0; }
