// What a drawing panel answers without drawing: the paint event's device
// context, a pixel of the window and coordinates converted between the
// panel's scale mode and pixels.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "command_args.h"
#include "command_functions.h"
#include "draw_panel_targets.h"
#include "drawing_support.h"
#include "scale_conversions.h"

using namespace cmdargs;

namespace {
enum Direction : int { TO_PIXELS_X = 1, TO_PIXELS_Y = 2, FROM_PIXELS_X = 3, FROM_PIXELS_Y = 4 };
}  // namespace

// Only while the paint event runs; 0 otherwise.
extern "C" void __cdecl CmdGetHDC(ValueSlot* result, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (panel && panel->m_paintDC)
    SetResultInt(result, static_cast<int32_t>(reinterpret_cast<uintptr_t>(panel->m_paintDC->GetSafeHdc())));
}

// What the window shows at a point in the scale mode.
extern "C" void __cdecl CmdGetPixel(ValueSlot* result, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  std::optional<CClientDC> client;
  CDC* dc = panel->m_paintDC;
  if (!dc) dc = &client.emplace(panel);
  ApplyScaleMode(*dc, panel->m_props.m_scaleMode);
  const COLORREF colour = dc->GetPixel(ArgInt(argc, args, 1), ArgInt(argc, args, 2));
  dc->SetMapMode(MM_TEXT);
  SetResultInt(result, static_cast<int32_t>(colour));
}

// panel, value, direction: 1 x and 2 y from the scale mode to pixels, 3 x
// and 4 y from pixels to the scale mode; any other direction is 1.
extern "C" void __cdecl CmdDrawPanelCnvUnit(ValueSlot* result, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int32_t value = ArgInt(argc, args, 1);
  int direction = ArgInt(argc, args, 2);
  if (direction < TO_PIXELS_X || direction > FROM_PIXELS_Y) direction = TO_PIXELS_X;
  const bool y = direction == TO_PIXELS_Y || direction == FROM_PIXELS_Y;
  const POINT point = y ? POINT{0, value} : POINT{value, 0};
  CScaledClientDC dc(panel, panel->m_props.m_scaleMode);
  const POINT converted = direction <= TO_PIXELS_Y ? ToDevice(dc, point) : ToLogical(dc, point);
  SetResultInt(result, y ? converted.y : converted.x);
}
