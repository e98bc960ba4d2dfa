// PNG files through libpng's simplified reading interface, from memory, into
// blue, green, red, alpha pixels (not premultiplied), top row first.
#include <png.h>

#include <cstring>

#include "picture_loading.h"

namespace {
uint8_t* DecodePngBgra(const uint8_t* bytes, int length, int* width, int* height) {
  *width = *height = 0;
  if (length < 8) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, static_cast<size_t>(length))) return nullptr;
  image.format = PNG_FORMAT_BGRA;
  uint8_t* block = nullptr;
  int size = PixelBlockSize(static_cast<int>(image.width), static_cast<int>(image.height), 4);
  if (image.width <= 0x7FFFFFFF && image.height <= 0x7FFFFFFF && size > 0)
    block = static_cast<uint8_t*>(AllocPictureBlock(size));
  if (block && png_image_finish_read(&image, nullptr, block, 0, nullptr)) {
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
  } else {
    FreePictureBlock(block);
    block = nullptr;
  }
  png_image_free(&image);
  return block;
}
}  // namespace

Picture* LoadPngPicture(const uint8_t* bytes, int length) {
  if (!bytes || length <= 0) return nullptr;
  int width, height;
  uint8_t* block = DecodePngBgra(bytes, length, &width, &height);
  if (!block) return nullptr;
  return PictureOfBlock(PIC_PNG, width, height, block, width * height * 4);
}
