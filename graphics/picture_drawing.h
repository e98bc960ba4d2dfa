// Drawing pictures and the Windows objects made from picture bytes.
//
// Drawing is two-staged: a picture is prepared once for one device context
// (a compatible bitmap, or the picture's own icon), drawn any number of
// times at any size, then the prepared record is released. The picture-box
// window that paints through these is in picture_box_wnd.h.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "picture_record.h"

class CDC;

// A picture made ready for one device context; callers keep it on the stack.
struct PreparedPicture {
  HDC hdc;         // the device context it was prepared for
  int32_t kind;    // the picture's PIC_ kind
  int32_t width;   // natural size
  int32_t height;
  HICON icon;      // PIC_ICON, PIC_CURSOR: the picture's own icon (borrowed)
  HBITMAP bitmap;  // every other kind: owned by the record
};
static_assert(sizeof(PreparedPicture) == 24);
static_assert(offsetof(PreparedPicture, kind) == 4 && offsetof(PreparedPicture, width) == 8 &&
              offsetof(PreparedPicture, height) == 12 && offsetof(PreparedPicture, icon) == 16 &&
              offsetof(PreparedPicture, bitmap) == 20);

// The background only matters for PIC_PNG, whose alpha is blended against it.
int PreparePicture(CDC* dc, const Picture* picture, PreparedPicture* out, COLORREF background);
// width or height -1: the natural one. A negative rop -c draws transparently
// with the colour key c (so black cannot be a key).
void DrawPreparedPicture(PreparedPicture* prepared, int x, int y, int width, int height, int rop);
void ReleasePreparedPicture(PreparedPicture* prepared);
void DrawPicture(Picture* picture, CDC* dc, int x, int y, int width, int height, int rop);
void DrawPictureOver(Picture* picture, CDC* dc, int x, int y, int width, int height, COLORREF background);

// A new bitmap of the picture in its natural size, or null; icons and
// cursors always stand on white.
HBITMAP RenderPictureData(const void* bytes, int length, COLORREF background);
HBITMAP RenderPictureDataDefaultBg(const void* bytes, int length);

// A region of every pixel whose colour is not `colour`, or null.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF colour);
HRGN RegionFromPictureData(const void* bytes, int length, COLORREF colour);

// A cursor from the bytes of a cursor file (its first image), or null.
HCURSOR CreateCursorFromData(const void* bytes, int length);
