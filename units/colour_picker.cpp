// The colour picker button: its look, opening the popup and relaying the
// popup's reports to the parent.
#include "colour_picker.h"

#include <algorithm>
#include <string>

#include "runtime_app.h"

// Keeps one colour, m_colour, and shows it on an owner-drawn button. Releasing the left mouse
// button over it opens a CColourPopup, whose messages come back to this window; the end handlers
// store the reported colour through SetColour and tell the parent through Notify. DrawItem paints
// from m_colour, m_arrow and m_popupOpen, so the arrow's area is computed at WM_CREATE and each
// handler sets the flag before it causes a redraw.
CColourPicker::CColourPicker()
    : m_transparentText("透明"),
      m_otherText("其它颜色..."),
      m_textColour(::GetSysColor(COLOR_BTNTEXT)),
      m_colour(::GetSysColor(COLOR_BTNFACE)) {}

void CColourPicker::SetColour(COLORREF colour) {
  m_colour = colour;
  // Before the window exists only the field changes. RDW_UPDATENOW paints before the call returns,
  // so the swatch is already current when a parent is notified afterwards.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL CColourPicker::PreCreateWindow(CREATESTRUCTA& cs) {
  // With this style Windows sends WM_DRAWITEM instead of painting the button itself; DrawItem
  // depends on it.
  cs.style |= BS_OWNERDRAW;
  return CWnd::PreCreateWindow(cs);
}

void CColourPicker::ComputeArrow() {
  int cxEdge = ::GetSystemMetrics(SM_CXEDGE), cyEdge = ::GetSystemMetrics(SM_CYEDGE);
  int width = std::max({5 * cxEdge, ::GetSystemMetrics(SM_CXHTHUMB), 5 * cyEdge, ::GetSystemMetrics(SM_CYVTHUMB)});
  RECT client;
  GetClientRect(&client);
  // With edges of 2 and thumbs of 17, width is max(10, 17, 10, 17) = 17; a client area of 100 by
  // 24 then gives the arrow {81, 2, 98, 22}.
  m_arrow = {client.right - width - cxEdge, client.top + cyEdge, client.right - cxEdge, client.bottom - cyEdge};
}

void CColourPicker::Notify(UINT message, COLORREF colour) const {
  // SendMessage is synchronous: the parent has handled the message, with the colour in wParam and
  // the id in lParam, before the caller goes on.
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, message, colour, GetDlgCtrlID());
}

BEGIN_MESSAGE_MAP(CColourPicker, CWnd)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(UWM_COLOUR_SELECTED, OnSelEndOK)
  ON_MESSAGE(UWM_COLOUR_CANCELLED, OnSelEndCancel)
  ON_MESSAGE(UWM_COLOUR_PREVIEW, OnPreview)
  ON_MESSAGE(UWM_GET_WINDOW_OBJECT, OnGetWindowObject)
  ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflectDrawItem)
END_MESSAGE_MAP()

LRESULT CColourPicker::OnCreate(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_CREATE, wParam, lParam);
  ComputeArrow();
  return answer;
}

// The popup takes over the mouse: the button's own release handling does not run.
LRESULT CColourPicker::OnLButtonUp(WPARAM, LPARAM) {
  m_popupOpen = true;
  Invalidate();
  RECT r;
  GetWindowRect(&r);
  // The popup wants screen coordinates, which GetWindowRect supplies. Open does not wait for a
  // choice: the result arrives later as a message.
  CColourPopup::Open(POINT{r.left, r.bottom}, m_colour, m_hWnd, m_transparentText, m_otherText);
  Notify(UWM_COLOUR_DROPDOWN, m_colour);
  return 0;
}

LRESULT CColourPicker::OnPreview(WPARAM wParam, LPARAM) {
  // A preview is passed on without being stored, so the swatch keeps its colour while the pointer
  // moves over the popup.
  Notify(UWM_COLOUR_PREVIEW, static_cast<COLORREF>(wParam));
  return 1;
}

