// The grid unit on a loaded program's form, under Xvfb in the virtual
// desktop: what it paints, how posted keys, mouse messages and the wheel
// move its caret and selection, the header border drag, and the events the
// user's actions raise (commands and notices raise none).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cell_flags.h"
#include "grid_program.h"
#include "scenario.h"
#include "screenshot.h"

using namespace kotest::grid;

namespace {
COLORREF ButtonFace() { return GetSysColor(COLOR_BTNFACE); }

// A probe: what a pixel of the client area should show.
struct Probe {
  const char* what;
  int x, y;
  COLORREF colour;
};
void ExpectProbes(const kotest::PixelGrid& pixels, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes)
    EXPECT_EQ(pixels.At(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}
// Whether any pixel of the square of radius r around (x, y) has the colour.
bool Near(const kotest::PixelGrid& pixels, int x, int y, COLORREF colour, int r = 1) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (pixels.At(x + dx, y + dy) == colour) return true;
  return false;
}
int Mid(const std::vector<int>& edges, int i, int end) { return (edges[i] + (i + 1 < static_cast<int>(edges.size()) ? edges[i + 1] : end)) / 2; }

// The rows of the cell's area holding a pixel clearly off white: the height
// of the text drawn in it, and its first column.
struct Ink {
  int top = -1, bottom = -1, left = -1;
};
Ink InkIn(const kotest::PixelGrid& pixels, const RECT& area) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = pixels.At(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 0xE0) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y + 1;
      if (ink.left < 0 || x < ink.left) ink.left = x;
    }
  return ink;
}
}  // namespace

// With headers shown and no line flags: headers and fixed cells are
// button-face with 0x808080 borders, other cells the grid's background with
// 0xC0C0C0 borders; a cell's own background shows, explicit and diagonal
// lines take the line colour; with the grey lines off only explicit lines
// remain; past the table's end the grid's background shows.
SCENARIO(GridWindow, PaintsCellsLinesAndBackground) {
  LoadGridProgram({.rows = 8, .cols = 3, .props = {}});
  CTableModel& model = Model();
  ASSERT_EQ(model.SetFixedRows(1), 1);
  ASSERT_EQ(model.SetFixedCols(1), 1);
  constexpr COLORREF kBack = RGB(0xE0, 0xFF, 0xE0), kLine = RGB(0, 0, 0xFF), kRed = RGB(0xFF, 0, 0);
  kotest::SetOwnWord(kWindow, kGrid, GRID_BACK_COLOUR, kBack);
  kotest::SetOwnWord(kWindow, kGrid, GRID_LINE_COLOUR, kLine);
  ASSERT_EQ(model.SetCellBackground(4, 2, 1, 1, kRed), 1);
  ASSERT_EQ(model.SetLines(6, 1, 1, 1, 0x4 | 0x40, 0), 1);  // right edge and diagonal of (6, 1)
  ASSERT_EQ(model.SetCellBackground(0, 2, 1, 1, kRed), 1);  // a fixed cell: button-face anyway

  const Layout l = LayoutOf(Grid(), model);
  kotest::PixelGrid pixels(kGridWidth, kGridHeight);
  Capture(pixels);
  kotest::SaveScreenshot(GridWindow(), "grid_paint.bmp");
  const int row3 = Mid(l.y, 3, l.bottom), col1 = Mid(l.x, 1, l.right), col2 = Mid(l.x, 2, l.right);
  ExpectProbes(pixels, {
      {"header corner", l.headerW / 2, l.headerH / 2, ButtonFace()},
      {"header row's bottom line", col2, l.headerH, 0x808080},
      {"header column's right line", l.headerW, row3, 0x808080},
      {"fixed row's cell", col2 - 10, Mid(l.y, 0, l.bottom), ButtonFace()},
      {"fixed column's cell", Mid(l.x, 0, l.right), row3, ButtonFace()},
      {"fixed column's right line", l.x[1], row3, 0x808080},
      {"fixed row's bottom line", col2, l.y[1], 0x808080},
      {"cell", col1, row3, kBack},
      {"cell's right line", l.x[2], row3, 0xC0C0C0},
      {"cell's bottom line", col1, l.y[4], 0xC0C0C0},
      {"own background", col2, Mid(l.y, 4, l.bottom), kRed},
      {"explicit line", l.x[2], Mid(l.y, 6, l.bottom), kLine},
      {"past the last column", l.right + 10, row3, kBack},
      {"below the last row", col2, l.bottom + 10, kBack},
      {"header row past the last column", l.right + 10, l.headerH / 2, kBack},
  });
  // The diagonal from the cell's top-left to its bottom-right passes its middle.
  EXPECT_TRUE(Near(pixels, (l.x[1] + l.x[2]) / 2, (l.y[6] + l.y[7]) / 2, kLine));

  kotest::SetOwnWord(kWindow, kGrid, GRID_SHOW_LINES_SWITCH, 0);
  Capture(pixels);
  ExpectProbes(pixels, {
      {"no grey line", l.x[2], row3, kBack},
      {"explicit line stays", l.x[2], Mid(l.y, 6, l.bottom), kLine},
      {"no grey line right of the fixed column", l.x[1], row3, kBack},
      {"header line stays", l.headerW, row3, 0x808080},
  });

  // No rows: the background only, headers gone too.
  ASSERT_EQ(model.Reset(0, 4), 1);
  Capture(pixels);
  EXPECT_EQ(pixels.Count({0, 0, kGridWidth - 20, kGridHeight - 20}, kBack), (kGridWidth - 20) * (kGridHeight - 20));
}

