// GIF files as pictures: the first image's frame, decoded by the codec
// without a window.
#include "file.h"
#include "gif_codec.h"
#include "picture_loading.h"

Picture* LoadGifPicture(CFile* file) {
  if (!file) return nullptr;
  int length = 0;
  uint8_t* bytes = ReadWholeFile(file, &length);
  if (!bytes) return nullptr;
  CGifCodec codec;
  const bool decoded = codec.Load(bytes, length) && codec.FirstFrame();
  FreePictureBlock(bytes);
  if (!decoded) return nullptr;
  const int size = codec.m_decodedDibSize;
  // The codec's frames come from std::malloc, as picture blocks do.
  return PictureOfBlock(PIC_GIF, codec.m_screenWidth, codec.m_screenHeight, codec.TakeFrame(), size);
}
