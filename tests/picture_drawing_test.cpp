// Drawing pictures: every pixel layout, raster operations and transparent
// drawing, alpha blending, rendering picture bytes, regions that leave out a
// colour, and cursors from cursor-file bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "dc.h"
#include "paint_background.h"
#include "picture_box_wnd.h"
#include "picture_drawing.h"
#include "picture_loading.h"
#include "unit_contract.h"

namespace {
// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue. Grey is the default canvas fill, which lets a pixel that was left alone be told from a
// drawn one.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF,
                   kGrey = 0x808080;

// A memory DC over a screen-compatible bitmap, lent to the routines as a CDC.
class Canvas {
public:
  Canvas(int width, int height, COLORREF fill = kGrey) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    hdc_ = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a fresh memory DC holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with that would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(hdc_, bitmap_);
    Fill(fill);
    dc_.Attach(hdc_);  // lent: detached again before the DC is deleted
  }
  ~Canvas() {
    dc_.Detach();
    // The original bitmap goes back in first, since GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(hdc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(hdc_);
  }
  void Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r = {0, 0, width_, height_};
    FillRect(hdc_, &r, brush);
    DeleteObject(brush);
  }
  CDC* dc() { return &dc_; }
  HDC hdc() const { return hdc_; }
  // GetPixel answers 0xFFFFFFFF outside the bitmap, which the mask turns into the same value as
  // kWhite, so a probe has to lie inside the canvas to mean anything.
  COLORREF At(int x, int y) const { return GetPixel(hdc_, x, y) & 0xFFFFFF; }
  // The bitmap, no longer selected (a bitmap can be in one DC at a time).
  HBITMAP Unselected() {
    // Selecting the old bitmap a second time does no harm, so this may be called again. The Canvas
    // still owns the bitmap, and from here on Fill and At no longer reach it.
    SelectObject(hdc_, old_);
    return bitmap_;
  }

private:
  int width_, height_;
  HDC hdc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  CDC dc_;
};

// A picture record over pixels the test owns.
struct HandPicture {
  Picture record = {};
  std::vector<uint8_t> pixels;
  HandPicture(int kind, int width, int height, std::vector<uint8_t> bytes) : pixels(std::move(bytes)) {
    record.kind = kind;
    record.width = width;
    record.height = height;
    // The record points into the vector's own buffer. A test that resizes pixels must set data and
    // size again, and a copied HandPicture would still point at the first one's bytes.
    record.data = pixels.data();
    record.size = static_cast<int32_t>(pixels.size());
  }
  // Lets a test write &picture where the routines want a Picture*. The address of the HandPicture
  // itself is not available through the plain operator.
  Picture* operator&() { return &record; }
};

// Blue, green, red rows, bottom row first, unpadded (the JPEG and BMP layout),
// from COLORREFs given top row first.
std::vector<uint8_t> Rgb24(int width, int height, const std::vector<COLORREF>& topDown) {
  std::vector<uint8_t> v;
  // Rows are taken from the last to the first. For 3 x 2 the result is 18 bytes, and the first
  // three of them are the bottom-left pixel.
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = topDown[y * width + x];
      v.insert(v.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
    }
  return v;
}

// A packed DIB (8-bit, top row first, rows padded) with the given palette.
std::vector<uint8_t> PackedDib(int width, int height, const std::vector<COLORREF>& palette,
                               const std::vector<uint8_t>& indexes) {
  // Rounds a row up to a multiple of four bytes, so widths 2 and 3 both give 4.
  int stride = (width + 3) & ~3;
  // The 1064 bytes before the pixels are the 40-byte header and 256 palette entries of 4 bytes. A
  // 3 x 2 picture comes to 1064 + 2 * 4 = 1072 bytes.
  std::vector<uint8_t> v(1064 + stride * height);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(v.data());
  h->biSize = 40;
  h->biWidth = width;
  // A negative height marks the rows as stored top first, which is why the indexes below are
  // copied without turning them over.
  h->biHeight = -height;
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biClrUsed = 256;
  // Palette entries past the given colours stay zero, that is black, although biClrUsed declares
  // the full 256.
  for (size_t i = 0; i < palette.size(); ++i) {
    uint8_t* e = v.data() + 40 + 4 * i;
    e[0] = GetBValue(palette[i]);
    e[1] = GetGValue(palette[i]);
    e[2] = GetRValue(palette[i]);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) v[1064 + y * stride + x] = indexes[y * width + x];
  return v;
}

