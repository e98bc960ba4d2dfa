// CPrinterUnit: the printer, a unit without a visible window at run time that
// keeps a print job's settings and drawing tools and, while a job runs, the
// printer device context, the page and copy counters, the write position and
// the progress dialog. The printer commands start, draw on and end jobs
// through the services below; a window that sends UWM_GET_PRINTER_HOOKS to
// the unit can draw into the running job itself (printer_hooks.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "print_progress_dlg.h"
#include "printer_device.h"
#include "printer_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CPrinterUnit : public CUnitWnd<CWnd, CPrinterProps>, public CPrinterDevice {
public:
  ~CPrinterUnit() override;
  bool Create(const UnitCreateArgs& args);

  // The live printer unit of those ids, or null: how every routine that
  // handles waiting messages finds its unit again afterwards (a handler may
  // have closed the form and so deleted the unit).
  static CPrinterUnit* Find(uint32_t windowId, uint32_t unitId);
  // Handles waiting messages, then answers the unit again, or null when it
  // is gone.
  CPrinterUnit* ProcessMessages();

  bool InDesignMode() const { return m_designFlag != 0; }
  bool JobRunning() const { return m_printerDC.m_hDC != nullptr; }

  // The next page: 1, or 0 without a job or when a page operation failed
  // (the job is ended then). With no page open an empty page is produced.
  // The unit may be gone afterwards (the progress dialog's messages run):
  // callers find it again by its ids.
  int NewPage();
  // Ends a running job: the open page closed, the document ended (dropped
  // with abort), the device context deleted, the progress dialog closed.
  void EndPrintJob(bool abort = false);
  // Opens a page when none is open; false when that failed (the job ended).
  bool OpenPage();
  void ApplyMapping();
  void SelectTools(bool text);
  void DeselectTools();
  void RebuildPen();
  void RebuildBrush();
  void RebuildFont();
  // Paper size and unprintable edges of the job's device context.
  void ReadPaperMetrics();
  // The paper less its unprintable edges, in the scale mode (mapping applied).
  SIZE PrintableSize();
  // The printable size less the margins, never below 0; 0 x 0 without a job.
  SIZE InsideMargins();
  // The progress dialog's page and copy texts, when it is shown.
  void ShowCounters();
  bool ProgressShown() const { return m_progress.m_hWnd && ::IsWindow(m_progress.m_hWnd); }
  void CloseProgress() {
    if (ProgressShown()) m_progress.RestoreAndDestroy();
  }

  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnGetPrinterHooks(WPARAM, LPARAM);

  int32_t m_paperWidth = 0;  // device pixels
  int32_t m_paperHeight = 0;
  int32_t m_offsetLeft = 0;  // the unprintable edges, device pixels
  int32_t m_offsetTop = 0;
  int32_t m_offsetRight = 0;
  int32_t m_offsetBottom = 0;
  CPrintProgressDlg m_progress;
  POINT m_writePos{0, 0};  // device pixels: where the next text output starts
  CDC m_printerDC;         // holds a device context while a job runs
  int32_t m_pageOpen = 0;  // 1 between StartPage and EndPage
  CPen m_pen;
  CBrush m_brush;
  // The font is the base's m_font.

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall PrinterGetInterface(int service);
// Completes the core's property table of the type with the entries the
// static table leaves empty and registers the progress dialog's abort
// routine; run once at start-up.
void InitPrinterUnitType();
