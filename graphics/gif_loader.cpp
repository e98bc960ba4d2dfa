// GIF files as pictures: the first image, decoded without a window.
#include "file.h"
#include "picture_loading.h"
#include "picture_wnd.h"

Picture* LoadGifPicture(CFile* file) {
  if (!file) return nullptr;
  int length = 0;
  uint8_t* bytes = ReadWholeFile(file, &length);
  if (!bytes) return nullptr;
  CPictureWnd decoder;
  decoder.m_decodeOnly = 1;
  int loaded = decoder.LoadGif(bytes, length);
  FreePictureBlock(bytes);
  if (loaded == 1) decoder.FirstFrame();
  if (!decoder.m_decodedDib) return nullptr;
  Picture* picture = NewPicture();
  if (!picture) {
    FreePictureBlock(decoder.m_decodedDib);
    return nullptr;
  }
  picture->kind = PIC_GIF;
  picture->width = decoder.m_screenWidth;
  picture->height = decoder.m_screenHeight;
  picture->data = decoder.m_decodedDib;
  picture->size = decoder.m_decodedDibSize;
  decoder.m_decodedDib = nullptr;
  return picture;
}
