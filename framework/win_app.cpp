#include "win_app.h"

namespace {
CWinApp* g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

BOOL AfxDllProcessAttach(HINSTANCE instance) {
  if (!g_app) return TRUE;
  g_app->m_hInstance = instance;
  return g_app->InitInstance();
}

int AfxDllProcessDetach() { return g_app ? g_app->ExitInstance() : 0; }
