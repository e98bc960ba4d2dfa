/*
 * Picks one of two edit controls by the input type as the dialog opens, hides the other, and on OK
 * reads the text from the one picked.
 */
#include "input_box_dlg.h"

#include "input_box_ids.h"

CInputBoxDlg::CInputBoxDlg(CWnd* parent, UINT templateId) : CDialog(templateId, parent) {}

void CInputBoxDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_INPUT_LINE, m_lineEdit);
  DDX_Control(dx, IDC_INPUT_PASSWORD, m_passwordEdit);
}

BOOL CInputBoxDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  bool password = m_inputType == CNumberEdit::kPassword;
  m_activeEdit = password ? &m_passwordEdit : &m_lineEdit;
  (password ? m_lineEdit : m_passwordEdit).ShowWindow(SW_HIDE);
  m_activeEdit->m_mode = m_inputType;
  if (!m_title.IsEmpty()) SetWindowText(m_title);
  if (HWND prompt = ::GetDlgItem(m_hWnd, IDC_INPUT_PROMPT)) ::SetWindowTextA(prompt, m_prompt);
  m_activeEdit->SetWindowText(m_text);
  m_activeEdit->SetSel(0, -1);
  return TRUE;
}

void CInputBoxDlg::OnOK() {
  // The text is fetched before the base class ends the dialog.
  if (m_activeEdit) m_activeEdit->GetWindowText(m_result);
  CDialog::OnOK();
}
