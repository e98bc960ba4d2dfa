// The printer commands on the test printer (tests/print_peer.h): jobs started
// without the print dialog and read back as PostScript pages, pictures and
// text; margins and scale modes by pixel probes; paper and orientation;
// copies; page turns of the text output; a dropped job; the progress
// dialog's hold on the program's windows; the paper forms through a printer
// unit; and every command without a job.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <algorithm>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "print_dialog.h"
#include "print_dialog_ids.h"
#include "runtime_values.h"
#include "print_peer.h"
#include "printer_program.h"
#include "scenario.h"
#include "thread_dialog.h"
#include "unit_picture_bytes.h"
#include "win_app.h"

using namespace kotest::printer;

namespace {
// The first dark pixel of a page's row from the left; -1 when none.
int FirstDarkX(const Picture* page, int y) {
  for (int x = 0; x < page->width; ++x)
    if ((kotest::PagePixel(page, x, y) & 0xFF) < 0x80) return x;
  return -1;
}

// A square of 10 mm drawn at (0, 0) in scale mode 1 with the left margin;
// answers where its left edge lies on the 300-dpi page.
int SquareLeftEdge(int marginLeft) {
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_MARGIN_LEFT, marginLeft);
  kotest::PrintedJob::Forget();
  EXPECT_EQ(StartJob(), 1);
  Command(kPrtDrawRect, {Int(0), Int(0), Int(100), Int(100)});
  Command(kPrintEnd);
  kotest::PrintedJob job = kotest::PrintedJob::Read();
  EXPECT_EQ(job.PageCount(), 1);
  auto page = job.Page(1, "margin-" + std::to_string(marginLeft));
  if (!page) return -1;
  return FirstDarkX(page.get(), 125 + 59);  // the printable area starts 125 pixels down
}
}  // namespace

SCENARIO(PrinterCommands, TheLeftMarginMovesDrawingByItsLengthInTheScaleMode) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  int plain = SquareLeftEdge(0), moved = SquareLeftEdge(100);
  EXPECT_NEAR(plain, 75, 2) << "the printable area's left edge";
  EXPECT_NEAR(moved - plain, 118, 2) << "10 mm at 300 dpi";
}

SCENARIO(PrinterCommands, TextReachesThePageInGbkAndPrintTurnsPages) {
  CPrinterProps props;
  props.m_jobName = "文字测试";
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  int line = AsInt(Command(kPrtGetHeight, {Text("打印")}));
  ASSERT_GT(line, 0);
  int height = kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PRINTABLE_HEIGHT);
  ASSERT_GT(height, 10 * line);
  // Room for two lines and their gaps, not for three.
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_MARGIN_BOTTOM, height - (2 * line + 2 * line / 2));
  Command(kPrtPrint, {Text("第一行中文"), Text("第二行"), Text("第三行")});
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 2);
  Command(kPrtWriteData, {Text("接着"), Int(42)});
  Command(kPrtSay, {Int(500), Int(0), Text("在旁边")});
  Command(kPrintEnd);
  kotest::PrintedJob job = kotest::PrintedJob::Read();
  EXPECT_EQ(job.PageCount(), 2);
  std::string text = job.Text();
  for (const char* expected : {"第一行中文", "第二行", "第三行", "接着42", "在旁边"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
  EXPECT_LT(text.find("第二行"), text.find("第三行"));
}

SCENARIO(PrinterCommands, PaperAndOrientationReachTheDeviceContext) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  struct Case {
    int paper, orientation;
    int width, height;  // 300-dpi pixels
    int paperWidth = 0, paperHeight = 0;  // 0.1 mm, for paper -1
  } cases[] = {
      // A user size of A4's measures (the test printer's driver offers no
      // other user sizes: the runtime's own 241 x 140 mm cannot be seen here).
      {-1, 0, 2479, 3508, 2100, 2970},
      {2, 0, 2479, 3508},  // A4
      {2, 1, 3508, 2479},  // A4 turned
      {9, 0, 2550, 3300},  // Letter
      // System code 10 (A4 small) is no paper of this printer: the application's
      // printer keeps the last job's paper.
      {1009, 0, 2550, 3300},
  };
  for (const Case& c : cases) {
    std::vector<ValueSlot> paper{Int(c.paper), Int(c.orientation)};
    if (c.paperWidth) paper.insert(paper.end(), {Int(c.paperWidth), Int(c.paperHeight)});
    ASSERT_EQ(StartJob(false, paper), 1) << c.paper;
    HDC dc = reinterpret_cast<HDC>(AsInt(Command(kPrtGetHDC)));
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width) << c.paper << "/" << c.orientation;
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height) << c.paper << "/" << c.orientation;
    Command(kPrintAbort);
  }
}

