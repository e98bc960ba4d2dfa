// The colour popup: layout, tool tips, hit testing, the keyboard, the end of
// a choice and painting.
#include "colour_popup.h"

#include <commctrl.h>

#include <algorithm>

#include "colour_dialog.h"
#include "unit_window_classes.h"

namespace {
// Runs the colour popup from creation to the deletion of its own object. Open creates the window,
// lays it out, adds the tool tips and captures the mouse. Pointer moves and arrow keys then change
// m_hot through ChangeSelection, which sends previews, and a click, a key or the loss of
// activation leads to EndSelection, which reports to the picker and destroys the window. m_chosen
// stays on the item that matched the initial colour. Layout, CellRect and HitTest share one
// geometry built from m_margin, m_cell and the transparent box's height, so a change to one must
// be made in the others.
constexpr char kClassName[] = "_OV_ColourPopup";

RECT Shrunk(RECT r, int by) {
  ::InflateRect(&r, -by, -by);
  return r;
}
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}
// A rectangle with a one-pixel pen of one colour over a fill of another
// (hollow when fill is null).
void Framed(HDC dc, const RECT& r, COLORREF pen, const COLORREF* fill) {
  HPEN p = ::CreatePen(PS_SOLID, 1, pen);
  // The hollow brush is a stock object, which is why the deletion at the end depends on fill.
  HBRUSH b = fill ? ::CreateSolidBrush(*fill) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = ::SelectObject(dc, p), oldBrush = ::SelectObject(dc, b);
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(p);
  if (fill) ::DeleteObject(b);
}
HFONT MessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // A null font is allowed: the users of m_font test it and otherwise draw with the device
  // context's own font.
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return ::CreateFontIndirectA(&metrics.lfMessageFont);
}
HPALETTE ColourPalette() {
  // Has the layout of LOGPALETTE with its one-entry array grown to the full colour count, so the
  // cast below hands over all the entries.
  struct {
    WORD version, count;
    PALETTEENTRY entries[kColourCount];
  } palette{0x300, kColourCount, {}};
  for (int i = 0; i < kColourCount; ++i) {
    COLORREF c = ColourNameTable[i].colour;
    palette.entries[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  return ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&palette));
}
}  // namespace

CColourPopup::CColourPopup(COLORREF initial, HWND picker, const char* transparentText, const char* otherText)
    : m_transparentText(transparentText ? transparentText : ""),
      m_otherText(otherText ? otherText : ""),
      m_initial(initial),
      m_current(initial),
      m_picker(picker) {
  m_margin = ::GetSystemMetrics(SM_CXEDGE);
  // DrawCell insets the swatch by the margin plus 1 on each side, so the second term guarantees it
  // 5 pixels. With a margin of 2 the cell is max(18, 11) = 18 and the swatch 12 wide.
  m_cell = std::max(18, 2 * m_margin + 7);
  m_font = MessageFont();
  m_palette = ColourPalette();
}

CColourPopup::~CColourPopup() {
  if (m_font) ::DeleteObject(m_font);
  if (m_palette) ::DeleteObject(m_palette);
}

