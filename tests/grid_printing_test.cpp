// Printing a grid's table on the test printer, read back through
// Ghostscript: pages times copies, the fixed rows again at the top of every
// page, cell lines where the model's sizes put them under the print scale,
// the page number below the content, the empty rows that fill the last page,
// printing into a file, and the job's failures and its cancel button.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "command_slots.h"
#include "grid_program.h"
#include "page_list.h"
#include "print_peer.h"
#include "print_settings.h"
#include "removed_printer.h"
#include "scenario.h"
#include "temp_dir.h"

using namespace kotest::grid;
using namespace kotest::slots;

namespace {
// Prints a loaded table, reads the job back and looks for dark pixels where the model's sizes say
// lines and text must be. LoadTable comes first, since the settings and the printer context belong
// to the loaded program's model; a case then changes settings, prints and reads. Paper turns table
// positions into page pixels for the ink checks, while PagesOf supplies the expected page count
// from the model's own pagination.
constexpr int kGDPrint = 537;
constexpr int kRowHeight = 100, kColWidth = 300;
ValueSlot GridRef() { return UnitRef(kWindow, kGrid, CORE_GRID); }

CPrintSettings& Settings() { return *Model().GetPrintSettings(); }

// A table of rows x 4 columns of 30 x 10 mm, automatic lines, printed at
// 100 % on the test printer.
void LoadTable(int rows, int fixedRows) {
  GridProgram spec;
  spec.rows = rows;
  spec.cols = 4;
  LoadGridProgram(spec);
  CTableModel& model = Model();
  model.SetRowHeight(0, rows, kRowHeight);
  model.SetColWidth(0, 4, kColWidth);
  model.SetFixedRows(fixedRows);
  // Text in the fixed row alone, so that counting it in the job counts the pages that repeat the
  // row.
  if (fixedRows > 0) model.SetCellText(0, 0, "表头");
  Settings().autoGridLines = 1;
  Settings().scale = 100;
}

// Calls the grid directly instead of through the command and returns its error text, empty on
// success. Without Forget, a job that printed nothing could be judged by the one before it.
std::string Print(int showProgress = 0) {
  kotest::PrintedJob::Forget();
  CString error;
  Grid().PrintGrid(nullptr, showProgress, &error);
  return static_cast<const char*>(error);
}

// Where the content area's 0.1-mm points land on the 300-dpi pages: the
// printable area's offset, then the device's own pixels per millimetre
// (its printable pixels over its printable millimetres, as its 0.1-mm
// mapping counts them).
struct Paper {
  Paper() {
    HDC dc = Model().CreatePrinterDC();
    offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    pixelsX = GetDeviceCaps(dc, HORZRES), pixelsY = GetDeviceCaps(dc, VERTRES);
    mmX = GetDeviceCaps(dc, HORZSIZE), mmY = GetDeviceCaps(dc, VERTSIZE);
    DeleteDC(dc);
  }
  // The picture shows the whole sheet, while the device counts from the printable corner, hence
  // the offset. With 2400 pixels over 203 mm and a margin of 230, point 300 lands 530 * 2400 /
  // 2030 = 627 pixels past it.
  int X(int tenthMm) const { return offsetX + MulDiv(Settings().marginLeft + tenthMm, pixelsX, mmX * 10); }
  int Y(int tenthMm) const { return offsetY + MulDiv(Settings().marginTop + tenthMm, pixelsY, mmY * 10); }
  int offsetX = 0, offsetY = 0, pixelsX = 1, pixelsY = 1, mmX = 1, mmY = 1;
};

// Something is drawn within r pixels of (x, y).
bool InkNear(const Picture* page, int x, int y, int r = 4) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const uint32_t c = kotest::PagePixel(page, x + dx, y + dy);
      // Dark means all three channels below half: black passes, while pure red, with one channel
      // at 0xFF, does not.
      if (c != 0xFFFFFFFFu && (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) return true;
    }
  return false;
}
bool InkInBand(const Picture* page, int left, int right, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (InkNear(page, x, y, 0)) return true;
  return false;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<PageItem> PagesOf() {
  SIZE content{};
  Model().GetContentSize(content);
  PageList pages;
  Model().Paginate(content.cx, content.cy, Settings(), pages);
  return {pages.GetData(), pages.GetData() + pages.GetSize()};
}
}  // namespace

