// The grid's print preview under the virtual desktop: one window however
// often it is asked for, the page label and the page keys, the zoom buttons'
// limits, the fit that follows resizing until the user zooms, closing and
// opening again, and an A4 sheet on a machine without a printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_slots.h"
#include "grid_program.h"
#include "page_list.h"
#include "print_preview.h"
#include "print_settings.h"
#include "printer_page.h"
#include "removed_printer.h"
#include "scenario.h"
#include "unit_pixels.h"

using namespace kotest::grid;
using namespace kotest::slots;

namespace {
// Loads a grid program, asks for the preview and checks it from outside, by windows, label text,
// scroll positions and pixels, and from inside, by the view's members. A scenario starts with
// LoadTable, which builds the program the accessors reach into, then calls the command and pumps
// messages before looking. Page, zoom and scroll position carry over from one key or button to the
// next within a scenario.
constexpr int kGDPrintPreview = 538;
constexpr const char* kCaption = "打印预览";
ValueSlot GridRef() { return UnitRef(kWindow, kGrid, CORE_GRID); }

void LoadTable(int rows) {
  GridProgram spec;
  spec.rows = rows;
  spec.cols = 4;
  LoadGridProgram(spec);
  // Lengths are tenths of a millimetre: 80 rows make 800 mm, more than two A4 sheets of 297 mm
  // hold, while 10 rows make 100 mm and fit on one.
  Model().SetRowHeight(0, rows, 100);
  Model().SetFixedRows(1);
  Model().GetPrintSettings()->autoGridLines = 1;
}

BOOL CALLBACK CollectPreview(HWND window, LPARAM list) {
  char text[64] = {};
  GetWindowTextA(window, text, sizeof text);
  if (std::string(text) == kCaption && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}
std::vector<HWND> PreviewWindows() {
  std::vector<HWND> found;
  EnumWindows(CollectPreview, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The frame is a member of the grid, so the reference stays good while its window is closed;
// m_hWnd tells the two states apart.
CPrintPreviewFrame& Frame() { return Grid().m_preview; }
CPrintPreviewView& View() { return Grid().m_preview.m_view; }

std::string PageLabel() {
  char text[32] = {};
  GetDlgItemTextA(Frame().m_hWnd, 1123, text, sizeof text);
  return text;
}

void Button(int id) {
  SendMessageA(Frame().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Frame().m_hWnd, id)));
}

// WM_KEYDOWN does not carry Ctrl, so its down bit, 0x80, goes into this thread's keyboard state
// first. The message must be pumped before the bit is cleared, or the view would see a plain key;
// clearing it keeps Ctrl out of the next one.
void Key(UINT key, bool ctrl = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageA(View().m_hWnd, WM_KEYDOWN, key, 1);
  kotest::PumpAppFor(30);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

int ScrollMax(int bar) {
  int low = 0, high = 0;
  GetScrollRange(View().m_hWnd, bar, &low, &high);
  return high;
}
}  // namespace

SCENARIO(GridPreview, OneWindowPagesKeysAndZoomLimits) {
  LoadTable(80);
  Call(kGDPrintPreview, {GridRef()});
  kotest::PumpAppFor(100);
  ASSERT_EQ(PreviewWindows().size(), 1u);
  HWND first = PreviewWindows()[0];
  EXPECT_TRUE(IsZoomed(first));
  EXPECT_NE(SendMessageA(first, WM_GETICON, ICON_BIG, 0), 0) << "the library's preview icon";
  EXPECT_EQ(GetFocus(), View().m_hWnd);
  // Without taking the activation away here, the later check on the active window would hold even
  // if the second call did nothing.
  SetActiveWindow(GetAncestor(GridWindow(), GA_ROOT));
  Call(kGDPrintPreview, {GridRef()});
  kotest::PumpAppFor(100);
  ASSERT_EQ(PreviewWindows().size(), 1u) << "the second call brings the first forward";
  EXPECT_EQ(PreviewWindows()[0], first);
  EXPECT_EQ(GetActiveWindow(), first);

  const int pages = View().GetPageCount();
  // Page indexes count from 0, the label from 1: index 1 reads "2 / n". With three pages or more,
  // one step forward does not yet reach the last.
  ASSERT_GE(pages, 3);
  EXPECT_EQ(PageLabel(), "1 / " + std::to_string(pages));
  SetFocus(View().m_hWnd);

  Key(VK_NEXT);
  EXPECT_EQ(View().GetCurrentPage(), 1);
  EXPECT_EQ(PageLabel(), "2 / " + std::to_string(pages));
  Key(VK_PRIOR);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  Key(VK_PRIOR);
  EXPECT_EQ(View().GetCurrentPage(), 0) << "no page before the first";
  Key(VK_END, true);
  EXPECT_EQ(View().GetCurrentPage(), pages - 1) << "Ctrl+End: the last page";
  Key(VK_NEXT);
  EXPECT_EQ(View().GetCurrentPage(), pages - 1);
  Key(VK_HOME, true);
  EXPECT_EQ(View().GetCurrentPage(), 0);

  // The fit keeps the whole page in view; zoomed in, the page scrolls.
  const int fitted = View().m_zoom;
  EXPECT_FALSE(View().m_userZoomed);
  for (int i = 0; i < 20; ++i) Button(1119);
  EXPECT_EQ(View().m_zoom, 3000) << "zoomed in up to 3000 from " << fitted;
  EXPECT_TRUE(View().m_userZoomed);
  // The position checks below compare with this maximum; were it 0, End would pass without
  // scrolling.
  ASSERT_GT(ScrollMax(SB_VERT), 0);
  Key(VK_END);
  EXPECT_EQ(GetScrollPos(View().m_hWnd, SB_VERT), ScrollMax(SB_VERT)) << "End alone scrolls to the bottom";
  EXPECT_EQ(View().GetCurrentPage(), 0);
  Key(VK_HOME);
  EXPECT_EQ(GetScrollPos(View().m_hWnd, SB_VERT), 0);
  Key(VK_DOWN);
  EXPECT_EQ(GetScrollPos(View().m_hWnd, SB_VERT), 1);
  // Ctrl makes the arrow go five units instead of one: 1 + 5 = 6.
  Key(VK_DOWN, true);
  EXPECT_EQ(GetScrollPos(View().m_hWnd, SB_VERT), 6);
  Key(VK_NEXT);
  EXPECT_EQ(GetScrollPos(View().m_hWnd, SB_VERT), 0) << "a new page starts at the top";
  for (int i = 0; i < 20; ++i) Button(1120);
  EXPECT_EQ(View().m_zoom, 200);

  // Once the user chose a zoom, resizing keeps it.
  ShowWindow(first, SW_RESTORE);
  // Leaving the maximized state resizes the view, which would refit the page if m_userZoomed were
  // not set.
  kotest::PumpAppFor(50);
  EXPECT_EQ(View().m_zoom, 200);

  Button(IDCANCEL);
  kotest::PumpAppFor(50);
  EXPECT_TRUE(PreviewWindows().empty());
  EXPECT_EQ(Frame().m_hWnd, nullptr);
  Call(kGDPrintPreview, {GridRef()});
  kotest::PumpAppFor(100);
  EXPECT_EQ(PreviewWindows().size(), 1u) << "opened again";
}

SCENARIO(GridPreview, ResizingRefitsTheWholePageUntilTheUserZooms) {
  LoadTable(10);
  Call(kGDPrintPreview, {GridRef()});
  kotest::PumpAppFor(100);
  HWND frame = Frame().m_hWnd;
  ShowWindow(frame, SW_RESTORE);
  MoveWindow(frame, 50, 50, 380, 380, TRUE);
  kotest::PumpAppFor(50);
  const int small = View().m_zoom;
  MoveWindow(frame, 50, 50, 600, 700, TRUE);
  kotest::PumpAppFor(50);
  EXPECT_GT(View().m_zoom, small) << "refitted";
  EXPECT_GE(small, 200);
  Button(1121);  // 等宽
  const int wide = View().m_zoom;
  // Back to the first size, where a refit would bring the smaller whole-page zoom back.
  MoveWindow(frame, 50, 50, 380, 380, TRUE);
  kotest::PumpAppFor(50);
  EXPECT_EQ(View().m_zoom, wide) << "a fit button chose the zoom";
}

TEST(GridPreview, WithoutAPrinterTheSheetIsA4) {
  kotest::RemovedPrinter removed;
  // A printer still present could supply its own paper, so the scenario is run, by name, after the
  // removal is confirmed.
  ASSERT_TRUE(removed.Removed());
  kotest::ExpectScenarioPasses("GridPreviewWithoutAPrinter");
}

TEST(Scenario, GridPreviewWithoutAPrinter) {
  LoadTable(10);
  Call(kGDPrintPreview, {GridRef()});
  kotest::PumpAppFor(100);
  ASSERT_EQ(PreviewWindows().size(), 1u);
  EXPECT_EQ(View().m_paperWidth, 2100);
  EXPECT_EQ(View().m_paperHeight, 2970);
  EXPECT_EQ(View().m_printableWidth, 2100);
  EXPECT_EQ(View().m_offsetLeft + View().m_offsetTop + View().m_offsetRight + View().m_offsetBottom, 0);
  EXPECT_EQ(View().GetPageCount(), 1);
  // The sheet, white, on the dark grey view.
  RECT client{};
  GetClientRect(View().m_hWnd, &client);
  kotest::PixelGrid pixels(client.right, client.bottom);
  UpdateWindow(View().m_hWnd);
  kotest::PumpAppFor(30);
  kotest::CaptureClient(View().m_hWnd, pixels);
  // Half way down the fitted sheet is about 148 mm, below the table, which ends at 23 mm of margin
  // + 100 mm of rows = 123 mm, so bare paper shows there.
  const int y = client.bottom / 2;
  EXPECT_EQ(pixels.At(client.right / 2, y) & 0xFFFFFF, 0xFFFFFFu) << "inside the sheet";
  EXPECT_EQ(pixels.At(2, y) & 0xFFFFFF, 0x404040u) << "the view's dark grey background";

  // The table's left edge and first row's bottom where the margins put them
  // on the sheet under the view's zoom.
  CDC measure;
  measure.CreateCompatibleDC(nullptr);
  SetTenthMmMapping(&measure, View().m_zoom, View().m_zoom);
  POINT p[3] = {{0, 0}, {client.right, 0}, {0, 0}};
  DPtoLP(measure, p, 2);
  // The sheet is centred but keeps at least 5 mm from the left: a client 3000 wide gives (3000 -
  // 2100) / 2 = 450, one 2150 wide gives 25 and so 50.
  const int paperLeft = std::max<int>(50, (p[1].x - 2100) / 2);
  p[0] = {paperLeft + 230, 50 + 230 + 50};   // the left edge, half down the first row
  p[1] = {paperLeft + 230 + 150, 50 + 230 + 100};  // the first row's bottom, inside column 0
  p[2] = {paperLeft + 230 + 150, 50 + 230 + 50};   // inside the first cell
  LPtoDP(measure, p, 3);
  // Looks for pure black in a 5 x 5 pixel square, which allows two pixels for rounding in the
  // conversion.
  auto inkNear = [&](POINT at) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if ((pixels.At(at.x + dx, at.y + dy) & 0xFFFFFF) == 0) return true;
    return false;
  };
  EXPECT_TRUE(inkNear(p[0]));
  EXPECT_TRUE(inkNear(p[1]));
  EXPECT_FALSE(inkNear(p[2]));
}
