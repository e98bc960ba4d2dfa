// The grid unit on a loaded program's form, under Xvfb in the virtual
// desktop: what it paints, how posted keys, mouse messages and the wheel
// move its caret and selection, the header border drag, and the events the
// user's actions raise (commands and notices raise none).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "cell_flags.h"
#include "grid_program.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_picture_bytes.h"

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

// A one-line text narrower than its cell sits by its vertical position; a
// wider one wraps from the top. A picture sits at its natural size by the
// position, or stretches over the cell within its inset.
SCENARIO(GridWindow, TextsAndPicturesSitByTheirPosition) {
  LoadGridProgram({.rows = 6, .cols = 3, .props = {}});
  CTableModel& model = Model();
  ASSERT_EQ(model.SetRowHeight(1, 3, 200), 1);  // 2 cm
  const struct {
    int col;
    const char* text;
    uint32_t position;
  } texts[] = {{0, "上", 2}, {1, "下", 8}, {2, "很长的一行文字很长的一行文字很长的一行文字很长的一行文字", 8}};
  for (const auto& t : texts) {
    ASSERT_EQ(model.SetCellText(1, t.col, t.text), 1);
    ASSERT_EQ(model.SetCellFlagsMasked(1, t.col, 1, 1, t.position, CELL_ALIGN_MASK), 1);
  }
  const std::vector<uint8_t> red = kotest::SolidBmp(4, 4, RGB(0xFF, 0, 0));
  for (int col : {0, 1}) {
    ASSERT_EQ(model.SetCellKind(3, col, 1, 1, 2), 1);
    ASSERT_EQ(model.SetCellData(3, col, red.data(), static_cast<int>(red.size())), 1);
  }
  ASSERT_EQ(model.SetCellFlagsMasked(3, 0, 1, 1, 5, CELL_ALIGN_MASK), 1);
  ASSERT_EQ(model.SetCellFlagsMasked(3, 1, 1, 1, 10, CELL_ALIGN_MASK), 1);

  const Layout l = LayoutOf(Grid(), model);
  kotest::PixelGrid pixels(kGridWidth, kGridHeight);
  Capture(pixels);
  kotest::SaveScreenshot(GridWindow(), "grid_positions.bmp");
  auto ink = [&](int row, int col) { return InkIn(pixels, {l.x[col] + 1, l.y[row] + 1, l.x[col] + 150, l.y[row + 1]}); };
  const int top = l.y[1], bottom = l.y[2], middle = (top + bottom) / 2;
  const Ink upper = ink(1, 0), lower = ink(1, 1), wrapped = ink(1, 2);
  ASSERT_GE(upper.top, 0);
  ASSERT_GE(lower.top, 0);
  ASSERT_GE(wrapped.top, 0);
  EXPECT_LT(upper.bottom, middle);
  EXPECT_GT(lower.top, middle);
  EXPECT_LT(wrapped.top, middle) << "a wrapped text starts at the top";
  EXPECT_GT(wrapped.bottom - wrapped.top, upper.bottom - upper.top) << "on more than one line";

  const int picTop = l.y[3], picBottom = l.y[4], inset = Pixels().X(9);
  const int centreX = (l.x[0] + l.x[1]) / 2, centreY = (picTop + picBottom) / 2;
  ExpectProbes(pixels, {
      {"natural size in the middle", centreX, centreY, RGB(0xFF, 0, 0)},
      {"the cell beside it", centreX - 8, centreY, 0xFFFFFF},
      {"stretched", (l.x[1] + l.x[2]) / 2, centreY, RGB(0xFF, 0, 0)},
      {"stretched to the inset", l.x[1] + inset + 1, picTop + inset + 1, RGB(0xFF, 0, 0)},
      {"the inset stays", l.x[1] + inset - 2, centreY, 0xFFFFFF},
  });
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

namespace {
void SetModifiers(bool ctrl, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}
void Post(UINT message, WPARAM wParam, LPARAM lParam = 0) {
  PostMessageA(GridWindow(), message, wParam, lParam);
  kotest::PumpAppFor(20);
}
// A posted key with Ctrl and Shift held as given.
void Key(WORD key, bool ctrl = false, bool shift = false) {
  SetModifiers(ctrl, shift);
  Post(WM_KEYDOWN, key);
  SetModifiers(false, false);
}
struct Selection {
  int anchorRow, anchorCol, endRow, endCol;
  bool operator==(const Selection&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Selection& s) {
  return out << "anchor (" << s.anchorRow << "," << s.anchorCol << ") end (" << s.endRow << "," << s.endCol << ")";
}
Selection SelectionOf(const CGridWnd& grid) { return {grid.m_anchorRow, grid.m_anchorCol, grid.m_endRow, grid.m_endCol}; }
void Select(int anchorRow, int anchorCol, int endRow, int endCol) {
  Grid().MoveCaret(anchorRow, anchorCol);
  Grid().ExtendSelection(endRow, endCol, 1);
}
// How many of the caret and selection events were raised since the last look.
struct Raised {
  size_t caret, selection;
  bool operator==(const Raised&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Raised& r) {
  return out << "caret events " << r.caret << ", selection events " << r.selection;
}
Raised TakeSelectionEvents() {
  const Raised raised{EventCalls(GRID_EVENT_CARET_MOVED).size(), EventCalls(GRID_EVENT_SELECTION_CHANGED).size()};
  kotest::HandlerCalls().Clear();
  return raised;
}
}  // namespace

// Keys move from the selection's end corner, step over merged ranges, select
// them whole and extend with Shift; each raises the caret and selection
// events only for the corner that moved.
SCENARIO(GridWindow, KeysMoveAndExtendTheSelection) {
  LoadGridProgram({.rows = 30, .cols = 12, .props = {}});
  CTableModel& model = Model();
  ASSERT_EQ(model.MergeCells(2, 2, 2, 3), 1);  // rows 2-3, columns 2-4
  ASSERT_EQ(model.MergeCells(4, 6, 3, 2), 1);  // rows 4-6, columns 6-7
  const struct {
    const char* what;
    Selection from;
    WORD key;
    bool ctrl, shift;
    Selection to;
    bool caretEvent, selectionEvent;
  } cases[] = {
      {"right from a merged range lands after it", {2, 2, 3, 4}, VK_RIGHT, false, false, {2, 5, 2, 5}, true, true},
      {"right into a merged range selects it whole", {3, 1, 3, 1}, VK_RIGHT, false, false, {2, 2, 3, 4}, true, true},
      {"down from a merged range", {2, 2, 3, 4}, VK_DOWN, false, false, {4, 2, 4, 2}, true, true},
      {"left at the first column stays", {5, 0, 5, 0}, VK_LEFT, false, false, {5, 0, 5, 0}, false, false},
      {"shift+up keeps the anchor", {5, 5, 3, 5}, VK_UP, false, true, {5, 5, 2, 5}, false, true},
      {"shift+right into a merged range", {5, 5, 5, 5}, VK_RIGHT, false, true, {4, 5, 6, 7}, true, true},
      {"shift+up past it pushes the anchor to its bottom", {4, 5, 6, 7}, VK_UP, false, true, {6, 5, 3, 7}, true, true},
      {"page down by ten rows", {0, 0, 0, 0}, VK_NEXT, false, false, {10, 0, 10, 0}, true, true},
      {"page down stops at the last row", {25, 1, 25, 1}, VK_NEXT, false, false, {29, 1, 29, 1}, true, true},
      {"page up from the end corner", {20, 1, 15, 1}, VK_PRIOR, false, false, {5, 1, 5, 1}, true, true},
      {"end", {8, 1, 8, 1}, VK_END, false, false, {8, 11, 8, 11}, true, true},
      {"ctrl+end", {8, 1, 8, 1}, VK_END, true, false, {29, 11, 29, 11}, true, true},
      {"ctrl+home", {8, 3, 8, 3}, VK_HOME, true, false, {0, 0, 0, 0}, true, true},
      {"ctrl+a", {8, 3, 8, 3}, 'A', true, false, {29, 11, 0, 0}, true, true},
      {"a without ctrl", {8, 3, 8, 3}, 'A', false, false, {8, 3, 8, 3}, false, false},
      {"ctrl+down scrolls only", {8, 3, 8, 3}, VK_DOWN, true, false, {8, 3, 8, 3}, false, false},
  };
  for (const auto& c : cases) {
    Select(c.from.anchorRow, c.from.anchorCol, c.from.endRow, c.from.endCol);
    ASSERT_EQ(SelectionOf(Grid()), c.from) << c.what;
    kotest::PumpAppFor(10);
    TakeSelectionEvents();
    const int vpos = GetScrollPos(GridWindow(), SB_VERT);
    Key(c.key, c.ctrl, c.shift);
    EXPECT_EQ(SelectionOf(Grid()), c.to) << c.what;
    EXPECT_EQ(TakeSelectionEvents(), (Raised{c.caretEvent, c.selectionEvent})) << c.what;
    if (c.key == VK_DOWN && c.ctrl) {
      EXPECT_EQ(GetScrollPos(GridWindow(), SB_VERT), vpos + 1);
    }
  }

  // Fixed rows and columns are never reached; without multiple selection
  // Shift moves the caret and Ctrl+A does nothing.
  ASSERT_EQ(model.SetFixedRows(1), 1);
  ASSERT_EQ(model.SetFixedCols(1), 1);
  Select(8, 3, 8, 3);
  Key(VK_HOME, true);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{1, 1, 1, 1}));
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{1, 1, 1, 1}));
  kotest::SetOwnWord(kWindow, kGrid, GRID_MULTI_SELECT_SWITCH, 0);
  Key(VK_DOWN, false, true);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{2, 1, 2, 1}));
  Key('A', true);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{2, 1, 2, 1}));
}

