// Preparing and drawing pictures, and rendering picture bytes to a bitmap.
#include "picture_drawing.h"

#include <cstring>

#include "byte_buffer.h"
#include "dc.h"
#include "drawing_support.h"
#include "picture_loading.h"

namespace {
constexpr int kPackedDibPixels = 1064;  // header and 256-entry palette
// One 255th, which maps alpha 255 to 1.
constexpr float kByteScale = 0.003921569f;

// Bytes in a row, rounded up to a multiple of four: width 5 at 8 bits gives (40 + 31) / 32 = 2
// units, or 8 bytes. The 64-bit type keeps the product from overflowing for an int width.
int64_t DibStride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

// The packed DIB of a GIF or 256-colour PCX picture, after checking that its
// rows lie inside the block; null otherwise.
const BITMAPINFO* PackedDib(const Picture* picture) {
  // The size is tested before the header is read, since a smaller block might not even hold the
  // header.
  if (!picture->data || picture->size < kPackedDibPixels) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture->data);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biBitCount != 8 || h.biWidth <= 0 || h.biHeight == 0) return nullptr;
  // A negative height marks rows stored from the top down; it is widened before negation because
  // the lowest 32-bit value has no positive counterpart.
  int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (kPackedDibPixels + DibStride(h.biWidth, 8) * rows > picture->size) return nullptr;
  return info;
}

// Relies on the checks in PackedDib: the pixels are taken from the fixed offset, and GDI reads as
// many rows as the header names.
HBITMAP BitmapFromPackedDib(HDC dc, const BITMAPINFO* info) {
  return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, reinterpret_cast<const uint8_t*>(info) + kPackedDibPixels,
                        info, DIB_RGB_COLORS);
}

// The GIF's first frame at the top-left corner of a bitmap of the logical
// screen's size.
HBITMAP BitmapFromGif(HDC dc, const Picture* picture) {
  const BITMAPINFO* info = PackedDib(picture);
  if (!info || picture->width <= 0 || picture->height <= 0) return nullptr;
  HBITMAP frame = BitmapFromPackedDib(dc, info);
  if (!frame) return nullptr;
  HBITMAP screen = CreateCompatibleBitmap(dc, picture->width, picture->height);
  HDC from = CreateCompatibleDC(dc), to = CreateCompatibleDC(dc);
  // Any of the three can fail alone. The unfinished screen bitmap is then deleted and null
  // answered, while the contexts and the frame are freed on both paths.
  if (screen && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, frame), oldTo = SelectObject(to, screen);
    BitBlt(to, 0, 0, picture->width, picture->height, from, 0, 0, SRCCOPY);
    // Both bitmaps leave their contexts here, because a bitmap that is still selected cannot be
    // deleted or handed on for use in another context.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  } else if (screen) {
    DeleteObject(screen);
    screen = nullptr;
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteObject(frame);
  return screen;
}

HBITMAP BitmapFromMono(const Picture* picture) {
  // CreateBitmap expects rows of whole 16-bit words: width 17 needs 3 bytes, made even as 4.
  int64_t rowBytes = (picture->width + 7) / 8;
  rowBytes += rowBytes & 1;
  if (!picture->data || picture->width <= 0 || picture->height <= 0 || rowBytes * picture->height > picture->size)
    return nullptr;
  return CreateBitmap(picture->width, picture->height, 1, 1, picture->data);
}

// Mixes one channel and drops the fraction: 200 at alpha 128 over 100 gives about 100.4 + 49.8, so
// 150.
uint8_t Blend(uint8_t c, uint8_t alpha, uint8_t background) {
  float a = alpha * kByteScale;
  float v = c * a + background * (1 - a);
  int n = static_cast<int>(v);
  return static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}

HBITMAP BitmapFromPng(HDC dc, const Picture* picture, COLORREF background) {
  int size = PixelBlockSize(picture->width, picture->height, 4);
  if (!picture->data || size < 0 || size > picture->size) return nullptr;
  CByteBuffer scratch;
  uint8_t* p = scratch.Alloc(size);
  if (!p) return nullptr;
  // Blending works on a copy, so the picture keeps its alpha and can be drawn later over another
  // background.
  std::memcpy(p, picture->data, static_cast<size_t>(size));
  uint8_t bb = GetBValue(background), bg = GetGValue(background), br = GetRValue(background);
  for (uint8_t* px = p; px < p + size; px += 4) {
    uint8_t a = px[3];
    if (a == 255) continue;
    px[0] = Blend(px[0], a, bb);
    px[1] = Blend(px[1], a, bg);
    px[2] = Blend(px[2], a, br);
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture->width;
  // The negative height tells GDI that the first row in memory is the top one.
  info.bmiHeader.biHeight = -picture->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, p, &info, DIB_RGB_COLORS);
}