SCENARIO(GridPrinting, PagesTimesCopiesWithFixedRowsLinesAndPageNumbers) {
  LoadTable(50, 1);
  Settings().copies = 2;
  Settings().pageNumberPos = 5;
  const std::vector<PageItem> pages = PagesOf();
  const int pageCount = static_cast<int>(pages.size());
  ASSERT_GE(pageCount, 3);
  // This count leaves out the repeated fixed row, so the last line is sought at 1 + perPage rows:
  // 23 rows here put it at 24 * 100 = 2400.
  const int perPage = pages[0].lastRow - pages[0].firstRow + 1;

  ASSERT_EQ(Print(), "");
  const kotest::PrintedJob job = kotest::PrintedJob::Read();
  EXPECT_EQ(job.PageCount(), 2 * pageCount);
  const std::string text = job.Text();
  EXPECT_EQ(Count(text, "表头"), 2 * pageCount) << "the fixed row on every page";
  // The blanks around the number keep page 1 from matching page 11.
  EXPECT_EQ(Count(text, "第 1 页"), 2);
  EXPECT_EQ(Count(text, "第 " + std::to_string(pageCount) + " 页"), 2);

  const Paper paper;
  SIZE content{};
  Model().GetContentSize(content);
  // With three pages or more the first two are full and end at the same height; the last may be
  // shorter.
  for (int p : {1, 2}) {
    auto page = job.Page(p, "grid-print");
    ASSERT_TRUE(page) << p;
    SCOPED_TRACE(p);
    // The probes stay away from crossings: x = 450 is the middle of the second column, between the
    // lines at 300 and 600, and y = 50 or 150 the middle of a row, so a hit belongs to the edge in
    // question.
    EXPECT_TRUE(InkNear(page.get(), paper.X(0), paper.Y(kRowHeight / 2))) << "the left edge";
    EXPECT_TRUE(InkNear(page.get(), paper.X(kColWidth * 4), paper.Y(kRowHeight * 3 / 2))) << "the right edge";
    EXPECT_TRUE(InkNear(page.get(), paper.X(kColWidth * 3 / 2), paper.Y(0))) << "the top of the fixed row";
    EXPECT_TRUE(InkNear(page.get(), paper.X(kColWidth * 3 / 2), paper.Y(kRowHeight * (1 + perPage))))
        << "the bottom of the page's last row";
    EXPECT_FALSE(InkNear(page.get(), paper.X(kColWidth * 3 / 2), paper.Y(kRowHeight * (2 + perPage) + 20)))
        << "nothing below it";
    EXPECT_FALSE(InkNear(page.get(), paper.X(kColWidth * 4 + 100), paper.Y(kRowHeight / 2))) << "right of the table";
    // "第 n 页" centred 4 mm below the content: ink about the centre, none at the content's left.
    const int top = paper.Y(content.cy + 40), bottom = paper.Y(content.cy + 40 + 45);
    EXPECT_TRUE(InkInBand(page.get(), paper.X(content.cx / 2 - 60), paper.X(content.cx / 2 + 60), top, bottom));
    EXPECT_FALSE(InkInBand(page.get(), paper.X(0), paper.X(content.cx / 2 - 150), paper.Y(content.cy + 10), bottom + 20));
    EXPECT_FALSE(InkInBand(page.get(), paper.X(content.cx / 2 - 60), paper.X(content.cx / 2 + 60), paper.Y(content.cy + 5),
                           paper.Y(content.cy + 35)))
        << "not nearer than 4 mm";
  }

  Settings().pageNumberPos = 0;
  Settings().copies = 1;
  ASSERT_EQ(Print(), "");
  EXPECT_EQ(Count(kotest::PrintedJob::Read().Text(), "页"), 0) << "position 0 prints none";
}