// One 16 x 16 32-bit image of an icon or cursor file: left half transparent
// (alpha 0, mask 1), right half opaque `colour`.
std::vector<uint8_t> HalfImage(COLORREF colour) {
  // Header, 1024 bytes of colour and 64 bytes of mask make 1128. A mask row needs 16 bits but is
  // padded to 4 bytes.
  std::vector<uint8_t> v(40 + 16 * 16 * 4 + 16 * 4);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(v.data());
  h->biSize = 40;
  h->biWidth = 16;
  // The height in an icon image counts the colour rows and the mask rows together, so 16 visible
  // rows are declared as 32.
  h->biHeight = 32;
  h->biPlanes = 1;
  h->biBitCount = 32;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = v.data() + 40 + (y * 16 + x) * 4;
      // The left half keeps its zero bytes, alpha included. The rows are identical, so it makes no
      // difference here that they are stored bottom first.
      if (x >= 8) p[0] = GetBValue(colour), p[1] = GetGValue(colour), p[2] = GetRValue(colour), p[3] = 255;
    }
  for (int y = 0; y < 16; ++y) v[40 + 1024 + y * 4] = 0xFF;  // mask: left 8 pixels transparent
  return v;
}

// An icon (type 1) or cursor (type 2) file with one entry.
std::vector<uint8_t> IconFile(int type, const std::vector<uint8_t>& image, int hotX = 0, int hotY = 0) {
  // Six bytes of file header and a 16-byte entry put the image at offset 22. The two words at
  // offsets 10 and 12 hold planes and bit count (1 and 32) for an icon but the hot spot for a
  // cursor, so hotX and hotY have no effect with type 1.
  std::vector<uint8_t> v = {0, 0, static_cast<uint8_t>(type), 0, 1, 0,
                            16, 16, 0, 0,
                            static_cast<uint8_t>(type == 1 ? 1 : hotX), 0,
                            static_cast<uint8_t>(type == 1 ? 32 : hotY), 0};
  uint32_t size = static_cast<uint32_t>(image.size()), offset = 22;
  // Size lands at offset 14 and image offset at 18, both low byte first. The damaged-cursor test
  // patches single bytes by these positions.
  for (uint32_t d : {size, offset})
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(d >> (8 * i)));
  v.insert(v.end(), image.begin(), image.end());
  return v;
}

// A 24-bit BMP file of COLORREFs given top row first.
std::vector<uint8_t> BmpFile(int width, int height, const std::vector<COLORREF>& topDown) {
  // Three bytes a pixel, rounded up to four: width 3 gives 9 and then 12, so a 3 x 2 file is 54 +
  // 24 = 78 bytes.
  int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> v(54 + stride * height);
  v[0] = 'B', v[1] = 'M';
  uint32_t size = static_cast<uint32_t>(v.size()), off = 54;
  // Copied with memcpy because the fields at offsets 2 and 10 are not aligned for a 32-bit store.
  std::memcpy(&v[2], &size, 4);
  std::memcpy(&v[10], &off, 4);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(&v[14]);
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The positive height means bottom row first, so file row 0 takes the last row of topDown.
      COLORREF c = topDown[(height - 1 - y) * width + x];
      uint8_t* p = &v[54 + y * stride + x * 3];
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return v;
}

// Reads one pixel through a temporary DC. The bitmap must not be selected elsewhere when this is
// called; it is deselected again before returning, so the caller can delete it or pass it on.
COLORREF BitmapAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm = {};
  GetObjectA(bitmap, sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

// Six different colours, so a flipped, mirrored or shifted picture, or one with red and blue
// swapped, fails at some pixel.
const std::vector<COLORREF> kThreeByTwo = {kRed, kGreen, kBlue, kWhite, 0x000000, kMagenta};
}  // namespace

TEST(PictureDraw, RgbRowsLandTheRightWayUpInNaturalSize) {
  for (int kind : {PIC_JPEG, PIC_BMP}) {
    HandPicture picture(kind, 3, 2, Rgb24(3, 2, kThreeByTwo));  // 9-byte rows pad to 12
    Canvas canvas(10, 10);
    // A width and height of -1 ask for the picture's own size.
    DrawPicture(&picture, canvas.dc(), 2, 3, -1, -1, SRCCOPY);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.At(2 + x, 3 + y), kThreeByTwo[y * 3 + x]) << kind << ":" << x << "," << y;
    // The picture covers x 2 to 4 and y 3 to 4, so these two probes sit just past its right and
    // bottom edges.
    EXPECT_EQ(canvas.At(5, 3), kGrey);
    EXPECT_EQ(canvas.At(2, 5), kGrey);
  }
}

TEST(PictureDraw, OnePixelPicturesPrepareAndStretch) {
  HandPicture picture(PIC_BMP, 1, 1, Rgb24(1, 1, {kBlue}));
  Canvas canvas(10, 10);
  PreparedPicture prepared;
  ASSERT_EQ(PreparePicture(canvas.dc(), &picture, &prepared, kWhite), 1);
  EXPECT_EQ(prepared.hdc, canvas.hdc());
  EXPECT_EQ(prepared.kind, PIC_BMP);
  ASSERT_NE(prepared.bitmap, nullptr);
  // A 4 x 3 target at (1, 1) covers x 1 to 4 and y 1 to 3. That makes (4, 3) the last pixel inside
  // and (5, 3) the first one outside.
  DrawPreparedPicture(&prepared, 1, 1, 4, 3, SRCCOPY);
  EXPECT_EQ(canvas.At(1, 1), kBlue);
  EXPECT_EQ(canvas.At(4, 3), kBlue);
  EXPECT_EQ(canvas.At(5, 3), kGrey);
  DrawPreparedPicture(&prepared, 8, 8, 0, 0, SRCCOPY);  // nothing visible
  EXPECT_EQ(canvas.At(8, 8), kGrey);
  ReleasePreparedPicture(&prepared);
  EXPECT_EQ(prepared.bitmap, nullptr);
  EXPECT_EQ(prepared.hdc, nullptr);
  ReleasePreparedPicture(nullptr);
}