HBITMAP BitmapFromRgb(HDC dc, const Picture* picture) {
  int size = PixelBlockSize(picture->width, picture->height, 3);
  if (!picture->data || size < 0 || size > picture->size) return nullptr;
  int stride = 0;
  // GDI needs each 24-bit row padded to four bytes. The padded copy can be freed once the bitmap
  // exists, since CreateDIBitmap copies the pixels.
  uint8_t* padded = PadRows24(picture->data, picture->width, picture->height, &stride);
  if (!padded) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture->width;
  info.bmiHeader.biHeight = picture->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HBITMAP bitmap = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, padded, &info, DIB_RGB_COLORS);
  FreePictureBlock(padded);
  return bitmap;
}

// Clears the output before the other checks, so ReleasePreparedPicture may follow a failure too.
// The context is only remembered, so it must stay valid until drawing is done.
int Prepare(HDC dc, const Picture* picture, PreparedPicture* out, COLORREF background) {
  if (!out) return 0;
  std::memset(out, 0, sizeof *out);
  if (!picture || picture->kind == PIC_NONE || !dc) return 0;
  out->hdc = dc;
  out->kind = picture->kind;
  out->width = picture->width;
  out->height = picture->height;
  switch (picture->kind) {
    case PIC_ICON:
    case PIC_CURSOR:
      // The icon is borrowed from the picture, which must therefore outlive the prepared record.
      // The answer is 1 even for a null icon; the drawing code tests the handle.
      out->icon = picture->icon;
      return 1;
    case PIC_GIF: out->bitmap = BitmapFromGif(dc, picture); break;
    case PIC_PCX256: {
      const BITMAPINFO* info = PackedDib(picture);
      out->bitmap = info ? BitmapFromPackedDib(dc, info) : nullptr;
      break;
    }
    case PIC_PCXMONO: out->bitmap = BitmapFromMono(picture); break;
    case PIC_PNG: out->bitmap = BitmapFromPng(dc, picture, background); break;
    default: out->bitmap = BitmapFromRgb(dc, picture); break;
  }
  return out->bitmap ? 1 : 0;
}

// Pixels of colour `key` leave the target as it was; all others show the
// bitmap: target ^ bitmap, masked, ^ bitmap again.
void DrawTransparent(HDC target, HBITMAP bitmap, int x, int y, int width, int height, COLORREF key) {
  BITMAP bm;
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return;
  HDC image = CreateCompatibleDC(target), maskDc = CreateCompatibleDC(target);
  HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  if (image && maskDc && mask) {
    HGDIOBJ oldImage = SelectObject(image, bitmap), oldMask = SelectObject(maskDc, mask);
    // Copying colour to monochrome turns pixels of the background colour white and all others
    // black, so the mask is white exactly where the key colour is.
    SetBkColor(image, key);
    BitBlt(maskDc, 0, 0, bm.bmWidth, bm.bmHeight, image, 0, 0, SRCCOPY);
    // A monochrome source takes the target's text colour for black and its background colour for
    // white, so these two make the mask all zeros or all ones.
    COLORREF oldBk = SetBkColor(target, 0xFFFFFF), oldText = SetTextColor(target, 0);
    // With target 5A and image 0F the first step gives 55. Under a white mask it stays 55, and the
    // last step restores 5A; under a black mask it becomes 0, and the last step leaves 0F.
    StretchBlt(target, x, y, width, height, image, 0, 0, bm.bmWidth, bm.bmHeight, SRCINVERT);
    StretchBlt(target, x, y, width, height, maskDc, 0, 0, bm.bmWidth, bm.bmHeight, SRCAND);
    StretchBlt(target, x, y, width, height, image, 0, 0, bm.bmWidth, bm.bmHeight, SRCINVERT);
    SetBkColor(target, oldBk);
    SetTextColor(target, oldText);
    SelectObject(image, oldImage);
    SelectObject(maskDc, oldMask);
  }
  if (mask) DeleteObject(mask);
  if (image) DeleteDC(image);
  if (maskDc) DeleteDC(maskDc);
}
}  // namespace

