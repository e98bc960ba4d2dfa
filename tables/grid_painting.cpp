// Painting the grid on the screen: the header row and column, the cells in
// visible order in two passes (backgrounds, then contents and lines), the
// background where no cell lies, and the XOR selection frame. Positions are
// kept in device pixels and handed to the cell painter in 0.1 mm, so every
// cell starts exactly where its neighbour ends.
#include <algorithm>
#include <vector>

#include "cell_flags.h"
#include "grid_wnd.h"
#include "printer_page.h"
#include "table_model.h"

namespace {
constexpr COLORREF kHeaderHighlight = 0xFFFFFF;
constexpr COLORREF kHeaderShadow = 0x808080;

// One paint of the grid on a context mapped with its zoom (and measuring
// on it): the layout both passes share.
class GridPainter {
public:
  // Needs the zoom mapping and a measuring scope in place, because GetClipBox answers in logical
  // units that are converted to pixels here. Counts, scroll positions and sizes are read once, so
  // the two passes place every cell alike.
  GridPainter(CGridWnd& grid, CDC& dc, CTableModel& model) : m_grid(grid), m_dc(dc), m_model(model) {
    m_rows = model.GetRowCount();
    m_cols = model.GetColCount();
    m_fixedRows = model.GetFixedRowCount();
    m_fixedCols = model.GetFixedColCount();
    // Scroll positions count columns and rows, not pixels; ColAt and RowAt use them as index
    // offsets.
    m_h = ::GetScrollPos(grid.m_hWnd, SB_HORZ);
    m_v = ::GetScrollPos(grid.m_hWnd, SB_VERT);
    RECT client{};
    ::GetClientRect(grid.m_hWnd, &client);
    RECT clip{};
    ::GetClipBox(dc, &clip);
    m_clip = grid.ToDeviceRect(clip);
    const SIZE header = grid.GetHeaderSize(), fixed = grid.GetFixedAreaSize();
    m_headerW = grid.ToDeviceX(header.cx);
    m_headerH = grid.ToDeviceY(header.cy);
    m_fixedW = grid.ToDeviceX(fixed.cx);
    m_fixedH = grid.ToDeviceY(fixed.cy);
    // The fixed size takes in the headers as well as the fixed cells. These rectangles bound the
    // parts where scrolled cells may show, so that a cell partly scrolled out does not paint over
    // the fixed ones.
    const RECT scroll{m_fixedW, m_fixedH, client.right, client.bottom};
    const RECT right{m_fixedW, 0, client.right, client.bottom};
    const RECT below{0, m_fixedH, client.right, client.bottom};
    ::IntersectRect(&m_scrollArea, &scroll, &m_clip);
    ::IntersectRect(&m_rightStrip, &right, &m_clip);
    ::IntersectRect(&m_belowStrip, &below, &m_clip);
    // Starts as the whole clip in device pixels; each background painted in pass 1 is cut out of
    // it, and what is left gets the grid's back colour.
    m_unpainted.CreateRectRgnIndirect(&m_clip);
    const SIZE content = grid.GetContentExtent();
    m_contentRight = grid.ToDeviceX(content.cx);
    m_contentBottom = grid.ToDeviceY(content.cy);
  }

