// Picture loading against files written by ImageMagick: the decoded pixels
// are compared with the pixels the tool itself decodes from the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mem_file.h"
#include "picture_fixtures.h"
#include "picture_kinds.h"
#include "picture_loading.h"

using kotest::FixtureBytes;
using kotest::PictureFixture;
using kotest::PicturePtr;

namespace {
// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since it
// may reach the sign bit: the height of a top-down bitmap such as -23 comes out negative this way.
int Dword(const uint8_t* p) { return static_cast<int>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

// The pointer owns the picture and is null when the loader refuses the bytes, so tests check it
// before they look inside.
PicturePtr LoadBytes(const std::vector<uint8_t>& bytes) {
  return PicturePtr(LoadPictureData(bytes.data(), static_cast<int>(bytes.size())));
}

// Pixel (x, y) of a picture's block as red, green, blue (alpha for PNG), top
// row first, whatever the block's layout.
struct Rgba {
  // The meaning of a depends on the kind: alpha for PNG, the palette index for GIF and PCX, and a
  // plain 255 for JPEG and BMP.
  int r, g, b, a;
};
// Does no range check, so x and y must lie inside the picture.
Rgba PixelOf(const Picture& p, int x, int y) {
  const uint8_t* d = p.data;
  switch (p.kind) {
    case PIC_JPEG:
    case PIC_BMP: {
      // Rows are stored bottom first and without padding. In a picture of 37 x 23 a row takes 111
      // bytes, so pixel (0, 0) is at 22 * 111 = 2442.
      const uint8_t* q = d + (static_cast<size_t>(p.height - 1 - y) * p.width + x) * 3;
      return {q[2], q[1], q[0], 255};
    }
    case PIC_PNG: {
      // PNG blocks run top row first with four bytes a pixel, in the order blue, green, red,
      // alpha.
      const uint8_t* q = d + (static_cast<size_t>(y) * p.width + x) * 4;
      return {q[2], q[1], q[0], q[3]};
    }
    case PIC_GIF:
    case PIC_PCX256: {
      // These blocks are packed bitmaps that carry their own header. The width comes from there,
      // and rows are padded to 4 bytes: 37 becomes 40 and 41 becomes 44.
      int width = Dword(d + 4);
      int stride = (width + 3) & ~3;
      // The pixels follow 40 bytes of header and 256 palette entries of 4 bytes, 1064 in all.
      int index = d[1064 + y * stride + x];
      const uint8_t* q = d + 40 + index * 4;
      return {q[2], q[1], q[0], index};  // `a` carries the index
    }
    // Icons and monochrome PCX have no layout that is read here; their tests look at the pixels in
    // their own way.
    default: return {0, 0, 0, 0};
  }
}

// Largest difference of any channel between the picture and the tool's raw
// pixels (`channels` 1 gray, 3 rgb, 4 rgba; alpha is compared when present).
int MaxDifference(const Picture& p, const std::vector<uint8_t>& raw, int channels) {
  EXPECT_EQ(raw.size(), static_cast<size_t>(p.width) * p.height * channels);
  // 256 is more than two bytes can differ, so it fails at any tolerance. Leaving here also keeps
  // the loop from reading past the end of raw.
  if (raw.size() != static_cast<size_t>(p.width) * p.height * channels) return 256;
  int worst = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgba px = PixelOf(p, x, y);
      const uint8_t* q = &raw[(static_cast<size_t>(y) * p.width + x) * channels];
      // A gray value is spread over all three colours, and 255 stands in where the tool wrote no
      // alpha.
      int want[4] = {q[0], channels >= 3 ? q[1] : q[0], channels >= 3 ? q[2] : q[0], channels == 4 ? q[3] : 255};
      // Alpha is taken from PNG alone. For a GIF or PCX px.a is a palette index and would spoil
      // the comparison.
      int got[4] = {px.r, px.g, px.b, p.kind == PIC_PNG ? px.a : 255};
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(want[c] - got[c]));
    }
  return worst;
}

// channels describes the tool's raw file, not the picture. tolerance is the largest difference a
// channel may show: 0 where decoding is exact, up to 3 for JPEG, whose decoders round differently,
// and 1 where 16 bits are brought down to 8.
struct RasterCase {
  const char* file;
  const char* raw;
  int channels;
  int kind;
  int tolerance;
};