int PreparePicture(CDC* dc, const Picture* picture, PreparedPicture* out, COLORREF background) {
  return Prepare(dc ? dc->m_hDC : nullptr, picture, out, background);
}

// Width and height are replaced separately when -1. Icons and cursors ignore rop and are drawn
// with their own mask.
void DrawPreparedPicture(PreparedPicture* prepared, int x, int y, int width, int height, int rop) {
  if (!prepared || !prepared->hdc) return;
  HDC dc = prepared->hdc;
  SetStretchBltMode(dc, DefaultStretchMode());
  if (width == -1) width = prepared->width;
  if (height == -1) height = prepared->height;
  if (prepared->kind == PIC_ICON || prepared->kind == PIC_CURSOR) {
    if (prepared->icon) DrawIconEx(dc, x, y, prepared->icon, width, height, 0, nullptr, DI_NORMAL);
    return;
  }
  if (!prepared->bitmap) return;
  // A negative rop carries the transparent colour instead of a raster operation: -255 means colour
  // 0000FF, pure red. Black cannot be given this way, as its negative is still 0.
  if (rop < 0) {
    DrawTransparent(dc, prepared->bitmap, x, y, width, height, static_cast<COLORREF>(-rop));
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, prepared->bitmap);
  StretchBlt(dc, x, y, width, height, memory, 0, 0, prepared->width, prepared->height, static_cast<DWORD>(rop));
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Deletes only the bitmap, since the icon belongs to the picture. Clearing the record makes a
// second release do nothing.
void ReleasePreparedPicture(PreparedPicture* prepared) {
  if (!prepared) return;
  if (prepared->bitmap) DeleteObject(prepared->bitmap);
  std::memset(prepared, 0, sizeof *prepared);
}

// Partly transparent PNG pixels are blended against white here; DrawPictureOver lets the caller
// choose the colour.
void DrawPicture(Picture* picture, CDC* dc, int x, int y, int width, int height, int rop) {
  PreparedPicture prepared = {};
  if (PreparePicture(dc, picture, &prepared, 0xFFFFFF)) DrawPreparedPicture(&prepared, x, y, width, height, rop);
  ReleasePreparedPicture(&prepared);
}

void DrawPictureOver(Picture* picture, CDC* dc, int x, int y, int width, int height, COLORREF background) {
  PreparedPicture prepared = {};
  if (PreparePicture(dc, picture, &prepared, background))
    DrawPreparedPicture(&prepared, x, y, width, height, SRCCOPY);
  ReleasePreparedPicture(&prepared);
}

// Decodes the bytes, prepares them for the screen and answers a bitmap that the caller must
// delete, or null on failure.
HBITMAP RenderPictureData(const void* bytes, int length, COLORREF background) {
  if (!bytes || length <= 0) return nullptr;
  if (SniffPictureKind(static_cast<const uint8_t*>(bytes), length) == 0) return nullptr;
  Picture* picture = LoadPictureData(bytes, length);
  if (!picture) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP answer = nullptr;
  PreparedPicture prepared = {};
  if (screen && Prepare(screen, picture, &prepared, background)) {
    if (prepared.kind == PIC_ICON || prepared.kind == PIC_CURSOR) {
      HDC memory = CreateCompatibleDC(screen);
      HBITMAP bitmap = CreateCompatibleBitmap(screen, prepared.width, prepared.height);
      if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // A new compatible bitmap has undefined contents, so it is painted white before the icon's
        // transparent parts let it show through.
        PatBlt(memory, 0, 0, prepared.width, prepared.height, WHITENESS);
        if (prepared.icon) DrawIconEx(memory, 0, 0, prepared.icon, prepared.width, prepared.height, 0, nullptr, DI_NORMAL);
        SelectObject(memory, old);
        answer = bitmap;
      } else if (bitmap) {
        DeleteObject(bitmap);
      }
      if (memory) DeleteDC(memory);
    } else {
      answer = prepared.bitmap;
      // Taken out of the record so that the release below does not delete the bitmap being
      // answered.
      prepared.bitmap = nullptr;
    }
  }
  ReleasePreparedPicture(&prepared);
  if (screen) ReleaseDC(nullptr, screen);
  // Released last, because a prepared icon is still the picture's own.
  ReleasePicture(picture);
  return answer;
}

HBITMAP RenderPictureDataDefaultBg(const void* bytes, int length) { return RenderPictureData(bytes, length, 0xFFFFFF); }
