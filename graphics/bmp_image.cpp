// Packed DIBs and BMP file images of bitmaps.
#include "bmp_image.h"

#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "drawing_support.h"
#include "gdi_objects.h"
#include "picture_limits.h"

namespace {
// Turns GDI bitmaps into packed DIBs and wraps those as BMP file images, appended to a byte buffer
// or copied to a global block. The image functions meet in BmpImageOfBitmap, which settles the
// target size, stretches a copy if that differs from the source, has DibOf read the pixels and
// passes the block to AppendBmpFileImage. BitmapToDib needs only the DibOf step. Nothing is kept
// between calls, and a returned global block is the caller's to free.
constexpr DWORD kHeaderSize = sizeof(BITMAPINFOHEADER);

// Calls GetDIBits twice: without a pixel buffer to complete the header, then with one to copy the
// rows into the enlarged block. A null palette means the stock default one.
HGLOBAL DibOf(HBITMAP bitmap, HPALETTE palette) {
  BITMAP bm;
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HPALETTE oldPalette = SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kHeaderSize);
  bool ok = false;
  if (block) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    std::memset(h, 0, kHeaderSize);
    h->biSize = kHeaderSize;
    h->biWidth = bm.bmWidth;
    h->biHeight = bm.bmHeight;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    GetDIBits(screen, bitmap, 0, bm.bmHeight, nullptr, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS);
    DWORD size = h->biSizeImage;
    // Rows are padded to 4 bytes. A width of 5 gives (120 + 31) & ~31 = 128 bits, so 16 bytes for
    // 15 bytes of pixels.
    if (size == 0) size = ((24 * static_cast<DWORD>(bm.bmWidth) + 31) & ~31u) / 8 * bm.bmHeight;
    GlobalUnlock(block);
    // The block may move, so the header is locked again afterwards through a new pointer. On
    // failure the old block still exists and block still names it, so it is freed below.
    HGLOBAL grown = GlobalReAlloc(block, kHeaderSize + size, GMEM_MOVEABLE);
    if (grown) {
      block = grown;
      auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
      int rows = GetDIBits(screen, bitmap, 0, bm.bmHeight, reinterpret_cast<uint8_t*>(header) + kHeaderSize,
                           reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
      GlobalUnlock(block);
      ok = rows > 0;
    }
    if (!ok) {
      GlobalFree(block);
      block = nullptr;
    }
  }
  // The caller deletes its palette later, which needs it out of the DC first.
  if (oldPalette) SelectPalette(screen, oldPalette, FALSE);
  ReleaseDC(nullptr, screen);
  return block;
}

// A palette of the 256 system entries on a palette display, else null.
HPALETTE SystemPalette() {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HPALETTE palette = nullptr;
  if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
    // LOGPALETTE already holds one entry, so 255 more make 256.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    GetSystemPaletteEntries(screen, 0, 256, log->palPalEntry);
    palette = CreatePalette(log);
  }
  ReleaseDC(nullptr, screen);
  return palette;
}

HBITMAP Scaled(HBITMAP source, const BITMAP& bm, int width, int height) {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield
  // another.
  HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  if (scaled && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, DefaultStretchMode());
    StretchBlt(to, 0, 0, width, height, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // GetDIBits requires a bitmap that is not selected into a DC, so the copy is released here
    // before DibOf reads it.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  } else if (scaled) {
    DeleteObject(scaled);
    scaled = nullptr;
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return scaled;
}
}  // namespace

int BmpTargetSize(int source, int argument) {
  if (argument == 0) return source;
  if (argument > 0) return argument;
  // For a source of 200, -50 gives 100, while -5 is raised to 10 percent and gives 20.
  int percent = argument < -10 ? -argument : 10;
  return MulDiv(source, percent, 100);
}

int BmpImageOfBitmap(HBITMAP bitmap, CByteBuffer* out, int width, int height) {
  BITMAP bm;
  if (!bitmap || !out || !GetObjectA(bitmap, sizeof bm, &bm)) return 0;
  width = BmpTargetSize(bm.bmWidth, width);
  height = BmpTargetSize(bm.bmHeight, height);
  // Scaling can round a side to nothing: 4 pixels at 10 percent give 0.
  if (width <= 0 || height <= 0) return 0;
  const bool ownSize = width == bm.bmWidth && height == bm.bmHeight;
  // The size arguments are the program's: a scaled bitmap of the screen's
  // depth past the picture ceiling is refused before it is asked for.
  if (!ownSize && BoundedBlockSize(width, height, 4) < 0) return 0;
  HPALETTE palette = SystemPalette();
  HGLOBAL dib = nullptr;
  if (ownSize) {
    dib = DibOf(bitmap, palette);
  } else if (HBITMAP scaled = Scaled(bitmap, bm, width, height)) {
    dib = DibOf(scaled, palette);
    DeleteObject(scaled);
  }
  int answer = dib ? AppendBmpFileImage(out, dib) : 0;
  if (dib) GlobalFree(dib);
  if (palette) DeleteObject(palette);
  return answer;
}

HGLOBAL BitmapToDib(CBitmap* bitmap, CPalette* palette) {
  if (!bitmap || !bitmap->m_hObject) return nullptr;
  return DibOf(static_cast<HBITMAP>(bitmap->m_hObject), palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr);
}

int AppendBmpFileImage(CByteBuffer* out, HGLOBAL dib) {
  if (!out || !dib) return 0;
  SIZE_T blockSize = GlobalSize(dib);
  if (blockSize < kHeaderSize) return 0;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  if (!h) return 0;
  // Four bytes per colour: 8 bits give 4 << 8 = 1024 bytes, 24 bits none.
  DWORD palette = h->biBitCount <= 8 ? 4u << h->biBitCount : 0;
  // Only the bytes the DIB uses are written: the system may round the block up.
  SIZE_T used = blockSize;
  // With a 40-byte header, no palette and 48 bytes of rows, used is 88, the file size 102 and the
  // pixel offset 54. Without a usable biSizeImage the whole block is written.
  if (h->biSizeImage && h->biSize + palette + h->biSizeImage <= blockSize) used = h->biSize + palette + h->biSizeImage;
  BmpFileHeader file = {0x4D42, static_cast<uint32_t>(used + sizeof file), 0, 0,
                        static_cast<uint32_t>(sizeof file + h->biSize + palette)};
  int answer = out->Append(&file, sizeof file) && out->Append(h, static_cast<int>(used)) ? 1 : 0;
  GlobalUnlock(dib);
  return answer;
}

int BitmapToBmpImage(CBitmap* bitmap, CByteBuffer* out, int width, int height) {
  if (!bitmap || !bitmap->m_hObject) return 0;
  return BmpImageOfBitmap(static_cast<HBITMAP>(bitmap->m_hObject), out, width, height);
}

HGLOBAL BitmapToBmpGlobal(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  CByteBuffer image;
  // Zero for both sizes keeps the bitmap's own, so no stretched copy is made.
  if (!BmpImageOfBitmap(bitmap, &image, 0, 0) || image.GetSize() < 1) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, image.GetSize());
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  std::memcpy(p, image.GetData(), image.GetSize());
  GlobalUnlock(block);
  return block;
}
