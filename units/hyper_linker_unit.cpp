// The hyperlink window: creation, its property table, hover, click and painting.
#include "hyper_linker_unit.h"

#include <cstring>
#include <string>

#include "dc.h"
#include "link_opening.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_HyperLinker";
// DrawText centres vertically only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in
// a web address as a character instead of turning it into an underline.
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

void Repaint(CHyperLinkerUnit& unit, HWND) { unit.Repaint(); }
void SetCaption(CHyperLinkerUnit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
  unit.Repaint();
}
// An address shows only while there is no caption.
void RepaintAddress(CHyperLinkerUnit& unit, HWND) {
  if (unit.m_props.m_caption.IsEmpty()) unit.Repaint();
}

using Row = UnitProperty<CHyperLinkerUnit>;
// Rows stand in HyperLinkerProperty order, from caption 0 to font 9. The upper bounds are the ones
// the archive applies on loading: link kind 1 and border 5.
constexpr Row kHyperLinkerProperties[] = {
    Prop<CHyperLinkerUnit, PROP_TYPE_TEXT, &CHyperLinkerProps::m_caption>().Then(&SetCaption),
    Prop<CHyperLinkerUnit, PROP_TYPE_CHOICE, &CHyperLinkerProps::m_linkKind>().Highest(LINK_KIND_WEB).Then(&Repaint),
    Prop<CHyperLinkerUnit, PROP_TYPE_TEXT, &CHyperLinkerProps::m_email>().Then(&RepaintAddress),
    Prop<CHyperLinkerUnit, PROP_TYPE_TEXT, &CHyperLinkerProps::m_web>().Then(&RepaintAddress),
    Prop<CHyperLinkerUnit, PROP_TYPE_COLOR, &CHyperLinkerProps::m_linkColour>().Then(&Repaint),
    Prop<CHyperLinkerUnit, PROP_TYPE_COLOR, &CHyperLinkerProps::m_visitedColour>().Then(&Repaint),
    Prop<CHyperLinkerUnit, PROP_TYPE_COLOR, &CHyperLinkerProps::m_hoverColour>().Then(&Repaint),
    Prop<CHyperLinkerUnit, PROP_TYPE_BACKCOLOR, &CHyperLinkerProps::m_backColour>().Then(&Repaint),
    Prop<CHyperLinkerUnit, PROP_TYPE_CHOICE, &CHyperLinkerProps::m_border>().Highest(kHighestLinkBorder).Then(&ApplyBorderStyle<CHyperLinkerUnit>),
    Prop<CHyperLinkerUnit, PROP_TYPE_FONT, &CHyperLinkerProps::m_font>().Then(&Repaint),
};
static_assert(std::size(kHyperLinkerProperties) == kHyperLinkerPropertyCount);
static_assert(MatchesCoreRows(kHyperLinkerProperties, CORE_HYPER_LINKER));

}  // namespace

bool CHyperLinkerUnit::Create(const UnitCreateArgs& args) {
  // The null brush leaves erasing to OnPaint, which fills the background itself. The two redraw
  // styles repaint the whole unit on a size change, as centred text moves with both dimensions.
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  RuntimeHandCursor(),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateUnitWindow(className, m_props.m_caption, args.style, args)) return false;
  SetBorderStyle(m_hWnd, m_props.m_border);
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  return true;
}

bool CHyperLinkerUnit::OpenLink(int show) const { return OpenLinkTarget(LinkAddress(m_props, true), show); }

void CHyperLinkerUnit::Repaint() {
  // No erase is asked for, because OnPaint covers the whole clip area before it draws the text.
  if (HWND live = LiveWindow()) ::InvalidateRect(live, nullptr, FALSE);
}

BEGIN_MESSAGE_MAP(CHyperLinkerUnit, CWnd)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

// A failed open clears the visited look.
LRESULT CHyperLinkerUnit::OnLButtonDown(WPARAM, LPARAM) {
  // The flag holds the outcome of the latest click only; it is not part of the property record and
  // so is not archived.
  m_visited = OpenLink(SW_SHOW);
  if (m_visited) Repaint();
  return 0;
}

// The capture is held while hovering, so leaving the unit is seen at once.
LRESULT CHyperLinkerUnit::OnMouseMove(WPARAM, LPARAM lParam) {
  // The first move inside starts the hover and takes the capture. While it is held, moves outside
  // the unit still arrive here, and the first of them ends the hover. If another window has taken
  // the capture during a hover, the next move inside takes it back.
  if (!m_hover) {
    m_hover = true;
    Repaint();
    ::SetCapture(m_hWnd);
  } else if (!PointInClient(m_hWnd, lParam)) {
    m_hover = false;
    ::ReleaseCapture();
    Repaint();
  } else if (::GetCapture() != m_hWnd) {
    ::SetCapture(m_hWnd);
  }
  return 0;
}

LRESULT CHyperLinkerUnit::OnPaint(WPARAM, LPARAM) {
  // The paint DC is made before the early return below, so the update region is validated even
  // when there is nothing to draw.
  CPaintDC dc(this);
  HDC hdc = dc.m_hDC;
  RECT clip;
  if (::GetClipBox(hdc, &clip) == NULLREGION || ::IsRectEmpty(&clip)) return 0;
  HBRUSH back = ::CreateSolidBrush(ResolveColour(m_props.m_backColour));
  ::FillRect(hdc, &clip, back);
  ::DeleteObject(back);

  // The reported length can exceed the real one, so the text is cut at its first NUL afterwards.
  // For a length of 5 the call gets room for 6 characters, the last being the string's own
  // terminator.
  std::string text(static_cast<size_t>(::GetWindowTextLengthA(m_hWnd)), '\0');
  if (!text.empty()) ::GetWindowTextA(m_hWnd, text.data(), static_cast<int>(text.size()) + 1);
  text.resize(std::strlen(text.c_str()));
  // Without a caption the address is shown bare, while OpenLink asks for it with the mailto
  // prefix.
  if (text.empty()) text = LinkAddress(m_props, false);

  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, m_hover ? m_props.m_hoverColour : m_visited ? m_props.m_visitedColour : m_props.m_linkColour);
  // The unit's own font counts only when the record holds font data of the full size and a handle
  // exists. The stock font used otherwise needs no deleting.
  HFONT font = m_props.m_font.GetSize() == kFontDataSize && m_font
                   ? m_font
                   : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  // The previous font is kept so that it can be selected back before the paint DC ends.
  HGDIOBJ old = ::SelectObject(hdc, font);
  RECT client;
  GetClientRect(&client);
  ::DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &client, kTextFormat);
  ::SelectObject(hdc, old);
  return 0;
}

void* __stdcall HyperLinkerGetInterface(int service) {
  return UnitInterface<CHyperLinkerUnit, kHyperLinkerProperties>(service);
}
