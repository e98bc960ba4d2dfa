// Copying an area of a drawing panel onto another panel or onto itself:
// the target's window first, then its off-screen bitmap, so both keep the
// copy. The source is read from its bitmap where it has one (for a copy
// onto the same panel, the bitmap too, before it is written).
#include <windows.h>

#include <optional>

#include "command_args.h"
#include "command_functions.h"
#include "draw_panel_targets.h"
#include "drawing_args.h"
#include "scale_conversions.h"

using namespace cmdargs;

// panel, [x], [y], [width], [height], [target panel], [target x], [target y], [mode]
extern "C" void __cdecl CmdCopy(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* source = PanelArg(argc, args);
  if (!source) return;
  const DWORD rop = RasterOpArg(argc, args, 8);
  // A target unit that is no drawing panel gets nothing.
  CDrawPanelUnit* target = ArgGiven(argc, args, 5) ? PanelArg(argc, args, 5) : source;
  if (!target) return;

  RECT client;
  source->GetClientRect(&client);
  POINT from;
  SIZE size;
  {
    CScaledClientDC dc(source, source->m_props.m_scaleMode);
    from = ToDevice(dc, {ArgInt(argc, args, 1), ArgInt(argc, args, 2)});
    size = SizeToDevice(dc, {ArgInt(argc, args, 3), ArgInt(argc, args, 4)});
  }
  if (!ArgGiven(argc, args, 3)) size.cx = client.right - client.left;
  if (!ArgGiven(argc, args, 4)) size.cy = client.bottom - client.top;
  if (size.cx <= 0 || size.cy <= 0 || from.x + size.cx < client.left || from.y + size.cy < client.top ||
      from.x > client.right || from.y > client.bottom)
    return;
  POINT to;
  {
    CScaledClientDC dc(target, target->m_props.m_scaleMode);
    to = ToDevice(dc, {ArgInt(argc, args, 6), ArgInt(argc, args, 7)});
  }

  CPanelDCs targetDCs(target);
  std::optional<CPanelDCs> sourceDCs;
  CPanelDCs& fromDCs = source == target ? targetDCs : sourceDCs.emplace(source);
  CDC* fromDC = fromDCs.Bitmap();
  if (!fromDC) fromDC = fromDCs.Window();
  fromDC->SetMapMode(MM_TEXT);
  for (CDC* dc : {targetDCs.Window(), targetDCs.Bitmap()}) {
    if (!dc) continue;
    dc->SetMapMode(MM_TEXT);
    dc->BitBlt(to.x, to.y, size.cx, size.cy, fromDC, from.x, from.y, rop);
  }
}
