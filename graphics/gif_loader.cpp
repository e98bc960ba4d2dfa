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
  uint8_t* dib = decoder.m_decodedDib;
  decoder.m_decodedDib = nullptr;  // the record takes it
  return PictureOfBlock(PIC_GIF, decoder.m_screenWidth, decoder.m_screenHeight, dib, decoder.m_decodedDibSize);
}