class RasterFixtures : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterFixtures, PixelsMatchTheTool) {
  const RasterCase& c = GetParam();
  PicturePtr picture(LoadPictureFile(PictureFixture(c.file).c_str()));
  ASSERT_TRUE(picture) << c.file;
  EXPECT_EQ(picture->kind, c.kind);
  const int bytesPerPixel = c.kind == PIC_PNG ? 4 : 3;
  // Here the block is bare pixels, so its size follows from the measures. GIF and PCX blocks also
  // hold a header and a palette.
  if (c.kind == PIC_JPEG || c.kind == PIC_BMP || c.kind == PIC_PNG) {
    EXPECT_EQ(picture->size, picture->width * picture->height * bytesPerPixel);
  }
  EXPECT_LE(MaxDifference(*picture, FixtureBytes(c.raw), c.channels), c.tolerance) << c.file;

  // The same bytes from memory give the same picture.
  PicturePtr again = LoadBytes(FixtureBytes(c.file));
  ASSERT_TRUE(again);
  // The sizes must agree before memcmp reads that many bytes from both.
  ASSERT_EQ(again->size, picture->size);
  EXPECT_EQ(std::memcmp(again->data, picture->data, picture->size), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RasterFixtures,
    ::testing::Values(RasterCase{"p1.bmp", "p1.bmp.rgb", 3, PIC_BMP, 0},
                      RasterCase{"p4.bmp", "p4.bmp.rgb", 3, PIC_BMP, 0},
                      RasterCase{"p8.bmp", "p8.bmp.rgb", 3, PIC_BMP, 0},
                      RasterCase{"t24.bmp", "t24.bmp.rgb", 3, PIC_BMP, 0},
                      RasterCase{"pcx256.pcx", "pcx256.pcx.rgb", 3, PIC_PCX256, 0},
                      RasterCase{"baseline.jpg", "baseline.jpg.rgb", 3, PIC_JPEG, 3},
                      RasterCase{"progressive.jpg", "progressive.jpg.rgb", 3, PIC_JPEG, 3},
                      RasterCase{"grey.jpg", "grey.jpg.gray", 1, PIC_JPEG, 3},
                      RasterCase{"alpha.png", "alpha.png.rgba", 4, PIC_PNG, 0},
                      RasterCase{"palette.png", "palette.png.rgba", 4, PIC_PNG, 0},
                      RasterCase{"deep.png", "deep.png.rgb", 3, PIC_PNG, 1},
                      // No gamma stated: sRGB, scaled straight to 8 bits.
                      RasterCase{"deep-plain-None.png", "deep-plain-None.png.rgb", 3, PIC_PNG, 1},
                      RasterCase{"deep-plain-PNG.png", "deep-plain-PNG.png.rgb", 3, PIC_PNG, 1},
                      RasterCase{"ycck.jpg", "ycck.jpg.rgb", 3, PIC_JPEG, 2},
                      RasterCase{"cmyk.jpg", "cmyk.jpg.rgb", 3, PIC_JPEG, 2},
                      RasterCase{"interlaced.gif", "interlaced.gif.rgb", 3, PIC_GIF, 0}),
    [](const auto& info) {
      // Test names may hold letters, digits and underscores, so deep-plain-None.png turns into
      // deep_plain_None_png.
      std::string name = info.param.file;
      for (char& ch : name)
        if (ch == '.' || ch == '-') ch = '_';
      return name;
    });

TEST(PictureLoading, RleBitmapIsRefused) {
  // The file is recognised as a bitmap, so the null below is the bitmap loader's refusal of the
  // compression and not a failure to sniff it.
  EXPECT_EQ(SniffPicturePath(PictureFixture("rle.bmp").c_str()), PIC_BMP);
  EXPECT_EQ(LoadPictureFile(PictureFixture("rle.bmp").c_str()), nullptr);
}

TEST(PictureLoading, GreyJpegHasEqualChannels) {
  PicturePtr p(LoadPictureFile(PictureFixture("grey.jpg").c_str()));
  ASSERT_TRUE(p);
  // The block is three bytes a pixel without row padding, so steps of 3 stay on pixel borders to
  // the end.
  for (int i = 0; i < p->size; i += 3) ASSERT_TRUE(p->data[i] == p->data[i + 1] && p->data[i] == p->data[i + 2]);
}

TEST(PictureLoading, GifKeepsPackedDibAndTransparentIndex) {
  auto bytes = FixtureBytes("transparent.gif");
  PicturePtr p = LoadBytes(bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PIC_GIF);
  EXPECT_EQ(p->width, 37);
  EXPECT_EQ(p->height, 23);
  // The block starts with a bitmap header: its size at 0, width at 4, height at 8, bits a pixel at
  // 14 and the colour count at 32. A negative height means top row first.
  const uint8_t* d = p->data;
  EXPECT_EQ(Dword(d), 40);
  EXPECT_EQ(Dword(d + 4), 37);
  EXPECT_EQ(Dword(d + 8), -23);
  EXPECT_EQ(d[14], 8);
  EXPECT_EQ(Dword(d + 32), 256);
  // Header and palette, 23 rows of 40 bytes, and a further 24576 bytes: 26560 together.
  EXPECT_EQ(p->size, 1064 + 40 * 23 + 24576);
  // The transparent index of the graphic control extension.
  size_t gce = 0;
  while (gce + 6 < bytes.size() && !(bytes[gce] == 0x21 && bytes[gce + 1] == 0xF9)) ++gce;
  // Bit 0 of this byte says that the block names a transparent index, which is then found at
  // offset 6 from its start.
  ASSERT_TRUE(bytes[gce + 3] & 1);
  const int transparent = bytes[gce + 6];
  auto raw = FixtureBytes("transparent.gif.rgba");
  ASSERT_EQ(raw.size(), 37u * 23 * 4);
  int clear = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint8_t* q = &raw[(y * 37 + x) * 4];
      Rgba px = PixelOf(*p, x, y);
      // Where the tool sees a clear pixel the index has to be the transparent one. Its colour
      // means nothing there, so colours are compared for the other pixels.
      if (q[3] == 0) {
        ++clear;
        EXPECT_EQ(px.a, transparent) << x << "," << y;
      } else {
        EXPECT_TRUE(px.r == q[0] && px.g == q[1] && px.b == q[2]) << x << "," << y;
      }
    }
  // The clear area of the fixture is 11 x 7. The count proves that the branch above was really
  // taken.
  EXPECT_EQ(clear, 11 * 7);
}