SCENARIO(GridPrinting, TheLastPageIsFilledWithTheLastRowsLinesOnlyWithAutomaticRows) {
  LoadTable(8, 0);
  Settings().repeatLastRow = 1;
  SIZE content{};
  Model().GetContentSize(content);
  // Whole rows only: a content height of 2510 gives 25 * 100 = 2500, and the next line, at 2600,
  // would be outside.
  const int lastLine = content.cy / kRowHeight * kRowHeight;  // the filler stops inside the content
  const Paper paper;
  const int x = paper.X(kColWidth * 3 / 2);

  ASSERT_EQ(Print(), "");
  auto filled = kotest::PrintedJob::Read().Page(1, "grid-filler");
  ASSERT_TRUE(filled);
  // The eight real rows end at 800, so ink at 1500 can come only from the filler.
  EXPECT_TRUE(InkNear(filled.get(), x, paper.Y(kRowHeight * 15))) << "a filler row's bottom";
  EXPECT_TRUE(InkNear(filled.get(), paper.X(kColWidth), paper.Y(kRowHeight * 15 + 50))) << "a filler row's inner line";
  EXPECT_TRUE(InkNear(filled.get(), x, paper.Y(lastLine)));
  EXPECT_FALSE(InkNear(filled.get(), x, paper.Y(lastLine + kRowHeight))) << "past the content's bottom";

  Settings().rowsPerPage = 20;
  ASSERT_EQ(Print(), "");
  auto fixedCount = kotest::PrintedJob::Read().Page(1, "grid-no-filler");
  ASSERT_TRUE(fixedCount);
  EXPECT_TRUE(InkNear(fixedCount.get(), x, paper.Y(kRowHeight * 8)));
  EXPECT_FALSE(InkNear(fixedCount.get(), x, paper.Y(kRowHeight * 15))) << "rows per page set: no filler";

  // Without lines of their own the filler rows stay invisible.
  Settings().rowsPerPage = 0;
  Settings().autoGridLines = 0;
  // The second call sets the last row, index 7, apart from the others, and the filler repeats that
  // row. Height 600 is touched by the first call alone, so it must show a line while 1500 stays
  // blank.
  Model().SetLines(0, 0, 8, 4, 0x3F, 0);
  Model().SetLines(7, 0, 1, 4, 0x3F, 1);
  ASSERT_EQ(Print(), "");
  auto plain = kotest::PrintedJob::Read().Page(1, "grid-plain-filler");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(InkNear(plain.get(), x, paper.Y(kRowHeight * 6))) << "row 6's top";
  EXPECT_FALSE(InkNear(plain.get(), x, paper.Y(kRowHeight * 15)));
}

SCENARIO(GridPrinting, FittingTheWidthHalvesATableTwiceAsWide) {
  LoadTable(3, 0);
  SIZE content{};
  Model().GetContentSize(content);
  Model().SetColWidth(0, 4, content.cx / 2);  // four columns: twice the content width
  // -1 fits the width instead of giving a percentage. With content 1640 wide, columns of 820 make
  // 3280, printed at half size, so the first inner line moves from 820 to 410, a quarter of the
  // content.
  Settings().scale = -1;
  ASSERT_EQ(Print(), "");
  auto page = kotest::PrintedJob::Read().Page(1, "grid-fit");
  ASSERT_TRUE(page);
  const Paper paper;
  const int y = paper.Y(kRowHeight / 4);  // rows at half height
  EXPECT_TRUE(InkNear(page.get(), paper.X(content.cx / 4), y)) << "the first inner line";
  EXPECT_TRUE(InkNear(page.get(), paper.X(content.cx), y)) << "the right edge at the content's";
  EXPECT_FALSE(InkNear(page.get(), paper.X(content.cx / 8), y));
  // Rows shrink from 100 to 50, so the third and last ends at 150 and 200 is clear of the table.
  EXPECT_TRUE(InkNear(page.get(), paper.X(content.cx / 8), paper.Y(kRowHeight * 3 / 2)));
  EXPECT_FALSE(InkNear(page.get(), paper.X(content.cx / 8), paper.Y(kRowHeight * 2)));
}

