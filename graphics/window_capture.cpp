// BMP file images of what a device context, a window, its client area or
// the screen shows. A capture copies the screen as it is: covered parts of a
// window come out covered.
#include "bmp_image.h"
#include "dc.h"
#include "wnd.h"

namespace {
// Copies size pixels from the source's origin into a temporary bitmap and answers what
// BmpImageOfBitmap makes of it. A null source or an empty size answers 0, so callers can pass the
// result of a failed GetDC straight in.
int CaptureHdc(HDC source, SIZE size, CByteBuffer* out, int width, int height) {
  if (!source || size.cx <= 0 || size.cy <= 0) return 0;
  HDC memory = CreateCompatibleDC(source);
  // Compatible with the source, not with memory: a new memory context holds a 1x1 monochrome
  // bitmap, and matching that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(source, size.cx, size.cy);
  int answer = 0;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the context before its bits are read and before DeleteObject can
    // free it.
    SelectObject(memory, old);
    answer = BmpImageOfBitmap(bitmap, out, width, height);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  return answer;
}

SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }
}  // namespace

int CaptureDCToBmpImage(CDC* dc, const SIZE* size, CByteBuffer* out, int width, int height) {
  if (!dc || !size) return 0;
  return CaptureHdc(dc->m_hDC, *size, out, width, height);
}

int CaptureWindowToBmpImage(CWnd* window, CByteBuffer* out, int width, int height) {
  HWND hwnd = window ? window->m_hWnd : nullptr;
  if (!hwnd) return 0;
  RECT r;
  GetWindowRect(hwnd, &r);
  // This context starts at the corner of the window's frame, so copying from 0, 0 fits the size
  // from GetWindowRect.
  HDC dc = GetWindowDC(hwnd);
  int answer = CaptureHdc(dc, SizeOf(r), out, width, height);
  if (dc) ReleaseDC(hwnd, dc);
  return answer;
}

int CaptureClientToBmpImage(CWnd* window, CByteBuffer* out, int width, int height) {
  HWND hwnd = window ? window->m_hWnd : nullptr;
  if (!hwnd) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  int answer = CaptureHdc(dc, SizeOf(r), out, width, height);
  if (dc) ReleaseDC(hwnd, dc);
  return answer;
}

int CaptureScreenToBmpImage(CByteBuffer* out, int width, int height) {
  HDC dc = GetDC(nullptr);
  // These metrics cover the primary monitor only.
  int answer = CaptureHdc(dc, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, out, width, height);
  if (dc) ReleaseDC(nullptr, dc);
  return answer;
}
