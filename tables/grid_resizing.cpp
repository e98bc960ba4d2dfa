// Row heights and column widths dragged by their borders in the header
// column and row: the resize cursors, and a modal drag with an inverted
// dotted line that writes the new size through the model. Cell borders
// inside the table are not sensitive.
#include <algorithm>

#include "grid_wnd.h"
#include "printer_page.h"
#include "table_model.h"

namespace {
constexpr int kBorderTolerance = 2;  // device pixels, at any zoom
constexpr int kMinimumSize = 20;     // 2 mm

// The pen of the track line, selected for the drag's lifetime.
class TrackPen {
public:
  explicit TrackPen(CDC& dc) : m_dc(dc) {
    m_pen.CreatePen(PS_DOT, 0, 0xFFFFFF);
    m_old = ::SelectObject(dc, m_pen);
  }
  ~TrackPen() { Restore(); }
  void Restore() {
    if (m_old) ::SelectObject(m_dc, m_old);
    m_old = nullptr;
  }

private:
  CDC& m_dc;
  CPen m_pen;
  HGDIOBJ m_old = nullptr;
};
}  // namespace

void CGridWnd::HitTestBorder(POINT point, int& row, int& col, int& pos) const {
  row = col = -1;
  CTableModel* model = GetModel();
  if (!model || model->IsReadOnly()) return;
  GridScreenMeasure measure(*this);
  const SIZE header = GetHeaderSize();
  const int w = ToDeviceX(header.cx), h = ToDeviceY(header.cy);
  // Walks the lengths in visible order from start; the first edge within
  // the tolerance of at, as its index and its edge.
  auto find = [&](int count, int fixedCount, int scrolled, int start, int at, bool columns, int& found) {
    for (int i = scrolled, edge = start; i < count; ++i) {
      const int index = i < fixedCount + scrolled ? i - scrolled : i;
      edge += columns ? ToDeviceX(model->GetColWidth(index)) : ToDeviceY(model->GetRowHeight(index));
      if (std::abs(edge - at) <= kBorderTolerance) {
        found = index;
        return edge;
      }
      if (edge > at + kBorderTolerance) break;
    }
    return 0;
  };
  if (w > 0 && !(m_style & GRID_FIXED_ROW_HEIGHTS) && point.x < w) {
    const int edge =
        find(model->GetRowCount(), model->GetFixedRowCount(), ScrollPos(SB_VERT), h, point.y, false, row);
    if (row != -1) pos = ToLogicalY(edge);
  } else if (h > 0 && !(m_style & GRID_FIXED_COL_WIDTHS) && point.y < h) {
    const int edge =
        find(model->GetColCount(), model->GetFixedColCount(), ScrollPos(SB_HORZ), w, point.x, true, col);
    if (col != -1) pos = ToLogicalX(edge);
  }
}

LRESULT CGridWnd::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT) {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    int row = -1, col = -1, pos = 0;
    HitTestBorder(point, row, col, pos);
    if (row != -1 || col != -1) {
      ::SetCursor(::LoadCursorA(nullptr, row != -1 ? IDC_SIZENS : IDC_SIZEWE));
      return TRUE;
    }
  }
  return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

void CGridWnd::DrawTrackLine(CDC* dc, POINT point, SIZE extent, int row, int col) {
  if (row != -1) {
    dc->MoveTo(0, point.y);
    dc->LineTo(extent.cx, point.y);
  } else if (col != -1) {
    dc->MoveTo(point.x, 0);
    dc->LineTo(point.x, extent.cy);
  }
}

void CGridWnd::TrackResize(POINT point, int row, int col, int pos) {
  CTableModel* model = GetModel();
  if (!model || ::GetCapture()) return;
  // Messages dispatched during the drag run program code: it may destroy
  // the grid or close the table, so only locals are trusted after one.
  const HWND window = m_hWnd;
  ::SetCapture(window);
  CClientDC dc(this);
  SetTenthMmMapping(&dc, m_zoomX, m_zoomY);
  SIZE extent;
  {
    GridMeasureScope scope(&dc);
    const SIZE logical = GetContentExtent();
    extent = {ToDeviceX(logical.cx), ToDeviceY(logical.cy)};
  }
  dc.SetMapMode(MM_TEXT);
  dc.SetROP2(R2_XORPEN);
  dc.SetBkMode(TRANSPARENT);
  TrackPen pen(dc);
  DrawTrackLine(&dc, point, extent, row, col);

  // The message's screen point, on the dragged axis only.
  auto clientPoint = [&](const MSG& msg) {
    POINT at{row != -1 ? 0 : msg.pt.x, row != -1 ? msg.pt.y : 0};
    ::ScreenToClient(window, &at);
    return at;
  };
  MSG msg;
  while (::GetCapture() == window) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
    if (got <= 0) break;
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) break;
    if (msg.hwnd != window || (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP)) {
      ::DispatchMessageA(&msg);
      if (!Survives(this, window)) return;
      continue;
    }
    DrawTrackLine(&dc, point, extent, row, col);
    point = clientPoint(msg);
    if (msg.message == WM_MOUSEMOVE) {
      DrawTrackLine(&dc, point, extent, row, col);
      continue;
    }
    ::ReleaseCapture();
    pen.Restore();
    model = GetModel();
    if (!model || row >= model->GetRowCount() || col >= model->GetColCount()) return;
    SetTenthMmMapping(&dc, m_zoomX, m_zoomY);
    ::DPtoLP(dc, &point, 1);
    GridMeasureScope scope(&dc);
    if (row != -1 && point.y != pos) {
      const int height = std::max(SnapAddY(SnappedRowHeight(row), point.y - pos), kMinimumSize);
      if (height != model->GetRowHeight(row)) {
        model->SetRowHeight(row, 1, height);
        Invalidate(FALSE);
        OnRowHeightDragged(row);
      }
    } else if (col != -1 && point.x != pos) {
      const int width = std::max(SnapAddX(SnappedColWidth(col), point.x - pos), kMinimumSize);
      if (width != model->GetColWidth(col)) {
        model->SetColWidth(col, 1, width);
        Invalidate(FALSE);
        OnColWidthDragged(col);
      }
    }
    return;
  }
  DrawTrackLine(&dc, point, extent, row, col);
  if (::GetCapture() == window) ::ReleaseCapture();
}
