/*
 * Paints a unit's design picture through a memory DC, between a BeginPaint and an EndPaint that
 * validate the window even when there is nothing to draw.
 */
#include "unit_bitmap_paint.h"

#include <algorithm>

#include "runtime_app.h"

void PaintUnitBitmap(HWND window, int bitmapId) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  if (!dc) return;
  RECT clip;
  if (::GetClipBox(dc, &clip) != NULLREGION && !::IsRectEmpty(&clip)) {
    ::FillRect(dc, &clip, ::GetSysColorBrush(COLOR_BTNFACE));
    if (HBITMAP bitmap = ::LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(bitmapId))) {
      BITMAP info{};
      ::GetObjectA(bitmap, sizeof info, &info);
      RECT client;
      ::GetClientRect(window, &client);
      // A client 100 wide and a picture 32 wide give x = 34; a client 20 wide gives -6, raised to
      // 0.
      int x = std::max(0L, (client.right - info.bmWidth) / 2), y = std::max(0L, (client.bottom - info.bmHeight) / 2);
      if (HDC memory = ::CreateCompatibleDC(dc)) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
      }
      ::DeleteObject(bitmap);
    }
  }
  ::EndPaint(window, &paint);
}
