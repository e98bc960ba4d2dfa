// Screenshots for a person to look at: a window's screen area written as a
// 24-bit BMP into the test output folder (beside the test programs).
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kotest {
inline std::string TestOutputDir() {
  const char* bin = std::getenv("KOVERT_BIN");
  std::string base;
  if (bin && *bin) {
    base = bin;
  } else {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    base = self;
    base = base.substr(0, base.find_last_of("\\/"));
  }
  std::string dir = base + "/../test-output";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// False when the window's area cannot be read or the file not written.
inline bool SaveScreenshot(HWND window, const char* fileName) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + stride * h),
                        0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  std::string path = TestOutputDir() + "/" + fileName;
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
         std::fwrite(bits, stride, h, f) == static_cast<size_t>(h);
    std::fclose(f);
  }
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}
}  // namespace kotest