TEST(PictureDraw, PreparingRefusesWhatCannotBeDrawn) {
  Canvas canvas(4, 4);
  HandPicture picture(PIC_BMP, 3, 2, Rgb24(3, 2, kThreeByTwo));
  PreparedPicture prepared;
  EXPECT_EQ(PreparePicture(canvas.dc(), nullptr, &prepared, kWhite), 0);
  EXPECT_EQ(PreparePicture(nullptr, &picture, &prepared, kWhite), 0);
  // This CDC has no device context attached, a separate case from passing a null CDC pointer.
  CDC empty;
  EXPECT_EQ(PreparePicture(&empty, &picture, &prepared, kWhite), 0);
  picture.record.kind = PIC_NONE;
  EXPECT_EQ(PreparePicture(canvas.dc(), &picture, &prepared, kWhite), 0);
  picture.record.kind = PIC_BMP;
  // The pixels need 3 * 2 * 3 = 18 bytes. The buffer still has them; just the recorded size is one
  // short, so the refusal must come from checking the record.
  picture.record.size = 17;  // fewer bytes than 3 x 2 pixels
  EXPECT_EQ(PreparePicture(canvas.dc(), &picture, &prepared, kWhite), 0);
  Picture dataless = {PIC_GIF, 0, 0, nullptr, nullptr, 0};  // a picture box's animation record
  EXPECT_EQ(PreparePicture(canvas.dc(), &dataless, &prepared, kWhite), 0);
  // No preparation above succeeded, so this checks that a refused PreparedPicture can still be
  // released.
  ReleasePreparedPicture(&prepared);
}

TEST(PictureDraw, RasterOperationsCombineWithTheTarget) {
  struct Case {
    // The expected values are plain bit arithmetic on red, 0x0000FF: inverted it is 0xFFFF00,
    // ANDed with magenta it stays red, ORed with blue it becomes magenta 0xFF00FF, and XORed with
    // white it is 0xFFFF00.
    int rop;
    COLORREF target, expected;
  } cases[] = {
      {SRCCOPY, kGrey, kRed},
      {NOTSRCCOPY, kGrey, 0xFFFF00},
      {SRCAND, kMagenta, kRed},
      {SRCPAINT, kBlue, kMagenta},
      {SRCINVERT, kWhite, 0xFFFF00},
  };
  HandPicture picture(PIC_BMP, 2, 2, Rgb24(2, 2, {kRed, kRed, kRed, kRed}));
  for (const Case& c : cases) {
    Canvas canvas(4, 4, c.target);
    DrawPicture(&picture, canvas.dc(), 0, 0, -1, -1, c.rop);
    EXPECT_EQ(canvas.At(1, 1), c.expected) << std::hex << c.rop;
    // The picture is 2 x 2 on a 4 x 4 canvas, so this corner must keep the target colour whatever
    // the operation.
    EXPECT_EQ(canvas.At(3, 3), c.target);
  }
}

TEST(PictureDraw, NegativeRopMakesTheKeyColourTransparent) {
  // Quadrants of 4 x 4: magenta, red / blue, magenta.
  std::vector<COLORREF> pixels(64);
  // The comparison is true in the top-left and bottom-right quadrants, where both tests agree, and
  // those get the key colour.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = (x < 4) == (y < 4) ? kMagenta : (y < 4 ? kRed : kBlue);
  HandPicture picture(PIC_BMP, 8, 8, Rgb24(8, 8, pixels));
  Canvas canvas(40, 40, kGreen);
  // The sign selects transparent drawing and the magnitude is the key colour, here -0xFF00FF. The
  // raster operation codes used in these tests are positive, so the two uses of the argument do
  // not collide.
  DrawPicture(&picture, canvas.dc(), 0, 0, -1, -1, -static_cast<int>(kMagenta));
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  EXPECT_EQ(canvas.At(4, 0), kRed);
  EXPECT_EQ(canvas.At(0, 4), kBlue);
  EXPECT_EQ(canvas.At(7, 7), kGreen);
  // Stretched to 16 x 16: probe the middle of each quadrant.
  DrawPicture(&picture, canvas.dc(), 20, 20, 16, 16, -static_cast<int>(kMagenta));
  // Quadrants are now 8 pixels wide and start at 20 and 28, so their middles are at 24 and 32.
  // Probing there keeps the check away from the edges, where stretching decides which source pixel
  // is used.
  EXPECT_EQ(canvas.At(24, 24), kGreen);
  EXPECT_EQ(canvas.At(32, 24), kRed);
  EXPECT_EQ(canvas.At(24, 32), kBlue);
  EXPECT_EQ(canvas.At(32, 32), kGreen);
  // The target's colours are put back.
  EXPECT_EQ(GetBkColor(canvas.hdc()), kWhite);
  EXPECT_EQ(GetTextColor(canvas.hdc()), 0u);
  // White and black are a DC's default colours, so the checks above would also pass if drawing
  // merely reset them. Starting from blue shows that the previous background colour is really
  // restored.
  SetBkColor(canvas.hdc(), kBlue);
  DrawPicture(&picture, canvas.dc(), 0, 0, -1, -1, -static_cast<int>(kMagenta));
  EXPECT_EQ(GetBkColor(canvas.hdc()), kBlue);
}

