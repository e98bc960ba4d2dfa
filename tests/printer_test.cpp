// Printing on the test printer of the prefix (Wine's PostScript driver into a
// file, tests/print_peer.h): its page metrics and 0.1-mm mapping, a job
// printed through plain GDI and read back, its paper forms, and the print
// dialogs of the runtime on screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "dc.h"
#include "page_jump_dlg.h"
#include "paper_forms.h"
#include "print_dialog_ids.h"
#include "print_peer.h"
#include "print_progress_dlg.h"
#include "printer_page.h"
#include "screenshot.h"
#include "thread_dialog.h"

namespace {
const char kTestPrinter[] = "Kovert Test Printer";

// A device context of the test printer, on the given paper (0: its default, A4).
HDC TestPrinterDC(short paper = 0) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (paper) {
    mode.dmFields = DM_PAPERSIZE;
    mode.dmPaperSize = paper;
  }
  return CreateDCA("WINSPOOL", kTestPrinter, nullptr, paper ? &mode : nullptr);
}

TEST(TestPrinter, IsTheDefaultAndPrintsIntoItsPortFile) {
  EXPECT_EQ(kotest::DefaultPrinterName(), kTestPrinter);
  std::string port = kotest::TestPrinterPort();
  EXPECT_NE(port.find("wineprefix.printer"), std::string::npos) << port;
  EXPECT_EQ(DefaultPrinterName(), CString(kTestPrinter));  // the application's printer, from the system
}

TEST(PageMetrics, OfTheTestPrintersPapersIn01Mm) {
  struct Case {
    short paper;
    PrinterPageMetrics expected;
  } cases[] = {
      // A4 at 300 dpi: 2479 x 3508 pixels, edges 75 (left), 125 (top), 50, 100.
      {0, {2097, 2968, 1990, 2777, 64, 106, 43, 85}},
      // Letter: 8.5 x 11 inches, the inch being 253.807... tenths of a millimetre.
      {DMPAPER_LETTER, {2157, 2792, 2050, 2601, 64, 106, 43, 85}},
  };
  for (const Case& c : cases) {
    HDC dc = TestPrinterDC(c.paper);
    ASSERT_NE(dc, nullptr);
    int32_t m[8];
    GetPrinterPageMetrics(dc, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7]);
    const PrinterPageMetrics& e = c.expected;
    const int32_t want[8] = {e.paperWidth,  e.paperHeight, e.printableWidth, e.printableHeight,
                             e.leftMargin,  e.topMargin,   e.rightMargin,    e.bottomMargin};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m[i], want[i]) << "paper " << c.paper << " measure " << i;
    DeleteDC(dc);
  }
}

TEST(PageMetrics, PaperNumberTwoIsA4) {
  HDC a4 = TestPrinterDC(DMPAPER_A4), a3 = TestPrinterDC(DMPAPER_A3);
  ASSERT_TRUE(a4 && a3);
  DEVMODEA mode{};
  SetPaperNumber(&mode, 2, 0, 0);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(GetPrinterPageMetrics(a4).paperWidth, 2097);
  EXPECT_EQ(GetPrinterPageMetrics(a3).paperWidth, 2968);  // A3 is A4 turned and doubled
  DeleteDC(a4);
  DeleteDC(a3);
}

TEST(TenthMmMapping, YGrowsDownAndZoomEnlarges) {
  HDC dc = TestPrinterDC();
  ASSERT_NE(dc, nullptr);
  CDC cdc;
  cdc.Attach(dc);
  struct Case {
    int zoomX, zoomY;
    POINT expected;  // device pixels of the logical point (254, 127): 2.54 and 1.27 cm
  } cases[] = {{1000, 1000, {300, 150}}, {2000, 1000, {600, 150}}, {1000, 500, {300, 75}}};
  for (const Case& c : cases) {
    SetTenthMmMapping(&cdc, c.zoomX, c.zoomY);
    POINT p{254, 127};
    LPtoDP(dc, &p, 1);
    EXPECT_NEAR(p.x, c.expected.x, 2) << c.zoomX;
    EXPECT_NEAR(p.y, c.expected.y, 2) << c.zoomY;
    POINT origin{0, 0};
    LPtoDP(dc, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
  }
}

// The job the next round builds print jobs on: two pages through StartDoc and
// EndDoc, read back as pages, pixels and text.
TEST(PrintJob, PlainGdiJobReadBackByThePeer) {
  kotest::PrintedJob::Forget();
  HDC dc = TestPrinterDC();
  ASSERT_NE(dc, nullptr);
  DOCINFOA doc{sizeof doc, "打印测试"};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  RECT box{300, 300, 600, 600};  // device pixels, from the printable area's corner
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const char text[] = "中文打印 GBK";
  TextOutA(dc, 300, 900, text, static_cast<int>(sizeof text - 1));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  kotest::PrintedJob job = kotest::PrintedJob::Read();
  ASSERT_FALSE(job.Empty());
  EXPECT_EQ(job.PageCount(), 2);
  EXPECT_NE(job.Text().find("中文打印"), std::string::npos);
  auto page = job.Page(1, "gdi-job");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, 2479);
  // The printable area starts 75 pixels in and 125 down on the paper.
  EXPECT_EQ(kotest::PagePixel(page.get(), 75 + 450, 125 + 450), 0x000000u);
  EXPECT_EQ(kotest::PagePixel(page.get(), 75 + 290, 125 + 450), 0xFFFFFFu);
  EXPECT_EQ(kotest::PagePixel(page.get(), 75 + 450, 125 + 610), 0xFFFFFFu);
}

