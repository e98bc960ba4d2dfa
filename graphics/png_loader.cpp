// PNG files through libpng's simplified reading interface, from memory, into
// blue, green, red, alpha pixels (not premultiplied), top row first.
//
// The simplified interface keeps its decoder to itself, so libpng's limits
// are the ones it was built with; they must lie within the picture ceiling.
// The header's size is checked against the ceiling before the pixels are
// allocated or decoded.
#include <png.h>

#include <cstring>

#include "picture_limits.h"
#include "picture_loading.h"

static_assert(PNG_USER_WIDTH_MAX > 0 && PNG_USER_HEIGHT_MAX > 0, "libpng must refuse huge headers itself");
static_assert(PNG_USER_CHUNK_MALLOC_MAX > 0 && PNG_USER_CHUNK_MALLOC_MAX <= kMaxPictureBlock,
              "one chunk libpng reads must fit the picture ceiling");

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
  const int size = BoundedBlockSize(image.width, image.height, 4);
  if (size > 0)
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