// A paper given by its form's name reaches the printer's device mode (Wine's
// driver keeps its paper: it reads no form names); a name of 40 Chinese
// characters (80 bytes) arrives as its first 15 characters and the job still
// starts.
SCENARIO(PrinterCommands, PaperByFormName) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "纸";
  struct Case {
    std::string name, stored;
  } cases[] = {{"A3", "A3"}, {longName, longName.substr(0, 30)}};
  for (const Case& c : cases) {
    ASSERT_EQ(StartJob(false, {Text(c.name.c_str()), Int(0)}), 1) << c.stored;
    {
      CGlobalLock<DEVMODEA> mode(AfxGetApp()->m_hDevMode);
      ASSERT_TRUE(mode);
      EXPECT_EQ(reinterpret_cast<const char*>(mode->dmFormName), c.stored);
    }
    Command(kPrintAbort);
  }
}

SCENARIO(PrinterCommands, NewCopyStartsAgainFromTheFirstPage) {
  CPrinterProps props;
  props.m_fromPage = 3;
  LoadPrinterProgram(props);
  EXPECT_EQ(AsInt(Command(kNewCopy)), 0) << "no job";
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 3);
  Command(kNewPage);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 4);
  EXPECT_EQ(AsInt(Command(kNewCopy)), 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_COPY_NUMBER), 2);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 3);
  Command(kPrtDrawRect, {Int(0), Int(0), Int(100), Int(100)});
  Command(kPrintEnd);
  EXPECT_EQ(kotest::PrintedJob::Read().PageCount(), 2) << "one page of each copy";
}

SCENARIO(PrinterCommands, AnAbortedJobLeavesThePortFileUnwritten) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  Command(kPrtDrawRect, {Int(0), Int(0), Int(100), Int(100)});
  Command(kPrintAbort);
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);
  EXPECT_TRUE(kotest::PrintedJob::Read().Empty());
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_ABORTED), 0) << "not the dialog's button";

  // The progress dialog's button, pressed while the program prints.
  ASSERT_EQ(StartJob(true), 1);
  HWND progress = Unit()->m_progress.m_hWnd;
  ASSERT_TRUE(IsWindow(progress));
  PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  Command(kPrtPrint, {Text("一"), Text("二")});
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0) << "the job ended";
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_TRUE(IsWindowEnabled(Form()));
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_ABORTED), 1);
  EXPECT_TRUE(kotest::PrintedJob::Read().Empty());
}

SCENARIO(PrinterCommands, TheProgressDialogHoldsTheFormsAndGivesTheirStatesBack) {
  CPrinterProps props;
  props.m_jobName = "月报";
  LoadPrinterProgram(props);
  ASSERT_TRUE(IsWindowEnabled(Form()));
  ASSERT_EQ(StartJob(true), 1);
  HWND progress = Unit()->m_progress.m_hWnd;
  ASSERT_TRUE(IsWindowVisible(progress));
  EXPECT_FALSE(IsWindowEnabled(Form()));
  char text[128] = {};
  GetDlgItemTextA(progress, IDC_PRINT_JOB_NAME, text, sizeof text);
  EXPECT_STREQ(text, "月报");
  GetDlgItemTextA(progress, IDC_PRINT_TARGET, text, sizeof text);
  EXPECT_EQ(std::string(text).find("Kovert Test Printer 上的 "), 0u) << text;
  Command(kNewPage);
  GetDlgItemTextA(progress, IDC_PRINT_PAGE, text, sizeof text);
  EXPECT_STREQ(text, "2");
  Command(kPrintEnd);
  EXPECT_TRUE(IsWindowEnabled(Form()));

  // A form the program had disabled stays disabled.
  EnableWindow(Form(), FALSE);
  ASSERT_EQ(StartJob(true), 1);
  Command(kPrintAbort);
  EXPECT_FALSE(IsWindowEnabled(Form()));
}

