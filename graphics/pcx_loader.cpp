// PCX files: 256 colours (8 bits per pixel, kept as a packed DIB) and
// monochrome (1 bit per pixel, 1 plane, kept as 16-bit aligned rows).
// Multi-plane 8-bit files are decoded as one plane of the combined width.
#include <cstring>

#include "picture_limits.h"
#include "picture_loading.h"

namespace {
int16_t Short(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int UShort(const uint8_t* p) { return p[0] | (p[1] << 8); }
void PutDword(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

constexpr int kDibHeader = 1064;  // BITMAPINFOHEADER + 256 RGBQUADs

// Run-length input from offset 128 on; the end of the data ends every run.
class PcxRuns {
public:
  PcxRuns(const uint8_t* bytes, int length) : bytes_(bytes), length_(length), at_(128) {}
  // The next literal or run: its byte and repeat count; false at the end.
  bool Next(uint8_t* value, int* count) {
    if (at_ >= length_) return false;
    uint8_t b = bytes_[at_++];
    if (b > 0xC0) {
      if (at_ >= length_) return false;
      *value = bytes_[at_++];
      *count = b - 0xC0;
    } else {
      *value = b;
      *count = 1;
    }
    return true;
  }
  int Position() const { return at_; }

private:
  const uint8_t* bytes_;
  int length_;
  int at_;
};

Picture* DecodePcxMono(const uint8_t* bytes, int length) {
  int width = UShort(bytes + 8) - UShort(bytes + 4) + 1;
  int height = UShort(bytes + 10) - UShort(bytes + 6) + 1;
  if (width <= 0 || height <= 0) return nullptr;
  if (BoundedBlockSize(width, height, 1) < 0) return nullptr;
  const int cover = (width + 7) / 8;
  const int rowBytes = (cover + 1) & ~1;
  const int size = rowBytes * height;
  auto* block = static_cast<uint8_t*>(AllocPictureBlock(size));
  Picture* picture = NewPicture();
  if (!block || !picture) {
    FreePictureBlock(block);
    FreePictureBlock(picture);
    return nullptr;
  }
  std::memset(block, 0, size);
  PcxRuns runs(bytes, length);
  bool more = true;
  for (int y = 0; y < height && more; ++y) {
    uint8_t* row = block + static_cast<size_t>(y) * rowBytes;
    int produced = 0;
    while (produced < cover) {
      uint8_t value;
      int count;
      if (!(more = runs.Next(&value, &count))) break;
      // A run longer than the room left in the row is cut at the row's end.
      int room = rowBytes - produced;
      std::memset(row + produced, value, count < room ? count : room);
      produced += count;
    }
  }
  picture->kind = PIC_PCXMONO;
  picture->width = width;
  picture->height = height;
  picture->data = block;
  picture->size = size;
  return picture;
}
}  // namespace

Picture* DecodePcx(const uint8_t* bytes, int length) {
  if (!bytes || length <= 128) return nullptr;
  if (bytes[0] != 0x0A || bytes[2] != 1 || bytes[1] > 5) return nullptr;
  int width = Short(bytes + 8) - Short(bytes + 4) + 1;
  int height = Short(bytes + 10) - Short(bytes + 6) + 1;
  if (width <= 0 || height <= 0) return nullptr;
  const int bitsPerPixel = bytes[3], planes = bytes[65];
  if (bitsPerPixel == 1 && planes == 1) return DecodePcxMono(bytes, length);
  if (bitsPerPixel != 8) return nullptr;
  const int bytesPerLine = Short(bytes + 66);
  // No plane or no byte per line gives rows of no room at all.
  if (bytesPerLine <= 0 || planes <= 0) return nullptr;
  // The window's sides and the rows as stored (every plane of a line) stay
  // within the picture ceiling.
  const int stride = ((bytesPerLine * planes) + 3) & ~3;
  if (BoundedBlockSize(width, height, 1) < 0 || BoundedBlockSize(1, height, stride, kDibHeader) < 0) return nullptr;
  const int size = kDibHeader + stride * height;
  auto* block = static_cast<uint8_t*>(AllocPictureBlock(size));
  Picture* picture = NewPicture();
  if (!block || !picture) {
    FreePictureBlock(block);
    FreePictureBlock(picture);
    return nullptr;
  }
  std::memset(block, 0, size);
  PutDword(block, 40);
  PutDword(block + 4, static_cast<uint32_t>(width));
  PutDword(block + 8, static_cast<uint32_t>(-height));
  block[12] = static_cast<uint8_t>(planes);
  block[14] = 8;

  PcxRuns runs(bytes, length);
  bool more = true;
  for (int y = 0; y < height && more; ++y) {
    uint8_t* row = block + kDibHeader + static_cast<size_t>(y) * stride;
    int decoded = 0;
    while (decoded < bytesPerLine) {
      uint8_t value;
      int count;
      if (!(more = runs.Next(&value, &count))) break;
      if (decoded <= width) {
        // Stored whole only as far as the row has room.
        int room = stride - decoded;
        if (room > 0) std::memset(row + decoded, value, count < room ? count : room);
      }
      decoded += count;
    }
    // The block starts zeroed, so a short row is already completed with zeros.
  }
  int at = runs.Position();
  if (more && at < length && bytes[at] == 0x0C && length - (at + 1) >= 768) {
    const uint8_t* rgb = bytes + at + 1;
    uint8_t* quad = block + 40;
    for (int i = 0; i < 256; ++i, rgb += 3, quad += 4) {
      quad[0] = rgb[2];
      quad[1] = rgb[1];
      quad[2] = rgb[0];
      quad[3] = 0;
    }
  }
  picture->kind = PIC_PCX256;
  picture->width = width;
  picture->height = height;
  picture->data = block;
  picture->size = size;
  return picture;
}
