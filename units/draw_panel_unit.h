// CDrawPanelUnit: the drawing panel, a container window on which programs
// draw with the panel's pen, brush, font, colours, drawing mode and scale
// mode. With auto-redraw off a repaint paints the background and raises the
// paint event, whose handler draws again into m_paintDC; with it on,
// drawing goes into an off-screen bitmap as well and a repaint copies from
// it without an event.
//
// The drawing commands include this header: they read and write m_paintDC,
// m_writePos, m_updateRect, m_bitmap and the record directly, and prepare
// each device context they draw on with PrepareDC and ResetDC.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "afxwin.h"
#include "bitmap_dc.h"
#include "container_wnd.h"
#include "draw_panel_props.h"
#include "picture_record.h"
#include "unit_contract.h"
#include "unit_wnd.h"

// The panel's event (own index): the damaged area must be drawn again; its
// four arguments are left, top, right and bottom in the panel's scale mode.
constexpr int EVENT_PANEL_PAINT = 0;

class CDrawPanelUnit : public CUnitWnd<CContainerWnd, CDrawPanelProps> {
  // What PrepareDC puts into a device context.
  struct DrawingState {
    int scaleMode, drawMode;
    HGDIOBJ pen, brush, font;
    COLORREF textColour, textBackColour, backColour;
    bool operator==(const DrawingState&) const = default;
  };

public:
  ~CDrawPanelUnit() override;
  bool Create(const UnitCreateArgs& args);

  // Services for the drawing commands.
  // Map mode and scale mode, the panel's pen, brush and font (stock ones
  // where the panel has none), the text colour (text true) or the brush
  // colour (the colour monochrome patterns draw in), the background mode
  // and colour, the raster operation, stretch and polygon fill modes.
  void PrepareDC(CDC* dc, bool text);
  // Pixels again, and stock objects selected so that none of the panel's is.
  static void ResetDC(CDC* dc);
  // The background (picture in its layout over the client area, the rest in
  // the background colour) over rect, in device pixels of a device context
  // in pixels.
  void PaintBackground(CDC* dc, const RECT& rect);
  // Whether the unit is drawn in the form designer.
  bool InDesignMode() const { return m_designFlag != 0; }
  bool HasBitmap() const { return m_bitmap.m_hObject != nullptr; }
  // A memory device context holding the off-screen bitmap, made at its first
  // use and kept: selecting a bitmap costs more than most drawing on it.
  // Null without a bitmap. Released before the bitmap is replaced, deleted
  // or read as a whole (a selected bitmap may not be read).
  // BitmapDC gives it in pixels with stock tools; PreparedBitmapDC prepared
  // as PrepareDC does, a state it keeps between drawing commands (preparing
  // costs more than a line) until the panel's tools, colours or modes change
  // or a drawing operation changes its mapping (AfterBitmapDrawing).
  CDC* BitmapDC();
  CDC* PreparedBitmapDC(bool text);
  void AfterBitmapDrawing();
  void ReleaseBitmapDC() {
    m_bitmapState.reset();
    m_bitmapDC.reset();
  }

  // Rebuilding the tools from the record (never in design mode).
  void RebuildPen();
  void RebuildBrush();
  void RebuildFont();
  // A new off-screen bitmap of the client size with the background painted;
  // with keep, what the old one held is copied onto it (unless the picture
  // is fitted to the size). Only outside design mode with auto-redraw on.
  void RebuildBitmap(bool keep);
  // Forgets the decoded background picture (decoded again on next use).
  void ReleaseBackgroundPicture();

  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnMouseActivate(WPARAM, LPARAM);

  Picture* m_decodedPicture = nullptr;  // owned; null when there is none
  POINT m_writePos{0, 0};  // device pixels of the client area: where text output goes next
  CDC* m_paintDC = nullptr;  // the device context of the running paint event, else null
  RECT m_updateRect{};       // device pixels: the clip box of the last paint
  CPen m_pen;
  CBrush m_brush;
  // The font is the base's m_font.
  CBitmap m_bitmap;  // present while auto-redraw is on (outside design mode)
  std::unique_ptr<CBitmapDC> m_bitmapDC;  // after m_bitmap: it goes first
  std::optional<DrawingState> m_bitmapState;  // what m_bitmapDC is prepared with, if it is
  int m_bitmapMapMode = MM_TEXT;              // its map mode once prepared
  uint32_t m_keptWord = 0;  // a property's word before a set, for steps that act on a change

private:
  DrawingState WantedState(bool text) const;
  // The bitmap's device context, made at its first use; null without one.
  CDC* EnsureBitmapDC();
  // The bitmap's device context in pixels with stock tools again.
  void UnprepareBitmapDC();
  const Picture* BackgroundPicture();
  void PaintBackgroundIn(CDC* dc, const RECT& rect, const RECT& layout);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the drawing panel's property table.
void* __stdcall DrawPanelGetInterface(int service);
// Completes the core's property table of the type with the entries the
// static table leaves empty; run once at start-up.
void InitDrawPanelPropertyTable();