SCENARIO(PrinterCommands, WithoutAJobNothingIsDrawnAndMeasuresAreZero) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  const std::vector<std::pair<int, std::vector<ValueSlot>>> draws = {
      {kPrtSetPixel, {Int(1), Int(1), Int(0)}},
      {kPrtLineTo, {Int(0), Int(0), Int(9), Int(9)}},
      {kPrtEllipse, {Int(0), Int(0), Int(9), Int(9)}},
      {kPrtArcTo, {Int(0), Int(0), Int(9), Int(9), Int(0), Int(0), Int(9), Int(9)}},
      {kPrtDrawRect, {Int(0), Int(0), Int(9), Int(9)}},
      {kPrtDrawJBRect, {Int(0), Int(0), Int(9), Int(9), Int(1), Int(0), Int(0xFF)}},
      {kPrtFillRect, {Int(0), Int(0), Int(9), Int(9)}},
      {kPrtRoundRect, {Int(0), Int(0), Int(9), Int(9), Int(2)}},
      {kPrtPrint, {Text("x")}},
      {kPrtSay, {Int(0), Int(0), Text("x")}},
      {kPrtSetWritePos, {Int(5), Int(5)}},
      {kPrtDrawPic, {Int(12345), Int(0), Int(0)}},
  };
  for (const auto& [command, args] : draws) Command(command, args);  // they answer nothing; the page must stay empty
  for (int command : {kPrtGetHDC, kNewPage, kNewCopy}) EXPECT_EQ(AsInt(Command(command)), 0) << command;
  EXPECT_EQ(AsInt(Command(kPrtGetWidth, {Text("宽度")})), 0);
  EXPECT_EQ(AsInt(Command(kPrtGetHeight, {Text("宽度")})), 0);
  EXPECT_EQ(AsInt(Command(kPrinterUnitCnv, {Int(100), Int(1)})), 0);
  EXPECT_EQ(AsInt(Command(kPrtGetPicWidth, {Int(12345)})), 0) << "no picture";
  Command(kPrintEnd);
  Command(kPrintAbort);
  EXPECT_TRUE(kotest::PrintedJob::Read().Empty());
}

SCENARIO(PrinterCommands, ConversionsAndMeasuresFollowTheScaleMode) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  ASSERT_EQ(StartJob(), 1);
  struct Case {
    int mode, value, direction, expected;
  } cases[] = {
      {0, 100, 1, 100},  // pixels: unchanged
      {1, 254, 1, 300},  // 25.4 mm is an inch: 300 printer pixels
      {1, 254, 2, 300},
      {1, 300, 3, 254},
      {3, 300, 4, 100},  // 0.01 inch
      {5, 1440, 9, 300},  // twips; an unknown direction converts like 1
  };
  for (const Case& c : cases) {
    kotest::SetOwnWord(kWindow, kPrinter, PRINTER_SCALE_MODE, c.mode);
    EXPECT_NEAR(AsInt(Command(kPrinterUnitCnv, {Int(c.value), Int(c.direction)})), c.expected, 1)
        << c.mode << "/" << c.direction;
  }
  // The printable width of A4 (2479 - 75 - 50 pixels) in 0.1 mm, less the margins.
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_SCALE_MODE, 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PRINTABLE_WIDTH), 1990);
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_MARGIN_LEFT, 100);
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_MARGIN_RIGHT, 93);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PRINTABLE_WIDTH), 1797);
  Command(kPrintAbort);
}

SCENARIO(PrinterCommands, PaperFormsThroughThePrinterUnit) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  std::vector<std::string> forms = AsTexts(Command(kPrtGetCustomPaperTypes));
  EXPECT_NE(std::find(forms.begin(), forms.end(), "A4"), forms.end());
  EXPECT_EQ(AsText(Command(kPrinterGetDeviceName)), "Kovert Test Printer") << "the default printer, kept";
  int32_t measures[6] = {7, 7, 7, 7, 7, 7};
  auto sizeOf = [&](const char* name) {
    std::vector<ValueSlot> args{Text(name)};
    for (int32_t& m : measures) args.push_back(Of(TYPE_INT | TYPE_ARRAY_FLAG, &m));
    return AsInt(Command(kPrtGetCustomPaperTypeSize, args));
  };
  EXPECT_EQ(sizeOf("A4"), 1);
  EXPECT_EQ(measures[0], 2100);
  EXPECT_EQ(measures[1], 2970);
  for (int32_t& m : measures) m = 7;
  EXPECT_EQ(sizeOf("没有这种纸"), 0);
  for (int32_t m : measures) EXPECT_EQ(m, 0) << "the variables are zeroed";
  // Wine answers adding and deleting without storing anything.
  EXPECT_EQ(AsInt(Command(kPrtSetCustomPaperType, {Text("票据"), Int(2410), Int(1400)})), 1);
  EXPECT_EQ(AsInt(Command(kPrtDeleteCustomPaperType, {Text("票据")})), 1);
  EXPECT_EQ(AsInt(Command(kPrtSetCustomPaperType, {Text(""), Int(2410), Int(1400)})), 0) << "no name";
}

