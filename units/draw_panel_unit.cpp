// The drawing panel window: creation, its property table, its tools, the
// off-screen bitmap, background and painting, and the container relays.
#include "draw_panel_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "bitmap_dc.h"
#include "core_type_properties.h"
#include "drawing_support.h"
#include "picture_by_mode.h"
#include "picture_loading.h"
#include "runtime_app.h"
#include "scale_conversions.h"
#include "style_brush.h"
#include "unit_property_table.h"
#include "unit_record.h"
#include "unit_window_classes.h"

namespace {
using Unit = CDrawPanelUnit;
using P = CDrawPanelProps;
using Row = UnitProperty<Unit>;
constexpr char kClassName[] = "_OV_DrawPanel";

// Logical units per inch of scale modes 1-5, for the font height.
constexpr double kUnitsPerInch[] = {253.8071065989848, 2538.0710659898477, 100, 1000, 1440};

void Invalidate(HWND live) {
  // No erasing is asked for, because OnPaint covers the whole area itself.
  if (live) ::InvalidateRect(live, nullptr, FALSE);
}

// Steps that act only when the set changed the stored word.
template <auto Member>
void KeepWord(Unit& unit) {
  // Copies four bytes, so the member must be a 32-bit number or colour. There is one kept word for
  // all properties, so it holds only from this step to WhenChanged of the same set.
  std::memcpy(&unit.m_keptWord, &(unit.m_props.*Member), 4);
}
template <auto Member, void (*Step)(Unit&, HWND)>
void WhenChanged(Unit& unit, HWND live) {
  if (std::memcmp(&unit.m_keptWord, &(unit.m_props.*Member), 4) != 0) Step(unit, live);
}
template <uint16_t Type, auto Member, void (*Step)(Unit&, HWND)>
constexpr Row ChangingProp() {
  // Used for properties whose step is costly or destroys something: setting the same background
  // colour again must not wipe what was drawn into the bitmap.
  return Prop<Unit, Type, Member>().Before(&KeepWord<Member>).Then(&WhenChanged<Member, Step>);
}

void NewBackground(Unit& unit, HWND live) {
  // The bitmap starts again from the new background, so earlier drawing in it is lost.
  unit.RebuildBitmap(false);
  Invalidate(live);
}
void NewPicture(Unit& unit, HWND live) {
  // The decoded picture goes first; otherwise BackgroundPicture would keep returning it and the
  // new bytes would not be decoded.
  unit.ReleaseBackgroundPicture();
  NewBackground(unit, live);
}
void Repaint(Unit&, HWND live) { Invalidate(live); }
void SwitchAutoRedraw(Unit& unit, HWND) {
  if (unit.InDesignMode()) return;
  if (unit.m_props.m_autoRedraw == 1) unit.RebuildBitmap(false);
  else {
    // The DC holds the bitmap selected, and GDI does not delete a selected bitmap, so the DC goes
    // first. Without a bitmap OnPaint goes back to raising the paint event.
    unit.ReleaseBitmapDC();
    unit.m_bitmap.DeleteObject();
  }
}
void NewPen(Unit& unit, HWND) { unit.RebuildPen(); }
void NewBrush(Unit& unit, HWND) { unit.RebuildBrush(); }
void NewFont(Unit& unit, HWND) { unit.RebuildFont(); }
// The shared font step has made an unscaled font; the panel makes its own.
void NewFontData(Unit& unit, HWND) {
  if (!unit.InDesignMode()) {
    unit.RebuildFont();
  } else if (unit.m_font) {
    ::DeleteObject(unit.m_font);
    unit.m_font = nullptr;
  }
}

// The client size in the scale mode; the designer's fields in design mode.
SIZE DrawingSize(const Unit& unit) {
  if (unit.InDesignMode()) return {unit.m_props.m_designWidth, unit.m_props.m_designHeight};
  HWND live = unit.LiveWindow();
  if (!live) return {0, 0};
  RECT client;
  ::GetClientRect(live, &client);
  // This DC serves only to convert the client size from pixels to the units of the scale mode.
  CScaledClientDC dc(const_cast<Unit*>(&unit), unit.m_props.m_scaleMode);
  return SizeToLogical(dc, {client.right - client.left, client.bottom - client.top});
}
void ReadDrawWidth(const Unit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(DrawingSize(unit).cx);
}
void ReadDrawHeight(const Unit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(DrawingSize(unit).cy);
}

// Own 7-16: the rows the unit adds to the core's table at start-up.
constexpr OwnProperty kLaterRows[] = {
    {PROP_TYPE_CHOICE, 0x8000}, {PROP_TYPE_INT, 0x8000},   {PROP_TYPE_COLOR, 0x8000},
    {PROP_TYPE_CHOICE, 0x8000}, {PROP_TYPE_COLOR, 0x8000}, {PROP_TYPE_COLOR, 0x8000},
    {PROP_TYPE_COLOR_OR_NONE, 0x8000}, {PROP_TYPE_FONT, 0x8002}, {PROP_TYPE_INT, 0x8004},
    {PROP_TYPE_INT, 0x8004},
};

constexpr Row kDrawPanelProperties[] = {
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_border>().Highest(kHighestPanelBorder).Then(&ApplyBorderStyle<Unit>),
    ChangingProp<PROP_TYPE_BACKCOLOR, &P::m_backColour, &NewBackground>(),
    Prop<Unit, PROP_TYPE_PICTURE, &P::m_picture>().Then(&NewPicture),
    ChangingProp<PROP_TYPE_CHOICE, &P::m_pictureMode, &Repaint>().Highest(kHighestPanelPictureMode),
    ChangingProp<PROP_TYPE_BOOL, &P::m_autoRedraw, &SwitchAutoRedraw>(),
    ChangingProp<PROP_TYPE_CHOICE, &P::m_scaleMode, &NewFont>().Highest(kHighestScaleMode),
    ChangingProp<PROP_TYPE_CHOICE, &P::m_penStyle, &NewPen>().Highest(kHighestPenStyle),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_drawMode>().Highest(kHighestDrawMode),
    ChangingProp<PROP_TYPE_INT, &P::m_penWidth, &NewPen>().Highest(kHighestPenWidth),
    ChangingProp<PROP_TYPE_COLOR, &P::m_penColour, &NewPen>(),
    ChangingProp<PROP_TYPE_CHOICE, &P::m_brushStyle, &NewBrush>().Highest(kHighestBrushStyle),
    ChangingProp<PROP_TYPE_COLOR, &P::m_brushColour, &NewBrush>(),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_textColour>(),
    Prop<Unit, PROP_TYPE_COLOR_OR_NONE, &P::m_textBackColour>(),
    Prop<Unit, PROP_TYPE_FONT, &P::m_fontData>().Then(&NewFontData),
    Prop<Unit, PROP_TYPE_INT, &P::m_designWidth>().ReadOnly().ReadsLive(&ReadDrawWidth),
    Prop<Unit, PROP_TYPE_INT, &P::m_designHeight>().ReadOnly().ReadsLive(&ReadDrawHeight),
};
static_assert(std::size(kDrawPanelProperties) == kDrawPanelPropertyCount);
// Compares the rows with the core's own and, for those the core does not hold at compile time,
// with kLaterRows.
static_assert(MatchesCoreRows(kDrawPanelProperties, CORE_DRAW_PANEL,
                              {kLaterRows, static_cast<int>(std::size(kLaterRows))}));

}  // namespace