// The wheel scrolls whole notches only, upward for a positive delta, and
// not while Ctrl or Shift is held.
SCENARIO(GridWindow, WheelScrollsWholeNotches) {
  LoadGridProgram();
  SendMessageA(GridWindow(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  ASSERT_EQ(GetScrollPos(GridWindow(), SB_VERT), 5);
  const struct {
    short delta;
    WORD keys;
    int pos;
  } cases[] = {{119, 0, 5}, {-119, 0, 5}, {240, 0, 3}, {-120, 0, 4}, {-240, MK_CONTROL, 4}, {240, MK_SHIFT, 4}, {1200, 0, 0}};
  for (const auto& c : cases) {
    SendMessageA(GridWindow(), WM_MOUSEWHEEL, MAKEWPARAM(c.keys, c.delta), MAKELPARAM(100, 100));
    EXPECT_EQ(GetScrollPos(GridWindow(), SB_VERT), c.pos) << c.delta << " " << c.keys;
  }
  EXPECT_EQ(SendMessageA(GridWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, 119), 0), 1);
  EXPECT_EQ(SendMessageA(GridWindow(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 240), 0), 0);
}

namespace {
// The middle of a cell in client pixels, by the layout.
LPARAM CellPoint(int row, int col) {
  const Layout l = LayoutOf(Grid(), Model());
  return MAKELPARAM(Mid(l.x, col, l.right), Mid(l.y, row, l.bottom));
}
void Click(LPARAM point, bool shift = false) {
  SetModifiers(false, shift);
  Post(WM_LBUTTONDOWN, MK_LBUTTON, point);
  Post(WM_LBUTTONUP, 0, point);
  SetModifiers(false, false);
}
}  // namespace

// Clicks move the caret, Shift+click and dragging extend, header clicks
// select rows, columns or everything without events; a second click on the
// caret opens the editor, a drag that ends on it does not.
SCENARIO(GridWindow, ClicksAndDragsSelect) {
  LoadGridProgram({.rows = 30, .cols = 3, .props = {}});
  kotest::ParkPointer();
  Click(CellPoint(3, 1));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{3, 1, 3, 1}));
  EXPECT_EQ(TakeSelectionEvents(), (Raised{1, 1}));
  Click(CellPoint(6, 2), true);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{3, 1, 6, 2}));
  EXPECT_EQ(TakeSelectionEvents(), (Raised{0, 1}));

  Post(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(1, 0));
  Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(2, 1));
  Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(4, 2));
  Post(WM_LBUTTONUP, 0, CellPoint(4, 2));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{1, 0, 4, 2}));
  EXPECT_EQ(TakeSelectionEvents(), (Raised{1, 1})) << "one of each for the whole drag";
  EXPECT_EQ(GetCapture(), nullptr);

  const Layout l = LayoutOf(Grid(), Model());
  Click(MAKELPARAM(Mid(l.x, 1, l.right), l.headerH / 2));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{29, 1, 0, 1})) << "the column, caret on its last row";
  Click(MAKELPARAM(l.headerW / 2, Mid(l.y, 5, l.bottom)));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{5, 2, 5, 0})) << "the row, caret on its last column";
  Click(MAKELPARAM(l.headerW / 2, l.headerH / 2));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{29, 2, 0, 0}));
  EXPECT_EQ(TakeSelectionEvents(), (Raised{0, 0}));

  // The caret cell clicked again opens the editor; dragging away and back does not.
  Click(CellPoint(2, 1));
  Post(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(2, 1));
  Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(3, 1));
  Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(2, 1));
  Post(WM_LBUTTONUP, 0, CellPoint(2, 1));
  EXPECT_EQ(Grid().m_editor, nullptr);
  EXPECT_EQ(SelectionOf(Grid()), (Selection{2, 1, 2, 1}));
  Click(CellPoint(2, 1));
  EXPECT_NE(Grid().m_editor, nullptr);

  // Without multiple selection header clicks only take the focus and
  // dragging moves the caret.
  Grid().CloseEditor(0);
  kotest::SetOwnWord(kWindow, kGrid, GRID_MULTI_SELECT_SWITCH, 0);
  Click(MAKELPARAM(l.headerW / 2, l.headerH / 2));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{2, 1, 2, 1}));
  EXPECT_EQ(GetFocus(), GridWindow());
  Post(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(1, 0));
  Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(4, 2));
  Post(WM_LBUTTONUP, 0, CellPoint(4, 2));
  EXPECT_EQ(SelectionOf(Grid()), (Selection{4, 2, 4, 2}));
}