namespace {
// An integer array value (dimension count, its size, the elements), kept for
// the test's run.
ValueSlot IntArray(std::vector<int32_t> values) {
  static std::deque<std::vector<int32_t>> kept;
  std::vector<int32_t>& block = kept.emplace_back(std::vector<int32_t>{1, static_cast<int32_t>(values.size())});
  block.insert(block.end(), values.begin(), values.end());
  return Of(TYPE_INT | TYPE_ARRAY_FLAG, block.data());
}
}  // namespace

// Scale mode 0 counts printer pixels from the printable area's corner, which
// lies at (75, 125) on the 300-dpi page: every shape is probed where it must
// and must not have ink.
SCENARIO(PrinterCommands, EachShapeLandsWhereItsCoordinatesSay) {
  CPrinterProps props;
  props.m_scaleMode = 0;
  props.m_brushColour = 0;  // filled shapes are solid black
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  const std::vector<uint8_t> black = kotest::SolidBmp(40, 20, 0);
  const int picture = AsInt(Call(213, {Of(TYPE_BYTES, AllocByteSet(black.data(), static_cast<int>(black.size())))}));
  ASSERT_NE(picture, 0);
  EXPECT_EQ(AsInt(Command(kPrtGetPicWidth, {Int(picture)})), 40);
  struct Probe {
    int x, y;
    bool ink;
  };
  struct Case {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      // Wine's PostScript driver puts no ink on the page for a single point.
      {"pixel", kPrtSetPixel, {Int(100), Int(100), Int(0)}, {{104, 100, false}}},
      {"line", kPrtLineTo, {Int(200), Int(100), Int(400), Int(100)}, {{300, 100, true}, {300, 104, false}}},
      {"ellipse", kPrtEllipse, {Int(700), Int(250), Int(500), Int(50)}, {{600, 150, true}, {505, 55, false}}},
      {"rectangle", kPrtDrawRect, {Int(800), Int(50), Int(1000), Int(250)}, {{900, 150, true}, {1004, 150, false}}},
      {"filled", kPrtFillRect, {Int(1100), Int(50), Int(1300), Int(250)}, {{1200, 150, true}}},
      {"one column", kPrtFillRect, {Int(1400), Int(50), Int(1400), Int(250)}, {{1400, 150, true}, {1403, 150, false}}},
      {"round", kPrtRoundRect, {Int(100), Int(400), Int(300), Int(600), Int(100)}, {{200, 500, true}, {103, 403, false}}},
      // A quarter from 0 to 90 degrees, counterclockwise: the upper right.
      {"pie", kPrtPie, {Int(400), Int(400), Int(600), Int(600), Int(600), Int(500), Int(500), Int(400)},
       {{540, 460, true}, {460, 540, false}}},
      // Seven numbers are three points.
      {"polygon", kPrtPolygon, {IntArray({700, 400, 900, 400, 700, 600, 900})}, {{730, 430, true}, {880, 580, false}}},
      {"two points only", kPrtPolygon, {IntArray({1000, 400, 1200, 400, 1000, 600}), Int(2)}, {{1030, 430, false}}},
      {"picture", kPrtDrawPic, {Int(picture), Int(1300), Int(400)}, {{1320, 410, true}, {1345, 410, false}}},
      {"picture stretched", kPrtDrawPic, {Int(picture), Int(1300), Int(500), Int(80), Int(40)},
       {{1370, 530, true}, {1385, 530, false}}},
  };
  for (const Case& c : cases) Command(c.command, c.args);
  // A gradient from red to blue, top to bottom (mode 1).
  Command(kPrtDrawJBRect, {Int(100), Int(700), Int(400), Int(100), Int(1), Int(0x0000FF), Int(0xFF0000)});
  Command(kPrintEnd);
  kotest::PrintedJob job = kotest::PrintedJob::Read();
  auto page = job.Page(1, "shapes");
  ASSERT_TRUE(page);
  auto dark = [&](int x, int y) { return (kotest::PagePixel(page.get(), 75 + x, 125 + y) & 0xFF) < 0x80; };
  for (const Case& c : cases)
    for (const Probe& p : c.probes) EXPECT_EQ(dark(p.x, p.y), p.ink) << c.what << " at " << p.x << "," << p.y;
  uint32_t top = kotest::PagePixel(page.get(), 75 + 250, 125 + 703);
  uint32_t bottom = kotest::PagePixel(page.get(), 75 + 250, 125 + 797);
  EXPECT_GT((top >> 16) & 0xFF, 0xC0) << std::hex << top;
  EXPECT_LT(top & 0xFF, 0x40) << std::hex << top;
  EXPECT_GT(bottom & 0xFF, 0xC0) << std::hex << bottom;
  EXPECT_LT((bottom >> 16) & 0xFF, 0x40) << std::hex << bottom;
}

