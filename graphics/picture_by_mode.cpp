// The three display modes of a picture in a rectangle.
#include "picture_by_mode.h"

#include <algorithm>

#include "picture_drawing.h"

namespace {
void SubtractRect(HRGN* region, int x, int y, int w, int h) {
  if (!region || !*region) return;
  HRGN drawn = ::CreateRectRgn(x, y, x + w, y + h);
  if (!drawn) return;
  ::CombineRgn(*region, *region, drawn, RGN_DIFF);
  ::DeleteObject(drawn);
}

void Tile(PreparedPicture& prepared, const RECT& rect, const RECT& clip) {
  const int w = prepared.width, h = prepared.height;
  for (int y = rect.top; y < rect.bottom; y += h) {
    for (int x = rect.left; x < rect.right; x += w) {
      RECT tile{x, y, x + w, y + h}, met;
      if (::IntersectRect(&met, &tile, &clip)) DrawPreparedPicture(&prepared, x, y, w, h, SRCCOPY);
    }
  }
}
}  // namespace

RECT FitPictureInRect(const RECT& rect, int w, int h) {
  int x = rect.left, y = rect.top;
  int W = rect.right - rect.left, H = rect.bottom - rect.top;
  if (w <= W) {
    x += (W - w) / 2;
    W = w;
  }
  if (h <= H) {
    y += (H - h) / 2;
    H = h;
  }
  if (w <= W && h <= H) return RECT{x, y, x + w, y + h};
  double t = std::min(static_cast<double>(W) / w, static_cast<double>(H) / h);
  int nw = static_cast<int>(w * t), nh = static_cast<int>(h * t);
  x += (W - nw) / 2;
  y += (H - nh) / 2;
  return RECT{x, y, x + nw, y + nh};
}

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
        RECT at = FitPictureInRect(rect, prepared.width, prepared.height);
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