TEST(PictureLoading, IconTakesTheLastEntryUnlessOneIs32WithColours) {
  PicturePtr last(LoadPictureFile(PictureFixture("icons.ico").c_str()));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind, PIC_ICON);
  EXPECT_EQ(last->width, 48);
  EXPECT_EQ(last->height, 48);
  // An icon is kept as a system handle, with no bytes beside it.
  EXPECT_TRUE(last->icon != nullptr);
  EXPECT_EQ(last->data, nullptr);
  EXPECT_EQ(last->size, 0);

  // Colour counts of 16 on the 16 and 32 entries: preference 1 takes 32, others 16.
  auto bytes = FixtureBytes("icons.ico");
  // The directory has 6 bytes of header and then 16 for each entry, with the colour count at
  // offset 2 of an entry. These two lines change offsets 8 and 24.
  bytes[6 + 2] = 16;
  bytes[6 + 16 + 2] = 16;
  PicturePtr preferred = LoadBytes(bytes);
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->width, 32);
  // The file reads straight from bytes without a copy, so the vector must stay unchanged and alive
  // as long as it is in use.
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  PicturePtr small(LoadIconPicture(&file, 0));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 16);
  EXPECT_EQ(small->height, 16);
}

TEST(PictureLoading, IconPixelsMatchTheTool) {
  PicturePtr p(LoadPictureFile(PictureFixture("icons.ico").c_str()));
  ASSERT_TRUE(p);
  BITMAPINFO info{};
  // The negative height puts the top row first, in the same order as the tool's raw pixels.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  // The icon is drawn over white, so the background of the blend is known when the expected values
  // are worked out.
  std::memset(bits, 0xFF, 48 * 48 * 4);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, p->icon, 48, 48, 0, nullptr, DI_NORMAL));
  // GDI may hold drawing back in a batch. It must be finished before the bits are read directly
  // from memory.
  GdiFlush();
  auto raw = FixtureBytes("icons48.rgba");
  ASSERT_EQ(raw.size(), 48u * 48 * 4);
  int worst = 0;
  for (int i = 0; i < 48 * 48; ++i) {
    const uint8_t* q = &raw[i * 4];
    const uint8_t* got = static_cast<uint8_t*>(bits) + i * 4;
    for (int c = 0; c < 3; ++c) {
      // The 127 rounds to nearest. A channel of 100 with alpha 128 gives (12800 + 32385 + 127) /
      // 255 = 177.
      int want = (q[c] * q[3] + 255 * (255 - q[3]) + 127) / 255;  // over white
      // The bitmap stores blue first, so channel c of the tool is byte 2 - c here.
      worst = std::max(worst, std::abs(want - got[2 - c]));
    }
  }
  EXPECT_LE(worst, 2);
  // The bitmap can be deleted only after it has left the device context.
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST(PictureLoading, CursorFileIsMadeAsAnIcon) {
  PicturePtr p(LoadPictureFile(PictureFixture("cursor.cur").c_str()));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PIC_CURSOR);
  EXPECT_EQ(p->width, 32);
  EXPECT_EQ(p->height, 32);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(p->icon, &info));
  // The kind remembers that the file held a cursor, while the handle made from it is an icon.
  EXPECT_TRUE(info.fIcon);
  // GetIconInfo makes new bitmaps that belong to the caller.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST(PictureLoading, MonochromePcxNeedsVersion3ToSniffAndDecodesBits) {
  auto bytes = FixtureBytes("mono.pcx");
  // Pins down what the fixture contains. With another version in it the two refusals below would
  // prove nothing.
  ASSERT_EQ(bytes[1], 5);
  EXPECT_EQ(SniffPictureKind(bytes.data(), 8), 0);
  EXPECT_EQ(LoadBytes(bytes), nullptr);
  // One changed byte is all that lies between refusal and a picture.
  bytes[1] = 3;
  PicturePtr p = LoadBytes(bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PIC_PCXMONO);
  ASSERT_EQ(p->width, 41);
  ASSERT_EQ(p->height, 19);
  const int rowBytes = 6;  // 41 bits in 6 bytes, already even
  EXPECT_EQ(p->size, rowBytes * 19);
  auto raw = FixtureBytes("mono.pcx.gray");
  ASSERT_EQ(raw.size(), 41u * 19);
  // The tool writes 1 bits for black; every bit must agree with one polarity.
  int agree = 0, white = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 41; ++x) {
      // The leftmost pixel is the highest bit. x = 10 is in byte 1 at bit 7 - 2 = 5.
      bool set = (p->data[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      agree += set == (raw[y * 41 + x] <= 127);
      white += raw[y * 41 + x] > 127;
    }
  EXPECT_EQ(agree, 41 * 19);
  // Both colours have to occur; a blank picture could agree at each pixel without showing that
  // bits are read in the right place.
  EXPECT_GT(white, 0);
  EXPECT_LT(white, 41 * 19);
}

TEST(PictureLoading, SniffingFollowsTheListedOrder) {
  // Six bytes are enough to tell a kind. For icons and cursors they include the entry count at
  // offset 4, and for PCX the version at 1 and the bits at 3.
  struct Case {
    std::vector<uint8_t> bytes;
    int kind;
  } cases[] = {
      {{'B', 'M', 0, 0, 0, 0}, PIC_BMP},
      {{'B', 'M', 0, 0, 0}, 0},                       // five bytes
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, PIC_JPEG},
      {{0x89, 'P', 'N', 'G', 13, 10}, PIC_PNG},
      {{0, 0, 1, 0, 2, 0}, PIC_ICON},
      {{0, 0, 1, 0, 0, 0}, 0},                         // no entries
      {{0, 0, 2, 0, 1, 0}, PIC_CURSOR},
      {{'G', 'I', 'F', '8', '9', 'a'}, PIC_GIF},
      {{'G', 'I', 'F', '8', '8', 'a'}, 0},
      {{0x0A, 5, 1, 8, 0, 0}, PIC_PCX256},
      {{0x0A, 6, 1, 8, 0, 0}, 0},
      {{0x0A, 3, 1, 1, 0, 0}, PIC_PCXMONO},
      {{0x0A, 5, 1, 1, 0, 0}, 0},                      // monochrome needs version 3
  };
  for (const Case& c : cases)
    EXPECT_EQ(SniffPictureKind(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind);
}

TEST(PictureLoading, EmptyInputsAnswerNull) {
  uint8_t byte = 'B';
  // The pointer is good but the length is zero; the next line has it the other way round. Each
  // alone must be enough to refuse.
  EXPECT_EQ(LoadPictureData(&byte, 0), nullptr);
  EXPECT_EQ(LoadPictureData(nullptr, 10), nullptr);
  EXPECT_EQ(LoadPictureFile(nullptr), nullptr);
  EXPECT_EQ(LoadPictureFile(""), nullptr);
  EXPECT_EQ(LoadPictureFile(PictureFixture("missing.bmp").c_str()), nullptr);
  EXPECT_EQ(SniffPicturePath(PictureFixture("missing.bmp").c_str()), 0);
  auto png = FixtureBytes("alpha.png");
  // One byte less than the PNG signature, given directly to the PNG loader so that no sniffing
  // comes before it.
  EXPECT_EQ(LoadPngPicture(png.data(), 7), nullptr);
}

TEST(PictureLoading, KindsNeedEightBytesAndACode) {
  // Bytes in memory are sniffed as a file is: six decide, but eight must be there.
  auto gif = FixtureBytes("interlaced.gif");
  // The six deciding bytes are all there, so the length alone is what turns this down.
  EXPECT_EQ(SniffPictureData(gif.data(), 7), 0);
  EXPECT_EQ(LoadPictureData(gif.data(), 7), nullptr);
  EXPECT_EQ(SniffPictureData(gif.data(), 8), PIC_GIF);
  for (int kind : {0, 9}) {  // either side of the codes 1-8
    EXPECT_EQ(FindPictureKind(kind), nullptr) << kind;
    EXPECT_STREQ(PictureKindName(kind), "") << kind;
    EXPECT_EQ(LoadPictureOfKind(kind, gif.data(), static_cast<int>(gif.size())), nullptr) << kind;
  }
  // A kind's loader takes the bytes of its own kind only.
  PicturePtr asGif(LoadPictureOfKind(PIC_GIF, gif.data(), static_cast<int>(gif.size())));
  ASSERT_TRUE(asGif);
  EXPECT_EQ(asGif->kind, PIC_GIF);
  EXPECT_STREQ(PictureKindName(asGif->kind), "GIF");
  // Asking for a kind doesn't override the content: GIF bytes given as PNG are refused.
  EXPECT_EQ(LoadPictureOfKind(PIC_PNG, gif.data(), static_cast<int>(gif.size())), nullptr);
}

TEST(PictureLoading, SmallestBitmapIsBlueGreenRed) {
  // A 1 x 1 24-bit bitmap: file header, info header, one pixel and its padding.
  std::vector<uint8_t> b(58, 0);
  // In order: the signature, the file size, the offset of the pixels, the info header's size,
  // width, height, planes and bits a pixel. The sizes are below 256, so the low byte of each field
  // is enough.
  b[0] = 'B', b[1] = 'M', b[2] = 58, b[10] = 54, b[14] = 40, b[18] = 1, b[22] = 1, b[26] = 1, b[28] = 24;
  b[54] = 0x11, b[55] = 0x22, b[56] = 0x33;  // blue, green, red
  PicturePtr p = LoadBytes(b);
  ASSERT_TRUE(p);
  // The padding byte is dropped: the block holds three bytes, not the four of the file's row.
  ASSERT_EQ(p->size, 3);
  EXPECT_EQ(p->data[0], 0x11);
  EXPECT_EQ(p->data[1], 0x22);
  EXPECT_EQ(p->data[2], 0x33);
}

TEST(PictureRows, FlipSwapAndPad) {
  uint8_t rows[3 * 6];
  for (int i = 0; i < 18; ++i) rows[i] = static_cast<uint8_t>(i);
  // Three rows of six bytes: the outer two change places and the middle one stays where it is.
  ASSERT_TRUE(FlipRows(rows, 6, 3));
  const uint8_t flipped[] = {12, 13, 14, 15, 16, 17, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5};
  EXPECT_EQ(std::memcmp(rows, flipped, 18), 0);
  // Two pixels in one row, so just the first six bytes change: 12, 13, 14 becomes 14, 13, 12.
  SwapRedBlue(rows, 2, 1);
  const uint8_t swapped[] = {14, 13, 12, 17, 16, 15};
  EXPECT_EQ(std::memcmp(rows, swapped, 6), 0);
  int stride = 0;
  // The bytes are now taken as three rows of one pixel, 3 bytes apart. Padding sets them 4 apart,
  // so source bytes 3 and 6 move to 4 and 8. The result is a new block, which the caller gives
  // back with FreePictureBlock.
  uint8_t* padded = PadRows24(rows, 1, 3, &stride);
  ASSERT_TRUE(padded);
  EXPECT_EQ(stride, 4);
  EXPECT_EQ(padded[4], rows[3]);
  EXPECT_EQ(padded[8], rows[6]);
  FreePictureBlock(padded);
}
}  // namespace
