// The peers of the capture tests: a window painted in known colours, and a
// reader of BMP file images that checks the layout on the way.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "wnd.h"

namespace kotest {
constexpr COLORREF kCaptureRed = 0x0000FF, kCaptureBlue = 0xFF0000, kCaptureGreen = 0x00FF00;

// What a BMP file image holds; ok only for the 24-bit, bottom-row-first
// layout with all its rows present.
struct ReadBmp {
  bool ok = false;
  uint32_t fileSize = 0, offBits = 0;
  int width = 0, height = 0, bits = 0;
  std::vector<uint8_t> bytes;
  COLORREF At(int x, int y) const {  // y from the top
    int stride = ((width * 24 + 31) / 32) * 4;
    const uint8_t* p = bytes.data() + offBits + static_cast<size_t>(height - 1 - y) * stride + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }
};

inline ReadBmp ParseBmp(const uint8_t* data, int size) {
  ReadBmp r;
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return r;
  r.bytes.assign(data, data + size);
  std::memcpy(&r.fileSize, data + 2, 4);
  std::memcpy(&r.offBits, data + 10, 4);
  BITMAPINFOHEADER h;
  std::memcpy(&h, data + 14, sizeof h);
  r.width = h.biWidth;
  r.height = h.biHeight;
  r.bits = h.biBitCount;
  int stride = ((r.width * 24 + 31) / 32) * 4;
  r.ok = h.biSize == 40 && h.biCompression == BI_RGB && r.bits == 24 && r.height > 0 &&
         r.offBits + static_cast<uint64_t>(stride) * r.height <= static_cast<uint64_t>(size);
  return r;
}

// A top-most window whose client area is red on the left, blue on the right,
// with a green 10 x 10 square at its top-left corner.
inline LRESULT CALLBACK PaintedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    RECT l = {0, 0, c.right / 2, c.bottom}, r = {c.right / 2, 0, c.right, c.bottom}, g = {0, 0, 10, 10};
    HBRUSH red = CreateSolidBrush(kCaptureRed), blue = CreateSolidBrush(kCaptureBlue),
           green = CreateSolidBrush(kCaptureGreen);
    FillRect(dc, &l, red);
    FillRect(dc, &r, blue);
    FillRect(dc, &g, green);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(green);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PaintedWindow {
public:
  PaintedWindow(DWORD style, int x, int y, int width, int height) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PaintedProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CaptureTestWindow";
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    RegisterClassA(&wc);
    object_.m_hWnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "capture", style | WS_VISIBLE, x, y, width,
                                     height, nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(object_.m_hWnd);
    // Let the window reach the screen before it is read back.
    for (int i = 0; i < 20; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(25);
    }
  }
  ~PaintedWindow() {
    DestroyWindow(object_.m_hWnd);
    object_.m_hWnd = nullptr;
  }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;
  CWnd* wnd() { return &object_; }
  HWND hwnd() const { return object_.m_hWnd; }

private:
  CWnd object_;
};
}  // namespace kotest