// A merged range half scrolled out is drawn from its origin off to the left,
// clipped to the scrolling area (the fixed column stays), with no line
// inside it; its diagonal runs from the hidden origin.
SCENARIO(GridWindow, HalfScrolledMergedRangeIsDrawnFromItsOrigin) {
  LoadGridProgram({.rows = 10, .cols = 12, .props = {}});
  CTableModel& model = Model();
  ASSERT_EQ(model.SetFixedCols(1), 1);
  constexpr COLORREF kFill = RGB(0x80, 0xFF, 0x80);
  ASSERT_EQ(model.MergeCells(3, 2, 2, 3), 1);  // rows 3-4, columns 2-4
  ASSERT_EQ(model.SetCellBackground(3, 2, 1, 1, kFill), 1);
  ASSERT_EQ(model.SetLines(3, 2, 1, 1, 0x40, 0), 1);
  SendMessageA(GridWindow(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 0);  // first scrolling column: 3
  ASSERT_EQ(GetScrollPos(GridWindow(), SB_HORZ), 2);

  const Layout l = LayoutOf(Grid(), model);
  ASSERT_EQ(l.x[2], -1);
  kotest::PixelGrid pixels(kGridWidth, kGridHeight);
  Capture(pixels);
  kotest::SaveScreenshot(GridWindow(), "grid_merged.bmp");
  const int top = l.y[3], bottom = l.y[5];
  const int originX = l.x[3] - Pixels().X(model.GetColWidth(2)), right = l.x[5];
  ExpectProbes(pixels, {
      {"fixed column under the hidden origin", Mid(l.x, 0, l.right), top + 3, ButtonFace()},
      {"no line between its columns", l.x[4], top + 3, kFill},
      {"no line between its rows", l.x[3] + 5, l.y[4], kFill},
      {"its right line", right, top + 3, 0xC0C0C0},
      {"its bottom line", l.x[3] + 5, bottom, 0xC0C0C0},
  });
  // Points of the diagonal from the hidden origin's corner.
  for (int x : {l.x[3] + 4, (l.x[3] + right) / 2, right - 12}) {
    const int y = top + (x - originX) * (bottom - top) / (right - originX);
    EXPECT_TRUE(Near(pixels, x, y, 0)) << x << "," << y;
  }
}

// At zoom 500 every length is half of what it is at 1000: header, widths,
// heights, the font and the inset.
SCENARIO(GridWindow, HalfZoomHalvesEverySize) {
  LoadGridProgram({.rows = 40, .cols = 20, .props = {}});
  CTableModel& model = Model();
  ASSERT_EQ(model.SetCellText(1, 1, "甲乙"), 1);
  kotest::PixelGrid pixels(kGridWidth, kGridHeight);
  struct Look {
    Layout layout;
    Ink ink;
  };
  auto look = [&](int zoom) {
    Look at{LayoutOf(Grid(), model, zoom), {}};
    Capture(pixels);
    const Layout& l = at.layout;
    // The header line found where the layout puts it.
    EXPECT_EQ(pixels.At(l.headerW, Mid(l.y, 2, l.bottom)), 0x808080u) << zoom;
    EXPECT_EQ(pixels.At(l.x[2], Mid(l.y, 2, l.bottom)), 0xC0C0C0u) << zoom;
    EXPECT_EQ(pixels.At(Mid(l.x, 2, l.right), l.y[3]), 0xC0C0C0u) << zoom;
    at.ink = InkIn(pixels, {l.x[1] + 1, l.y[1] + 1, l.x[2], l.y[2]});
    return at;
  };
  const Look full = look(1000);
  kotest::SetOwnWord(kWindow, kGrid, GRID_ZOOM_PERCENT, 50);
  EXPECT_EQ(Grid().GetZoom(), 500);
  const Look half = look(500);
  kotest::SaveScreenshot(GridWindow(), "grid_zoom500.bmp");
  auto halves = [](int full, int half) { return std::abs(full - 2 * half) <= 2; };
  EXPECT_PRED2(halves, full.layout.headerW, half.layout.headerW);
  EXPECT_PRED2(halves, full.layout.headerH, half.layout.headerH);
  EXPECT_PRED2(halves, full.layout.x[3] - full.layout.x[2], half.layout.x[3] - half.layout.x[2]);
  EXPECT_PRED2(halves, full.layout.y[3] - full.layout.y[2], half.layout.y[3] - half.layout.y[2]);
  ASSERT_GE(full.ink.top, 0);
  ASSERT_GE(half.ink.top, 0);
  EXPECT_PRED2(halves, full.ink.bottom - full.ink.top, half.ink.bottom - half.ink.top);
  EXPECT_PRED2(halves, full.ink.left - full.layout.x[1], half.ink.left - half.layout.x[1]);
}
