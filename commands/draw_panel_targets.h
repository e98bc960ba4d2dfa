// What the drawing panel's commands share: the panel argument, the device
// contexts a drawing command draws on, rectangles in logical units and the
// raster operations of the picture and copy commands (drawing_args.h).
//
// A drawing command draws first into the off-screen bitmap of an
// auto-redraw panel (through the memory device context the panel keeps for
// it, prepared and kept so between commands), then onto the window: the
// running paint event's device context, else one fetched for the window and
// released afterwards, prepared by the panel (pen, brush, font, colours,
// modes, scale mode) before the drawing and reset after it.
#pragma once
#include <windows.h>

#include <optional>

#include "afxwin.h"
#include "bitmap_dc.h"
#include "draw_panel_unit.h"
#include "value_slot.h"

// Argument i as a drawing panel; a missing unit is the fatal runtime error,
// a unit of another kind gives null (the command then does nothing).
CDrawPanelUnit* PanelArg(int argc, const ValueSlot* args, int i = 0);

// One device context a command draws on.
struct PanelTarget {
  CDC* dc;
  bool window;     // the window's, drawn last; else the bitmap's
  bool paintDC;    // the running paint event's
  RECT client;     // the client rectangle, device pixels
};

// The window's device context and, with an off-screen bitmap, the bitmap's.
class CPanelDCs {
public:
  explicit CPanelDCs(CDrawPanelUnit* panel);
  CPanelDCs(const CPanelDCs&) = delete;
  CPanelDCs& operator=(const CPanelDCs&) = delete;

  CDC* Window() const { return m_window; }
  CDC* Bitmap() const { return m_panel->BitmapDC(); }
  bool IsPaintDC() const { return m_window == m_panel->m_paintDC; }

private:
  CDrawPanelUnit* m_panel;
  std::optional<CClientDC> m_clientDC;
  CDC* m_window = nullptr;
};

// Draws with op(panel, target) on each target in turn, prepared with the
// text flag and reset afterwards.
template <class Op>
void DrawOnPanel(CDrawPanelUnit* panel, bool text, Op&& op) {
  CPanelDCs dcs(panel);
  PanelTarget target{};
  panel->GetClientRect(&target.client);
  if (CDC* bitmap = panel->PreparedBitmapDC(text)) {
    target.dc = bitmap;
    op(panel, target);
    panel->AfterBitmapDrawing();
  }
  target.dc = dcs.Window();
  target.window = true;
  target.paintDC = dcs.IsPaintDC();
  panel->PrepareDC(target.dc, text);
  op(panel, target);
  CDrawPanelUnit::ResetDC(target.dc);
}

// left <= right and top <= bottom.
RECT Normalised(RECT rect);
RECT RectToLogical(HDC dc, const RECT& device);
