// What the drawing panel's and the printer's drawing commands read alike:
// the raster operation of a mode argument, a registered picture handle, the
// points of a polygon, the lines of a text, and a filled rectangle that
// covers at least one device pixel.
#pragma once
#include <windows.h>

#include <string_view>
#include <vector>

#include "picture_record.h"
#include "value_slot.h"

// The raster operation of a mode argument: omitted SRCCOPY, 1-5 the copy,
// inverted copy, invert, paint and and operations, any other value itself.
DWORD RasterOpArg(int argc, const ValueSlot* args, int i);

// Argument i as a picture the runtime registered; null for any other handle.
Picture* PictureArg(int argc, const ValueSlot* args, int i);

// The points of an integer array of x, y pairs, at most limit of them, each
// moved by shift; none for an array of another element type.
std::vector<POINT> PolygonPoints(const ValueSlot& array, int limit, POINT shift = {0, 0});

// One line of a text: its characters, and whether a break ended it. A line
// ends at a carriage return or a line feed, a line feed right after either
// belonging to the same break (double-byte characters never hold either byte).
struct TextLine {
  std::string_view text;
  bool broken;
};
// The next line of rest, which loses it.
TextLine NextTextLine(std::string_view& rest);

// FillRect of the logical rectangle with the brush dc holds, made at least
// one device pixel high and wide (FillRect leaves out the right and bottom
// edges).
void FillAtLeastAPixel(HDC dc, const RECT& logical);
