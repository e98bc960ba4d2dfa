// The preview's view: one page on a sheet of paper under the view's zoom,
// scrolled in steps of 30 device pixels, with the printer's page or, without
// a printer, an A4 sheet printable to its edges.
#include <algorithm>

#include "dc.h"
#include "grid_wnd.h"
#include "print_preview.h"
#include "print_scale.h"
#include "printer_page.h"
#include "table_model.h"

namespace {
constexpr int kScrollStep = 30;  // device pixels

// A size in 0.1 mm as device pixels of the screen under a zoom.
SIZE ToDevice(int zoom, SIZE size) {
  // A memory context compatible with the screen does the conversion, so no window is needed.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  SetTenthMmMapping(&dc, zoom, zoom);
  // The difference of two converted points is taken, so an origin offset in the mapping cancels
  // out.
  POINT p[2] = {{0, 0}, {size.cx, size.cy}};
  ::LPtoDP(dc, p, 2);
  return {p[1].x - p[0].x, p[1].y - p[0].y};
}
}  // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewView, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

LRESULT CPrintPreviewView::OnCreate(WPARAM wParam, LPARAM lParam) {
  // A result of -1 makes Windows give up creating the window, so no layout is attempted.
  if (DefWindowProc(WM_CREATE, wParam, lParam) == -1) return -1;
  Relayout();
  return 0;
}

void CPrintPreviewView::Relayout() {
  CTableModel* model = m_grid ? m_grid->GetModel() : nullptr;
  // Without a table the defaults stay in force instead of the values of an earlier layout.
  m_settings.Reset();
  if (model) m_settings.CopyFrom(model->GetPrintSettings());
  PrinterPageMetrics page{2100, 2970, 2100, 2970, 0, 0, 0, 0};  // A4 without a printer
  if (HDC dc = model ? model->CreatePrinterDC() : nullptr) {
    page = GetPrinterPageMetrics(dc);
    ::DeleteDC(dc);
  }
  m_paperWidth = page.paperWidth, m_paperHeight = page.paperHeight;
  m_printableWidth = page.printableWidth, m_printableHeight = page.printableHeight;
  m_offsetLeft = page.leftMargin, m_offsetTop = page.topMargin;
  m_offsetRight = page.rightMargin, m_offsetBottom = page.bottomMargin;
  m_contentWidth = m_printableWidth - m_settings.marginRight - m_settings.marginLeft;
  m_contentHeight = m_printableHeight - m_settings.marginBottom - m_settings.marginTop;
  // Emptied here so that without a table no pages of the previous layout remain.
  m_pages.SetSize(0, -1);
  if (model) model->Paginate(m_contentWidth, m_contentHeight, m_settings, m_pages);
  // The paper may have changed size, so the ranges follow the new dimensions; this also scrolls
  // back to the top left.
  UpdateScrollRanges();
  if (m_frame) m_frame->UpdatePageLabel();
  if (m_hWnd) Invalidate();
}