TEST(PictureDraw, PngAlphaBlendsAgainstTheBackground) {
  // Blue, green, red, alpha; top row first.
  std::vector<uint8_t> bgra = {0, 0, 200, 128,  10, 20, 30, 0,  1, 2, 3, 255,  0, 0, 0, 0};
  HandPicture picture(PIC_PNG, 2, 2, bgra);
  Canvas canvas(4, 4);
  // The stored colours are not multiplied by alpha beforehand, so the blend does both weightings.
  // The result is cut off rather than rounded, which is why 126.99999 is expected as 126.
  DrawPictureOver(&picture, canvas.dc(), 0, 0, -1, -1, kWhite);
  // 200 x 128k + 255 (1 - 128k) = 227.39; 255 (1 - 128k) = 126.99999 (k = 0.003921569 is a shade below 1/255).
  EXPECT_EQ(canvas.At(0, 0), RGB(227, 126, 126));
  EXPECT_EQ(canvas.At(1, 0), kWhite);              // alpha 0: exactly the background
  EXPECT_EQ(canvas.At(0, 1), RGB(3, 2, 1));        // alpha 255: unchanged
  DrawPictureOver(&picture, canvas.dc(), 0, 0, -1, -1, kGreen);
  EXPECT_EQ(canvas.At(1, 1), kGreen);
  // The same picture is drawn over several backgrounds in turn, so blending must work on a copy;
  // otherwise the second draw would start from already blended pixels.
  EXPECT_EQ(picture.pixels[3], 128) << "the picture's own pixels stay as they are";
  DrawPicture(&picture, canvas.dc(), 0, 0, -1, -1, SRCCOPY);  // DrawPicture blends over white
  EXPECT_EQ(canvas.At(1, 1), kWhite);
}

TEST(PictureDraw, PackedDibAndMonochromeKinds) {
  Canvas canvas(20, 10);
  HandPicture pcx(PIC_PCX256, 3, 2, PackedDib(3, 2, {kRed, kGreen, kBlue}, {0, 1, 2, 2, 1, 0}));
  DrawPicture(&pcx, canvas.dc(), 0, 0, -1, -1, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), kRed);
  EXPECT_EQ(canvas.At(2, 0), kBlue);
  // The second row's indexes are 2, 1, 0, the first row reversed, so reading the rows in the wrong
  // order would show red here.
  EXPECT_EQ(canvas.At(0, 1), kBlue);

  // A GIF's record has the logical screen's size; the frame lands top-left.
  canvas.Fill(kGrey);
  HandPicture gif(PIC_GIF, 4, 3, PackedDib(2, 2, {kGreen, kBlue}, {0, 1, 1, 0}));
  // Adds 24576 bytes behind the frame, so the record is larger than the DIB alone. Growing the
  // vector may move its buffer, hence the new data pointer and size below.
  gif.pixels.resize(gif.pixels.size() + 24576);
  gif.record.data = gif.pixels.data();
  gif.record.size = static_cast<int32_t>(gif.pixels.size());
  PreparedPicture prepared;
  ASSERT_EQ(PreparePicture(canvas.dc(), &gif, &prepared, kWhite), 1);
  // The prepared bitmap takes the record's 4 x 3, not the 2 x 2 given in the DIB header.
  EXPECT_EQ(BitmapSize(prepared.bitmap).cx, 4);
  EXPECT_EQ(BitmapSize(prepared.bitmap).cy, 3);
  DrawPreparedPicture(&prepared, 5, 5, -1, -1, SRCCOPY);
  ReleasePreparedPicture(&prepared);
  EXPECT_EQ(canvas.At(5, 5), kGreen);
  EXPECT_EQ(canvas.At(6, 5), kBlue);
  EXPECT_EQ(canvas.At(6, 6), kGreen);

  // Monochrome: 10 pixels a row in 2 bytes, leftmost in bit 7; 0 draws black, 1 white.
  canvas.Fill(kGrey);
  // 0xA0 is 10100000, so pixels 0 and 2 are white. The second byte, 0x40, is 01000000, so pixel 8
  // is black and pixel 9 white; its last six bits are padding.
  HandPicture mono(PIC_PCXMONO, 10, 2, {0xA0, 0x40, 0x00, 0x00});
  DrawPicture(&mono, canvas.dc(), 0, 0, -1, -1, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), kWhite);
  EXPECT_EQ(canvas.At(1, 0), 0u);
  EXPECT_EQ(canvas.At(2, 0), kWhite);
  EXPECT_EQ(canvas.At(9, 0), kWhite);
  EXPECT_EQ(canvas.At(8, 0), 0u);
  EXPECT_EQ(canvas.At(0, 1), 0u);
  EXPECT_EQ(canvas.At(10, 0), kGrey);

  HandPicture shortDib(PIC_PCX256, 3, 2, PackedDib(3, 2, {kRed}, {0, 0, 0, 0, 0, 0}));
  // Leaves room for header, palette and one 4-byte row, 1068 bytes where 1072 are needed.
  shortDib.record.size = 1064 + 4;  // the second row is missing
  EXPECT_EQ(PreparePicture(canvas.dc(), &shortDib, &prepared, kWhite), 0);
}