// A handler of the program may close the form while a command handles
// waiting messages: the command stops, the job ends and is printed.
SCENARIO(PrinterCommands, TheFormClosedWhilePrintingStopsTheCommand) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  Command(kPrtPrint, {Text("第一页")});
  PostMessageA(Form(), WM_CLOSE, 0, 0);
  Command(kPrtPrint, {Text("不会印出")});
  EXPECT_EQ(Unit(), nullptr);
  kotest::PrintedJob job = kotest::PrintedJob::Read();
  EXPECT_EQ(job.PageCount(), 1);
  std::string text = job.Text();
  EXPECT_NE(text.find("第一页"), std::string::npos);
  EXPECT_EQ(text.find("不会印出"), std::string::npos) << "stopped before its line";
}

// The system's print dialog, answered by a second thread as a user would.
SCENARIO(PrinterCommands, ThePrintDialogStartsOrCancelsTheJob) {
  CPrinterProps props;
  props.m_copies = -1;  // left to the dialog: the setting stays as it is
  LoadPrinterProgram(props);
  DWORD self = GetCurrentThreadId();
  auto answerWith = [self](int button) {
    return std::thread([self, button] {
      HWND dialog = kotest::WaitForThreadDialog(self);
      if (!dialog) return;
      Sleep(200);
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  };
  std::thread user = answerWith(IDCANCEL);
  EXPECT_EQ(AsInt(Command(kPrintStart)), 0) << "cancelled";
  user.join();
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);

  user = answerWith(IDOK);
  EXPECT_EQ(AsInt(Command(kPrintStart, {Bool(true), Bool(false)})), 1);
  user.join();
  EXPECT_NE(AsInt(Command(kPrtGetHDC)), 0);
  EXPECT_EQ(AsText(Command(kPrinterGetDeviceName)), "Kovert Test Printer");
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_COPIES), -1);
  Command(kPrintAbort);
}

namespace {
// Waits for a dialog of the thread other than the one given.
HWND WaitForOtherDialog(DWORD thread, HWND before) {
  for (int i = 0; i < 200; ++i) {
    HWND dialog = kotest::WaitForThreadDialog(thread);
    if (dialog && dialog != before) return dialog;
    Sleep(50);
  }
  return nullptr;
}
}  // namespace

