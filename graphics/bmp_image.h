// BMP file images of bitmaps and of what windows and the screen show.
//
// A packed DIB here is movable global memory: a 40-byte BITMAPINFOHEADER
// (24 bits, BI_RGB, positive height: bottom row first) and the rows, with no
// colour table. A BMP file image is the 14-byte file header and the DIB.
//
// Size arguments, each separately: 0 keeps the source's size, -p scales it to
// p percent (at least 10), a positive value is the size in pixels.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

class CBitmap;
class CByteBuffer;
class CDC;
class CPalette;
class CWnd;

#pragma pack(push, 1)
struct BmpFileHeader {
  uint16_t type;  // 0x4D42 "BM"
  uint32_t size;  // the whole file image
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t offBits;  // 54 for the 24-bit DIBs made here
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);
static_assert(offsetof(BmpFileHeader, size) == 2 && offsetof(BmpFileHeader, offBits) == 10);

// The size a size argument gives for a source side of `source` pixels.
int BmpTargetSize(int source, int argument);

HGLOBAL BitmapToDib(CBitmap* bitmap, CPalette* palette);
// Appends the file header and the DIB; the block stays the caller's. 1/0.
int AppendBmpFileImage(CByteBuffer* out, HGLOBAL dib);
int BitmapToBmpImage(CBitmap* bitmap, CByteBuffer* out, int width, int height);
// A movable global block with the BMP file image (the caller's), or null;
// the bitmap is left as it was.
HGLOBAL BitmapToBmpGlobal(HBITMAP bitmap);
// BitmapToBmpImage on a raw handle.
int BmpImageOfBitmap(HBITMAP bitmap, CByteBuffer* out, int width, int height);

int CaptureDCToBmpImage(CDC* dc, const SIZE* size, CByteBuffer* out, int width, int height);
int CaptureWindowToBmpImage(CWnd* window, CByteBuffer* out, int width, int height);
int CaptureClientToBmpImage(CWnd* window, CByteBuffer* out, int width, int height);
int CaptureScreenToBmpImage(CByteBuffer* out, int width, int height);
