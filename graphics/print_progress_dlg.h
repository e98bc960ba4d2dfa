// CPrintProgressDlg: the modeless dialog shown while a print job runs. It
// names the job and its destination, counts copies and pages, keeps the
// program's top-level windows disabled and lets the user abort the job.
//
// Its owner (the printer unit) creates the window from IDD_PRINT_PROGRESS,
// sets the four texts and its ids, then calls DisableAppWindows. Every way
// of closing it restores the windows first. The abort button ends the
// owner's job through the routine the printer unit registers
// (SetPrintJobAbortRoutine), looked up again by the owner's ids, so an owner
// deleted meanwhile is never touched.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "dialog.h"

// Flags the unit's job as aborted and ends it (which closes the dialog).
using PrintJobAbortRoutine = void (*)(void* printerUnit);
void SetPrintJobAbortRoutine(PrintJobAbortRoutine routine);

class CPrintProgressDlg : public CDialog {
public:
  explicit CPrintProgressDlg(CWnd* parent = nullptr);
  ~CPrintProgressDlg() override;

  // Shows the dialog and disables every top-level window of the program's
  // windows, remembering whether each was enabled.
  void DisableAppWindows();
  // Gives the remembered windows that still exist their state back.
  void RestoreAppWindows();
  // RestoreAppWindows, then the dialog closed.
  void RestoreAndDestroy();

  CWnd m_pageText;     // the current page number
  CWnd m_copiesText;   // the copies printed
  CWnd m_jobText;      // the job name
  CWnd m_targetText;   // the printer or file printed to
  int32_t m_ownerFormId = 0;
  int32_t m_ownerUnitId = 0;
  CByteBuffer m_disabledWindows;  // pairs of (window handle, was enabled)

  DECLARE_MESSAGE_MAP()

protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT OnClose(WPARAM wParam, LPARAM lParam);
};