namespace {
POINT ScreenPoint(int x, int y) {
  POINT p{x, y};
  ClientToScreen(GridWindow(), &p);
  return p;
}
void PostMouse(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}
void PostKeyInput(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}
enum class DragEnd { release, escape, rightButton };
// A press at `from` (client pixels), the pointer carried to `to` and the
// drag ended there. The drag runs its own message loop on this thread, so
// the input after the press comes from another one.
void DragBorder(POINT from, POINT to, DragEnd end, kotest::PixelGrid* during = nullptr) {
  ASSERT_TRUE(kotest::MovePointer(GridWindow(), from));
  std::thread feeder([&] {
    Sleep(300);
    const POINT a = ScreenPoint(from.x, from.y), b = ScreenPoint(to.x, to.y);
    for (int i = 1; i <= 4; ++i) kotest::MovePointerTo({a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4});
    Sleep(100);
    if (during) CaptureClient(GridWindow(), *during);
    switch (end) {
      case DragEnd::release: PostMouse(MOUSEEVENTF_LEFTUP); break;
      case DragEnd::escape:
        PostKeyInput(VK_ESCAPE, false);
        PostKeyInput(VK_ESCAPE, true);
        break;
      case DragEnd::rightButton:
        PostMouse(MOUSEEVENTF_RIGHTDOWN);
        PostMouse(MOUSEEVENTF_RIGHTUP);
        break;
    }
  });
  kotest::PostButtons({MOUSEEVENTF_LEFTDOWN});
  kotest::PumpUntil([] { return GetCapture() == nullptr; }, 5000);
  feeder.join();
  if (end != DragEnd::release) kotest::PostButtons({MOUSEEVENTF_LEFTUP});
  kotest::PumpAppFor(50);
}
// What WM_SETCURSOR answers with the pointer at a client point.
bool SizingCursorAt(POINT point) {
  EXPECT_TRUE(kotest::MovePointer(GridWindow(), point));
  return SendMessageA(GridWindow(), WM_SETCURSOR, reinterpret_cast<WPARAM>(GridWindow()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) == TRUE;
}
}  // namespace

// Dragging a row's border in the header column or a column's in the header
// row sets its size through the model and raises events 3 and 4; never
// below 2 mm; a release on the starting border, Esc and the right button
// change nothing and leave the screen as it was.
SCENARIO(GridWindow, HeaderBordersResizeRowsAndColumns) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  CTableModel& model = Model();
  Pixels px;
  Layout l = LayoutOf(Grid(), model);
  const int rowHeight = px.Y(model.GetRowHeight(2)), colWidth = px.X(model.GetColWidth(0));

