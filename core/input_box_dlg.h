// CInputBoxDlg: the dialog in which the user types one line of text, over
// the template IDD_INPUT_BOX (with a prompt) or IDD_INPUT_BOX_SMALL. The
// input box command and the record editor show it.
//
// The caller sets the members, then DoModal; IDOK means m_result holds the
// text of the edit in use. Input type: 1 any text, 2 integer, 3 decimal
// number (filtered as typed), 4 password (the masked edit).
#pragma once
#include "cstring.h"
#include "dialog.h"
#include "number_edit.h"

class CInputBoxDlg : public CDialog {
public:
  CInputBoxDlg(CWnd* parent, UINT templateId);
  ~CInputBoxDlg() override = default;

  CString m_title;   // empty: the template's caption
  CString m_prompt;  // shown when the template has the prompt
  CString m_text;    // the edit's text at first, wholly selected
  CString m_result;  // filled on OK
  int m_inputType = CNumberEdit::kAnyText;

  CNumberEdit m_lineEdit;
  CNumberEdit m_passwordEdit;
  CNumberEdit* m_activeEdit = nullptr;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
