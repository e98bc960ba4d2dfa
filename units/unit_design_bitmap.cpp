/*
 * Answers a paint request between BeginPaint and EndPaint; when the bitmap or the memory DC cannot
 * be had, the background fill alone remains.
 */
#include "unit_design_bitmap.h"

#include <algorithm>

#include "runtime_app.h"

void PaintUnitBitmap(HWND window, int bitmapId) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(window, &ps);
  if (!dc) return;
  RECT clip;
  if (::GetClipBox(dc, &clip) != NULLREGION && !::IsRectEmpty(&clip)) {
    ::FillRect(dc, &clip, ::GetSysColorBrush(COLOR_BTNFACE));
    HBITMAP bitmap = ::LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(bitmapId));
    HDC memory = bitmap ? ::CreateCompatibleDC(dc) : nullptr;
    if (memory) {
      BITMAP info{};
      ::GetObjectA(bitmap, sizeof info, &info);
      RECT client;
      ::GetClientRect(window, &client);
      // A client 100 wide and a bitmap 32 wide give x 34; a client 20 wide gives -6, raised to 0.
      int x = std::max(0L, (client.right - info.bmWidth) / 2);
      int y = std::max(0L, (client.bottom - info.bmHeight) / 2);
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
      ::DeleteDC(memory);
    }
    // By now the bitmap is out of the memory DC; GDI does not delete one that is still selected.
    if (bitmap) ::DeleteObject(bitmap);
  }
  ::EndPaint(window, &ps);
}
