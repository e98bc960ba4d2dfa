#include "dialog.h"

#include "exceptions.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd || !dx->m_pDlgWnd) return;
  if (HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id)) control.SubclassWindow(item);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal() {
  // Without a parent the dialog belongs to the thread's active window, which
  // it disables while it is shown, as a message box does.
  HWND owner = m_parent ? m_parent->GetSafeHwnd() : ::GetActiveWindow();
  return ::DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_templateId), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(CWnd* parent) {
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  HWND made = ::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_templateId), owner, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
  return made && m_hWnd == made;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  // Later messages reach the object through its subclass procedure; this
  // procedure only binds it.
  if (message != WM_INITDIALOG) return FALSE;
  auto* self = reinterpret_cast<CDialog*>(lParam);
  if (!self || !self->SubclassWindow(window)) return TRUE;
  try {
    return self->OnInitDialog();
  } catch (CException* e) {
    if (e) e->Delete();
  } catch (...) {
  }
  return TRUE;
}