  DragBorder({l.headerW / 2, l.y[3]}, {l.headerW / 2, l.y[3] + 20}, DragEnd::release);
  EXPECT_NEAR(px.Y(model.GetRowHeight(2)), rowHeight + 20, 1);
  EXPECT_EQ(EventCalls(GRID_EVENT_ROW_HEIGHT_DRAGGED), (std::vector<std::vector<uint32_t>>{{3}}));
  DragBorder({l.x[1], l.headerH / 2}, {l.x[1] + 30, l.headerH / 2}, DragEnd::release);
  EXPECT_NEAR(px.X(model.GetColWidth(0)), colWidth + 30, 1);
  EXPECT_EQ(EventCalls(GRID_EVENT_COL_WIDTH_DRAGGED), (std::vector<std::vector<uint32_t>>{{1}}));

  // Up past the row's top: 2 mm.
  kotest::HandlerCalls().Clear();
  l = LayoutOf(Grid(), model);
  DragBorder({l.headerW / 2, l.y[5]}, {l.headerW / 2, l.y[4] - 10}, DragEnd::release);
  EXPECT_EQ(model.GetRowHeight(4), 20);
  EXPECT_EQ(EventCalls(GRID_EVENT_ROW_HEIGHT_DRAGGED).size(), 1u);