void CPrintPreviewView::UpdateScrollRanges() {
  if (!m_hWnd) return;
  // The extra 100 units are the border of 50, or 5 mm, that OnPaint leaves around the paper,
  // counted on both sides.
  const SIZE sheet = ToDevice(m_zoom, {m_paperWidth + 100, m_paperHeight + 100});
  RECT client{};
  GetClientRect(&client);
  // Ranges count scroll steps, rounded up by the added one: a sheet of 1000 pixels in a client
  // area of 700 gives 300 / 30 + 1 = 11. A clearly smaller sheet would give a negative number and
  // is held at 0, which hides the bar.
  const int h = std::max<int>(0, (sheet.cx - client.right) / kScrollStep + 1);
  const int v = std::max<int>(0, (sheet.cy - client.bottom) / kScrollStep + 1);
  ::SetScrollRange(m_hWnd, SB_HORZ, 0, h, FALSE);
  ::SetScrollRange(m_hWnd, SB_VERT, 0, v, FALSE);
  ::SetScrollPos(m_hWnd, SB_HORZ, 0, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
}

void CPrintPreviewView::Zoom(int delta) {
  m_zoom = std::clamp(m_zoom + delta, 200, 3000);
  UpdateScrollRanges();
  Invalidate();
}

void CPrintPreviewView::FitZoom(int width, int height) {
  if (!m_hWnd) return;
  // Measured at zoom 1000, so the ratio of client to sheet is directly the new zoom: a client
  // height of 600 against a sheet of 1000 pixels gives 600.
  const SIZE sheet = ToDevice(1000, {m_paperWidth + 100, m_paperHeight + 150});
  RECT client{};
  GetClientRect(&client);
  const int zw = sheet.cx > 0 ? client.right * 1000 / sheet.cx : 1000;
  int zoom = zw;
  if (height) {
    const int zh = sheet.cy > 0 ? client.bottom * 1000 / sheet.cy : 1000;
    // Height alone always takes its own zoom; with both requested the smaller one wins, so that
    // the whole sheet fits.
    if (!width || zh < zw) zoom = zh;
  }
  // Only the lower limit applies here; a fit above 3000 stays until the next Zoom step brings it
  // back into its range.
  m_zoom = std::max(zoom, 200);
  UpdateScrollRanges();
  Invalidate();
}

void CPrintPreviewView::GoToPage(int index) {
  const int last = GetPageCount() - 1;
  // The upper limit is applied last on purpose: an empty list makes last -1, index follows it, and
  // the next line returns. Otherwise a page before the first or after the last lands on the
  // nearest end.
  index = std::min(std::max(index, 0), last);
  if (index < 0 || index == m_currentPage) return;
  m_currentPage = index;
  if (m_frame) m_frame->UpdatePageLabel();
  ::SetScrollPos(m_hWnd, SB_HORZ, 0, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
  Invalidate();
}

void CPrintPreviewView::Scroll(int bar, int code, int position) {
  int low = 0, high = 0;
  ::GetScrollRange(m_hWnd, bar, &low, &high);
  const int old = ::GetScrollPos(m_hWnd, bar);
  int pos = old;
  // The left and right codes have the same values as up and down, so one switch serves both bars.
  // Positions are in steps, so a page code moves 5 steps, or 150 pixels.
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 5; break;
    case SB_PAGEDOWN: pos += 5; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    case SB_TOP: pos = low; break;
    case SB_BOTTOM: pos = high; break;
    // Other codes, such as the end of scrolling, leave the position as it was and cause no
    // repaint.
    default: break;
  }
  // The inner maximum keeps the limits in order, which std::clamp requires.
  pos = std::clamp(pos, low, std::max(low, high));
  if (pos == old) return;
  ::SetScrollPos(m_hWnd, bar, pos, TRUE);
  Invalidate(TRUE);
}

LRESULT CPrintPreviewView::OnHScroll(WPARAM wParam, LPARAM) {
  // The message carries only 16 bits of position, and it counts only for the thumb codes; ranges
  // in steps rather than pixels stay small.
  Scroll(SB_HORZ, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
  return 0;
}

LRESULT CPrintPreviewView::OnVScroll(WPARAM wParam, LPARAM) {
  Scroll(SB_VERT, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
  return 0;
}

LRESULT CPrintPreviewView::OnSize(WPARAM wParam, LPARAM lParam) {
  DefWindowProc(WM_SIZE, wParam, lParam);
  // Until the user picks a zoom, each resize fits the page's height to the window again.
  if (!m_userZoomed) FitZoom(0, 1);
  // FitZoom has done this already; the call is needed when the user's zoom is kept and only the
  // client area changed.
  UpdateScrollRanges();
  return 0;
}

LRESULT CPrintPreviewView::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  ::SetFocus(m_hWnd);
  return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

BOOL CPrintPreviewView::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  // The high bit of the key state marks a pressed key, which makes the value negative.
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const int last = GetPageCount() - 1;
  switch (msg->wParam) {
    case VK_PRIOR: ctrl ? GoToPage(0) : PrevPage(); break;
    // With no pages last is -1, which GoToPage turns into doing nothing.
    case VK_NEXT: ctrl ? GoToPage(last) : NextPage(); break;
    case VK_HOME: ctrl ? GoToPage(0) : Scroll(SB_VERT, SB_TOP, 0); break;
    case VK_END: ctrl ? GoToPage(last) : Scroll(SB_VERT, SB_BOTTOM, 0); break;
    // Ctrl turns the single step of 30 pixels into five, here and for the other arrow keys.
    case VK_LEFT: Scroll(SB_HORZ, ctrl ? SB_PAGELEFT : SB_LINELEFT, 0); break;
    case VK_RIGHT: Scroll(SB_HORZ, ctrl ? SB_PAGERIGHT : SB_LINERIGHT, 0); break;
    case VK_UP: Scroll(SB_VERT, ctrl ? SB_PAGEUP : SB_LINEUP, 0); break;
    case VK_DOWN: Scroll(SB_VERT, ctrl ? SB_PAGEDOWN : SB_LINEDOWN, 0); break;
    // Keys not handled go on to normal processing, while the ones above are consumed.
    default: return FALSE;
  }
  return TRUE;
}

LRESULT CPrintPreviewView::OnPaint(WPARAM, LPARAM) {
  // Constructed before the table is checked, because it validates the window; without that,
  // WM_PAINT would keep coming back.
  CPaintDC paint(this);
  CTableModel* model = m_grid ? m_grid->GetModel() : nullptr;
  if (!model) return 0;
  SetTenthMmMapping(&paint, m_zoom, m_zoom);
  const int scale = model->PrintScale(m_settings, m_contentWidth);
  const int fill = ScaledPageHeight(m_contentHeight, scale);
  // The print scale in percent and the view's per mille zoom are combined: a scale of 50 at zoom
  // 1000 draws the rows at 500.
  const int tableZoom = scale * m_zoom / 100;

  RECT client{};
  GetClientRect(&client);
  // The first point is the scroll offset and the second the client's right edge, both turned from
  // pixels into 0.1 mm units. A position of 3 starts as -90 pixels.
  POINT corner[2] = {{-::GetScrollPos(m_hWnd, SB_HORZ) * kScrollStep, -::GetScrollPos(m_hWnd, SB_VERT) * kScrollStep},
                     {client.right, 0}};
  ::DPtoLP(paint, corner, 2);
  // The paper is centred but never closer than 50 to the left edge: with paper 2100 wide, a client
  // width of 3000 gives 450, while 2000 would give -50 and is held at 50.
  RECT paper{std::max(50, static_cast<int>((corner[1].x - m_paperWidth) / 2)), 50, 0, 0};
  paper.right = paper.left + m_paperWidth, paper.bottom = paper.top + m_paperHeight;
  ::OffsetRect(&paper, corner[0].x, corner[0].y);
  paint.SelectStockObject(BLACK_PEN);
  paint.SelectStockObject(WHITE_BRUSH);
  paint.Rectangle(&paper);
  auto* black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  // This strip and the next, each 3 mm wide and shifted by as much, form the paper's shadow.
  const RECT below{paper.left + 30, paper.bottom, paper.right + 30, paper.bottom + 30};
  const RECT right{paper.right, paper.top + 30, paper.right + 30, paper.bottom + 30};
  ::FillRect(paint, &below, black);
  ::FillRect(paint, &right, black);

  // Relayout keeps the current page even if the new list is shorter, so the index may lie past the
  // end; the sheet then stays blank.
  if (m_currentPage < 0 || m_currentPage >= GetPageCount()) return 0;
  const PageItem& item = m_pages[m_currentPage];
  // Here coordinates start at the paper's edge, so the unprintable strips are added at the left
  // and top, unlike in the print job, where the printer's origin already lies inside them.
  const RECT content{paper.left + m_offsetLeft + m_settings.marginLeft, paper.top + m_settings.marginTop + m_offsetTop,
                     paper.right - m_settings.marginRight - m_offsetRight,
                     paper.bottom - m_settings.marginBottom - m_offsetBottom};
  RECT device = content;
  ::LPtoDP(paint, reinterpret_cast<POINT*>(&device), 2);
  // Clip regions are in device pixels, hence the converted rectangle, with 3 pixels to spare at
  // the right and bottom. Selecting the region copies it, so the handle can be deleted right away.
  HRGN clip = ::CreateRectRgn(device.left, device.top, device.right + 3, device.bottom + 3);
  ::SelectClipRgn(paint, clip);
  ::DeleteObject(clip);
  const POINT origin = RemapToZoom(&paint, {content.left, content.top}, m_zoom, tableZoom);
  // The draw mode belongs to the grid itself, so it is put back after the rows; otherwise the
  // grid's own window would go on drawing in preview mode.
  const int savedMode = m_grid->GetDrawMode();
  m_grid->SetDrawMode(GRID_DRAW_PREVIEW);
  // The same condition as in the print job, so the preview fills the last page exactly when
  // printing does.
  const bool fills = m_currentPage == GetPageCount() - 1 && m_settings.repeatLastRow && m_settings.rowsPerPage < 1;
  m_grid->DrawPageRows(&paint, origin.x, origin.y, item.firstRow, item.lastRow - item.firstRow + 1, fills ? fill : 0);
  m_grid->SetDrawMode(savedMode);
  // The page number is placed by the content rectangle in the view's zoom, and the clip is lifted
  // so that a number outside the content is not cut off.
  SetTenthMmMapping(&paint, m_zoom, m_zoom);
  ::SelectClipRgn(paint, nullptr);
  m_grid->DrawPageNumber(&paint, content, m_settings.pageNumberPos, item.number);
  return 0;
}
