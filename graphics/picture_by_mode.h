// Drawing a picture into a rectangle by a display mode: natural size at the
// top-left corner, tiled, or centred and shrunk to fit. The label paints its
// background picture with it, and so can the drawing commands.
#pragma once
#include <windows.h>

#include "picture_record.h"

class CDC;

enum PictureDisplayMode : int {
  PICTURE_MODE_NATURAL = 0,
  PICTURE_MODE_TILED = 1,
  PICTURE_MODE_FIT = 2,
};

// Draws picture into rect by mode (copy raster operation); only tiles that
// meet clip are drawn. When *region is not null, the drawn area is taken out
// of it; tiling covers the whole rectangle, so it deletes the region and
// sets *region to null. A null picture, one without area (nothing to tile
// or scale), one that cannot be prepared for dc or an unknown mode draws
// nothing and leaves the region alone. background is what PNG alpha blends against.
void DrawPictureByMode(int mode, CDC* dc, const Picture* picture, const RECT& rect, const RECT& clip,
                       HRGN* region, COLORREF background);