SCENARIO(GridPrinting, IntoAFileAndTheCommandsAnswers) {
  LoadTable(30, 1);
  const int pages = static_cast<int>(PagesOf().size());
  kotest::TempDir dir;
  const std::string file = dir.Path("table.ps");
  // In both page counts -1 means no document at all and 0 a document without pages; copies 0 still
  // leaves output in the port.
  const struct {
    int toFile;
    std::string fileName;
    int copies;
    const char* error;
    int portPages;  // -1: nothing in the port
    int filePages;
  } cases[] = {
      {1, "", 1, "未指定欲打印到的文件名称", -1, -1},
      {1, file, 1, "", -1, pages},
      {0, "", 0, "", 0, -1},  // copies 0: an empty document, no error
      {0, "", 2, "", 2 * pages, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName + " copies " + std::to_string(c.copies));
    Settings().printToFile = c.toFile;
    Settings().fileName = c.fileName.c_str();
    Settings().copies = c.copies;
    // The cases share one file name, so the file the second writes would otherwise be read again
    // in the third and fourth.
    DeleteFileA(file.c_str());
    kotest::PrintedJob::Forget();
    EXPECT_EQ(AsText(Call(kGDPrint, {GridRef(), Bool(false)})), c.error);
    const kotest::PrintedJob port = kotest::PrintedJob::Read();
    if (c.portPages < 0) {
      EXPECT_TRUE(port.Empty());
    } else {
      EXPECT_FALSE(port.Empty());
      EXPECT_EQ(port.PageCount(), c.portPages);
    }
    const kotest::PrintedJob printed = kotest::PrintedJob::Read(file);
    EXPECT_EQ(printed.Empty(), c.filePages < 0);
    if (c.filePages >= 0) {
      EXPECT_EQ(printed.PageCount(), c.filePages);
    }
  }
  EXPECT_EQ(Grid().GetDrawMode(), GRID_DRAW_SCREEN) << "the mode is given back";
}

// The cancel button, clicked while the job runs, ends the document after
// the pages printed so far and leaves no error.
SCENARIO(GridPrinting, CancelFromTheProgressDialogEndsTheDocument) {
  LoadTable(30, 1);
  Settings().copies = 40;
  const int pages = static_cast<int>(PagesOf().size());
  std::atomic<bool> clicked{false};
  // Printing holds this thread until the job ends, so the click has to come from another. It polls
  // for the dialog by title, at most 2000 times with 5 ms between, about ten seconds.
  std::thread clicker([&] {
    for (int i = 0; i < 2000 && !clicked; ++i) {
      HWND dialog = FindWindowA(nullptr, "正在打印，请稍候...");
      if (dialog && IsWindowVisible(dialog)) {
        // Gives some pages time to go out, as the job must not be empty at the end.
        Sleep(50);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        clicked = true;
      }
      Sleep(5);
    }
  });
  const std::string error = Print(1);
  // Set here too: had the dialog never shown, the clicker would go on polling and join would wait
  // for it. Both threads write the flag, so it is atomic.
  clicked = true;
  clicker.join();
  EXPECT_EQ(error, "");
  const kotest::PrintedJob job = kotest::PrintedJob::Read();
  EXPECT_GT(job.PageCount(), 0);
  EXPECT_LT(job.PageCount(), 40 * pages) << "stopped early";
  EXPECT_NE(job.PostScript().find("%%EOF"), std::string::npos) << "the document was ended";
  EXPECT_EQ(FindWindowA(nullptr, "正在打印，请稍候..."), nullptr);
}

TEST(GridPrinting, WithoutAPrinterTheCommandAnswersItsError) {
  kotest::RemovedPrinter removed;
  // With a printer still present the scenario would print, and the error it expects would not
  // come.
  ASSERT_TRUE(removed.Removed());
  kotest::ExpectScenarioPasses("GridPrintWithoutAPrinter");
}

TEST(Scenario, GridPrintWithoutAPrinter) {
  LoadTable(5, 0);
  kotest::PrintedJob::Forget();
  EXPECT_EQ(AsText(Call(kGDPrint, {GridRef(), Bool(false), Text("月报")})), "无法创建打印机设备");
}
