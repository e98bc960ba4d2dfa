// The grid window: construction with the measured header, creation, the
// model, the style bits and settings, and the message map.
#include "grid_wnd.h"

#include "printer_page.h"
#include "table_model.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_Grid";
// The widest row number the header column is measured for.
constexpr char kHeaderSample[] = "1234567";
// In 0.1 mm, added once to the width and once to the height, so 1.8 mm in total each way.
constexpr int kHeaderPadding = 18;
}  // namespace

int CGridLink::OnNotify(int kind, int code, intptr_t argument) {
  m_owner->OnTableNotify(kind, code, argument);
  return 0;
}

// Measures on a memory context at zoom 1000, so the header size needs no window and does not
// depend on the grid's zoom. If the context or the font cannot be made, both sizes stay 0.
CGridWnd::CGridWnd() {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return;
  SetTenthMmMapping(&dc, 1000, 1000);
  CFont font;
  if (!CreateGridHeaderFont(font)) return;
  // The old font must go back before the function ends, because a font still selected into a
  // context cannot be deleted.
  HGDIOBJ old = ::SelectObject(dc, font);
  const SIZE text = dc.GetTextExtent(kHeaderSample, sizeof kHeaderSample - 1);
  ::SelectObject(dc, old);
  m_headerWidth = text.cx + kHeaderPadding;
  m_headerHeight = text.cy + kHeaderPadding;
}

CGridWnd::~CGridWnd() { m_link.Attach(nullptr); }

const char* CGridWnd::WindowClass() {
  // The null brush leaves all background filling to the paint code, and the two redraw styles
  // repaint the whole window when its size changes.
  return RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                 static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
}

BOOL CGridWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CreateEx(0, WindowClass(), nullptr, WindowStyle(style), rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

CTableModel* CGridWnd::GetModel() const { return m_link.GetModel(); }

void CGridWnd::AttachModel(CTableModel* model) {
  m_link.Attach(model);
  // A model may be attached before the window exists; OnCreate then does the scroll and caret work
  // skipped here.
  if (!m_hWnd) return;
  UpdateScrollRanges(1);
  // Redraw is off because the whole window is invalidated next.
  SetCaret(0, 0, 0, 0, 1);
  Invalidate(FALSE);
}

void CGridWnd::SetStyle(uint32_t bits) {
  constexpr uint32_t kShown = GRID_SHOW_HEADERS | GRID_SHOW_LINES | GRID_PRINT_OVERFLOW;
  // XOR leaves just the bits that change. Going from 0x17 to 0x13 flips the lines bit and
  // repaints; going from 0x17 to 0x16 flips multi-select and does not.
  const bool repaint = ((m_style ^ bits) & kShown) != 0;
  m_style = bits;
  if (repaint && m_hWnd) Invalidate(FALSE);
}

void CGridWnd::SetLineColour(COLORREF colour) {
  if (colour == m_lineColour) return;
  m_lineColour = colour;
  if (m_hWnd) Invalidate(FALSE);
}

void CGridWnd::SetBackColour(COLORREF colour) {
  if (colour == m_backColour) return;
  m_backColour = colour;
  if (m_hWnd) Invalidate(FALSE);
}

void CGridWnd::SetZoom(int zoomX, int zoomY) {
  if (zoomX == m_zoomX && zoomY == m_zoomY) return;
  m_zoomX = zoomX;
  m_zoomY = zoomY;
  if (m_hWnd) Invalidate(FALSE);
}

BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
  ON_MESSAGE(WM_ACTIVATE, OnActivate)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
  ON_MESSAGE(WM_CHAR, OnChar)
  ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

LRESULT CGridWnd::OnCreate(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
  // The -1 has to be passed on, as it makes the window's creation fail.
  if (result == -1) return -1;
  UpdateScrollRanges(1);
  SetCaret(0, 0, 0, 0, 1);
  return result;
}