TEST(PictureDraw, IconsDrawThroughTheirOwnHandle) {
  std::vector<uint8_t> ico = IconFile(1, HalfImage(kRed));
  Picture* icon = LoadPictureData(ico.data(), static_cast<int>(ico.size()));
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->kind, PIC_ICON);
  Canvas canvas(40, 40, kGreen);
  PreparedPicture prepared;
  ASSERT_EQ(PreparePicture(canvas.dc(), icon, &prepared, kWhite), 1);
  // The prepared picture borrows the loaded icon's handle and makes no bitmap. Releasing it must
  // therefore leave the icon alone, which the GetIconInfo call further down confirms.
  EXPECT_EQ(prepared.icon, icon->icon);
  EXPECT_EQ(prepared.bitmap, nullptr);
  DrawPreparedPicture(&prepared, 0, 0, -1, -1, SRCCOPY);
  // At 24 x 24 from x = 16 the transparent half runs to x = 27 and the red half from 28 to 39, so
  // 18 and 36 fall well inside each.
  DrawPreparedPicture(&prepared, 16, 0, 24, 24, SRCCOPY);
  ReleasePreparedPicture(&prepared);
  EXPECT_EQ(canvas.At(2, 8), kGreen);
  EXPECT_EQ(canvas.At(12, 8), kRed);
  EXPECT_EQ(canvas.At(18, 12), kGreen);
  EXPECT_EQ(canvas.At(36, 12), kRed);
  ICONINFO info = {};
  EXPECT_TRUE(GetIconInfo(icon->icon, &info)) << "the borrowed icon survives";
  // GetIconInfo hands out new bitmaps that the caller has to delete.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  ReleasePicture(icon);
}

TEST(PictureDraw, IntoARealWindow) {
  // Topmost and visible, because pixels of a window hidden behind another cannot be read back. The
  // pending messages are dispatched before drawing so that the window's first paint does not wipe
  // the picture.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 40, 30, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  HDC hdc = GetDC(window);
  CDC dc;
  dc.Attach(hdc);
  HandPicture picture(PIC_BMP, 3, 2, Rgb24(3, 2, kThreeByTwo));
  DrawPicture(&picture, &dc, 10, 10, -1, -1, SRCCOPY);
  // GDI may hold drawing calls in a batch; this pushes them out before the pixels are read.
  GdiFlush();
  EXPECT_EQ(GetPixel(hdc, 10, 10) & 0xFFFFFF, kRed);
  EXPECT_EQ(GetPixel(hdc, 12, 10) & 0xFFFFFF, kBlue);
  EXPECT_EQ(GetPixel(hdc, 11, 11) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(hdc, 12, 11) & 0xFFFFFF, kMagenta);
  // The DC belongs to the window, so it is detached before being given back with ReleaseDC.
  dc.Detach();
  ReleaseDC(window, hdc);
  DestroyWindow(window);
}

TEST(PictureRender, PictureBytesBecomeANaturalSizeBitmap) {
  std::vector<uint8_t> bmp = BmpFile(3, 2, kThreeByTwo);
  // The returned bitmap belongs to the caller, who deletes it.
  HBITMAP bitmap = RenderPictureDataDefaultBg(bmp.data(), static_cast<int>(bmp.size()));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(BitmapSize(bitmap).cx, 3);
  EXPECT_EQ(BitmapSize(bitmap).cy, 2);
  EXPECT_EQ(BitmapAt(bitmap, 0, 0), kRed);
  EXPECT_EQ(BitmapAt(bitmap, 2, 1), kMagenta);
  DeleteObject(bitmap);

  std::vector<uint8_t> junk(64, 0x33);
  EXPECT_EQ(RenderPictureDataDefaultBg(junk.data(), 64), nullptr);
  EXPECT_EQ(RenderPictureDataDefaultBg(nullptr, 64), nullptr);
  EXPECT_EQ(RenderPictureDataDefaultBg(bmp.data(), 0), nullptr);
}

