/*
 * Runs a whole print job from within the dialog's initialisation. RunJob copies the table's
 * settings, opens the printer, cuts the table into pages and sends them copy by copy, updating the
 * status text and progress bar before each one. Between pages PumpMessages lets the cancel button
 * work; cancelling, destroying the window or quitting the program sets the shared PrintJobAborted
 * flag, which the loop tests. Fail and Abort end the dialog early, with and without an error text.
 */
#include "print_job_dlg.h"

#include <algorithm>

#include "dc.h"
#include "grid_wnd.h"
#include "page_list.h"
#include "print_scale.h"
#include "print_settings.h"
#include "printer_page.h"
#include "table_dialog_ids.h"
#include "table_model.h"

int PrintJobAborted = 0;

BEGIN_MESSAGE_MAP(CPrintJobDlg, CDialog)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

CPrintJobDlg::CPrintJobDlg(CWnd* parent) : CDialog(IDD_PRINT_JOB, parent) {}

void CPrintJobDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_PJ_STATUS, m_status);
  DDX_Control(dx, IDC_PJ_PROGRESS, m_progress);
}

void CPrintJobDlg::OnCancel() {
  PrintJobAborted = 1;
  EndDialog(IDCANCEL);
}

LRESULT CPrintJobDlg::OnDestroy(WPARAM wParam, LPARAM lParam) {
  // Set on each destruction, also after a finished job, which is why OnInitDialog has to clear the
  // flag before RunJob.
  PrintJobAborted = 1;
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

BOOL CPrintJobDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PrintJobAborted = 0;
  // A modal dialog is normally shown only after its initialisation returns; as the job runs inside
  // it, the window must be shown here to be seen at all.
  if (m_showProgress == 1) ShowWindow(SW_SHOW);
  m_progress.SetRange(0, 100);
  m_error.Empty();
  RunJob();
  return TRUE;
}

void CPrintJobDlg::Fail(const char* error) {
  m_error = error;
  EndDialog(-1);
}

void CPrintJobDlg::Abort(CDC& dc) {
  ::EndDoc(dc);
  // Ended already by the cancel button or gone with the window; a quit
  // that stopped the job ends it here.
  if (::IsWindow(m_hWnd)) EndDialog(IDCANCEL);
}

bool CPrintJobDlg::PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      // The program is quitting: the quit stays for its own loop.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      PrintJobAborted = 1;
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    // The message just dispatched may have been the cancel or the destruction; stopping here
    // leaves the remaining messages to the outer loop.
    if (PrintJobAborted) return false;
  }
  return !PrintJobAborted;
}

void CPrintJobDlg::RunJob() {
  CTableModel* model = m_grid ? m_grid->GetModel() : nullptr;
  // The job keeps its own copy, so a settings change made while messages are pumped does not alter
  // pages still to come. The copy also holds the file name that doc points to.
  CPrintSettings settings;
  if (model) settings.CopyFrom(model->GetPrintSettings());

  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = m_docName && *m_docName ? m_docName : "报表";
  CString destination = "打印机";
  if (settings.printToFile) {
    if (settings.fileName.IsEmpty()) return Fail("未指定欲打印到的文件名称");
    doc.lpszOutput = settings.fileName;
    destination.Format("文件: %s", static_cast<const char*>(settings.fileName));
  }

  HDC handle = model ? model->CreatePrinterDC() : nullptr;
  if (!handle) return Fail("无法创建打印机设备");
  CDC dc;  // deletes the printer context with the job
  dc.Attach(handle);

  const PrinterPageMetrics page = GetPrinterPageMetrics(dc);
  const int width = page.printableWidth - settings.marginRight - settings.marginLeft;
  const int height = page.printableHeight - settings.marginBottom - settings.marginTop;
  PageList pages(5);
  model->Paginate(width, height, settings, pages);
  const int scale = model->PrintScale(settings, width);
  const int jobFill = ScaledPageHeight(height, scale);

  SetTenthMmMapping(&dc, 1000, 1000);
  if (::StartDocA(dc, &doc) <= 0) return Fail("创建打印作业失败");

  // Printer coordinates start at the corner of the printable area, so left and top are the margins
  // alone. With paper 2100 wide, unprintable strips of 50 on both sides and margins of 100, left
  // is 100 and right is 2100 - 100 - 50 - 50 = 1900.
  const RECT content{settings.marginLeft, settings.marginTop,
                     page.paperWidth - settings.marginRight - page.leftMargin - page.rightMargin,
                     page.paperHeight - settings.marginBottom - page.topMargin - page.bottomMargin};
  // With no copies or no pages the loops do not run, so the division by total below never meets a
  // zero.
  const int copies = std::max(settings.copies, 0);
  const int pageCount = pages.GetSize();
  const int64_t total = static_cast<int64_t>(copies) * pageCount;
  int64_t index = 0;
  for (int copy = 1; copy <= copies; ++copy) {
    for (int i = 0; i < pageCount; ++i) {
      ++index;
      CString status;
      status.Format("正在打印第 %d/%d 份 %d/%d 页到 %s ", copy, copies, i + 1, pageCount,
                    static_cast<const char*>(destination));
      m_status.SetWindowText(status);
      // Rounded to the nearest percent: page 2 of 6 gives (200 + 3) / 6 = 33. The 64-bit counters
      // keep the product from overflowing.
      m_progress.SetPos(static_cast<int>((index * 100 + total / 2) / total));
      if (PrintJobAborted) return Abort(dc);
      if (::StartPage(dc) <= 0) {
        ::EndDoc(dc);
        return Fail("打印页失败");
      }
      SetTenthMmMapping(&dc, 1000, 1000);
      const PageItem& item = pages[i];
      if (!::IsRectEmpty(&content)) {
        // The corner must be given in the units of the zoom the rows are drawn under: at a scale
        // of 50 that zoom is 500, not 1000.
        const POINT origin = scale == 100 ? POINT{content.left, content.top}
                                          : RemapToZoom(&dc, {content.left, content.top}, 1000, scale * 10);
        if (scale != 100) SetTenthMmMapping(&dc, scale * 10, scale * 10);
        // Only the last page gets a fill height, and only when the last row repeats and no fixed
        // number of rows per page is set.
        const bool fills = i == pageCount - 1 && settings.repeatLastRow && settings.rowsPerPage < 1;
        // A page of headings only passes a count of 0, for example rows 5 to 4.
        m_grid->DrawPageRows(&dc, origin.x, origin.y, item.firstRow, item.lastRow - item.firstRow + 1,
                             fills ? jobFill : 0);
        // The content rectangle is measured in plain 0.1 mm, so the full-size mapping has to be
        // back before the page number is drawn.
        SetTenthMmMapping(&dc, 1000, 1000);
      }
      m_grid->DrawPageNumber(&dc, content, settings.pageNumberPos, item.number);
      if (::EndPage(dc) <= 0) {
        ::EndDoc(dc);
        return Fail("打印页失败");
      }
      // Messages wait until EndPage, so a cancel takes effect after a complete page, never in the
      // middle of one.
      if (!PumpMessages()) return Abort(dc);
    }
  }
  ::EndDoc(dc);
  EndDialog(0);
}
