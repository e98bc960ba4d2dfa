// The grid's geometry: lengths snapped to whole device pixels, the header
// and fixed areas, cell rectangles, merged ranges, extents and the scroll
// ranges. Sums of lengths are taken in device pixels and turned back into
// 0.1 mm once, so positions built from them meet exactly on pixel edges.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "cell_flags.h"
#include "grid_props.h"
#include "grid_wnd.h"
#include "printer_page.h"
#include "table_model.h"

namespace {
CDC* g_measureDC = nullptr;

HDC MeasureHdc() { return g_measureDC ? g_measureDC->GetSafeHdc() : nullptr; }

// The difference of two points after conversion: a length, free of origins.
int Convert(int length, bool horizontal, bool toDevice) {
  HDC dc = MeasureHdc();
  if (!dc) return length;
  POINT p[2] = {{0, 0}, {horizontal ? length : 0, horizontal ? 0 : length}};
  if (toDevice) ::LPtoDP(dc, p, 2);
  else ::DPtoLP(dc, p, 2);
  return horizontal ? p[1].x - p[0].x : p[1].y - p[0].y;
}

// Device sums of lengths stop well inside int, so the few sums built on
// them cannot overflow either, however large the table or the zoom.
constexpr int64_t kSpanLimit = INT_MAX / 4;
}  // namespace

CDC* GridMeasureDC() { return g_measureDC; }

// Scopes nest: each remembers the context it found and its destructor restores that one, so they
// must end in reverse order.
GridMeasureScope::GridMeasureScope(CDC* dc) : m_previous(g_measureDC) { g_measureDC = dc; }
GridMeasureScope::~GridMeasureScope() { g_measureDC = m_previous; }

// A context already being measured with is kept, which lets ZoomToFitWidth run the same geometry
// code at its own scale. Otherwise a memory context is made with the grid's zoom. Opening one
// around several calls spares each nested call from making its own. If none can be created,
// m_scope stays empty and lengths pass unconverted.
GridScreenMeasure::GridScreenMeasure(const CGridWnd& grid) {
  if (g_measureDC || !m_dc.CreateCompatibleDC(nullptr)) return;
  SetTenthMmMapping(&m_dc, grid.m_zoomX, grid.m_zoomY);
  m_scope.emplace(&m_dc);
}

int CGridWnd::ToDeviceX(int x) const {
  GridScreenMeasure measure(*this);
  return Convert(x, true, true);
}
int CGridWnd::ToDeviceY(int y) const {
  GridScreenMeasure measure(*this);
  return Convert(y, false, true);
}
int CGridWnd::ToLogicalX(int x) const {
  GridScreenMeasure measure(*this);
  return Convert(x, true, false);
}
int CGridWnd::ToLogicalY(int y) const {
  GridScreenMeasure measure(*this);
  return Convert(y, false, false);
}

RECT CGridWnd::ToDeviceRect(const RECT& rect) const {
  GridScreenMeasure measure(*this);
  return {Convert(rect.left, true, true), Convert(rect.top, false, true), Convert(rect.right, true, true),
          Convert(rect.bottom, false, true)};
}

int CGridWnd::SnappedRowHeight(int row) const {
  CTableModel* model = GetModel();
  return model ? ToLogicalY(ToDeviceY(model->GetRowHeight(row))) : 0;
}

int CGridWnd::SnappedColWidth(int col) const {
  CTableModel* model = GetModel();
  return model ? ToLogicalX(ToDeviceX(model->GetColWidth(col))) : 0;
}

// Both parts are rounded to pixels before they are added. Were a pixel 3 units wide, 10 and 10
// would give 3 + 3 pixels, or 18; rounding their sum of 20 would give 7 pixels, or 21, and miss
// the edge.
int CGridWnd::SnapAddX(int x, int dx) const {
  GridScreenMeasure measure(*this);
  return ToLogicalX(ToDeviceX(x) + ToDeviceX(dx));
}

int CGridWnd::SnapAddY(int y, int dy) const {
  GridScreenMeasure measure(*this);
  return ToLogicalY(ToDeviceY(y) + ToDeviceY(dy));
}

SIZE CGridWnd::GetHeaderSize() const {
  if (!(m_style & GRID_SHOW_HEADERS)) return {0, 0};
  GridScreenMeasure measure(*this);
  return {ToLogicalX(ToDeviceX(m_headerWidth)), ToLogicalY(ToDeviceY(m_headerHeight))};
}

