// GIF files as pictures: the first image's frame, decoded by the codec
// without a window.
#include "gif_codec.h"
#include "picture_loading.h"

Picture* DecodeGif(const uint8_t* bytes, int length) {
  CGifCodec codec;
  if (!codec.Load(bytes, length) || !codec.FirstFrame()) return nullptr;
  const int size = codec.m_decodedDibSize;
  // The codec's frames come from std::malloc, as picture blocks do.
  return PictureOfBlock(PIC_GIF, codec.m_screenWidth, codec.m_screenHeight, codec.TakeFrame(), size);
}
