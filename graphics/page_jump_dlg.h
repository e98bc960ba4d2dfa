// CPageJumpDlg: the print preview's modal question for the page to jump to.
// The caller sets m_firstPage and m_lastPage, runs DoModal and on IDOK reads
// m_page: the typed number held inside the range (the first page for an
// empty or non-numeric text).
#pragma once
#include <cstdint>

#include "dialog.h"

class CPageJumpDlg : public CDialog {
public:
  explicit CPageJumpDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  CWnd m_pageEdit;
  CWnd m_prompt;
  int32_t m_firstPage = 0;
  int32_t m_lastPage = 0;
  int32_t m_page = 0;

protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// n held inside [first, last]; the first page when last is below it.
int32_t ClampJumpPage(int32_t n, int32_t first, int32_t last);