void InitDrawPanelPropertyTable() {
  // The added rows start behind the common properties and the core's own rows for the panel; the
  // assertion below checks that they fill the table exactly.
  constexpr int first = kCommonPropertyCount + static_cast<int>(std::size(core_properties::kDrawPanel));
  static_assert(first + std::size(kLaterRows) == std::size(DrawPanelProperties));
  for (size_t i = 0; i < std::size(kLaterRows); ++i)
    SetPropertyEntry(DrawPanelProperties[first + i], kLaterRows[i].type, kLaterRows[i].state);
}

CDrawPanelUnit::~CDrawPanelUnit() { ReleaseBackgroundPicture(); }

void CDrawPanelUnit::ReleaseBackgroundPicture() {
  // The pointer is cleared as well, since null is what makes BackgroundPicture decode again.
  if (m_decodedPicture) ReleasePicture(m_decodedPicture);
  m_decodedPicture = nullptr;
}

// Bytes that do not decode are dropped, so the background is the colour.
const Picture* CDrawPanelUnit::BackgroundPicture() {
  // Decoded at the first need and kept until the picture property is set or the panel goes.
  if (!m_decodedPicture && !m_props.m_picture.IsEmpty()) {
    m_decodedPicture = LoadPictureData(m_props.m_picture.GetData(), m_props.m_picture.GetSize());
    // Dropping the bytes also keeps every later paint from trying to decode them again.
    if (!m_decodedPicture) m_props.m_picture.Free();
  }
  return m_decodedPicture;
}