// The choice, then a change notice only when the colour changed.
LRESULT CColourPicker::OnSelEndOK(WPARAM wParam, LPARAM) {
  // Cleared before SetColour, whose immediate redraw would otherwise still show the arrow pushed.
  m_popupOpen = false;
  // Kept before SetColour overwrites it: choosing red over red sends the close-up and the
  // selection, but no final preview.
  COLORREF previous = m_colour;
  SetColour(static_cast<COLORREF>(wParam));
  Notify(UWM_COLOUR_CLOSEUP, m_colour);
  Notify(UWM_COLOUR_SELECTED, m_colour);
  if (m_colour != previous) Notify(UWM_COLOUR_PREVIEW, m_colour);
  return 1;
}

LRESULT CColourPicker::OnSelEndCancel(WPARAM wParam, LPARAM) {
  m_popupOpen = false;
  SetColour(static_cast<COLORREF>(wParam));
  Notify(UWM_COLOUR_CLOSEUP, m_colour);
  Notify(UWM_COLOUR_CANCELLED, m_colour);
  return 1;
}

// The cast to CWnd* comes before the integer conversion, so the receiver must convert the answer
// back to CWnd* and not to a derived class.
LRESULT CColourPicker::OnGetWindowObject(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(static_cast<CWnd*>(this)); }

LRESULT CColourPicker::OnReflectDrawItem(WPARAM, LPARAM lParam) {
  if (!lParam) return FALSE;
  DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

void CColourPicker::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  // The open popup keeps the arrow pushed after the mouse button itself has been released.
  bool selected = m_popupOpen || (item.itemState & ODS_SELECTED);
  bool disabled = item.itemState & ODS_DISABLED;
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(dc, &rect, white);
  ::DeleteObject(white);

  RECT arrow = m_arrow;
  ::DrawFrameControl(dc, &arrow, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (selected ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
  ::DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
  ::InflateRect(&rect, -(::GetSystemMetrics(SM_CXEDGE) + 2), -(::GetSystemMetrics(SM_CYEDGE) + 1));
  // In the example of ComputeArrow the inset of 4 leaves 4 to 96, and taking off 17 ends the
  // swatch at 79, clear of the arrow at 81.
  rect.right -= m_arrow.right - m_arrow.left;

  bool transparent = m_colour == kTransparentColour;
  HBRUSH swatch = ::CreateSolidBrush(disabled ? ::GetSysColor(COLOR_BTNFACE)
                                              : transparent ? RGB(255, 255, 255) : m_colour);
  // The brush must be out of the device context again before it is deleted; the stock pen is not
  // deleted.
  HGDIOBJ oldBrush = ::SelectObject(dc, swatch);
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(swatch);

  std::string caption;
  if (transparent) {
    caption = static_cast<const char*>(m_transparentText);
  } else {
    // One extra character makes room for the terminating null; the second resize cuts the string
    // to the count really copied, which is 0 for an empty title.
    caption.resize(static_cast<size_t>(::GetWindowTextLengthA(m_hWnd)) + 1);
    caption.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, caption.data(), static_cast<int>(caption.size()))));
  }
  if (!caption.empty()) {
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // A disabled caption is drawn twice, light and one pixel down and right, then in shadow colour
    // on top, for an engraved look.
    if (disabled) {
      RECT raised = rect;
      ::OffsetRect(&raised, 1, 1);
      ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
      ::DrawTextA(dc, caption.c_str(), -1, &raised, kFormat);
      ::SetTextColor(dc, ::GetSysColor(COLOR_3DSHADOW));
    } else {
      ::SetTextColor(dc, m_textColour == kTransparentColour ? 0 : m_textColour);
    }
    ::DrawTextA(dc, caption.c_str(), -1, &rect, kFormat);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus = rect;
    ::InflateRect(&focus, -1, -1);
    ::DrawFocusRect(dc, &focus);
  }
}
