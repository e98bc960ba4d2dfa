// Small picture files made in memory for unit tests: a 24-bit BMP of one
// colour and a 32-bit icon file of one colour.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kotest {
// Appends n raw bytes in memory order. The source must not lie inside out, because the insert may
// move its storage.
inline void Put(std::vector<uint8_t>& out, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n);
}

inline std::vector<uint8_t> SolidBmp(int width, int height, COLORREF colour) {
  // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12.
  int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(14 + 40 + stride * height), 0, 0, 14 + 40};
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, static_cast<DWORD>(stride * height), 0, 0, 0, 0};
  std::vector<uint8_t> out;
  Put(out, &file, 14);
  Put(out, &info, 40);
  std::vector<uint8_t> row(stride, 0);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = GetBValue(colour);
    row[x * 3 + 1] = GetGValue(colour);
    row[x * 3 + 2] = GetRValue(colour);
  }
  for (int y = 0; y < height; ++y) Put(out, row.data(), row.size());
  return out;
}

inline std::vector<uint8_t> SolidIcon(int size, COLORREF colour) {
  // Mask rows hold one bit per pixel, padded to 32 bits: size 16 takes 4 bytes, size 48 takes 8.
  int maskStride = ((size + 31) / 32) * 4;
  uint32_t imageBytes = static_cast<uint32_t>(40 + size * size * 4 + maskStride * size);
  std::vector<uint8_t> out;
  uint16_t dir[3] = {0, 1, 1};
  Put(out, dir, sizeof dir);
  uint8_t entry[16] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0, 0, 1, 0, 32, 0};
  std::memcpy(entry + 8, &imageBytes, 4);
  // The image follows the 6-byte header and the single 16-byte entry.
  uint32_t offset = 22;
  std::memcpy(entry + 12, &offset, 4);
  Put(out, entry, sizeof entry);
  // An icon's header counts colour and mask rows together, hence the doubled height.
  BITMAPINFOHEADER info{sizeof info, size, size * 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  Put(out, &info, 40);
  // Stored little-endian as blue, green, red, alpha; full alpha keeps the pixel opaque.
  uint32_t pixel = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  for (int i = 0; i < size * size; ++i) Put(out, &pixel, 4);
  out.insert(out.end(), static_cast<size_t>(maskStride * size), 0);
  return out;
}
}  // namespace kotest