// The user chooses pages 2 to 3 and printing to a file; the save dialog asks
// for the file, the job goes there and the range comes back to the unit.
// Cancelling the save dialog starts no job.
SCENARIO(PrinterCommands, ThePrintDialogsPageRangeAndFileReachTheJob) {
  CPrinterProps props;
  props.m_minPage = 1;
  props.m_maxPage = 9;
  props.m_fromPage = 1;
  props.m_toPage = 9;
  LoadPrinterProgram(props);
  DWORD self = GetCurrentThreadId();
  auto user = [self](const std::string& file, std::string* saveTitle) {
    return std::thread([=] {
      HWND print = kotest::WaitForThreadDialog(self);
      if (!print) return;
      Sleep(200);
      SendDlgItemMessageA(print, rad3, BM_CLICK, 0, 0);
      SetDlgItemTextA(print, edt1, "2");
      SetDlgItemTextA(print, edt2, "3");
      SendDlgItemMessageA(print, chx1, BM_SETCHECK, BST_CHECKED, 0);
      PostMessageA(print, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      HWND save = WaitForOtherDialog(self, print);
      if (!save) return;
      Sleep(200);
      char title[64] = {};
      GetWindowTextA(save, title, sizeof title);
      *saveTitle = title;
      if (file.empty()) {
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      SetDlgItemTextA(save, edt1, file.c_str());
      SetDlgItemTextA(save, cmb13, file.c_str());
      PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  };
  std::string title;
  std::thread cancelling = user("", &title);
  EXPECT_EQ(AsInt(Command(kPrintStart, {Bool(true), Bool(false)})), 0) << "the save dialog cancelled";
  cancelling.join();
  EXPECT_EQ(title, "打印到文件");
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);

  char file[MAX_PATH];  // where Ghostscript can read it
  GetFullPathNameA((kotest::TestOutputDir() + "\\to-file.prn").c_str(), MAX_PATH, file, nullptr);
  DeleteFileA(file);
  kotest::PrintedJob::Forget();
  std::thread choosing = user(file, &title);
  EXPECT_EQ(AsInt(Command(kPrintStart, {Bool(true), Bool(false)})), 1);
  choosing.join();
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_FROM_PAGE), 2);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_TO_PAGE), 3);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 2) << "counting starts at the first chosen page";
  Command(kPrtPrint, {Text("印到文件里")});
  Command(kPrintEnd);
  EXPECT_TRUE(kotest::PrintedJob::Read().Empty()) << "not on the printer's port";
  kotest::PrintedJob job = kotest::PrintedJob::Read(file);
  EXPECT_EQ(job.PageCount(), 1);
  EXPECT_NE(job.Text().find("印到文件里"), std::string::npos);
}

namespace {
// The leftmost and rightmost ink of a band of a page's rows; {-1, -1} when blank.
std::pair<int, int> InkAcross(const Picture* page, int top, int bottom) {
  std::pair<int, int> ink{-1, -1};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < page->width; ++x)
      if ((kotest::PagePixel(page, x, y) & 0xFF) < 0x80) {
        if (ink.first < 0 || x < ink.first) ink.first = x;
        ink.second = std::max(ink.second, x);
      }
  return ink;
}
}  // namespace

// Print, WriteData and Say start where the write position or their own
// coordinates say (margins added); Say leaves the position alone, WriteData
// continues on the line.
SCENARIO(PrinterCommands, TextStartsAtTheWritePosition) {
  CPrinterProps props;
  props.m_scaleMode = 0;
  props.m_marginLeft = 50;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  const int width = AsInt(Command(kPrtGetWidth, {Text("WW")})), height = AsInt(Command(kPrtGetHeight, {Text("WW")}));
  ASSERT_GT(width, 0);
  Command(kPrtSetWritePos, {Int(1000), Int(1000)});
  Command(kPrtPrint, {Text("WW")});
  Command(kPrtSay, {Int(200), Int(1500), Text("WW")});
  Command(kPrtWriteData, {Text("WW")});
  Command(kPrtWriteData, {Text("WW")});
  Command(kPrintEnd);
  auto page = kotest::PrintedJob::Read().Page(1, "write-position");
  ASSERT_TRUE(page);
  const int left = 75 + 50, top = 125;
  auto printed = InkAcross(page.get(), top + 1000, top + 1000 + height);
  EXPECT_NEAR(printed.first, left + 1000, 15);
  EXPECT_NEAR(printed.second, left + 1000 + width, 15);
  EXPECT_NEAR(InkAcross(page.get(), top + 1500, top + 1500 + height).first, left + 200, 15) << "Say at its point";
  auto written = InkAcross(page.get(), top + 1000 + height + 2, top + 1000 + 2 * height + 2);
  EXPECT_NEAR(written.first, left + 1000, 15) << "the line below Print's";
  EXPECT_NEAR(written.second, left + 1000 + 2 * width, 15) << "the second WriteData right after the first";
}

