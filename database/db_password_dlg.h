// CDbPasswordDlg: the modal dialog in which the user types a database
// password. The framework has no dialog class yet, so this is a thin modal
// dialog over the dialog template IDD_DB_PASSWORD of the runtime's resources.
//
// Not done: modeless use (the engine shows it modally only).
#pragma once
#include <windows.h>

#include "cstring.h"

class CWnd;

class CDbPasswordDlg {
public:
  explicit CDbPasswordDlg(CWnd* parent = nullptr);
  explicit CDbPasswordDlg(HWND parent);
  virtual ~CDbPasswordDlg();  // wipes the password text
  CDbPasswordDlg(const CDbPasswordDlg&) = delete;
  CDbPasswordDlg& operator=(const CDbPasswordDlg&) = delete;

  // IDOK (1) or IDCANCEL (2); -1 when the dialog cannot be made.
  INT_PTR DoModal();

  HWND GetSafeHwnd() const { return m_hWnd; }

  int m_wrongTries = 0;  // set by the caller before DoModal
  CString m_password;    // filled on OK

protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_parent = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_edit = nullptr;
};