  // Nothing changes: released where it started, Esc, the right button.
  kotest::HandlerCalls().Clear();
  l = LayoutOf(Grid(), model);
  const int height = model.GetRowHeight(6);
  kotest::PixelGrid before(kGridWidth, kGridHeight), during(kGridWidth, kGridHeight), after(kGridWidth, kGridHeight);
  DragBorder({l.headerW / 2, l.y[7]}, {l.headerW / 2, l.y[7]}, DragEnd::release);
  Capture(before);
  for (DragEnd end : {DragEnd::escape, DragEnd::rightButton}) {
    const int lineY = l.y[7] + 25;
    DragBorder({l.headerW / 2, l.y[7]}, {l.headerW / 2, lineY}, end, &during);
    EXPECT_EQ(model.GetRowHeight(6), height);
    Capture(after);
    int changedDuring = 0, changedAfter = 0;
    for (int x = 0; x < l.right; ++x) {
      changedDuring += during.At(x, lineY) != before.At(x, lineY);
      changedAfter += after.At(x, lineY) != before.At(x, lineY);
    }
    EXPECT_GT(changedDuring, l.right / 4) << "the dotted line shows while dragging";
    EXPECT_EQ(changedAfter, 0) << "and is gone afterwards";
  }
  EXPECT_EQ(model.GetRowHeight(6), height);
  EXPECT_TRUE(kotest::HandlerCalls().empty());
  kotest::ParkPointer();
}

namespace {
// Program code run by the drag's own message loop: a timer whose callback
// does `g_duringDrag` once, as soon as the drag is on.
void (*g_duringDrag)() = nullptr;
bool g_ranInDrag = false;
void CALLBACK RunDuringDrag(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_ranInDrag || GetCapture() != GridWindow()) return;
  KillTimer(nullptr, timer);
  g_ranInDrag = true;
  g_duringDrag();
}
void DragWith(void (*action)(), POINT from, POINT to) {
  g_duringDrag = action;
  g_ranInDrag = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, &RunDuringDrag);
  DragBorder(from, to, DragEnd::release);
  if (!g_ranInDrag) KillTimer(nullptr, timer);
  EXPECT_TRUE(g_ranInDrag);
}
}  // namespace

