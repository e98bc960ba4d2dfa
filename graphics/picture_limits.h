#pragma once
// The ceiling on what one picture may ask for, whatever its header says.
// Picture bytes come from programs and users, so a header's sizes are only
// claims: a few hundred bytes can name a picture of gigabytes. Each side is
// at most kMaxPictureSide pixels and one block (the pixels with any header
// that shares their allocation) at most kMaxPictureBlock bytes; a header
// past either is refused before anything is allocated for it.
//
// Includes no window header, so that the codecs can use it.
#include <cstdint>

constexpr int kMaxPictureSide = 16384;
constexpr int kMaxPictureBlock = 64 * 1024 * 1024;

// Bytes of a block of width x height pixels of `bytesPerPixel` plus `extra`
// bytes, or -1 when a side is not 1..kMaxPictureSide or the block would pass
// kMaxPictureBlock.
constexpr int BoundedBlockSize(int64_t width, int64_t height, int64_t bytesPerPixel, int64_t extra = 0) {
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide || bytesPerPixel <= 0 ||
      extra < 0)
    return -1;
  const int64_t size = width * height * bytesPerPixel + extra;
  return size > kMaxPictureBlock ? -1 : static_cast<int>(size);
}