// Pixels taken by the columns from first up to but not including last; zero when last is not past
// first. Each width is rounded by itself before it is added. Stopping at kSpanLimit also cuts
// short the walk over a huge table.
int CGridWnd::DeviceColSpan(int first, int last) const {
  CTableModel* model = GetModel();
  int64_t sum = 0;
  for (int col = first; model && col < last && sum < kSpanLimit; ++col) sum += ToDeviceX(model->GetColWidth(col));
  return static_cast<int>(std::min(sum, kSpanLimit));
}

int CGridWnd::DeviceRowSpan(int first, int last) const {
  CTableModel* model = GetModel();
  int64_t sum = 0;
  for (int row = first; model && row < last && sum < kSpanLimit; ++row) sum += ToDeviceY(model->GetRowHeight(row));
  return static_cast<int>(std::min(sum, kSpanLimit));
}

SIZE CGridWnd::GetFixedAreaSize() const {
  GridScreenMeasure measure(*this);
  const SIZE header = GetHeaderSize();
  CTableModel* model = GetModel();
  if (!model) return header;
  return {ToLogicalX(ToDeviceX(header.cx) + DeviceColSpan(0, model->GetFixedColCount())),
          ToLogicalY(ToDeviceY(header.cy) + DeviceRowSpan(0, model->GetFixedRowCount()))};
}

SIZE CGridWnd::GetCellsExtent() const {
  CTableModel* model = GetModel();
  if (!model) return {0, 0};
  GridScreenMeasure measure(*this);
  const int fixedCols = model->GetFixedColCount(), fixedRows = model->GetFixedRowCount();
  // With 2 fixed columns and a scroll position of 3, columns 0, 1 and 5 onward are summed; columns
  // 2 to 4 are scrolled away and do not count.
  const int x = DeviceColSpan(0, fixedCols) + DeviceColSpan(fixedCols + ScrollPos(SB_HORZ), model->GetColCount());
  const int y = DeviceRowSpan(0, fixedRows) + DeviceRowSpan(fixedRows + ScrollPos(SB_VERT), model->GetRowCount());
  return {ToLogicalX(x), ToLogicalY(y)};
}

SIZE CGridWnd::GetContentExtent() const {
  GridScreenMeasure measure(*this);
  const SIZE header = GetHeaderSize(), cells = GetCellsExtent();
  return {SnapAddX(header.cx, cells.cx), SnapAddY(header.cy, cells.cy)};
}

RECT CGridWnd::CellRangeRect(int row, int col, int rows, int cols) const {
  CTableModel* model = GetModel();
  if (!model || !model->IsCellValid(row, col)) return {0, 0, 0, 0};
  GridScreenMeasure measure(*this);
  const int firstRow = model->GetFixedRowCount() + ScrollPos(SB_VERT);
  const int firstCol = model->GetFixedColCount() + ScrollPos(SB_HORZ);
  // Distances run from the top left corner of the first scrolling cell in view. With 1 fixed row
  // and scroll position 4 that is row 5: row 7 starts below rows 5 and 6, and row 3 starts at
  // minus the height of rows 3 and 4.
  const int top = row >= firstRow ? DeviceRowSpan(firstRow, row) : -DeviceRowSpan(row, firstRow);
  const int left = col >= firstCol ? DeviceColSpan(firstCol, col) : -DeviceColSpan(col, firstCol);
  const int lastRow = std::min(row + std::max(rows, 0), model->GetRowCount());
  const int lastCol = std::min(col + std::max(cols, 0), model->GetColCount());
  return {ToLogicalX(left), ToLogicalY(top), ToLogicalX(left + DeviceColSpan(col, lastCol)),
          ToLogicalY(top + DeviceRowSpan(row, lastRow))};
}

RECT CGridWnd::CellRangeDeviceRect(int row, int col, int rows, int cols) const {
  if (rows <= 0 || cols <= 0) return {0, 0, 0, 0};
  GridScreenMeasure measure(*this);
  RECT r = CellRangeRect(row, col, rows, cols);
  const SIZE fixed = GetFixedAreaSize();
  ::OffsetRect(&r, fixed.cx, fixed.cy);
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  RECT device = ToDeviceRect(r), client{}, shown{};
  ::GetClientRect(m_hWnd, &client);
  ::IntersectRect(&shown, &device, &client);
  // Empty when the range lies outside the client area; StartEdit relies on that to open no editor
  // on a cell out of view.
  return shown;
}

