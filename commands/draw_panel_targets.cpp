/*
 * Finds the panel a command names and picks its window's device context, holding a fetched one
 * only as long as the CPanelDCs object lives.
 */
#include "draw_panel_targets.h"

#include <algorithm>

#include "command_args.h"
#include "scale_conversions.h"

using namespace cmdargs;

CDrawPanelUnit* PanelArg(int argc, const ValueSlot* args, int i) {
  return dynamic_cast<CDrawPanelUnit*>(ArgUnit(argc, args, i));
}

CPanelDCs::CPanelDCs(CDrawPanelUnit* panel) : m_panel(panel) {
  if (panel->m_paintDC) {
    m_window = panel->m_paintDC;
  } else {
    m_clientDC.emplace(panel);
    m_window = &*m_clientDC;
  }
}

RECT Normalised(RECT rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  return rect;
}

// Corners are converted separately and not reordered, so top exceeds bottom when the mapping's y
// axis points up.
RECT RectToLogical(HDC dc, const RECT& device) {
  POINT a = ToLogical(dc, {device.left, device.top}), b = ToLogical(dc, {device.right, device.bottom});
  return {a.x, a.y, b.x, b.y};
}