bool CColourPopup::Open(POINT at, COLORREF initial, HWND picker, const char* transparentText,
                        const char* otherText) {
  auto* popup = new CColourPopup(initial, picker, transparentText, otherText);
  const char* className = RegisterUnitWindowClass(kClassName, CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW,
                                                  nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
  // While this is set, PostNcDestroy leaves the object alone: a window destroyed during CreateEx
  // must not take with it the object whose fields are read below.
  popup->m_creating = true;
  // The size of 100 by 100 is provisional; Layout needs the window's device context to measure the
  // texts and then sets the real size.
  BOOL created = className && popup->CreateEx(0, className, "", WS_POPUP | WS_VISIBLE, at.x, at.y, 100, 100,
                                              picker, nullptr);
  popup->m_creating = false;
  if (!created || !popup->m_hWnd) {
    if (popup->m_hWnd) ::DestroyWindow(popup->m_hWnd);
    delete popup;
    return false;
  }
  // Layout comes first because the tool tips register cell rectangles, and those move down by the
  // height of the transparent box.
  popup->Layout(at);
  popup->AddToolTips();
  // The matching item starts out hot as well, so the arrow keys move from the current colour.
  popup->m_chosen = popup->m_hot = popup->FindChosen();
  ::SetCapture(popup->m_hWnd);
  return true;
}

void CColourPopup::PostNcDestroy() {
  if (!m_creating) delete this;  // while creating, Open deletes the object
}

void CColourPopup::Layout(POINT at) {
  int textWidth = 0, boxHeight = 0;
  if (HasTransparent() || HasOther()) {
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = m_font ? ::SelectObject(dc, m_font) : nullptr;
    SIZE a{}, b{};
    ::GetTextExtentPoint32A(dc, m_transparentText, m_transparentText.GetLength(), &a);
    ::GetTextExtentPoint32A(dc, m_otherText, m_otherText.GetLength(), &b);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Both boxes take their size from the larger of the two texts, so they come out equally wide
    // and share one boxHeight.
    textWidth = std::max(a.cx, b.cx) + 2 * m_margin;
    boxHeight = std::max(a.cy, b.cy) + 4 * m_margin + 2;
  }
  // With a margin of 2 and cells of 18, seven columns give 7 * 18 + 4 = 130 and five rows give 5 *
  // 18 + 4 = 94.
  int width = kColumns * m_cell + 2 * m_margin;
  int height = Rows() * m_cell + 2 * m_margin;
  if (HasTransparent()) {
    width = std::max(width, textWidth);
    // A text 13 high makes boxHeight 13 + 8 + 2 = 23, so the box runs from 2 to 27 and the total
    // height grows from 94 by 4 + 25 to 123.
    m_transparentBox = {m_margin, m_margin, width - m_margin, 2 * m_margin + boxHeight};
    height += 2 * m_margin + (m_transparentBox.bottom - m_transparentBox.top);
  }
  if (HasOther()) {
    width = std::max(width, textWidth);
    // The other text may have widened the window after the transparent box was set, so its right
    // edge is moved to match.
    if (HasTransparent()) m_transparentBox.right = width - m_margin;
    m_otherBox = {m_margin, height, width - m_margin, height + m_margin + boxHeight};
    height += 2 * m_margin + (m_otherBox.bottom - m_otherBox.top);
  }
  RECT r{at.x, at.y, at.x + width, at.y + height};
  int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // The right side is corrected before the left, so a popup wider than the screen keeps its left
  // edge visible. On a screen 1100 wide, a popup from 1000 to 1130 moves 30 to the left.
  if (r.right > screenWidth) ::OffsetRect(&r, screenWidth - r.right, 0);
  if (r.left < 0) ::OffsetRect(&r, -r.left, 0);
  if (r.bottom > screenHeight) ::OffsetRect(&r, 0, screenHeight - r.bottom);
  // Kept in screen coordinates for OnLButtonUp, which uses it to tell a choice from a click
  // outside.
  m_windowRect = r;
  ::MoveWindow(m_hWnd, r.left, r.top, width, height, TRUE);
}

void CColourPopup::AddToolTips() {
  // The popup owns the tip window, so Windows destroys the tips together with it.
  m_toolTips = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
  // The popup works without tips; WindowProc tests the handle before it relays anything.
  if (!m_toolTips) return;
  for (int i = 0; i < kColourCount; ++i) {
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = static_cast<UINT_PTR>(i + 1);
    tool.rect = CellRect(i);
    tool.lpszText = const_cast<char*>(ColourNameTable[i].name);
    ::SendMessageA(m_toolTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The item that matches the initial colour: transparent, a cell (the first
// of the colour), or the other-colours box for any other colour.
int CColourPopup::FindChosen() const {
  // This initial value marks no item at all, not even the other-colours box.
  if (m_initial == 0xFFFFFFFF) return POPUP_NONE;
  if (m_initial == kTransparentColour && HasTransparent()) return POPUP_TRANSPARENT;
  for (int i = 0; i < kColourCount; ++i)
    if (ColourNameTable[i].colour == m_initial) return i;
  return HasOther() ? POPUP_OTHER : POPUP_NONE;
}

RECT CColourPopup::CellRect(int index) const {
  // Index 9 is column 2 of row 1: with a margin of 2 and cells of 18 it starts at x 38 and y 20,
  // and a transparent box 25 high moves y to 47.
  int x = (index % kColumns) * m_cell + m_margin;
  int y = (index / kColumns) * m_cell + m_margin;
  if (HasTransparent()) y += (m_transparentBox.bottom - m_transparentBox.top) + m_margin;
  return {x, y, x + m_cell, y + m_cell};
}

// POPUP_NONE for a point in a margin or gap, or past the last cell.
int CColourPopup::HitTest(POINT p) const {
  if (HasOther() && ::PtInRect(&m_otherBox, p)) return POPUP_OTHER;
  if (HasTransparent() && ::PtInRect(&m_transparentBox, p)) return POPUP_TRANSPARENT;
  int top = m_margin + (HasTransparent() ? (m_transparentBox.bottom - m_transparentBox.top) + m_margin : 0);
  // Must come before the divisions, which round towards zero: a point at x 0 would give (0 - 2) /
  // 18 = 0 and count as the first column.
  if (p.x < m_margin || p.y < top) return POPUP_NONE;
  int column = (p.x - m_margin) / m_cell, row = (p.y - top) / m_cell;
  if (column >= kColumns || row >= Rows()) return POPUP_NONE;
  int index = row * kColumns + column;
  // The last row is not full: row 4, column 4 gives 32, which is past the table.
  return index < kColourCount ? index : POPUP_NONE;
}

// The arrow keys' target from the hot item; the boxes only when they exist.
int CColourPopup::KeyTarget(UINT key) const {
  // The items form a ring: the cells, then the other-colours box, then the transparent box, then
  // cell 0 again. Left and up walk it backwards, right and down forwards, and a box that does not
  // exist is skipped.
  const int last = kColourCount - 1;
  auto otherElse = [&](int fallback) { return HasOther() ? POPUP_OTHER : fallback; };
  auto transparentElse = [&](int fallback) { return HasTransparent() ? POPUP_TRANSPARENT : fallback; };
  const int hot = m_hot;
  switch (key) {
    case VK_LEFT:
      if (hot > 0) return hot - 1;
      if (hot == 0) return transparentElse(otherElse(last));
      if (hot == POPUP_TRANSPARENT) return otherElse(last);
      // Reached from the other-colours box and when nothing is hot yet.
      return last;
    case VK_UP:
      // One row up keeps the column, so 10 goes to 3; from the top row the selection leaves the
      // cells.
      if (hot >= kColumns) return hot - kColumns;
      if (hot >= 0) return transparentElse(otherElse(last));
      if (hot == POPUP_TRANSPARENT) return otherElse(last);
      return last;
    case VK_RIGHT:
      if (hot >= 0) return hot + 1 < kColourCount ? hot + 1 : otherElse(transparentElse(0));
      if (hot == POPUP_OTHER) return transparentElse(0);
      return 0;
    case VK_DOWN:
      // 24 goes down to 31, but 25 would give 32 and so leaves the cells, even though it is not in
      // the last row.
      if (hot >= 0) return hot + kColumns < kColourCount ? hot + kColumns : otherElse(transparentElse(0));
      if (hot == POPUP_OTHER) return transparentElse(0);
      return 0;
    default: return hot;
  }
}

void CColourPopup::ChangeSelection(int item) {
  // Every index from the colour count on is the other-colours box: none of
  // them names a cell of the table.
  if (item >= kColourCount) item = POPUP_OTHER;
  int old = m_hot;
  // Set before the two draws, because they compare each item with m_hot: the old item loses its
  // raised edge and the new one gains it.
  m_hot = item;
  if (HDC dc = ::GetDC(m_hWnd)) {
    DrawItem(dc, old);
    DrawItem(dc, m_hot);
    ::ReleaseDC(m_hWnd, dc);
  }
  // The other-colours box has no colour until its dialog has run, so it previews the initial
  // colour and leaves m_current as it was.
  COLORREF preview = m_initial;
  if (item >= 0) {
    m_current = ColourNameTable[item].colour;
    preview = m_current;
  } else if (item == POPUP_TRANSPARENT) {
    m_current = kTransparentColour;
    preview = m_current;
  } else if (item != POPUP_OTHER) {
    return;
  }
  if (::IsWindow(m_picker)) ::SendMessageA(m_picker, UWM_COLOUR_PREVIEW, preview, 0);
}

void CColourPopup::EndSelection(UINT message) {
  if (m_ending) return;  // the colour dialog or the picker may end the popup's activation meanwhile
  // Set before the calls below, which can bring further messages to this window: the end must be
  // reported once, and the object does not outlive its window.
  m_ending = true;
  ::ReleaseCapture();
  if (message == UWM_COLOUR_CANCELLED) {
    m_current = m_initial;
  } else if (m_hot == POPUP_OTHER) {
    CColorDialog dialog(m_initial, CC_ANYCOLOR, this);
    m_dialogOpen = true;
    INT_PTR answer = dialog.DoModal();
    m_dialogOpen = false;
    if (answer == IDOK) {
      m_current = dialog.GetColor();
    } else {
      // Leaving the dialog without OK cancels the whole popup; it does not go back to the grid.
      message = UWM_COLOUR_CANCELLED;
      m_current = m_initial;
    }
  }
  // The report comes before DestroyWindow, which leads to PostNcDestroy and the deletion of this
  // object. Neither this method nor its callers may touch a member after that.
  if (::IsWindow(m_picker)) ::SendMessageA(m_picker, message, m_current, 0);
  DestroyWindow();
}

LRESULT CColourPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tools are registered without subclassing, so the tip window learns of mouse moves only
  // through the messages relayed here.
  if (m_toolTips && ::IsWindow(m_toolTips)) {
    MSG msg{m_hWnd, message, wParam, lParam, ::GetTickCount(), {}};
    ::GetCursorPos(&msg.pt);
    ::SendMessageA(m_toolTips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CColourPopup, CWnd)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
  ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
END_MESSAGE_MAP()

LRESULT CColourPopup::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
  m_pressed = true;
  return answer;
}

// Only a press seen by the popup counts: the release of the click that
// opened it does not end it.
LRESULT CColourPopup::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_LBUTTONUP, wParam, lParam);
  if (!m_pressed) return answer;
  m_pressed = false;
  // The capture also delivers points outside the window, where a coordinate can be negative;
  // without the signed cast, -5 would be read as 65531.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ::ClientToScreen(m_hWnd, &p);
  EndSelection(::PtInRect(&m_windowRect, p) ? UWM_COLOUR_SELECTED : UWM_COLOUR_CANCELLED);
  return answer;
}

LRESULT CColourPopup::OnMouseMove(WPARAM, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  int item = HitTest(p);
  // A margin or gap leaves the last item hot, so a click there chooses that item. Moves within one
  // item send no further previews.
  if (item != POPUP_NONE && item != m_hot) ChangeSelection(item);
  return 0;
}

LRESULT CColourPopup::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case VK_RETURN:
    // Returns at once, since the object may be gone after EndSelection and the default handling
    // below would use it.
    case VK_SPACE: EndSelection(UWM_COLOUR_SELECTED); return 0;
    case VK_ESCAPE:
      m_current = m_initial;
      EndSelection(UWM_COLOUR_CANCELLED);
      return 0;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: ChangeSelection(KeyTarget(static_cast<UINT>(wParam))); break;
    default: break;
  }
  return DefWindowProc(WM_KEYDOWN, wParam, lParam);
}

LRESULT CColourPopup::OnQueryNewPalette(WPARAM wParam, LPARAM lParam) {
  Invalidate();
  return DefWindowProc(WM_QUERYNEWPALETTE, wParam, lParam);
}

LRESULT CColourPopup::OnPaletteChanged(WPARAM wParam, LPARAM) {
  // Realizing its own palette also brings this message; repainting for that would realize the
  // palette again and could go on without end.
  if (reinterpret_cast<HWND>(wParam) != m_hWnd) Invalidate();
  return 0;
}

LRESULT CColourPopup::OnKillFocus(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
  ::ReleaseCapture();
  return answer;
}

LRESULT CColourPopup::OnActivateApp(WPARAM wParam, LPARAM lParam) {
  // Default handling runs first, while the object still exists; EndSelection may delete it, and
  // after that only the local answer is used.
  LRESULT answer = DefWindowProc(WM_ACTIVATEAPP, wParam, lParam);
  if (!wParam && !m_dialogOpen) EndSelection(UWM_COLOUR_CANCELLED);
  return answer;
}

// ---- painting ----

void CColourPopup::DrawItem(HDC dc, int item) {
  if (item >= 0) DrawCell(dc, item);
  else if (item == POPUP_TRANSPARENT && HasTransparent()) DrawBox(dc, m_transparentBox, m_transparentText, item);
  else if (item == POPUP_OTHER && HasOther()) DrawBox(dc, m_otherBox, m_otherText, item);
}

void CColourPopup::DrawCell(HDC dc, int index) {
  HPALETTE oldPalette = nullptr;
  // Palette work is needed only on a display that uses palettes; elsewhere oldPalette stays null
  // and nothing is restored.
  if (m_palette && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
    oldPalette = ::SelectPalette(dc, m_palette, FALSE);
    ::RealizePalette(dc);
  }
  RECT r = CellRect(index);
  bool hot = index == m_hot, chosen = index == m_chosen;
  // The chosen cell gets the light face only while it is not hot. A cell that is both gets both
  // edges, raised inside and sunken outside.
  Fill(dc, r, ::GetSysColor(chosen && !hot ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
  if (hot) ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  if (chosen) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  COLORREF colour = PALETTERGB(GetRValue(ColourNameTable[index].colour), GetGValue(ColourNameTable[index].colour),
                               GetBValue(ColourNameTable[index].colour));
  Framed(dc, Shrunk(r, m_margin + 1), ::GetSysColor(COLOR_3DSHADOW), &colour);
  if (oldPalette) ::SelectPalette(dc, oldPalette, FALSE);
}

// The transparent and the other-colours box: the other one has a
// separator above its face.
void CColourPopup::DrawBox(HDC dc, RECT box, const CString& text, int item) {
  bool hot = item == m_hot, chosen = item == m_chosen;
  if (item == POPUP_OTHER) {
    Fill(dc, box, ::GetSysColor(COLOR_BTNFACE));
    // The separator is two lines, one dark and one light. With the box's top at 123 and a margin
    // of 2 they lie at 125 and 126, and the face area starts at 127. The box is a copy, so moving
    // its top leaves the area for hit testing unchanged.
    int y = box.top + m_margin;
    RECT shadow{box.left + 2 * m_margin, y, box.right - 2 * m_margin, y + 1};
    RECT light{shadow.left, y + 1, shadow.right, y + 2};
    Fill(dc, shadow, ::GetSysColor(COLOR_3DSHADOW));
    Fill(dc, light, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    box.top += 2 * m_margin;
  }
  Fill(dc, box, ::GetSysColor(COLOR_BTNFACE));
  RECT face = Shrunk(box, 1);
  Fill(dc, face, ::GetSysColor(chosen && !hot ? COLOR_3DLIGHT : COLOR_BTNFACE));
  // The frame is hollow so that it does not cover the face just filled.
  if (item == POPUP_TRANSPARENT) Framed(dc, Shrunk(box, 2 * m_margin), ::GetSysColor(COLOR_3DSHADOW), nullptr);
  if (hot) ::DrawEdge(dc, &face, BDR_RAISEDINNER, BF_RECT);
  if (chosen) ::DrawEdge(dc, &face, BDR_SUNKENOUTER, BF_RECT);
  HGDIOBJ old = m_font ? ::SelectObject(dc, m_font) : nullptr;
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  ::DrawTextA(dc, text, text.GetLength(), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SetBkMode(dc, oldMode);
  if (old) ::SelectObject(dc, old);
}

LRESULT CColourPopup::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  DrawItem(dc, POPUP_TRANSPARENT);
  for (int i = 0; i < kColourCount; ++i) DrawCell(dc, i);
  DrawItem(dc, POPUP_OTHER);
  // The outer edge is drawn last, so no cell or box fill can cover it.
  RECT client;
  GetClientRect(&client);
  ::DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}