TEST(PictureRender, IconsStandOnWhiteWhateverTheBackground) {
  std::vector<uint8_t> ico = IconFile(1, HalfImage(kBlue));
  // Black is passed as the background, yet the transparent half is expected white, so the argument
  // must have no influence for an icon.
  HBITMAP bitmap = RenderPictureData(ico.data(), static_cast<int>(ico.size()), 0x000000);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(BitmapSize(bitmap).cx, 16);
  EXPECT_EQ(BitmapAt(bitmap, 2, 5), kWhite);
  EXPECT_EQ(BitmapAt(bitmap, 12, 5), kBlue);
  DeleteObject(bitmap);
}

TEST(PictureRegion, LeavesOutTheKeyColour) {
  Canvas canvas(30, 20, kMagenta);
  // FillRect leaves out the right and bottom edges, so the body covers x 5 to 24 and y 4 to 15.
  // Regions use the same convention, which the probes at (24, 15) and (25, 15) test.
  RECT body = {5, 4, 25, 16};
  HBRUSH brush = CreateSolidBrush(kBlue);
  FillRect(canvas.hdc(), &body, brush);
  DeleteObject(brush);
  SetPixel(canvas.hdc(), 10, 10, kMagenta);  // a hole
  SetPixel(canvas.hdc(), 1, 1, kRed);        // the probe pixel is put back
  HRGN region = CreateRegionFromBitmap(canvas.Unselected(), kMagenta);
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(PtInRegion(region, 5, 4));
  EXPECT_TRUE(PtInRegion(region, 24, 15));
  EXPECT_FALSE(PtInRegion(region, 25, 15));
  EXPECT_FALSE(PtInRegion(region, 4, 4));
  EXPECT_FALSE(PtInRegion(region, 10, 10));
  EXPECT_TRUE(PtInRegion(region, 1, 1));
  EXPECT_FALSE(PtInRegion(region, 1, 2));
  EXPECT_EQ(BitmapAt(canvas.Unselected(), 1, 1), kRed);
  RECT box;
  GetRgnBox(region, &box);
  // The lone pixel at (1, 1) sets the left edge, and the body's last row, 15, gives an exclusive
  // bottom of 16.
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.bottom, 16);
  DeleteObject(region);
}

TEST(PictureRegion, AllKeyGivesAnEmptyRegion) {
  for (int size : {1, 8}) {
    Canvas canvas(size, size, kMagenta);
    HRGN region = CreateRegionFromBitmap(canvas.Unselected(), kMagenta);
    ASSERT_NE(region, nullptr) << size;
    RECT box;
    // A bitmap with nothing to keep gives a real, empty region that still has to be deleted. A
    // null result is reserved here for the missing bitmap below.
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION) << size;
    DeleteObject(region);
  }
  EXPECT_EQ(CreateRegionFromBitmap(nullptr, kMagenta), nullptr);
}

TEST(PictureRegion, ManyRunsAreCombinedInBatches) {
  // Every other pixel of 120 x 100 is in: 6000 one-pixel runs, three batches.
  Canvas canvas(120, 100, kWhite);
  for (int y = 0; y < 100; ++y)
    for (int x = (y & 1); x < 120; x += 2) SetPixel(canvas.hdc(), x, y, kGreen);
  HRGN region = CreateRegionFromBitmap(canvas.Unselected(), kWhite);
  ASSERT_NE(region, nullptr);
  // Mismatches are counted so that a failure gives one number instead of up to 12000 messages.
  int wrong = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x)
      if (!!PtInRegion(region, x, y) != ((x & 1) == (y & 1))) ++wrong;
  EXPECT_EQ(wrong, 0);
  DeleteObject(region);
}

TEST(PictureRegion, FromPictureBytes) {
  std::vector<uint8_t> bmp = BmpFile(3, 2, {kMagenta, kRed, kMagenta, kGreen, kMagenta, kBlue});
  HRGN region = RegionFromPictureData(bmp.data(), static_cast<int>(bmp.size()), kMagenta);
  ASSERT_NE(region, nullptr);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 1, 0));
  EXPECT_TRUE(PtInRegion(region, 0, 1));
  EXPECT_FALSE(PtInRegion(region, 1, 1));
  EXPECT_TRUE(PtInRegion(region, 2, 1));
  DeleteObject(region);
  EXPECT_EQ(RegionFromPictureData(bmp.data(), 3, kMagenta), nullptr);
}

