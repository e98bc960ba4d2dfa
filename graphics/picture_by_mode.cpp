// The three display modes of a picture in a rectangle.
#include "picture_by_mode.h"

#include <algorithm>

#include "picture_drawing.h"
#include "picture_wnd.h"

namespace {
void SubtractRect(HRGN* region, int x, int y, int w, int h) {
  if (!region || !*region) return;
  HRGN drawn = ::CreateRectRgn(x, y, x + w, y + h);
  if (!drawn) return;
  ::CombineRgn(*region, *region, drawn, RGN_DIFF);
  ::DeleteObject(drawn);
}

// The tiles run from the rectangle's corner; only those that meet the clip
// are visited, so a small picture over a large rectangle costs what shows.
void Tile(PreparedPicture& prepared, const RECT& rect, const RECT& clip) {
  const int w = prepared.width, h = prepared.height;
  const int firstColumn = clip.left > rect.left ? (clip.left - rect.left) / w : 0;
  const int firstRow = clip.top > rect.top ? (clip.top - rect.top) / h : 0;
  const int right = std::min(rect.right, clip.right), bottom = std::min(rect.bottom, clip.bottom);
  for (int y = rect.top + firstRow * h; y < bottom; y += h) {
    for (int x = rect.left + firstColumn * w; x < right; x += w) {
      RECT tile{x, y, x + w, y + h}, met;
      if (::IntersectRect(&met, &tile, &clip)) DrawPreparedPicture(&prepared, x, y, w, h, SRCCOPY);
    }
  }
}
}  // namespace

void DrawPictureByMode(int mode, CDC* dc, const Picture* picture, const RECT& rect, const RECT& clip,
                       HRGN* region, COLORREF background) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  if (mode < PICTURE_MODE_NATURAL || mode > PICTURE_MODE_FIT) return;
  PreparedPicture prepared{};
  if (!PreparePicture(dc, picture, &prepared, background)) {
    ReleasePreparedPicture(&prepared);
    return;
  }
  // The prepared size is the one drawn; a preparation without area draws nothing.
  if (prepared.width > 0 && prepared.height > 0) {
    switch (mode) {
      case PICTURE_MODE_NATURAL:
        DrawPreparedPicture(&prepared, rect.left, rect.top, prepared.width, prepared.height, SRCCOPY);
        SubtractRect(region, rect.left, rect.top, prepared.width, prepared.height);
        break;
      case PICTURE_MODE_TILED:
        Tile(prepared, rect, clip);
        if (region && *region) {
          ::DeleteObject(*region);
          *region = nullptr;
        }
        break;
      default: {
        // The picture box's fitted layout, placed in the rectangle.
        RECT at = FitPictureRect(rect.right - rect.left, rect.bottom - rect.top, prepared.width, prepared.height);
        ::OffsetRect(&at, rect.left, rect.top);
        int w = at.right - at.left, h = at.bottom - at.top;
        if (w > 0 && h > 0) {
          DrawPreparedPicture(&prepared, at.left, at.top, w, h, SRCCOPY);
          SubtractRect(region, at.left, at.top, w, h);
        }
        break;
      }
    }
  }
  ReleasePreparedPicture(&prepared);
}
