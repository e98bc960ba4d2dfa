// CPrintJobDlg: the progress dialog of printing a grid's table. The whole
// job runs inside its initialisation, page after page, pumping the waiting
// messages between pages so that its cancel button and the program's other
// windows stay alive; by the time OnInitDialog returns the dialog has ended
// (0 after the last page, -1 after an error, IDCANCEL when aborted).
#pragma once
#include <cstdint>

#include "cstring.h"
#include "dialog.h"
#include "progress_ctrl.h"
#include "static_ctrl.h"

class CDC;
class CGridWnd;

// 0 while a job may go on; the cancel button and the dialog's destruction
// set it. One job at a time: it is the process's.
extern int PrintJobAborted;

class CPrintJobDlg : public CDialog {
public:
  explicit CPrintJobDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  CStatic m_status;
  CProgressCtrl m_progress;
  CGridWnd* m_grid = nullptr;
  const char* m_docName = nullptr;  // null: "报表"
  int32_t m_showProgress = 1;
  CString m_error;  // empty after a finished or cancelled job

  DECLARE_MESSAGE_MAP()

protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}  // Enter does not end the job
  void OnCancel() override;
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);

private:
  // The job; every way out of it ends the dialog.
  void RunJob();
  void Fail(const char* error);
  void Abort(CDC& dc);  // ends the document and, if still open, the dialog
  // Dispatches every waiting message; false when the job was aborted meanwhile.
  bool PumpMessages();
};
