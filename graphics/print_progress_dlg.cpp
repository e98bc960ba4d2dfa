/*
 * Saves which of the program's top-level windows are enabled, disables them while a print job
 * runs, and puts their state back when the dialog closes. m_disabledWindows links the two halves:
 * an empty list means nothing waits to be restored, so restoring twice does no harm. The abort
 * routine is one for the whole program and may be unset.
 */
#include "print_progress_dlg.h"

#include "print_dialog_ids.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "window_objects.h"
#include "window_registry.h"

namespace {
PrintJobAbortRoutine g_abortJob = nullptr;
}

void SetPrintJobAbortRoutine(PrintJobAbortRoutine routine) { g_abortJob = routine; }

BEGIN_MESSAGE_MAP(CPrintProgressDlg, CDialog)
  ON_MESSAGE(WM_CLOSE, OnClose)
END_MESSAGE_MAP()

CPrintProgressDlg::CPrintProgressDlg(CWnd* parent) : CDialog(IDD_PRINT_PROGRESS, parent) {}

CPrintProgressDlg::~CPrintProgressDlg() { m_disabledWindows.Free(); }

void CPrintProgressDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_PRINT_PAGE, m_pageText);
  DDX_Control(dx, IDC_PRINT_COPIES, m_copiesText);
  DDX_Control(dx, IDC_PRINT_JOB_NAME, m_jobText);
  DDX_Control(dx, IDC_PRINT_TARGET, m_targetText);
}

// Needs a RestoreAppWindows before a second call: otherwise the windows disabled by the first are
// recorded as disabled and stay so after the restore.
void CPrintProgressDlg::DisableAppWindows() {
  if (m_hWnd) ShowWindow(SW_SHOW);
  m_disabledWindows.Free();
  auto* registry = reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
  if (!registry) return;
  for (int i = 0; i < registry->GetCount(); ++i) {
    HWND window = HandleOfWindowObject(registry->GetWindowObject(i));
    // Child windows go with their parent; only top-level windows take input of their own.
    if (!window || !::IsWindow(window) || (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) continue;
    m_disabledWindows.AppendDword(reinterpret_cast<uint32_t>(window));
    m_disabledWindows.AppendDword(::IsWindowEnabled(window) ? 1 : 0);
    ::EnableWindow(window, FALSE);
  }
}

void CPrintProgressDlg::RestoreAppWindows() {
  if (m_disabledWindows.IsEmpty()) return;
  // Steps by whole pairs; a window recorded with 0 was disabled before the job and stays disabled.
  for (int i = 0; i + 1 < m_disabledWindows.GetDwordCount(); i += 2) {
    auto window = reinterpret_cast<HWND>(m_disabledWindows.DwordRef(i));
    if (::IsWindow(window)) ::EnableWindow(window, m_disabledWindows.DwordRef(i + 1) != 0);
  }
  m_disabledWindows.Free();
}

void CPrintProgressDlg::RestoreAndDestroy() {
  // Comes first because, with the other windows still disabled, destroying the dialog could make
  // the system activate another program's window.
  RestoreAppWindows();
  DestroyWindow();
}

void CPrintProgressDlg::OnOK() { RestoreAndDestroy(); }

void CPrintProgressDlg::OnCancel() {
  // Without both ids there is no unit to look up, so the button only closes the dialog.
  if (m_ownerFormId == 0 || m_ownerUnitId == 0) {
    RestoreAndDestroy();
    return;
  }
  int unit = SendRequest(REQ_FIND_UNIT, m_ownerFormId, m_ownerUnitId);
  if (!unit) return;  // the owner is gone: nothing of it to end
  if (g_abortJob) {
    g_abortJob(reinterpret_cast<void*>(unit));
  } else {
    RestoreAndDestroy();
  }
}

LRESULT CPrintProgressDlg::OnClose(WPARAM wParam, LPARAM lParam) {
  RestoreAppWindows();
  return DefWindowProc(WM_CLOSE, wParam, lParam);
}
