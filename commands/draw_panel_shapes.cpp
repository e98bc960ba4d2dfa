// The drawing panel's shapes: clearing, points, lines, the rectangle-based
// shapes, polygons and gradient rectangles, each drawn with the panel's
// tools in its scale mode on every target (draw_panel_targets.h).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "draw_panel_targets.h"
#include "drawing_args.h"
#include "gradient_fill.h"
#include "scale_conversions.h"

using namespace cmdargs;

namespace {
constexpr int kLowestGradientMode = 1, kHighestGradientMode = 8, kDefaultGradientMode = 2;

// Arguments first .. first + 3 as left, top, right, bottom.
RECT RectArg(int argc, const ValueSlot* args, int first) {
  return Normalised({ArgInt(argc, args, first), ArgInt(argc, args, first + 1), ArgInt(argc, args, first + 2),
                     ArgInt(argc, args, first + 3)});
}

// A shape drawn from the rectangle of arguments 1-4 on every target.
template <class Shape>
void DrawRectShape(int argc, ValueSlot* args, Shape&& shape) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const RECT rect = RectArg(argc, args, 1);
  DrawOnPanel(panel, false, [&](CDrawPanelUnit*, const PanelTarget& t) { shape(t.dc, rect); });
}

// Arc, chord and pie: the rectangle, then the start (5, 6) and end (7, 8) points.
using ArcFn = BOOL(WINAPI*)(HDC, int, int, int, int, int, int, int, int);
void DrawArcShape(int argc, ValueSlot* args, ArcFn arc) {
  const int x1 = ArgInt(argc, args, 5), y1 = ArgInt(argc, args, 6), x2 = ArgInt(argc, args, 7),
            y2 = ArgInt(argc, args, 8);
  DrawRectShape(argc, args,
                [&](CDC* dc, const RECT& r) { arc(*dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2); });
}
}  // namespace

// The area is in pixels: the client area, or the part the arguments give.
extern "C" void __cdecl CmdClear(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  DrawOnPanel(panel, false, [&](CDrawPanelUnit* p, const PanelTarget& t) {
    t.dc->SetMapMode(MM_TEXT);
    RECT area = t.client;
    if (ArgGiven(argc, args, 1)) area.left = ArgInt(argc, args, 1);
    if (ArgGiven(argc, args, 2)) area.top = ArgInt(argc, args, 2);
    if (ArgGiven(argc, args, 3)) area.right = area.left + ArgInt(argc, args, 3);
    if (ArgGiven(argc, args, 4)) area.bottom = area.top + ArgInt(argc, args, 4);
    area = Normalised(area);
    p->PaintBackground(t.dc, area);
    t.dc->MoveTo(area.left, area.top);
    p->m_writePos = {area.left, area.top};
  });
}

extern "C" void __cdecl CmdSetPixel(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int x = ArgInt(argc, args, 1), y = ArgInt(argc, args, 2);
  const auto colour = static_cast<COLORREF>(ArgInt(argc, args, 3));
  DrawOnPanel(panel, false, [&](CDrawPanelUnit*, const PanelTarget& t) { ::SetPixelV(*t.dc, x, y, colour); });
}

extern "C" void __cdecl CmdLineTo(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int x1 = ArgInt(argc, args, 1), y1 = ArgInt(argc, args, 2), x2 = ArgInt(argc, args, 3),
            y2 = ArgInt(argc, args, 4);
  DrawOnPanel(panel, false, [&](CDrawPanelUnit*, const PanelTarget& t) {
    t.dc->MoveTo(x1, y1);
    t.dc->LineTo(x2, y2);
  });
}

extern "C" void __cdecl CmdEllipse(ValueSlot*, int argc, ValueSlot* args) {
  DrawRectShape(argc, args, [](CDC* dc, const RECT& r) { dc->Ellipse(&r); });
}
extern "C" void __cdecl CmdArcTo(ValueSlot*, int argc, ValueSlot* args) { DrawArcShape(argc, args, &::Arc); }
extern "C" void __cdecl CmdChord(ValueSlot*, int argc, ValueSlot* args) { DrawArcShape(argc, args, &::Chord); }
extern "C" void __cdecl CmdPie(ValueSlot*, int argc, ValueSlot* args) { DrawArcShape(argc, args, &::Pie); }
extern "C" void __cdecl CmdDrawRect(ValueSlot*, int argc, ValueSlot* args) {
  DrawRectShape(argc, args, [](CDC* dc, const RECT& r) { dc->Rectangle(&r); });
}
extern "C" void __cdecl CmdInvertRect(ValueSlot*, int argc, ValueSlot* args) {
  DrawRectShape(argc, args, [](CDC* dc, const RECT& r) { dc->InvertRect(&r); });
}

extern "C" void __cdecl CmdRoundRect(ValueSlot*, int argc, ValueSlot* args) {
  const int width = ArgInt(argc, args, 5), height = ArgInt(argc, args, 6, width);
  DrawRectShape(argc, args,
                [&](CDC* dc, const RECT& r) { dc->RoundRect(r.left, r.top, r.right, r.bottom, width, height); });
}

// Filled with the brush the target holds, at least one device pixel high
// and wide (FillRect leaves out the right and bottom edges).
extern "C" void __cdecl CmdFillRect(ValueSlot*, int argc, ValueSlot* args) {
  DrawRectShape(argc, args, [](CDC* dc, const RECT& r) { FillAtLeastAPixel(*dc, r); });
}

// An integer array of x, y pairs; argument 2, when given and smaller, the
// number of points. Fewer than two points draw nothing.
extern "C" void __cdecl CmdPolygon(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int limit = ArgGiven(argc, args, 2) ? ArgInt(argc, args, 2) : INT32_MAX;
  const std::vector<POINT> points = PolygonPoints(ArgSlot(argc, args, 1), limit);
  if (points.size() < 2) return;
  DrawOnPanel(panel, false, [&](CDrawPanelUnit*, const PanelTarget& t) {
    t.dc->Polygon(points.data(), static_cast<int>(points.size()));
  });
}

// x, y, width, height, [mode], then the colours: a gradient in pixels over
// the rectangle where it meets the client area (the damaged area while the
// paint event runs). Fewer than two colours draw nothing.
extern "C" void __cdecl CmdDrawJBRect(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  std::vector<COLORREF> colours;
  for (int i = 6; i < argc; ++i) colours.push_back(static_cast<COLORREF>(ArgInt(argc, args, i)));
  if (colours.size() < 2) return;
  const int mode = std::clamp(ArgInt(argc, args, 5, kDefaultGradientMode), kLowestGradientMode, kHighestGradientMode);
  DrawOnPanel(panel, false, [&](CDrawPanelUnit* p, const PanelTarget& t) {
    const POINT at = ToDevice(*t.dc, {ArgInt(argc, args, 1), ArgInt(argc, args, 2)});
    const SIZE size = SizeToDevice(*t.dc, {ArgInt(argc, args, 3), ArgInt(argc, args, 4)});
    t.dc->SetMapMode(MM_TEXT);
    const RECT& c = t.client;
    if (size.cx < 1 || size.cy < 1 || at.x + size.cx < c.left || at.y + size.cy < c.top || at.x > c.right ||
        at.y > c.bottom)
      return;
    const RECT rect{at.x, at.y, at.x + size.cx, at.y + size.cy};
    const RECT& clip = t.paintDC ? p->m_updateRect : c;
    CGradientFill().FillRect(t.dc, &rect, &clip, mode, colours.data(), static_cast<int>(colours.size()), SRCCOPY);
  });
}
