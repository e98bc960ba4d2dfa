// The database password dialog over the template IDD_DB_PASSWORD.
#include "db_password_dlg.h"

#include <cstring>

#include "db_resource_ids.h"
#include "wnd.h"

namespace {
// Overwrites the characters in place with blanks, so the length stays the same; an empty string
// has nothing to overwrite.
void WipeText(CString& text) {
  int length = text.GetLength();
  if (length == 0) return;
  char* bytes = text.GetBuffer(length);
  for (int n = 0; n < length; ++n) bytes[n] = ' ';
  text.ReleaseBuffer(length);
}
}  // namespace

CDbPasswordDlg::CDbPasswordDlg(CWnd* parent) : m_parent(parent ? parent->GetSafeHwnd() : nullptr) {}

CDbPasswordDlg::CDbPasswordDlg(HWND parent) : m_parent(parent) {}

CDbPasswordDlg::~CDbPasswordDlg() { WipeText(m_password); }

INT_PTR CDbPasswordDlg::DoModal() {
  HWND owner = m_parent ? m_parent : ::GetActiveWindow();
  // The object's address travels as the init parameter and comes back as lParam of WM_INITDIALOG,
  // where DialogProc stores it.
  return ::DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDD_DB_PASSWORD), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL CDbPasswordDlg::OnInitDialog() {
  if (m_wrongTries > 0) {
    CString text;
    // With m_wrongTries at 1 the text says 2 tries are left; the caller keeps the count below 3,
    // as nothing here limits it.
    text.Format("密码错误，您还有 %d 次重新输入的机会。", 3 - m_wrongTries);
    ::SetDlgItemTextA(m_hWnd, IDC_DB_PASSWORD_TRIES, text);
  }
  return TRUE;
}

void CDbPasswordDlg::OnOK() {
  int length = ::GetWindowTextLengthA(m_edit);
  WipeText(m_password);
  m_password.Empty();
  if (length > 0) {
    // The window text length leaves out the terminating null, which GetWindowTextA also writes,
    // hence the extra character.
    char* buffer = m_password.GetBuffer(length + 1);
    int got = ::GetWindowTextA(m_edit, buffer, length + 1);
    m_password.ReleaseBuffer(got < 0 ? 0 : got);
  }
  ::EndDialog(m_hWnd, IDOK);
}

void CDbPasswordDlg::OnCancel() { ::EndDialog(m_hWnd, IDCANCEL); }

INT_PTR CALLBACK CDbPasswordDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_INITDIALOG has stored the pointer. Windows sends some messages, such as
  // WM_SETFONT, before that, so the other cases test it first.
  auto* self = reinterpret_cast<CDbPasswordDlg*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<CDbPasswordDlg*>(lParam);
      ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      self->m_hWnd = hwnd;
      self->m_edit = ::GetDlgItem(hwnd, IDC_DB_PASSWORD_EDIT);
      return self->OnInitDialog();
    case WM_COMMAND:
      if (!self) break;
      if (LOWORD(wParam) == IDOK) {
        self->OnOK();
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        self->OnCancel();
        return TRUE;
      }
      break;
    // The object outlives its window, so the handles are cleared and GetSafeHwnd gives null once
    // the dialog is gone.
    case WM_NCDESTROY:
      if (self) {
        self->m_hWnd = nullptr;
        self->m_edit = nullptr;
      }
      break;
  }
  return FALSE;
}