TEST(PictureCursor, MadeFromCursorFileBytesWithItsHotSpot) {
  // The two hot spot values differ, so swapping x and y would be noticed.
  std::vector<uint8_t> cur = IconFile(2, HalfImage(kRed), 9, 4);
  HCURSOR cursor = CreateCursorFromData(cur.data(), static_cast<int>(cur.size()));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 9u);
  EXPECT_EQ(info.yHotspot, 4u);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  Canvas canvas(16, 16, kGreen);
  DrawIconEx(canvas.hdc(), 0, 0, cursor, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.At(3, 3), kGreen);
  EXPECT_EQ(canvas.At(12, 3), kRed);
  DestroyCursor(cursor);
}

TEST(PictureCursor, RefusesDamagedCursorBytes) {
  std::vector<uint8_t> good = IconFile(2, HalfImage(kRed), 1, 1);
  // Returns a copy of the valid file with one byte replaced, so a refusal can be put down to that
  // byte.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> v = good;
    v[at] = value;
    return v;
  };
  // Byte 20 is the third byte of the image offset, so 0x10 adds 0x100000 to 22.
  std::vector<uint8_t> pastEnd = with(20, 0x10);  // image offset far beyond the bytes
  // Byte 16 is the third byte of the image size, which grows from 1128 to 2098280 while the file
  // stays the same length.
  std::vector<uint8_t> tooLong = with(16, 0x20);  // image size beyond the bytes
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // A length of -1 stands for the whole vector. The cases with an explicit length keep valid
    // bytes and pass a shorter count, so the function must go by the count. In the image header
    // cases 22 is where that header starts: 22 + 5 makes the width 16 + 4096 = 4112, and 22 + 8
    // leaves a total height of 1, which halves to no rows.
    int length;
  } cases[] = {
      {"22 bytes", good, 22},
      {"reserved word", with(0, 1), -1},
      {"icon type", with(2, 1), -1},
      {"no entries", with(4, 0), -1},
      {"offset past the end", pastEnd, -1},
      {"size past the end", tooLong, -1},
      {"cut short", good, static_cast<int>(good.size()) - 1},
      // The image's own header, which the system would trust.
      {"image of no width", with(22 + 4, 0), -1},
      {"image of no height", with(22 + 8, 1), -1},
      {"image wider than its bytes", with(22 + 5, 0x10), -1},
      {"image taller than its bytes", with(22 + 9, 0x10), -1},
      {"image of no bits", with(22 + 14, 0), -1},
  };
  for (const Case& c : cases) {
    int length = c.length < 0 ? static_cast<int>(c.bytes.size()) : c.length;
    EXPECT_EQ(CreateCursorFromData(c.bytes.data(), length), nullptr) << c.what;
  }
  EXPECT_EQ(CreateCursorFromData(nullptr, 100), nullptr);
}

namespace {
// A 1 x 1 GIF frame on a logical screen of 5 x 4.
const std::vector<uint8_t> kSmallGif = {
    'G', 'I', 'F', '8', '9', 'a', 5, 0, 4, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
    ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};

// A picture box window of 60 x 40 (client) on the screen.
CPictureBoxWnd* NewPictureBox() {
  // Allocated with new because the object deletes itself when its window is destroyed; tests call
  // DestroyWindow and do not delete it.
  auto* box = new CPictureBoxWnd;
  box->CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 400, 300, 60, 40, nullptr, nullptr);
  return box;
}

void Pump() {
  MSG msg;
  // Five rounds with a 20 ms pause give messages that arrive a little later a chance to be handled
  // as well.
  for (int i = 0; i < 5; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
}

SIZE ClientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
  return {r.right, r.bottom};
}

std::vector<COLORREF> Solid(int count, COLORREF colour) { return std::vector<COLORREF>(count, colour); }
}  // namespace