void CDrawPanelUnit::RebuildPen() {
  // In design mode no tools are made, and PrepareDC takes stock objects for those that are
  // missing.
  if (InDesignMode()) return;
  UnprepareBitmapDC();  // the old tool may be selected in it
  m_pen.DeleteObject();
  // The archive is read without a bound on the style, so it is brought into range here. A width of
  // 0 gives a pen of one pixel in any scale mode, where a width of 1 would be one logical unit.
  int style = ClampChoice(m_props.m_penStyle, kHighestPenStyle);
  // The alternate-pixel pen is always one pixel wide.
  m_pen.CreatePen(SystemPenStyle(style), style == 0 ? 0 : m_props.m_penWidth, m_props.m_penColour);
}

void CDrawPanelUnit::RebuildBrush() {
  if (InDesignMode()) return;
  UnprepareBitmapDC();  // the old tool may be selected in it
  CreateStyleBrush(m_props.m_brushStyle, &m_brush, m_props.m_brushColour);
}

// The height of the font data is in pixels; under a scale mode it becomes
// the same size in the mode's units.
void CDrawPanelUnit::RebuildFont() {
  if (InDesignMode()) return;
  UnprepareBitmapDC();  // the old tool may be selected in it
  LOGFONTA font{};
  // Font data of any other size, the empty one included, means the default GUI font.
  if (m_props.m_fontData.GetSize() == kFontDataSize) std::memcpy(&font, m_props.m_fontData.GetData(), sizeof font);
  else ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  int mode = m_props.m_scaleMode;
  if (mode >= 1 && mode <= kHighestScaleMode) {
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // Without a display DC the resolution stays 0 and the height is left in pixels.
    int dpi = display ? ::GetDeviceCaps(display, LOGPIXELSY) : 0;
    if (display) ::DeleteDC(display);
    if (dpi > 0) {
      // A height of -12 at 96 dots per inch is 0.125 inch: in scale mode 5 that is -180, in mode 3
      // -12.5, cut to -12. The result is negative or 0, and a negative height measures the
      // characters without the internal leading.
      double inches = std::abs(static_cast<double>(font.lfHeight)) / dpi;
      font.lfHeight = static_cast<LONG>(-inches * kUnitsPerInch[mode - 1]);
    }
  }
  CreateUnitFont(&m_font, &font);
}

void CDrawPanelUnit::RebuildBitmap(bool keep) {
  if (InDesignMode() || m_props.m_autoRedraw != 1 || !LiveWindow()) return;
  RECT client;
  GetClientRect(&client);
  // A collapsed panel still gets one pixel each way, since a size of 0 would give a monochrome
  // bitmap.
  const int width = std::max(1L, client.right - client.left), height = std::max(1L, client.bottom - client.top);
  CClientDC windowDC(this);
  CBitmap fresh;
  // The old bitmap is untouched so far, so on failure the panel goes on with it.
  if (!fresh.CreateCompatibleBitmap(&windowDC, width, height)) return;
  {
    // The block ends the life of this DC before the bitmap is handed over, because a bitmap can be
    // selected into only one DC at a time.
    CBitmapDC target(&windowDC, &fresh);
    const RECT all{0, 0, width, height};
    PaintBackgroundIn(&target, all, all);
    BITMAP old{};
    // A fitted picture is laid out anew for each size, and copying the old pixels would cover it
    // with the picture in its former size.
    bool fitted = BackgroundPicture() && m_props.m_pictureMode == PICTURE_MODE_FIT;
    // Only the common part is copied: from 200 by 100 to 300 by 80 that is 200 by 80, and the new
    // strip on the right shows the background.
    if (keep && !fitted && m_bitmap.m_hObject && m_bitmap.GetBitmap(&old) && old.bmWidth > 0 && old.bmHeight > 0)
      target.BitBlt(0, 0, std::min<int>(width, old.bmWidth), std::min<int>(height, old.bmHeight), BitmapDC(), 0, 0,
                    SRCCOPY);
  }
  // The cached DC has the old bitmap selected and must go before it is deleted.
  ReleaseBitmapDC();
  m_bitmap.DeleteObject();
  // The handle changes owner, so the destructor of the local object has nothing to delete.
  m_bitmap.Attach(fresh.Detach());
}

CDC* CDrawPanelUnit::EnsureBitmapDC() {
  if (!HasBitmap()) return nullptr;
  // Made at the first use and kept, with the bitmap selected, until ReleaseBitmapDC.
  if (!m_bitmapDC) m_bitmapDC = std::make_unique<CBitmapDC>(nullptr, &m_bitmap);
  return m_bitmapDC->m_hDC ? m_bitmapDC.get() : nullptr;
}

