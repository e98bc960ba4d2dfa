// Checking one icon or cursor image against its bytes.
#include "icon_image.h"

namespace {
// The top byte is widened first, because shifting a value of 128 or more by 24 would overflow an
// int. These readers check no bounds; callers test the length beforehand.
uint32_t Dword(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t Be32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

constexpr uint32_t kInfoHeader = 40;  // BITMAPINFOHEADER
constexpr uint32_t kPngHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR length, type, fields, check sum

bool SideFits(int64_t side) { return side >= 1 && side <= kMaxIconSide; }
// Rows are padded to whole 4-byte units: 17 pixels of 1 bit take 4 bytes, 33 take 8.
int64_t RowBytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

bool PngImageSize(const uint8_t* image, uint32_t bytes, int* width, int* height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes < kPngHeaderEnd) return false;
  for (int i = 0; i < 8; ++i)
    if (image[i] != kSignature[i]) return false;
  if (Be32(image + 8) != 13 || image[12] != 'I' || image[13] != 'H' || image[14] != 'D' || image[15] != 'R')
    return false;
  const uint32_t w = Be32(image + 16), h = Be32(image + 20);
  // The unsigned sizes widen to 64 bits, so a huge value stays large and is refused instead of
  // turning negative.
  if (!SideFits(w) || !SideFits(h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool DibImageSize(const uint8_t* image, uint32_t bytes, int* width, int* height) {
  if (bytes < kInfoHeader) return false;
  const uint32_t headerSize = Dword(image);
  const int64_t w = static_cast<int32_t>(Dword(image + 4));
  // The height counts the colour rows and the mask rows.
  const int64_t h = static_cast<int32_t>(Dword(image + 8)) / 2;
  const int bits = Word(image + 14);
  const uint32_t compression = Dword(image + 16), used = Dword(image + 32);
  if (headerSize < kInfoHeader || headerSize > bytes) return false;
  // Negative sides fail here, top-down images included, and the limit keeps the sums below small.
  if (!SideFits(w) || !SideFits(h)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // Uncompressed rows only; bit fields (16 and 32 bits) bring three masks.
  const bool fields = compression == 3 && (bits == 16 || bits == 32);
  if (compression != 0 && !fields) return false;
  if (used > 256 || (bits <= 8 && used > (1u << bits))) return false;
  // A count of 0 means a full table up to 8 bits per pixel, and no table above that.
  const int64_t colours = used ? used : bits <= 8 ? 1 << bits : 0;
  // Three masks take 12 bytes after a 40-byte header; a header of 52 bytes or more already has
  // room for them.
  const int64_t header = headerSize > kInfoHeader + (fields ? 12 : 0) ? headerSize : kInfoHeader + (fields ? 12 : 0);
  // A 32 x 32 image of 4 bits needs 40 + 64 + (16 + 4) * 32 = 744 bytes.
  const int64_t need = header + 4 * colours + (RowBytes(w, bits) + RowBytes(w, 1)) * h;
  if (need > bytes) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
}  // namespace

bool IconImageSize(const uint8_t* image, uint32_t bytes, int* width, int* height) {
  if (!image) return false;
  // Four bytes choose the format; PngImageSize then checks the full signature.
  if (bytes >= 4 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G')
    return PngImageSize(image, bytes, width, height);
  return DibImageSize(image, bytes, width, height);
}
