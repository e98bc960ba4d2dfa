// BMP file images of bitmaps, windows, client areas and the screen, read
// back with a reader of our own and with the picture loader.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "bmp_image.h"
#include "byte_buffer.h"
#include "capture_peers.h"
#include "dc.h"
#include "gdi_objects.h"
#include "picture_loading.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "wnd.h"

namespace {
using kotest::PaintedWindow;
using kotest::ReadBmp;
// A COLORREF keeps red in its lowest byte, while a 24-bit BMP pixel stores blue first. Red is thus
// 0x0000FF here but the bytes 00 00 FF in an image.
constexpr COLORREF kRed = kotest::kCaptureRed, kBlue = kotest::kCaptureBlue, kGreen = kotest::kCaptureGreen;

ReadBmp Parse(const uint8_t* data, int size) { return kotest::ParseBmp(data, size); }

// The parsed result has its own copy of the bytes, so the buffer may change or go away afterwards.
ReadBmp Parse(const CByteBuffer& b) { return Parse(b.GetData(), b.GetSize()); }

// The halves meet at width / 2, rounded down. A width of 1 leaves the left half empty and takes
// just the right colour. The caller owns the returned bitmap and must delete it.
HBITMAP SolidBitmap(int width, int height, COLORREF left, COLORREF right) {
  HDC screen = GetDC(nullptr);
  // Made compatible with the screen, because a new memory DC holds a one-pixel monochrome bitmap
  // and would give a bitmap without colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH a = CreateSolidBrush(left), b = CreateSolidBrush(right);
  RECT l = {0, 0, width / 2, height}, r = {width / 2, 0, width, height};
  FillRect(dc, &l, a);
  FillRect(dc, &r, b);
  DeleteObject(a);
  DeleteObject(b);
  // The bitmap must leave this DC before it is returned, as GDI lets a bitmap be selected into one
  // DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Counts y from the top, like ReadBmp::At. The bitmap must not be selected into another DC, or
// selecting it here fails.
COLORREF BitmapAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}
}  // namespace

// Zero keeps the source size, a positive argument is a size in pixels, and a negative one a
// percentage with a floor of 10: for 200, -3 counts as 10 percent and gives 20, while -11 gives
// 22. Enlarging works too: -150 gives 300.
TEST(BmpImage, SizeArguments) {
  struct Case {
    int source, argument, expected;
  } cases[] = {{200, 0, 200}, {200, -50, 100}, {200, -3, 20}, {200, -10, 20}, {200, -11, 22}, {200, 30, 30}, {200, -150, 300}};
  for (const Case& c : cases) EXPECT_EQ(BmpTargetSize(c.source, c.argument), c.expected) << c.argument;
}

// One 24-bit pixel takes 3 bytes, padded to 4 for the row. With the 40-byte header that makes 44,
// and the 14-byte file header brings the image to 58.
TEST(BmpImage, OnePixelBitmapGivesAPaddedRow) {
  HBITMAP bitmap = SolidBitmap(1, 1, kRed, kRed);
  CBitmap object;
  object.Attach(bitmap);
  HGLOBAL dib = BitmapToDib(&object, nullptr);
  ASSERT_NE(dib, nullptr);
  // GlobalSize may report more than was asked for, so this is a lower bound; the exact size is
  // checked on the buffer below.
  EXPECT_GE(GlobalSize(dib), 44u);
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(h->biSize, 40u);
  EXPECT_EQ(h->biBitCount, 24);
  EXPECT_EQ(h->biHeight, 1);
  // A 24-bit image has no colour table, so the pixels start right behind the header, blue first
  // and red third.
  const uint8_t* px = reinterpret_cast<uint8_t*>(h) + 40;
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 0xFF);
  GlobalUnlock(dib);

  CByteBuffer out;
  ASSERT_EQ(AppendBmpFileImage(&out, dib), 1);
  // Appending copies the data and leaves the handle with the caller, who frees it.
  GlobalFree(dib);
  ASSERT_EQ(out.GetSize(), 14 + 44);
  ReadBmp bmp = Parse(out);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.offBits, 54u);
  EXPECT_EQ(bmp.fileSize, 58u);
  EXPECT_EQ(bmp.At(0, 0), kRed);
  EXPECT_EQ(AppendBmpFileImage(&out, nullptr), 0);
  EXPECT_EQ(out.GetSize(), 58) << "nothing appended";
  // Detached first, because the CBitmap destructor would otherwise delete a handle that is deleted
  // here as well.
  object.Detach();
  DeleteObject(bitmap);
}