TEST(PictureBox, PaintsBackgroundAndPictureByLayout) {
  CPictureBoxWnd* box = NewPictureBox();
  ASSERT_NE(box->m_hWnd, nullptr);
  ASSERT_TRUE(box->m_backBrush.CreateSolidBrush(kGreen));
  std::vector<uint8_t> bmp = BmpFile(4, 2, Solid(8, kRed));
  ASSERT_EQ(box->SetPictureData(bmp.data(), static_cast<int>(bmp.size())), 1);
  ASSERT_NE(box->m_picture, nullptr);
  EXPECT_EQ(box->m_picture->kind, PIC_BMP);

  struct Case {
    int layout;
    // For each layout, red is a pixel on the picture's edge and green one just beyond it. FIT puts
    // the 4 x 2 picture at ((60 - 4) / 2, (40 - 2) / 2) = (28, 19).
    POINT red, green;
  } cases[] = {
      {PICTURE_LAYOUT_NATURAL, {3, 1}, {4, 2}},
      {PICTURE_LAYOUT_STRETCH, {59, 39}, {60, 40}},
      {PICTURE_LAYOUT_FIT, {28, 19}, {27, 19}},  // centred at its own size
  };
  for (const Case& c : cases) {
    box->m_layout = c.layout;
    // Larger than the 60 x 40 client area, so in the stretch case (60, 40) must keep the canvas's
    // blue.
    Canvas canvas(70, 50, kBlue);
    EXPECT_EQ(SendPaintBackground(box->m_hWnd, canvas.dc(), nullptr), kPaintBackgroundAnswer);
    EXPECT_EQ(canvas.At(c.red.x, c.red.y), kRed) << c.layout;
    EXPECT_EQ(canvas.At(c.green.x, c.green.y), c.layout == PICTURE_LAYOUT_STRETCH ? kBlue : kGreen) << c.layout;
  }

  // A device context nobody registered is not used: a real one stays untouched,
  // a bogus address is never read, sent or posted.
  {
    Canvas canvas(70, 50, kBlue);
    // The same message sent directly, without SendPaintBackground, answers 0 and paints nothing
    // even though the pointer is a valid CDC.
    EXPECT_EQ(box->SendMessage(UWM_PAINT_BACKGROUND, reinterpret_cast<WPARAM>(canvas.dc()), 0), 0);
    EXPECT_EQ(canvas.At(3, 1), kBlue);
    EXPECT_EQ(box->SendMessage(UWM_PAINT_BACKGROUND, 0x00000010, 0), 0);
    EXPECT_EQ(box->SendMessage(UWM_PAINT_BACKGROUND, 0xFFFF0000, 0x12345678), 0);
    EXPECT_TRUE(PostMessageA(box->m_hWnd, UWM_PAINT_BACKGROUND, 0xDEADBEEF, 0xDEADBEEF));
    Pump();
  }

  // Through WM_PAINT on the window itself.
  box->m_layout = PICTURE_LAYOUT_NATURAL;
  box->Invalidate(FALSE);
  // Delivers WM_PAINT at once, without waiting for the message loop.
  box->UpdateWindow();
  Pump();
  HDC dc = GetDC(box->m_hWnd);
  EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, kRed);
  EXPECT_EQ(GetPixel(dc, 30, 30) & 0xFFFFFF, kGreen);
  ReleaseDC(box->m_hWnd, dc);

  // Null with length 0 counts as success and clears the picture, whereas the junk bytes further
  // down answer 0.
  ASSERT_EQ(box->SetPictureData(nullptr, 0), 1);
  EXPECT_EQ(box->m_picture, nullptr);
  Canvas canvas(70, 50, kBlue);
  EXPECT_EQ(box->PaintInto(canvas.dc()), kPaintBackgroundAnswer);
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  std::vector<uint8_t> junk(40, 0x11);
  EXPECT_EQ(box->SetPictureData(junk.data(), 40), 0);
  EXPECT_EQ(box->m_picture, nullptr);
  box->DestroyWindow();  // the object deletes itself
}

TEST(PictureBox, AutoSizeFitsTheClientAreaToThePicture) {
  CPictureBoxWnd* box = NewPictureBox();
  // The layout is set before the picture because the window size is checked straight after
  // SetPictureData, with no message handling in between.
  box->m_layout = PICTURE_LAYOUT_AUTOSIZE;
  std::vector<uint8_t> bmp = BmpFile(25, 15, Solid(25 * 15, kRed));
  ASSERT_EQ(box->SetPictureData(bmp.data(), static_cast<int>(bmp.size())), 1);
  EXPECT_EQ(ClientSize(box->m_hWnd).cx, 25);
  EXPECT_EQ(ClientSize(box->m_hWnd).cy, 15);
  box->DestroyWindow();
}

TEST(PictureBox, AnimatedGifIsADatalessRecordSizedByTheLogicalScreen) {
  CPictureBoxWnd* box = NewPictureBox();
  box->m_layout = PICTURE_LAYOUT_AUTOSIZE;
  ASSERT_EQ(box->SetPictureData(kSmallGif.data(), static_cast<int>(kSmallGif.size())), 1);
  ASSERT_NE(box->m_picture, nullptr);
  EXPECT_EQ(box->m_picture->kind, PIC_GIF);
  EXPECT_EQ(box->m_picture->data, nullptr);
  EXPECT_EQ(box->m_picture->width, 0);
  // The size 5 x 4 comes from the GIF's logical screen. The frame is 1 x 1 and the record's own
  // width is 0, so neither could have produced it.
  EXPECT_EQ(ClientSize(box->m_hWnd).cx, 5);
  EXPECT_EQ(ClientSize(box->m_hWnd).cy, 4);
  box->DestroyWindow();

  // This box lives on the stack and has no window, so SetPictureData must work without one, and
  // the object is destroyed at the end of the scope.
  CPictureBoxWnd still;
  still.m_animateGif = 0;  // a first-frame picture instead
  ASSERT_EQ(still.SetPictureData(kSmallGif.data(), static_cast<int>(kSmallGif.size())), 1);
  ASSERT_NE(still.m_picture, nullptr);
  EXPECT_EQ(still.m_picture->kind, PIC_GIF);
  EXPECT_NE(still.m_picture->data, nullptr);
  EXPECT_EQ(still.m_picture->width, 5);
}
