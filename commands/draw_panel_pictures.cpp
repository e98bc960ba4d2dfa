// Pictures on the drawing panel: a picture handle drawn at a point in the
// panel's scale mode, its size measured in that mode, and the panel's own
// contents as BMP file bytes.
//
// Only handles the runtime has registered are drawn or measured; any other
// draws nothing and measures 0.
#include <windows.h>

#include <cstdint>

#include "bmp_image.h"
#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "draw_panel_targets.h"
#include "drawing_args.h"
#include "picture_drawing.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "scale_conversions.h"

using namespace cmdargs;

namespace {
// The picture's size in the panel's scale mode; 0 x 0 for no picture.
SIZE PictureSize(int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  const Picture* picture = panel ? PictureArg(argc, args, 1) : nullptr;
  if (!picture) return {0, 0};
  CScaledClientDC dc(panel, panel->m_props.m_scaleMode);
  return SizeToLogical(dc, {picture->width, picture->height});
}
}  // namespace

// panel, picture, x, y, [width], [height], [mode]: an omitted width or
// height is the picture's own.
extern "C" void __cdecl CmdDrawPic(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  Picture* picture = panel ? PictureArg(argc, args, 1) : nullptr;
  if (!picture) return;
  const DWORD rop = RasterOpArg(argc, args, 6);
  DrawOnPanel(panel, false, [&](CDrawPanelUnit*, const PanelTarget& t) {
    const POINT at = ToDevice(*t.dc, {ArgInt(argc, args, 2), ArgInt(argc, args, 3)});
    const SIZE size = SizeToDevice(*t.dc, {ArgInt(argc, args, 4), ArgInt(argc, args, 5)});
    t.dc->SetMapMode(MM_TEXT);
    DrawPicture(picture, t.dc, at.x, at.y, ArgGiven(argc, args, 4) ? size.cx : -1,
                ArgGiven(argc, args, 5) ? size.cy : -1, static_cast<int>(rop));
  });
}

extern "C" void __cdecl CmdGetPicWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, PictureSize(argc, args).cx);
}
extern "C" void __cdecl CmdGetPicHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, PictureSize(argc, args).cy);
}

// The off-screen bitmap of an auto-redraw panel, else what the client area
// shows; sized as bmp_image.h's size arguments say. Empty when no image
// could be made.
extern "C" void __cdecl CmdGetPic(ValueSlot* result, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int width = ArgInt(argc, args, 1), height = ArgInt(argc, args, 2);
  CByteBuffer image;
  panel->ReleaseBitmapDC();
  const int made = panel->HasBitmap() ? BmpImageOfBitmap(static_cast<HBITMAP>(panel->m_bitmap.m_hObject), &image,
                                                         width, height)
                                      : CaptureClientToBmpImage(panel, &image, width, height);
  if (made && image.GetSize() > 0) SetResultBytesCopy(result, image.GetData(), image.GetSize());
}
