/*
 * Shows the allowed page range in the prompt when the dialog opens, and on OK turns the typed text
 * into a page inside that range before closing.
 */
#include "page_jump_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "print_dialog_ids.h"

CPageJumpDlg::CPageJumpDlg(CWnd* parent) : CDialog(IDD_PAGE_JUMP, parent) {}

void CPageJumpDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_PAGE_JUMP_EDIT, m_pageEdit);
  DDX_Control(dx, IDC_PAGE_JUMP_PROMPT, m_prompt);
}

BOOL CPageJumpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  char prompt[100];
  std::snprintf(prompt, sizeof prompt, "请输入欲跳转到页号(%d-%d):", static_cast<int>(m_firstPage),
                static_cast<int>(m_lastPage));
  ::SetDlgItemTextA(m_hWnd, IDC_PAGE_JUMP_PROMPT, prompt);
  return TRUE;
}

int32_t ClampJumpPage(int32_t n, int32_t first, int32_t last) { return std::max(std::min(n, last), first); }

void CPageJumpDlg::OnOK() {
  char text[32] = {};
  ::GetDlgItemTextA(m_hWnd, IDC_PAGE_JUMP_EDIT, text, sizeof text);
  // atoi answers 0 for text without a leading number, so with pages 3 to 9 an empty text gives 3,
  // and 12 gives 9.
  m_page = ClampJumpPage(std::atoi(text), m_firstPage, m_lastPage);
  EndDialog(IDOK);
}