TEST(BmpImage, ScalesByPercentOrToPixels) {
  HBITMAP bitmap = SolidBitmap(200, 100, kRed, kBlue);
  CBitmap object;
  object.Attach(bitmap);
  struct Case {
    int width, height, expectW, expectH;
  } cases[] = {{0, 0, 200, 100}, {-50, 0, 100, 100}, {-3, -3, 20, 10}, {40, 30, 40, 30}};
  for (const Case& c : cases) {
    CByteBuffer out;
    ASSERT_EQ(BitmapToBmpImage(&object, &out, c.width, c.height), 1) << c.width;
    ReadBmp bmp = Parse(out);
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.width, c.expectW);
    EXPECT_EQ(bmp.height, c.expectH);
    EXPECT_EQ(bmp.fileSize, static_cast<uint32_t>(out.GetSize()));
    // Samples lie one pixel in from opposite corners, far from the middle, where scaling could
    // blend the two colours.
    EXPECT_EQ(bmp.At(1, 1), kRed);
    EXPECT_EQ(bmp.At(c.expectW - 2, c.expectH - 2), kBlue);
  }
  CByteBuffer out;
  HBITMAP tiny = SolidBitmap(4, 4, kRed, kRed);
  CBitmap tinyObject;
  tinyObject.Attach(tiny);
  // 10 percent of 4 is 0.4, which becomes a width of 0. The call then fails and must leave the
  // buffer empty.
  EXPECT_EQ(BitmapToBmpImage(&tinyObject, &out, -10, 0), 0) << "10 percent of 4 pixels is none";
  EXPECT_EQ(out.GetSize(), 0);
  tinyObject.Detach();
  DeleteObject(tiny);
  CBitmap empty;
  EXPECT_EQ(BitmapToBmpImage(&empty, &out, 0, 0), 0);
  EXPECT_EQ(BitmapToBmpImage(nullptr, &out, 0, 0), 0);
  object.Detach();
  DeleteObject(bitmap);
}

TEST(BmpImage, GlobalImageLeavesTheBitmapAlive) {
  EXPECT_EQ(BitmapToBmpGlobal(nullptr), nullptr);
  HBITMAP bitmap = SolidBitmap(6, 4, kBlue, kRed);
  HGLOBAL block = BitmapToBmpGlobal(bitmap);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(GlobalFlags(block) != GMEM_INVALID_HANDLE);
  auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  // The block may be larger than the image; the parser accepts extra bytes at the end.
  ReadBmp bmp = Parse(bytes, static_cast<int>(GlobalSize(block)));
  GlobalUnlock(block);
  GlobalFree(block);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.width, 6);
  EXPECT_EQ(bmp.At(0, 0), kBlue);
  EXPECT_EQ(bmp.At(5, 3), kRed);
  EXPECT_EQ(BitmapAt(bitmap, 5, 3), kRed) << "the caller's bitmap is still usable";
  DeleteObject(bitmap);
}

// A popup without a frame has a client area as large as the window, hence 64 x 40. Red meets blue
// at x = 32, and the green square covers the first ten pixels each way.
TEST(Capture, ClientAreaReadsBackEqualThroughThePictureLoader) {
  PaintedWindow window(WS_POPUP, 100, 120, 64, 40);
  CByteBuffer out;
  ASSERT_EQ(CaptureClientToBmpImage(window.wnd(), &out, 0, 0), 1);
  ReadBmp bmp = Parse(out);
  ASSERT_TRUE(bmp.ok);
  ASSERT_EQ(bmp.width, 64);
  ASSERT_EQ(bmp.height, 40);
  EXPECT_EQ(bmp.At(2, 2), kGreen);
  EXPECT_EQ(bmp.At(20, 30), kRed);
  EXPECT_EQ(bmp.At(50, 5), kBlue);

  Picture* picture = LoadPictureData(out.GetData(), out.GetSize());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->kind, PIC_BMP);
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 40);
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      // A row of 64 pixels takes 192 bytes, already a multiple of four, so no padding enters this
      // index. Image row y is stored as row 39 - y.
      const uint8_t* p = picture->data + (static_cast<size_t>(39 - y) * 64 + x) * 3;  // bottom row first
      if (RGB(p[2], p[1], p[0]) != bmp.At(x, y)) ++differing;
    }
  EXPECT_EQ(differing, 0);
  ReleasePicture(picture);

  CByteBuffer half;
  // Width and height are scaled independently: 50 percent of 64 is 32, while 10 is taken as
  // pixels.
  ASSERT_EQ(CaptureClientToBmpImage(window.wnd(), &half, -50, 10), 1);
  ReadBmp small = Parse(half);
  EXPECT_EQ(small.width, 32);
  EXPECT_EQ(small.height, 10);
}