CDC* CDrawPanelUnit::BitmapDC() {
  CDC* dc = EnsureBitmapDC();
  // For plain copying: coordinates are pixels and stock tools are selected, whatever drawing came
  // before.
  if (dc) UnprepareBitmapDC();
  return dc;
}

CDC* CDrawPanelUnit::PreparedBitmapDC(bool text) {
  if (!EnsureBitmapDC()) return nullptr;
  const DrawingState wanted = WantedState(text);
  // Setting up the DC is skipped while nothing it depends on has changed. An empty state differs
  // from any wanted one, so the first drawing after UnprepareBitmapDC always prepares.
  if (m_bitmapState != wanted) {
    PrepareDC(m_bitmapDC.get(), text);
    m_bitmapState = wanted;
    m_bitmapMapMode = ::GetMapMode(*m_bitmapDC);
  }
  return m_bitmapDC.get();
}

void CDrawPanelUnit::AfterBitmapDrawing() {
  // A drawing that left another map mode behind makes the remembered state untrue; forgetting it
  // has the next drawing prepare the DC again.
  if (m_bitmapState && m_bitmapDC && ::GetMapMode(*m_bitmapDC) != m_bitmapMapMode) UnprepareBitmapDC();
}

void CDrawPanelUnit::UnprepareBitmapDC() {
  // Puts stock tools back, so the unit's pen, brush and font are selected nowhere and can be
  // deleted.
  if (m_bitmapState && m_bitmapDC && m_bitmapDC->m_hDC) ResetDC(m_bitmapDC.get());
  m_bitmapState.reset();
}

CDrawPanelUnit::DrawingState CDrawPanelUnit::WantedState(bool text) const {
  const P& p = m_props;
  // The tools are compared by handle, and a new tool may get the number of a deleted one. The
  // three rebuild methods therefore clear the state themselves and do not rely on this comparison.
  return {p.m_scaleMode, p.m_drawMode, m_pen.m_hObject, m_brush.m_hObject, m_font,
          text ? p.m_textColour : p.m_brushColour, p.m_textBackColour, p.m_backColour};
}

void CDrawPanelUnit::PrepareDC(CDC* dc, bool text) {
  const P& p = m_props;
  // Starts from pixels, whatever mode the DC was left in.
  dc->SetMapMode(MM_TEXT);
  ApplyScaleMode(*dc, p.m_scaleMode);
  if (m_pen.m_hObject) dc->SelectObject(&m_pen);
  else dc->SelectStockObject(BLACK_PEN);
  if (m_brush.m_hObject) dc->SelectObject(&m_brush);
  else dc->SelectStockObject(WHITE_BRUSH);
  if (m_font) ::SelectObject(*dc, m_font);
  else dc->SelectStockObject(DEFAULT_GUI_FONT);
  // GDI colours a monochrome pattern brush from the DC's text and background colours, so for
  // shapes the text colour is the brush's. That is also why the background colour is set below
  // even when text is transparent.
  dc->SetTextColor(text ? p.m_textColour : p.m_brushColour);
  if (p.m_textBackColour == COLOUR_DEFAULT) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(ResolveColour(p.m_backColour));
  } else {
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(p.m_textBackColour);
  }
  // The property counts from 0 and the GDI modes from 1: the default 12 becomes 13, R2_COPYPEN,
  // which draws in the pen's own colour.
  dc->SetROP2(p.m_drawMode + 1);
  dc->SetStretchBltMode(DefaultStretchMode());
  dc->SetPolyFillMode(WINDING);
}

void CDrawPanelUnit::ResetDC(CDC* dc) {
  dc->SetMapMode(MM_TEXT);
  dc->SelectStockObject(BLACK_PEN);
  dc->SelectStockObject(WHITE_BRUSH);
  dc->SelectStockObject(DEFAULT_GUI_FONT);
}

void CDrawPanelUnit::PaintBackground(CDC* dc, const RECT& rect) {
  RECT client;
  // The layout is the whole client area even when a part is painted, so that a picture painted in
  // pieces fits together.
  GetClientRect(&client);
  PaintBackgroundIn(dc, rect, client);
}