GridRange CGridWnd::MergedRange(int row, int col) const {
  CTableModel* model = GetModel();
  if (!model || !model->IsCellValid(row, col)) return {};
  const int rows = model->GetRowCount(), cols = model->GetColCount();
  auto has = [&](int r, int c, uint32_t bit) { return (model->GetCellFlags(r, c) & bit) != 0; };
  GridRange range;
  // Walks left and up to the top left cell, then right along the top row and down the left column.
  // In a range of rows 4 to 5 and columns 2 to 4, asked at (5, 4), c goes to 2 and r to 4, then
  // right becomes 4 and bottom 5. The index tests stop a walk at the table's edge even if a flag
  // points beyond it.
  int c = col, r = row;
  while (c > 0 && has(r, c, CELL_MERGE_LEFT)) --c;
  while (r > 0 && has(r, c, CELL_MERGE_UP)) --r;
  range.left = c;
  range.top = r;
  while (c < cols - 1 && has(r, c, CELL_MERGE_RIGHT)) ++c;
  range.right = c;
  // The walk to the right left c on the last column, but the walk down reads the left one.
  c = range.left;
  while (r < rows - 1 && has(r, c, CELL_MERGE_DOWN)) ++r;
  range.bottom = r;
  return range;
}

SIZE CGridWnd::MergedCellSize(int row, int col) const {
  const GridRange range = MergedRange(row, col);
  if (!range.IsValid()) return {0, 0};
  GridScreenMeasure measure(*this);
  return {ToLogicalX(DeviceColSpan(range.left, range.right + 1)),
          ToLogicalY(DeviceRowSpan(range.top, range.bottom + 1))};
}

void CGridWnd::InvalidateCell(int row, int col) {
  const GridRange range = MergedRange(row, col);
  // A null window handle would make InvalidateRect repaint every window on the screen, so it must
  // not get that far.
  if (!range.IsValid() || !m_hWnd) return;
  const RECT r = CellRangeDeviceRect(range.top, range.left, range.bottom - range.top + 1, range.right - range.left + 1);
  ::InvalidateRect(m_hWnd, &r, FALSE);
}

void CGridWnd::ZoomToFitWidth() {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return;
  SetTenthMmMapping(&dc, 1000, 1000);
  int width = 0;
  {
    // With this scope in force, the GridScreenMeasure inside the calls below keeps the 1000 by
    // 1000 mapping, and the present zoom does not affect the width.
    GridMeasureScope scope(&dc);
    width = ToDeviceX(GetContentExtent().cx);
  }
  // Nothing to fit (no columns shown, no headers): the zoom stays.
  if (width <= 0) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Within the zoom property's range: a narrow table would otherwise ask
  // for a zoom no mapping can hold.
  const int64_t fitted = static_cast<int64_t>(client.right) * 1000 / width;
  // The zoom is in thousandths, hence the percent limits times 10: 600 pixels of window for 800 of
  // content give 750, or 75 percent.
  const int zoom = static_cast<int>(std::clamp<int64_t>(fitted, kGridMinZoomPercent * 10, kGridMaxZoomPercent * 10));
  SetZoom(zoom, zoom);
}

void CGridWnd::ScrollRange(int bar, int& low, int& high) const {
  low = high = 0;
  ::GetScrollRange(m_hWnd, bar, &low, &high);
}

void CGridWnd::UpdateScrollRanges(int reset) {
  // An open editor is closed without storing its text: it would otherwise stay in place over a
  // cell that may have moved.
  CloseEditor(0);
  if (!m_hWnd) return;
  CTableModel* model = GetModel();
  int hMax = 0, vMax = 0;
  if (model) {
    // The highest position still leaves one scrolling column in view: 20 columns with 2 fixed give
    // 17, which puts column 19 first.
    hMax = std::max(model->GetColCount() - model->GetFixedColCount() - 1, 0);
    vMax = std::max(model->GetRowCount() - model->GetFixedRowCount() - 1, 0);
  }
  const struct {
    int bar, high;
  } bars[] = {{SB_HORZ, hMax}, {SB_VERT, vMax}};
  for (const auto& bar : bars) {
    // Read before the new range is set, since setting it may move the position. An old position of
    // 17 becomes 9 when the range shrinks to 9, or 0 on a reset.
    const int old = ScrollPos(bar.bar);
    ::SetScrollRange(m_hWnd, bar.bar, 0, bar.high, TRUE);
    ::SetScrollPos(m_hWnd, bar.bar, reset ? 0 : std::clamp(old, 0, bar.high), TRUE);
  }
}