  // The leftover region is known only once pass 1 is complete. It has to be filled before any line
  // of pass 2, since the last border lies one pixel beyond the backgrounds and the fill would wipe
  // it out.
  void Paint() {
    for (int pass = 1; pass <= 2; ++pass) {
      m_drawn.clear();
      if (pass == 2) FillUnpainted();
      if (m_grid.m_style & GRID_SHOW_HEADERS) PaintHeaders(pass);
      else if (pass == 2) PaintLeadingBorders();
      PaintCells(pass);
    }
    // Takes off the quadrant region that the last cell of pass 2 left selected.
    m_dc.SelectClipRgn(nullptr);
  }

private:
  int X(int device) const { return m_grid.ToLogicalX(device); }
  int Y(int device) const { return m_grid.ToLogicalY(device); }
  RECT Logical(const RECT& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
  // Turns a visible index, which starts at the scroll position, into a model row. With 2 fixed
  // rows and a scroll position of 3, indexes 3 and 4 give rows 0 and 1, and index 5 gives row 5,
  // so rows 2 to 4 are the hidden ones.
  int RowAt(int i) const { return i < m_fixedRows + m_v ? i - m_v : i; }
  int ColAt(int j) const { return j < m_fixedCols + m_h ? j - m_h : j; }
  // Each length is rounded to pixels by itself and the loops add up the rounded values. Rounding a
  // running logical sum instead would let neighbouring cells drift apart by a pixel.
  int HeightOf(int row) const { return m_grid.ToDeviceY(m_model.GetRowHeight(row)); }
  int WidthOf(int col) const { return m_grid.ToDeviceX(m_model.GetColWidth(col)); }

  // A line between device points.
  void Line(int x1, int y1, int x2, int y2) {
    // LineTo leaves out its end point, which is why callers add 1 where the corner pixel has to be
    // covered.
    m_dc.MoveTo(X(x1), Y(y1));
    m_dc.LineTo(X(x2), Y(y2));
  }
  void Subtract(const RECT& device) {
    CRgn part;
    part.CreateRectRgnIndirect(&device);
    m_unpainted.CombineRgn(&m_unpainted, &part, RGN_DIFF);
  }
  void FillDevice(const RECT& device, COLORREF colour) {
    RECT shown{};
    // Clipping first keeps the region honest: only pixels that were really filled are subtracted.
    if (!::IntersectRect(&shown, &device, &m_clip)) return;
    const RECT logical = Logical(shown);
    m_dc.FillSolidRect(&logical, colour);
    Subtract(shown);
  }
  // The region in device units: the mapping is left for the fill.
  void FillUnpainted() {
    // FillRgn reads the region in logical units, so those must equal pixels during the fill. The
    // restore brings back the zoom mapping that the rest of pass 2 draws with.
    const int saved = m_dc.SaveDC();
    m_dc.SetMapMode(MM_TEXT);
    m_dc.SetViewportOrg(0, 0);
    m_dc.SetWindowOrg(0, 0);
    CBrush brush;
    brush.CreateSolidBrush(m_grid.m_backColour);
    ::FillRgn(m_dc, m_unpainted, brush);
    m_dc.RestoreDC(saved);
  }

  void HeaderText(const RECT& device, const char* text) {
    RECT logical = Logical(device);
    // DT_NOPREFIX lets an ampersand in a column title show as itself instead of underlining the
    // next letter.
    m_dc.DrawText(text, -1, &logical, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  void PaintHeaders(int pass) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (pass == 1) {
      // The bands end with the table's content but are at least as large as the corner, so the
      // corner is filled even for a very small table.
      FillDevice({0, 0, std::max(m_contentRight, m_headerW), m_headerH}, face);
      FillDevice({0, m_headerH, m_headerW, std::max(m_contentBottom, m_headerH)}, face);
      return;
    }
    CPen highlight, shadow;
    // A pen of width 0 stays one pixel wide at any zoom.
    highlight.CreatePen(PS_SOLID, 0, kHeaderHighlight);
    shadow.CreatePen(PS_SOLID, 0, kHeaderShadow);
    CFont font;
    CreateGridHeaderFont(font);
    HGDIOBJ oldPen = ::SelectObject(m_dc, shadow);
    HGDIOBJ oldFont = ::SelectObject(m_dc, font);
    const int oldMode = m_dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = m_dc.SetTextColor(0);

    // The corner: highlight inside its left and top edges, outlined.
    ::SelectObject(m_dc, highlight);
    Line(1, 1, m_headerW, 1);
    Line(1, 1, 1, m_headerH);
    ::SelectObject(m_dc, shadow);
    Line(0, 0, m_headerW + 1, 0);
    Line(0, 0, 0, m_headerH + 1);
    Line(m_headerW, 0, m_headerW, m_headerH + 1);
    Line(0, m_headerH, m_headerW + 1, m_headerH);

    CString title;
    // Works in pixels from the header's right edge. With x at 40 and a column 60 wide, the title
    // is centred between 40 and 100, the highlight stands at 41 and the shadow at 100, where the
    // next column starts.
    for (int j = m_h, x = m_headerW; j < m_cols && x < m_clip.right; ++j) {
      const int col = ColAt(j), right = x + WidthOf(col);
      m_model.GetColTitle(col, title);
      HeaderText({x, 0, right, m_headerH}, title);
      ::SelectObject(m_dc, highlight);
      Line(x + 1, 1, x + 1, m_headerH);
      ::SelectObject(m_dc, shadow);
      Line(x, 0, right + 1, 0);
      Line(right, 0, right, m_headerH + 1);
      Line(x, m_headerH, right + 1, m_headerH);
      x = right;
    }
    CString number;
    for (int i = m_v, y = m_headerH; i < m_rows && y < m_clip.bottom; ++i) {
      const int row = RowAt(i), bottom = y + HeightOf(row);
      // The number comes from the model row, not the position on screen, so a row keeps its number
      // when the table is scrolled.
      number.Format("%d", row + 1);
      HeaderText({0, y, m_headerW, bottom}, number);
      ::SelectObject(m_dc, highlight);
      Line(1, y + 1, m_headerW, y + 1);
      ::SelectObject(m_dc, shadow);
      Line(0, y, 0, bottom + 1);
      Line(m_headerW, y, m_headerW, bottom + 1);
      Line(0, bottom, m_headerW + 1, bottom);
      y = bottom;
    }
    // The old pen and font go back before the local ones are destroyed, because GDI does not
    // delete a pen or font properly while it is selected.
    m_dc.SetTextColor(oldColour);
    m_dc.SetBkMode(oldMode);
    ::SelectObject(m_dc, oldFont);
    ::SelectObject(m_dc, oldPen);
  }

  // Without headers and scrolled, the first row and column shown keep the
  // line that the row above and the column left of them draw.
  void PaintLeadingBorders() {
    constexpr int kNearEdge = 4;  // 0.1 mm
    const RECT logicalClip = Logical(m_clip);
    if (logicalClip.top < kNearEdge && m_fixedRows == 0 && m_v > 0) {
      // This row is scrolled out just above the view. Drawn at minus its height, its bottom edge
      // falls on the top of the window: a height of 60 puts it from -60 to 0. The column below is
      // treated the same way.
      const int row = m_v - 1, height = m_grid.SnappedRowHeight(row);
      for (int j = m_h, x = 0; j < m_cols; ++j) {
        const int col = ColAt(j), width = WidthOf(col);
        m_grid.DrawCellBorders(&m_dc, X(x), -height, row, col, {X(width), height}, CELLPART_BOTTOM,
                               m_model.GetCellFlags(row, col));
        x += width;
      }
    }
    if (logicalClip.left < kNearEdge && m_fixedCols == 0 && m_h > 0) {
      const int col = m_h - 1, width = m_grid.SnappedColWidth(col);
      for (int i = m_v, y = 0; i < m_rows; ++i) {
        const int row = RowAt(i), height = HeightOf(row);
        m_grid.DrawCellBorders(&m_dc, -width, Y(y), row, col, {width, Y(height)}, CELLPART_RIGHT,
                               m_model.GetCellFlags(row, col));
        y += height;
      }
    }
  }

  // Returns references to the members on purpose: SelectQuadrant compares addresses to see whether
  // the clip has to change.
  const RECT& QuadrantOf(int row, int col) const {
    const bool fixedRow = row < m_fixedRows, fixedCol = col < m_fixedCols;
    if (fixedRow && fixedCol) return m_clip;
    if (fixedRow) return m_rightStrip;
    if (fixedCol) return m_belowStrip;
    return m_scrollArea;
  }

  // Whether a merged range's origin was drawn in this pass already; notes it.
  bool AlreadyDrawn(int row, int col) {
    // A first call records the origin and a second one finds it, so this may be asked only once
    // per cell in a pass.
    for (size_t i = 0; i < m_drawn.size(); ++i)
      if (m_drawn[i].first == row && m_drawn[i].second == col) return true;
    m_drawn.emplace_back(row, col);
    return false;
  }

  void SelectQuadrant(int row, int col) {
    // Null stands for the fixed corner, which needs no region of its own. Since m_selected also
    // starts as null, m_anySelected tells "corner chosen" from "nothing chosen yet".
    const RECT* quadrant = row < m_fixedRows && col < m_fixedCols ? nullptr : &QuadrantOf(row, col);
    if (quadrant == m_selected && m_anySelected) return;
    m_selected = quadrant;
    m_anySelected = true;
    if (!quadrant) {
      m_dc.SelectClipRgn(nullptr);
      return;
    }
    CRgn region;
    region.CreateRectRgnIndirect(quadrant);
    // The context keeps a copy of the region, so the local one may go. Clip regions are in device
    // units, as the quadrants are.
    m_dc.SelectClipRgn(&region);
  }

  void PaintCells(int pass) {
    // With headers shown, their own lines close the table at the top and left, so cells add just
    // the right and bottom ones.
    const int borders = m_grid.m_style & GRID_SHOW_HEADERS ? CELLPART_RIGHT | CELLPART_BOTTOM : CELLPART_BORDERS;
    m_anySelected = false;
    for (int i = m_v, y = m_headerH; i < m_rows && y < m_clip.bottom; ++i) {
      const int row = RowAt(i), height = HeightOf(row);
      // Rows above the clip only move y on. A merged range that begins in one of them is still
      // drawn, because its cells further down lead back to the origin.
      if (y + height < m_clip.top) {
        y += height;
        continue;
      }
      for (int j = m_h, x = m_headerW; j < m_cols; ++j) {
        const int col = ColAt(j), width = WidthOf(col);
        PaintCell(pass, row, col, x, y, borders);
        x += width;
      }
      y += height;
    }
  }

  void PaintCell(int pass, int row, int col, int x, int y, int borders) {
    int originRow = row, originCol = col, ox = x, oy = y;
    bool drawOrigin = true;
    // Walks left, then up, to the cell that owns the merged range, taking off the size of each
    // cell passed. From row 5, column 3 at (200, 90), with columns 80 wide and rows 30 high, a 2
    // by 2 range leads to row 4, column 2 at (120, 60). Hidden cells count too, so the origin may
    // lie outside the window.
    if (m_model.GetCellFlags(row, col) & CELL_MERGE_MASK) {
      while (originCol > 0 && (m_model.GetCellFlags(originRow, originCol) & CELL_MERGE_LEFT)) ox -= WidthOf(--originCol);
      while (originRow > 0 && (m_model.GetCellFlags(originRow, originCol) & CELL_MERGE_UP)) oy -= HeightOf(--originRow);
      drawOrigin = !AlreadyDrawn(originRow, originCol);
    }
    // Chosen by the cell being visited, not by the origin, which may be scrolled out of sight.
    const RECT& quadrant = QuadrantOf(row, col);
    if (pass == 1) {
      if (!drawOrigin) return;
      const RECT logicalQuadrant = Logical(quadrant);
      RECT painted{}, shown{};
      m_grid.DrawCell(&m_dc, X(ox), Y(oy), originRow, originCol, CELLPART_BACKGROUND, &logicalQuadrant, &painted);
      // Only the part inside the quadrant counts as painted. If DrawCell reports nothing, the
      // intersection is empty and the place is left to FillUnpainted.
      if (::IntersectRect(&shown, &painted, &logicalQuadrant)) Subtract(m_grid.ToDeviceRect(shown));
      return;
    }
    SelectQuadrant(row, col);
    // Contents are drawn once, from the origin, while borders are drawn for every cell at its own
    // place and after the contents, so the lines lie on top.
    if (drawOrigin) m_grid.DrawCell(&m_dc, X(ox), Y(oy), originRow, originCol, CELLPART_CONTENT, nullptr, nullptr);
    m_grid.DrawCell(&m_dc, X(x), Y(y), row, col, borders, nullptr, nullptr);
  }

  CGridWnd& m_grid;
  CDC& m_dc;
  CTableModel& m_model;
  int m_rows = 0, m_cols = 0, m_fixedRows = 0, m_fixedCols = 0, m_h = 0, m_v = 0;
  RECT m_clip{}, m_scrollArea{}, m_rightStrip{}, m_belowStrip{};
  int m_headerW = 0, m_headerH = 0, m_fixedW = 0, m_fixedH = 0, m_contentRight = 0, m_contentBottom = 0;
  CRgn m_unpainted;
  std::vector<std::pair<int, int>> m_drawn;  // merge origins drawn in this pass
  const RECT* m_selected = nullptr;
  bool m_anySelected = false;
};
}  // namespace

LRESULT CGridWnd::OnPaint(WPARAM, LPARAM) {
  // Created even when there is no table, since beginning the paint is what validates the window;
  // without it WM_PAINT would keep coming.
  CPaintDC paint(this);
  CTableModel* model = GetModel();
  if (!model || model->GetRowCount() == 0 || model->GetColCount() == 0) {
    RECT clip{};
    paint.GetClipBox(&clip);
    paint.FillSolidRect(&clip, m_backColour);
    return 0;
  }
  // The frame is removed as a whole, including parts outside the area being repainted, and drawn
  // again at the end. Left on, the second XOR would erase it wherever the window was not
  // repainted.
  if (m_frameShown) DrawSelectionFrame();
  const int savedMode = m_drawMode;
  m_drawMode = GRID_DRAW_SCREEN;
  const int saved = paint.SaveDC();
  SetTenthMmMapping(&paint, m_zoomX, m_zoomY);
  {
    GridMeasureScope scope(&paint);
    GridPainter(*this, paint, *model).Paint();
  }
  paint.RestoreDC(saved);
  m_drawMode = savedMode;
  if (m_frameShown) DrawSelectionFrame();
  return 0;
}

// Toggles the frame: a first call shows it and an identical second one removes it. Selection,
// scroll position and zoom must therefore be unchanged between the two calls.
void CGridWnd::DrawSelectionFrame() {
  if (!m_hWnd || !IsSelectionValid()) return;
  CClientDC dc(this);
  RECT frame{}, client{};
  {
    // Measuring happens on a separate memory context, so the window's own context stays in plain
    // pixels for the drawing.
    CDC measure;
    if (!measure.CreateCompatibleDC(nullptr)) return;
    SetTenthMmMapping(&measure, m_zoomX, m_zoomY);
    GridMeasureScope scope(&measure);
    RECT r = CellRangeRect(GetSelTop(), GetSelLeft(), GetSelRowCount(), GetSelColCount());
    const SIZE fixed = GetFixedAreaSize();
    ::OffsetRect(&r, fixed.cx, fixed.cy);
    frame = ToDeviceRect(r);
    ::GetClientRect(m_hWnd, &client);
    client.left = ToDeviceX(fixed.cx);
    client.top = ToDeviceY(fixed.cy);
  }
  frame.left += 1;
  frame.top += 1;
  // Keeps the frame off the headers and fixed cells when the selection is partly scrolled beneath
  // them.
  dc.IntersectClipRect(&client);
  CPen pen;
  // White under XOR inverts the pixels, which is what makes the second drawing restore them; the
  // null brush leaves the inside alone.
  pen.CreatePen(PS_SOLID, 2, 0xFFFFFF);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  const int oldRop = dc.SetROP2(R2_XORPEN);
  dc.Rectangle(&frame);
  dc.SetROP2(oldRop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
}
