// Pixels of unit windows for tests: a window's client area copied from its
// device context into a 24-bit memory bitmap, and what a painting routine
// draws into such a bitmap directly.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace kotest {
// A copy of pixels; At answers a COLORREF (0x00BBGGRR), -1 outside.
class PixelGrid {
public:
  PixelGrid(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~PixelGrid() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  PixelGrid(const PixelGrid&) = delete;
  PixelGrid& operator=(const PixelGrid&) = delete;

  HDC dc() const { return m_dc; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return static_cast<COLORREF>(-1);
    GdiFlush();
    uint32_t p = m_bits[y * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Count(const RECT& area, COLORREF colour) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += At(x, y) == colour;
    return n;
  }

private:
  int m_width, m_height;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  uint32_t* m_bits = nullptr;
};

// The window's client area as it is on the screen now (paint first).
inline void CaptureClient(HWND window, PixelGrid& grid) {
  HDC dc = GetDC(window);
  BitBlt(grid.dc(), 0, 0, grid.width(), grid.height(), dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
}

// Runs the window's pending paints (and other queued work) of this thread.
inline void PumpPaints(HWND window = nullptr) {
  if (window) UpdateWindow(window);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
// Pumps for about `ms` milliseconds, so that what the last input or change
// set off (posted messages, paints, timers) has run.
inline void PumpPaintsFor(int ms) {
  for (int waited = 0; waited < ms; waited += 30) {
    Sleep(30);
    PumpPaints();
  }
}
// The width of a bitmap resource of the test's module; 0 when it has none.
inline int BitmapResourceWidth(int id) {
  HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  BITMAP b{};
  if (picture) GetObjectA(picture, sizeof b, &b);
  if (picture) DeleteObject(picture);
  return b.bmWidth;
}

// The colours of the window's client area at the points, right after it
// painted itself again.
inline std::vector<COLORREF> RepaintedPixels(HWND window, std::initializer_list<POINT> points) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(window);
  std::vector<COLORREF> colours;
  for (POINT p : points) colours.push_back(GetPixel(dc, p.x, p.y));
  ReleaseDC(window, dc);
  return colours;
}
}  // namespace kotest