// What a message dispatched during the drag runs may destroy the grid or
// take the dragged column away: the drag ends without touching either.
SCENARIO(GridWindow, ResizeDragOutlivesWhatItDispatches) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  Layout l = LayoutOf(Grid(), Model());
  DragWith([] { Model().RemoveCols(0, Model().GetColCount()); }, {l.x[1], l.headerH / 2},
           {l.x[1] + 30, l.headerH / 2});
  EXPECT_EQ(Model().GetColCount(), 0);
  EXPECT_TRUE(EventCalls(GRID_EVENT_COL_WIDTH_DRAGGED).empty());

  kotest::HandlerCalls().Clear();
  HWND form = kotest::UnitWindowOf(kWindow, kOwn);
  DragWith([] { DestroyWindow(kotest::UnitWindowOf(kWindow, kOwn)); }, {l.headerW / 2, l.y[3]},
           {l.headerW / 2, l.y[3] + 20});
  EXPECT_FALSE(IsWindow(form));
  EXPECT_TRUE(kotest::HandlerCalls().empty());
  kotest::ParkPointer();
}

// Only the header strips are sensitive, within 2 pixels at any zoom, and
// not with headers hidden, a read-only table or the sizes fixed.
SCENARIO(GridWindow, ResizeCursorsShowOnHeaderBordersOnly) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  for (int zoom : {50, 100, 200}) {
    kotest::SetOwnWord(kWindow, kGrid, GRID_ZOOM_PERCENT, zoom);
    const Layout l = LayoutOf(Grid(), Model(), zoom * 10);
    EXPECT_TRUE(SizingCursorAt({l.headerW / 2, l.y[2] + 2})) << zoom;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENS));
    EXPECT_FALSE(SizingCursorAt({l.headerW / 2, l.y[2] + 3})) << zoom;
    EXPECT_TRUE(SizingCursorAt({l.x[1] - 2, l.headerH / 2})) << zoom;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
    EXPECT_FALSE(SizingCursorAt({l.x[1] - 3, l.headerH / 2})) << zoom;
    EXPECT_FALSE(SizingCursorAt({l.x[1], l.y[2]})) << "a cell border inside the table";
  }
  kotest::SetOwnWord(kWindow, kGrid, GRID_ZOOM_PERCENT, 100);
  const Layout l = LayoutOf(Grid(), Model());
  kotest::SetOwnWord(kWindow, kGrid, GRID_FIXED_ROW_HEIGHTS_SWITCH, 1);
  EXPECT_FALSE(SizingCursorAt({l.headerW / 2, l.y[2]}));
  EXPECT_TRUE(SizingCursorAt({l.x[1], l.headerH / 2}));
  kotest::SetOwnWord(kWindow, kGrid, GRID_FIXED_COL_WIDTHS_SWITCH, 1);
  EXPECT_FALSE(SizingCursorAt({l.x[1], l.headerH / 2}));
  kotest::SetOwnWord(kWindow, kGrid, GRID_FIXED_ROW_HEIGHTS_SWITCH, 0);
  kotest::SetOwnWord(kWindow, kGrid, GRID_FIXED_COL_WIDTHS_SWITCH, 0);
  Model().AddFlags(TABLE_READONLY);
  EXPECT_FALSE(SizingCursorAt({l.headerW / 2, l.y[2]}));
  Model().RemoveFlags(TABLE_READONLY);
  EXPECT_TRUE(SizingCursorAt({l.headerW / 2, l.y[2]}));
  kotest::SetOwnWord(kWindow, kGrid, GRID_SHOW_HEADERS_SWITCH, 0);
  EXPECT_FALSE(SizingCursorAt({l.headerW / 2, l.y[2]}));
  // The click that would have started a drag selects a cell instead.
  Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Post(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  kotest::ParkPointer();
}