TEST(PaperForms, BuiltInFormsAreListedAndMeasured) {
  CString device;  // empty: the commands' first call takes the default printer
  std::vector<CString> names = ListPaperForms(device);
  EXPECT_EQ(device, CString(kTestPrinter));
  ASSERT_FALSE(names.empty());
  EXPECT_NE(std::find(names.begin(), names.end(), CString("A4")), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), CString("Letter")), names.end());

  struct Case {
    const char* name;
    bool found;
    PaperFormMeasures measures;
  } cases[] = {{"A4", true, {2100, 2970, 0, 0, 0, 0}},
               {"A3", true, {2970, 4200, 0, 0, 0, 0}},
               {"Letter", true, {2159, 2794, 0, 0, 0, 0}},
               {"没有这种纸", false, {}}};
  for (const Case& c : cases) {
    PaperFormMeasures m{-1, -1, -1, -1, -1, -1};
    ASSERT_EQ(GetPaperForm(device, c.name, &m), c.found) << c.name;
    if (!c.found) continue;
    const PaperFormMeasures& e = c.measures;
    EXPECT_EQ(m.width, e.width) << c.name;
    EXPECT_EQ(m.height, e.height) << c.name;
    EXPECT_EQ(m.top + m.bottom + m.left + m.right, 0) << c.name;
  }
}

TEST(PaperForms, AddingAndDeletingAnswerWhatTheSystemAnswers) {
  // Under Wine 8 both calls answer TRUE and keep nothing, so only their
  // answers are compared; a printer that does not exist answers 0 at once.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "纸";
  CString device(kTestPrinter);
  EXPECT_TRUE(SetPaperForm(device, "票据", {2410, 1400, 50, 50, 60, 60}));
  EXPECT_TRUE(SetPaperForm(device, longName.c_str(), {2100, 2970, 0, 0, 0, 0}));
  EXPECT_TRUE(DeletePaperForm(device, "票据"));
  CString missing("没有这台打印机");
  PaperFormMeasures m;
  EXPECT_FALSE(SetPaperForm(missing, "票据", {2410, 1400, 0, 0, 0, 0}));
  EXPECT_FALSE(DeletePaperForm(missing, "票据"));
  EXPECT_FALSE(GetPaperForm(missing, "A4", &m));
  EXPECT_TRUE(ListPaperForms(missing).empty());
}

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(PrintProgressDialog, ShowsTheJobAndClosesOnAbortWithoutOwner) {
  CPrintProgressDlg dialog;
  ASSERT_TRUE(dialog.Create());
  HWND h = dialog.m_hWnd;
  EXPECT_FALSE(IsWindowVisible(h));  // made hidden; DisableAppWindows shows it
  dialog.m_jobText.SetWindowText("年度报表");
  dialog.m_targetText.SetWindowText("Kovert Test Printer 上的 Z:\\job.ps");
  dialog.m_copiesText.SetWindowText("1");
  dialog.m_pageText.SetWindowText("3");
  dialog.DisableAppWindows();
  EXPECT_TRUE(IsWindowVisible(h));
  char caption[64] = {};
  GetWindowTextA(h, caption, sizeof caption);
  EXPECT_STREQ(caption, "正在进行打印，请稍候 ......");
  EXPECT_EQ(ItemText(h, IDC_PRINT_JOB_NAME), "年度报表");
  EXPECT_EQ(ItemText(h, IDC_PRINT_PAGE), "3");
  EXPECT_EQ(ItemText(h, IDCANCEL), "中止打印");
  UpdateWindow(h);
  MSG msg;
  for (int i = 0; i < 20 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
  EXPECT_TRUE(kotest::SaveScreenshot(h, "print-progress.bmp"));

  // Without an owner the abort button restores and closes the dialog.
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(PageJumpDialog, TypedPageIsClampedOnOk) {
  struct Case {
    const char* typed;
    int page;
  } cases[] = {{"30", 12}, {"7", 7}, {"", 1}};
  for (const Case& c : cases) {
    CPageJumpDlg dialog;
    dialog.m_firstPage = 1;
    dialog.m_lastPage = 12;
    std::string prompt;
    std::thread user([&, self = GetCurrentThreadId()] {
      HWND box = kotest::WaitForThreadDialog(self);
      if (!box) return;
      prompt = ItemText(box, IDC_PAGE_JUMP_PROMPT);
      SetDlgItemTextA(box, IDC_PAGE_JUMP_EDIT, c.typed);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    INT_PTR answer = dialog.DoModal();
    user.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(prompt, "请输入欲跳转到页号(1-12):");
    EXPECT_EQ(dialog.m_page, c.page) << c.typed;
  }
}
}  // namespace
