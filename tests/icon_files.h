// Icon files for tests, written byte by byte, and the width of an icon made
// from one.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kotest {
// An icon file of one 32-bit image per size given.
inline std::vector<uint8_t> MakeIcon(std::vector<int> sizes) {
  std::vector<uint8_t> file(6 + 16 * sizes.size());
  file[2] = 1;
  file[4] = static_cast<uint8_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    int n = sizes[i];
    int maskRow = ((n + 31) / 32) * 4;
    std::vector<uint8_t> image(40 + n * n * 4 + maskRow * n, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = n;
    h.biHeight = 2 * n;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(image.data(), &h, 40);
    for (int p = 0; p < n * n; ++p) image[40 + 4 * p + 3] = 0xFF;
    uint8_t* entry = file.data() + 6 + 16 * i;
    entry[0] = static_cast<uint8_t>(n);
    entry[1] = static_cast<uint8_t>(n);
    entry[2] = 16;  // the reader matches sizes only among entries that give a colour count
    entry[4] = 1;
    entry[6] = 32;
    uint32_t size = static_cast<uint32_t>(image.size());
    uint32_t offset = static_cast<uint32_t>(file.size());
    std::memcpy(entry + 8, &size, 4);
    std::memcpy(entry + 12, &offset, 4);
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

// 0 for no icon.
inline int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bm{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bm.bmWidth;
}
}  // namespace kotest