// rect is the area painted, layout the rectangle the picture is laid out in.
void CDrawPanelUnit::PaintBackgroundIn(CDC* dc, const RECT& rect, const RECT& layout) {
  if (::IsRectEmpty(&rect)) return;
  COLORREF background = ResolveColour(m_props.m_backColour);
  if (const Picture* picture = BackgroundPicture()) {
    HRGN region = ::CreateRectRgnIndirect(&rect);
    // Keeps the picture inside the painted area. GDI uses a copy of the region, so the region
    // itself can still be changed and deleted.
    if (region) ::SelectClipRgn(*dc, region);
    DrawPictureByMode(m_props.m_pictureMode, dc, picture, layout, rect, &region, background);
    // The region went to the drawing call by address, so it may have been changed there; what it
    // holds now is filled with the background colour.
    if (region) {
      CBrush fill(background);
      if (fill.m_hObject) ::FillRgn(*dc, region, fill);
      ::DeleteObject(region);
    }
    ::SelectClipRgn(*dc, nullptr);
    return;
  }
  CBrush fill(background);
  CBrush* old = dc->SelectObject(&fill);
  dc->PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  // The local brush must not be selected any more when it is destroyed at the end of the method.
  if (old) dc->SelectObject(old);
}

BEGIN_MESSAGE_MAP(CDrawPanelUnit, CContainerWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

LRESULT CDrawPanelUnit::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  RECT clip{}, client;
  dc.GetClipBox(&clip);
  GetClientRect(&client);
  if (!::IntersectRect(&m_updateRect, &clip, &client)) ::SetRectEmpty(&m_updateRect);
  const RECT area = m_updateRect;
  if (::IsRectEmpty(&area)) return 0;

  // With a bitmap the picture on screen is only copied from it, and the paint event is not raised.
  if (HasBitmap()) {
    BITMAP size{};
    m_bitmap.GetBitmap(&size);
    RECT copied{0, 0, size.bmWidth, size.bmHeight};
    // After a failed rebuild the bitmap can be smaller than the panel, so only what both share is
    // copied.
    if (!::IntersectRect(&copied, &copied, &area)) return 0;
    dc.BitBlt(copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top, BitmapDC(), copied.left,
              copied.top, SRCCOPY);
    return 0;
  }

  // Painted before the scale mode is applied, since the background works in pixels.
  PaintBackground(&dc, area);
  // The handler starts writing at the origin, and the position used outside painting comes back
  // afterwards.
  const POINT savedPos = m_writePos;
  m_writePos = {0, 0};
  m_paintDC = &dc;
  ApplyScaleMode(dc, m_props.m_scaleMode);
  // The event passes the area in the units of the scale mode, which are those the handler draws
  // in.
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  ::DPtoLP(dc, corners, 2);
  // The handler may destroy the panel: nothing of it is touched then.
  HWND window = m_hWnd;
  RaiseEvent(EVENT_PANEL_PAINT, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  if (!::IsWindow(window) || !CWnd::IsLiveObject(this)) return 0;
  m_writePos = savedPos;
  // The DC ends with this method, so the pointer to it must not outlive the event.
  m_paintDC = nullptr;
  return 0;
}

LRESULT CDrawPanelUnit::OnSize(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_SIZE, wParam, lParam);
  m_writePos = {0, 0};
  // Keeps what was drawn, as far as it fits the new size.
  RebuildBitmap(true);
  return answer;
}

// A click on the panel itself (not on a child unit) takes the focus when the
// unit is a tab stop.
LRESULT CDrawPanelUnit::OnMouseActivate(WPARAM wParam, LPARAM lParam) {
  if (!InDesignMode()) {
    uint8_t* record = theApp.FindUnitRecord(m_windowId, m_unitId, nullptr, nullptr);
    if (record && UnitRecordView(record).Has(UNIT_TAB_STOP)) {
      DWORD at = ::GetMessagePos();
      // The casts keep the sign, which monitors left of or above the main one need: x = -20
      // arrives as 65516 and becomes -20 again.
      POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
      ::ScreenToClient(m_hWnd, &p);
      // Invisible and transparent children are passed over; a click on any other child goes to the
      // default handling.
      if (::ChildWindowFromPointEx(m_hWnd, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT) == m_hWnd) {
        if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
        // Activates the window and lets the click through, so the panel still receives the mouse
        // message.
        return MA_ACTIVATE;
      }
    }
  }
  return DefWindowProc(WM_MOUSEACTIVATE, wParam, lParam);
}

bool CDrawPanelUnit::Create(const UnitCreateArgs& args) {
  // The tools come before the window, so they are there for messages that arrive while it is being
  // created.
  RebuildPen();
  RebuildBrush();
  RebuildFont();
  // The two redraw styles repaint the whole panel when its size changes, which a fitted picture
  // needs. The null brush leaves the background to OnPaint, so it is not painted twice.
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateUnitWindow(className, nullptr, args.style, args)) return false;
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

void* __stdcall DrawPanelGetInterface(int service) {
  return UnitInterface<CDrawPanelUnit, kDrawPanelProperties>(service);
}