TEST(Capture, WholeWindowIncludesItsFrame) {
  PaintedWindow window(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 200, 200, 120, 90);
  RECT wr, cr;
  GetWindowRect(window.wnd()->m_hWnd, &wr);
  GetClientRect(window.wnd()->m_hWnd, &cr);
  CByteBuffer out;
  ASSERT_EQ(CaptureWindowToBmpImage(window.wnd(), &out, 0, 0), 1);
  ReadBmp bmp = Parse(out);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.width, wr.right - wr.left);
  EXPECT_EQ(bmp.height, wr.bottom - wr.top);
  POINT origin = {0, 0};
  ClientToScreen(window.wnd()->m_hWnd, &origin);
  // The client area's offset inside the window image, which turns client positions into image
  // positions whatever the frame's thickness.
  int cx = origin.x - wr.left, cy = origin.y - wr.top;
  EXPECT_GT(cy, 0) << "the caption is above the client area";
  EXPECT_EQ(bmp.At(cx + 3, cy + 3), kGreen);
  EXPECT_EQ(bmp.At(cx + cr.right - 3, cy + cr.bottom - 3), kBlue);
  // A CWnd without a window handle must be refused just like a null pointer.
  CWnd none;
  EXPECT_EQ(CaptureWindowToBmpImage(&none, &out, 0, 0), 0);
  EXPECT_EQ(CaptureClientToBmpImage(nullptr, &out, 0, 0), 0);
}

TEST(Capture, ScreenAndDeviceContext) {
  // Away from where the other tests' windows show, which run at the same time.
  constexpr int kX = 1100, kY = 900;
  // The screen must reach beyond this window for the samples below to fall inside the captured
  // image.
  PaintedWindow window(WS_POPUP, kX, kY, 50, 50);
  CByteBuffer out;
  ASSERT_EQ(CaptureScreenToBmpImage(&out, 0, 0), 1);
  ReadBmp bmp = Parse(out);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(bmp.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(bmp.At(kX + 5, kY + 5), kGreen);
  EXPECT_EQ(bmp.At(kX + 40, kY + 40), kBlue);

  CByteBuffer part;
  {
    CClientDC dc(window.wnd());
    // Limits the capture to the top-left 20 x 12 of the 50 x 50 client area. Blue starts at x =
    // 25, so the sample at (15, 11) is still red.
    SIZE size = {20, 12};
    ASSERT_EQ(CaptureDCToBmpImage(&dc, &size, &part, 0, 0), 1);
  }
  ReadBmp small = Parse(part);
  ASSERT_TRUE(small.ok);
  EXPECT_EQ(small.width, 20);
  EXPECT_EQ(small.height, 12);
  EXPECT_EQ(small.At(0, 0), kGreen);
  EXPECT_EQ(small.At(15, 11), kRed);
}

// The runtime's requests: a bitmap as a BMP file image in global memory, and
// picture bytes as a bitmap (the BMP image read back as a picture).
TEST(BmpImage, ThroughTheRuntimesRequests) {
  HBITMAP bitmap = SolidBitmap(8, 6, kGreen, kBlue);
  // Handles and pointers travel as int, which holds them in a 32-bit build. The returned block
  // belongs to the caller, who copies the image out and frees it.
  auto block = reinterpret_cast<HGLOBAL>(ko_NotifySys(REQ_BITMAP_TO_BMP_IMAGE, reinterpret_cast<int>(bitmap), 0));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ko_NotifySys(REQ_BITMAP_TO_BMP_IMAGE, 0, 0), 0);
  std::vector<uint8_t> image(GlobalSize(block));
  std::memcpy(image.data(), GlobalLock(block), image.size());
  GlobalUnlock(block);
  GlobalFree(block);
  auto back = reinterpret_cast<HBITMAP>(
      ko_NotifySys(REQ_PICTURE_TO_BITMAP, reinterpret_cast<int>(image.data()), static_cast<int>(image.size())));
  ASSERT_NE(back, nullptr);
  BITMAP bm = {};
  GetObjectA(back, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 6);
  EXPECT_EQ(BitmapAt(back, 0, 0), kGreen);
  EXPECT_EQ(BitmapAt(back, 7, 5), kBlue);
  DeleteObject(back);
  DeleteObject(bitmap);
  // Three bytes cannot hold even the file header, so no bitmap comes back.
  EXPECT_EQ(ko_NotifySys(REQ_PICTURE_TO_BITMAP, reinterpret_cast<int>(image.data()), 3), 0);
}