// A break is a carriage return or a line feed, together with one line feed
// after it; Print always ends its value's last line.
SCENARIO(PrinterCommands, PrintCountsLinesByTheirBreaks) {
  CPrinterProps props;
  props.m_scaleMode = 0;  // printer pixels: the write position reads as the lines' heights
  LoadPrinterProgram(props);
  ASSERT_EQ(StartJob(), 1);
  const int line = AsInt(Command(kPrtGetHeight, {Text("W")})) + 2;  // the gap of 2 pixels
  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"a\r\nb", 2}, {"a\n\nb", 2}, {"a\r\rb", 3}, {"", 1}, {"a\r\n", 1}, {"甲\n乙\r丙", 3}};
  for (const Case& c : cases) {
    Command(kPrtSetWritePos, {Int(0), Int(0)});
    Command(kPrtPrint, {Text(c.text)});
    EXPECT_EQ(Unit()->m_writePos.y, c.lines * line) << c.text;
    EXPECT_EQ(Unit()->m_writePos.x, 0) << c.text;
  }
  Command(kPrintAbort);
}

// The unit's copies and collation go into the printer's device mode; 0 copies
// are sent as 1.
SCENARIO(PrinterCommands, CopiesAndCollationReachTheDeviceMode) {
  CPrinterProps props;
  props.m_copies = 0;
  LoadPrinterProgram(props);
  auto mode = [] {
    CGlobalLock<DEVMODEA> m(AfxGetApp()->m_hDevMode);
    return m ? std::pair<int, int>{m->dmCopies, m->dmCollate} : std::pair<int, int>{-1, -1};
  };
  ASSERT_EQ(StartJob(), 1);
  EXPECT_EQ(mode().first, 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_COPIES), 0) << "no dialog read back";
  Command(kPrintAbort);
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_COPIES, 3);
  kotest::SetOwnWord(kWindow, kPrinter, PRINTER_COLLATE, 1);
  ASSERT_EQ(StartJob(), 1);
  EXPECT_EQ(mode(), (std::pair<int, int>{3, DMCOLLATE_TRUE}));
  Command(kPrintAbort);
}

namespace {
// The test printer's port moved for the life of the object, then put back.
class MovedPort {
public:
  explicit MovedPort(const std::string& port) : m_old(kotest::TestPrinterPort()) { m_moved = Set(port); }
  ~MovedPort() {
    if (m_moved) Set(m_old);
  }
  bool Moved() const { return m_moved; }

private:
  static bool Set(const std::string& port) {
    std::string name = kotest::DefaultPrinterName();
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(name.data(), &printer, &access)) return false;
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    bool set = false;
    if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed)) {
      auto* p2 = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
      p2->pPortName = const_cast<char*>(port.c_str());
      p2->pSecurityDescriptor = nullptr;
      set = SetPrinterA(printer, 2, info.data(), 0) && kotest::TestPrinterPort() == port;
    }
    ClosePrinter(printer);
    return set;
  }
  std::string m_old;
  bool m_moved = false;
};
}  // namespace

// A port file whose folder does not exist: under Wine the document's start
// fails at times and at times succeeds (the file is not written then);
// either way no job is left running and the form takes input again.
SCENARIO(PrinterCommands, APortInAMissingFolderLeavesNoJobAndTheFormEnabled) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  std::string port = kotest::TestPrinterPort();
  MovedPort moved(port.substr(0, port.find_last_of('\\')) + "\\no-such-folder\\job.ps");
  ASSERT_TRUE(moved.Moved());
  if (StartJob(true)) {
    Command(kPrtPrint, {Text("无处可印")});
    Command(kPrintEnd);
  }
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);
  EXPECT_TRUE(IsWindowEnabled(Form()));
  EXPECT_FALSE(Unit()->ProgressShown());
}

// The progress dialog's button pressed by another thread while a long Print
// runs: the command stops before its next line and the job is dropped.
SCENARIO(PrinterCommands, TheAbortButtonStopsALongPrint) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(true), 1);
  HWND progress = Unit()->m_progress.m_hWnd;
  std::thread user([progress] {
    char page[16] = {};
    for (int waited = 0; waited < 20000 && std::string(page) != "3"; waited += 5) {
      Sleep(5);
      GetDlgItemTextA(progress, IDC_PRINT_PAGE, page, sizeof page);  // answered while Print handles messages
    }
    PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  std::vector<ValueSlot> lines(3000, Text("一行又一行"));
  Command(kPrtPrint, lines);
  user.join();
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_ABORTED), 1);
  EXPECT_TRUE(IsWindowEnabled(Form()));
  EXPECT_TRUE(kotest::PrintedJob::Read().Empty());
  ASSERT_EQ(StartJob(false), 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_ABORTED), 0) << "until the next job";
  Command(kPrintAbort);
}
