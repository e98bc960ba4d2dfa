// Picture records and pixel blocks in the library's allocator, and the row
// services the loaders and the drawing code share.
#include <cstdlib>
#include <cstring>

#include "picture_loading.h"

// Allocates, fills in and frees picture records and pixel blocks, and reshapes rows of 3-byte
// pixels. A loader gets a block from AllocPictureBlock, sized by PixelBlockSize, and hands it to
// PictureOfBlock, which makes the record its owner; ReleasePicture later frees both. Blocks and
// records share one allocator, so memory from elsewhere must not be handed in here.
void* AllocPictureBlock(int size) {
  if (size <= 0) return nullptr;
  return std::malloc(static_cast<size_t>(size));
}

void FreePictureBlock(void* block) { std::free(block); }

Picture* NewPicture() {
  auto* picture = static_cast<Picture*>(AllocPictureBlock(sizeof(Picture)));
  // ReleasePicture tests icon and data, so both must start as null rather than as leftover heap
  // bytes.
  if (picture) std::memset(picture, 0, sizeof(Picture));
  return picture;
}

Picture* PictureOfBlock(int kind, int width, int height, uint8_t* block, int size) {
  // The block changes hands whatever the outcome, so a caller must not free it after a null
  // answer.
  Picture* picture = NewPicture();
  if (!picture) {
    FreePictureBlock(block);
    return nullptr;
  }
  picture->kind = kind;
  picture->width = width;
  picture->height = height;
  picture->data = block;
  picture->size = size;
  return picture;
}

void ReleasePicture(Picture* picture) {
  if (!picture) return;
  picture->kind = PIC_NONE;
  picture->width = 0;
  picture->height = 0;
  picture->size = 0;
  // Icon and block go before the record, whose fields are the way to reach them.
  if (picture->icon) DestroyIcon(picture->icon);
  picture->icon = nullptr;
  if (picture->data) FreePictureBlock(picture->data);
  picture->data = nullptr;
  FreePictureBlock(picture);
}

int PixelBlockSize(int width, int height, int bytesPerPixel) {
  if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return -1;
  // Multiplied in 64 bits: 30000 x 30000 x 3 is 2,700,000,000, past the 32-bit limit, and gives
  // -1.
  int64_t size = static_cast<int64_t>(width) * height * bytesPerPixel;
  return size > 0x7FFFFFFF ? -1 : static_cast<int>(size);
}

void SwapRedBlue(uint8_t* pixels, int width, int rows) {
  if (!pixels || width <= 0 || rows <= 0) return;
  // Rows are taken as packed, width * 3 bytes each; padding between them would shift the swap onto
  // wrong bytes.
  uint8_t* end = pixels + static_cast<size_t>(width) * rows * 3;
  for (uint8_t* p = pixels; p < end; p += 3) {
    uint8_t t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
}

bool FlipRows(uint8_t* pixels, int rowBytes, int rows) {
  if (!pixels || rowBytes <= 0 || rows <= 1) return true;
  auto* scratch = static_cast<uint8_t*>(AllocPictureBlock(rowBytes));
  auto* scratch2 = static_cast<uint8_t*>(AllocPictureBlock(rowBytes));
  if (!scratch || !scratch2) {
    FreePictureBlock(scratch);
    FreePictureBlock(scratch2);
    return false;
  }
  // Rows i and rows-1-i change places; the middle row of an odd count stays.
  for (int i = 0; i < rows / 2; ++i) {
    uint8_t* a = pixels + static_cast<size_t>(i) * rowBytes;
    uint8_t* b = pixels + static_cast<size_t>(rows - 1 - i) * rowBytes;
    std::memcpy(scratch, a, rowBytes);
    std::memcpy(scratch2, b, rowBytes);
    std::memcpy(a, scratch2, rowBytes);
    std::memcpy(b, scratch, rowBytes);
  }
  FreePictureBlock(scratch);
  FreePictureBlock(scratch2);
  return true;
}

uint8_t* PadRows24(const uint8_t* pixels, int width, int rows, int* outStride) {
  if (outStride) *outStride = 0;
  // The width limit keeps width * 24 + 31 within an int.
  if (!pixels || width <= 0 || rows <= 0 || width > 0x7FFFFFFF / 24 - 31) return nullptr;
  // Width 5: (120 + 31) / 32 = 4, times 4 is a stride of 16, for 15 bytes of pixels and one of
  // padding.
  int stride = ((width * 24 + 31) / 32) * 4;
  int size = PixelBlockSize(stride, rows, 1);
  if (size < 0) return nullptr;
  auto* block = static_cast<uint8_t*>(AllocPictureBlock(size));
  if (!block) return nullptr;
  for (int y = 0; y < rows; ++y)
    std::memcpy(block + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
  if (outStride) *outStride = stride;
  return block;
}
