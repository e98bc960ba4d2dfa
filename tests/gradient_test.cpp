// Gradient fills: colours along each direction, tiling and clipping, frames,
// and the stored form.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "archive.h"
#include "dc.h"
#include "exceptions.h"
#include "gradient_fill.h"
#include "mem_file.h"

namespace {
// Checks CGradientFill at three levels that share the same stop colours. Build leaves a pixel
// buffer that BuiltAt reads, FillRect and DrawFrame paint on a Canvas that is sampled pixel by
// pixel, and Serialize runs through an in-memory file by way of Stored and LoadInto. Built pixels
// also serve as the reference for painted and reloaded ones. A mode of 0 means that nothing is
// built, which is the state after a fill and after a refused load.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A memory DC over a screen-compatible bitmap, lent to the routines as a CDC.
class Canvas {
public:
  Canvas(int width, int height, COLORREF fill = 0x808080) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    hdc_ = CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a one-pixel monochrome bitmap and a
    // bitmap compatible with it would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The bitmap selected before is kept because GDI cannot delete a bitmap while it is selected;
    // the destructor puts this one back first.
    old_ = SelectObject(hdc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r = {0, 0, width, height};
    ::FillRect(hdc_, &r, brush);
    DeleteObject(brush);
    dc_.Attach(hdc_);  // lent: detached again before the DC is deleted
  }
  ~Canvas() {
    // Detaching comes first so that dc_ no longer holds the handle when DeleteDC ends it.
    dc_.Detach();
    SelectObject(hdc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(hdc_);
  }
  CDC* dc() { return &dc_; }
  // Outside the bitmap GetPixel gives CLR_INVALID, which the mask turns into white, so a wrong
  // coordinate shows up as 0xFFFFFF.
  COLORREF At(int x, int y) const { return GetPixel(hdc_, x, y) & 0xFFFFFF; }

private:
  int width_, height_;
  HDC hdc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  CDC dc_;
};

// The built part's pixel at image coordinates (x, y) as a COLORREF.
COLORREF BuiltAt(const CGradientFill& g, int x, int y) {
  const RECT& part = g.GetPart();
  int pw = part.right - part.left;
  // Rows are stored bottom up and only for the part. With a part of {3, 4, 20, 9}, 17 pixels wide,
  // the point (5, 7) is in row 9 - 1 - 7 = 1 and starts at byte (1 * 17 + 2) * 4 = 76. The point
  // must lie inside the part; nothing here checks it.
  int row = part.bottom - 1 - y;
  const uint8_t* p = g.GetPixels().GetData() + (static_cast<size_t>(row) * pw + (x - part.left)) * 4;
  // The bytes of a pixel run blue, green, red, the reverse of RGB's arguments.
  return RGB(p[2], p[1], p[0]);
}

std::vector<uint8_t> Stored(CGradientFill& g) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    g.Serialize(ar);
    // Closed before the file is measured, so that bytes still buffered in the archive are counted.
    ar.Close();
  }
  std::vector<uint8_t> bytes(file.GetLength());
  // Writing left the position at the end; without the seek the read would get nothing.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Loads `bytes` into `g`; answers the archive exception's cause, or -1 when none was thrown.
int LoadInto(CGradientFill& g, std::vector<uint8_t> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    g.Serialize(ar);
  } catch (CArchiveException* e) {
    // Copied out before Delete, which ends the exception object.
    int cause = e->m_cause;
    e->Delete();
    ar.Abort();
    return cause;
  }
  return -1;
}

// Appends the value low byte first: 0x12345678 becomes 78 56 34 12.
void PutDword(std::vector<uint8_t>& v, uint32_t d) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(d >> (8 * i)));
}
}  // namespace

TEST(GradientColour, TwoStopsAcrossOddWidthTruncateTowardZero) {
  CGradientFill g;
  COLORREF stops[] = {kRed, kBlue};
  ASSERT_EQ(g.Build(2, 101, 1, stops, 2, nullptr), 1);
  // The change from the first stop is what gets truncated: 255 * 50 / 101 is 126.2, so blue is 126
  // and red 255 - 126 = 129. Truncating red itself, 128.8, would give 128.
  EXPECT_EQ(BuiltAt(g, 50, 0), RGB(129, 0, 126));
  EXPECT_EQ(BuiltAt(g, 0, 0), kRed);
  int r, gr, b;
  g.ColourAt(50, 101, &r, &gr, &b);
  EXPECT_EQ(r, 129);
  EXPECT_EQ(b, 126);
}

TEST(GradientColour, PositionsPastTheLastSegmentTakeTheLastStop) {
  CGradientFill g;
  COLORREF stops[] = {kRed, kGreen, kBlue};
  ASSERT_EQ(g.Build(2, 10, 1, stops, 3, nullptr), 1);
  int r, gr, b;
  // Three stops make two segments of 5, so position 5 is the exact start of the second one.
  // Position 10 equals the length and already counts as past the end.
  g.ColourAt(5, 10, &r, &gr, &b);
  EXPECT_EQ(RGB(r, gr, b), kGreen);
  g.ColourAt(10, 10, &r, &gr, &b);
  EXPECT_EQ(RGB(r, gr, b), kBlue);
  g.ColourAt(14, 10, &r, &gr, &b);
  EXPECT_EQ(RGB(r, gr, b), kBlue);
}

TEST(GradientColour, DiagonalBeyondItsLengthIsTheLastStop) {
  CGradientFill g;
  COLORREF stops[] = {kRed, kBlue};
  ASSERT_EQ(g.Build(3, 100, 10, stops, 2, nullptr), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x)
      if (x + y >= 20) {
        // The position along this diagonal is x + y, and the last stop is reached at 20, twice the
        // height of 10, so most of the wide image is plain blue.
        ASSERT_EQ(BuiltAt(g, x, y), kBlue) << x << "," << y;
      }
  EXPECT_EQ(BuiltAt(g, 0, 0), kRed);
  EXPECT_NE(BuiltAt(g, 10, 0), kBlue);
}

TEST(GradientBuild, RefusesBadArgumentsAndClipsThePart) {
  CGradientFill g;
  COLORREF stops[] = {kRed, kBlue};
  // Modes run from 1 to 8, so 0 and 9 are the nearest refused values; a single stop and an empty
  // size are refused as well.
  EXPECT_EQ(g.Build(0, 10, 10, stops, 2, nullptr), 0);
  EXPECT_EQ(g.Build(9, 10, 10, stops, 2, nullptr), 0);
  EXPECT_EQ(g.Build(1, 10, 10, stops, 1, nullptr), 0);
  EXPECT_EQ(g.Build(1, 0, -1, stops, 2, nullptr), 0);
  RECT outside = {20, 20, 30, 30};
  EXPECT_EQ(g.Build(1, 10, 10, stops, 2, &outside), 0);
  RECT part = {-5, 5, 50, 8};
  // The part is clipped in place through the pointer: {-5, 5, 50, 8} becomes {0, 5, 10, 8}, and
  // only those 10 x 3 pixels are kept, at 4 bytes each.
  ASSERT_EQ(g.Build(1, 10, 10, stops, 2, &part), 1);
  EXPECT_EQ(part.left, 0);
  EXPECT_EQ(part.right, 10);
  EXPECT_EQ(g.GetPixels().GetSize(), 10 * 3 * 4);
}

// Each direction on a 60 x 60 square (tiles of 50, 10): the start corner has
// the first stop, the far corner (or side) the second, the middle a mix.
TEST(GradientFillRect, EveryDirectionRunsFromItsStartToItsEnd) {
  // Points are relative to the filled rectangle, hence the 10 added when sampling. Modes 5 to 8
  // are modes 1 to 4 with start and end exchanged.
  struct Case {
    int mode;
    POINT start, end;
  } cases[] = {
      {1, {30, 0}, {30, 59}}, {2, {0, 30}, {59, 30}}, {3, {0, 0}, {59, 59}}, {4, {59, 0}, {0, 59}},
      {5, {30, 59}, {30, 0}}, {6, {59, 30}, {0, 30}}, {7, {59, 59}, {0, 0}}, {8, {0, 59}, {59, 0}},
  };
  COLORREF stops[] = {kRed, kBlue};
  for (const Case& c : cases) {
    Canvas canvas(80, 80);
    CGradientFill g;
    RECT rect = {10, 10, 70, 70};
    ASSERT_EQ(g.FillRect(canvas.dc(), &rect, nullptr, c.mode, stops, 2, SRCCOPY), 1) << c.mode;
    EXPECT_EQ(g.GetMode(), 0) << "nothing stays built";
    EXPECT_EQ(canvas.At(10 + c.start.x, 10 + c.start.y), kRed) << "mode " << c.mode;
    COLORREF end = canvas.At(10 + c.end.x, 10 + c.end.y);
    // The far pixel is one step short of the last stop: at 59 of 60 the change is 250, giving red
    // 5 and blue 250, so exact blue cannot be expected.
    EXPECT_LT(GetRValue(end), 10) << "mode " << c.mode;
    EXPECT_GT(GetBValue(end), 245) << "mode " << c.mode;
    COLORREF mid = canvas.At(10 + (c.start.x + c.end.x) / 2, 10 + (c.start.y + c.end.y) / 2);
    // The tolerance covers the halved coordinates: 59 / 2 is 29, where blue is 255 * 29 / 60 = 123
    // and red 132.
    EXPECT_NEAR(GetRValue(mid), 128, 8) << "mode " << c.mode;
    EXPECT_NEAR(GetBValue(mid), 128, 8) << "mode " << c.mode;
    EXPECT_EQ(canvas.At(9, 9), 0x808080u) << "outside untouched";
    EXPECT_EQ(canvas.At(70, 70), 0x808080u);
  }
}

TEST(GradientFillRect, TilesShowTheirPieceOfTheWholeAndHonourTheClip) {
  COLORREF stops[] = {kRed, kGreen, kBlue};
  CGradientFill whole;
  // The same gradient built in one piece is the reference; a tile that restarted the colours at
  // its own corner would differ from it.
  ASSERT_EQ(whole.Build(3, 120, 30, stops, 3, nullptr), 1);
  Canvas canvas(130, 40);
  CGradientFill g;
  RECT rect = {5, 5, 125, 35};
  ASSERT_EQ(g.FillRect(canvas.dc(), &rect, nullptr, 3, stops, 3, SRCCOPY), 1);
  for (int y = 0; y < 30; y += 3)
    for (int x = 0; x < 120; x += 7) ASSERT_EQ(canvas.At(5 + x, 5 + y), BuiltAt(whole, x, y)) << x << "," << y;

  Canvas clipped(130, 40);
  RECT clip = {5, 5, 45, 35};  // the rectangle's left 40 pixels
  ASSERT_EQ(g.FillRect(clipped.dc(), &rect, &clip, 3, stops, 3, SRCCOPY), 1);
  EXPECT_EQ(clipped.At(5, 5), kRed);
  // The clip only hides pixels. The last visible one still has the colour of (39, 29) in the full
  // 120 x 30 gradient, not that of a gradient squeezed into 40 pixels.
  EXPECT_EQ(clipped.At(44, 34), BuiltAt(whole, 39, 29));
  EXPECT_EQ(clipped.At(45, 5), 0x808080u);
  EXPECT_EQ(clipped.At(100, 20), 0x808080u);

  RECT flat = {0, 0, 10, 0};
  EXPECT_EQ(g.FillRect(canvas.dc(), &flat, nullptr, 1, stops, 3, SRCCOPY), 0);
  EXPECT_EQ(g.FillRect(canvas.dc(), &rect, nullptr, 1, stops, 1, SRCCOPY), 0);
}

TEST(GradientFrame, ThicknessIsLimitedToHalfTheRectangle) {
  Canvas canvas(40, 20);
  CGradientFill g;
  COLORREF stops[] = {kRed, kBlue};
  RECT rect = {10, 5, 30, 13};  // 20 x 8: ty becomes 4, the inner rectangle 10 x 0
  SIZE thick = {5, 5};
  ASSERT_EQ(g.DrawFrame(canvas.dc(), &rect, 0, nullptr, &thick, stops, 2, 1, SRCCOPY), 1);
  EXPECT_EQ(canvas.At(20, 5), kRed);   // top band starts with the first stop
  EXPECT_EQ(canvas.At(10, 9), kRed);   // left band at the outer edge
  EXPECT_NE(canvas.At(29, 9), 0x808080u);
  EXPECT_EQ(canvas.At(9, 9), 0x808080u);
  EXPECT_EQ(canvas.At(30, 9), 0x808080u);
  SIZE none = {0, 5};
  EXPECT_EQ(g.DrawFrame(canvas.dc(), &rect, 0, nullptr, &none, stops, 2, 1, SRCCOPY), 0);
}

TEST(GradientFrame, OptionDigitsReverseAndStopAtAnUndrawableBand) {
  COLORREF stops[] = {kRed, kBlue};
  SIZE thick = {4, 4};
  RECT rect = {0, 0, 30, 30};
  {
    Canvas canvas(30, 30);
    CGradientFill g;
    // Tens digit odd: the stops run blue to red; units odd keeps all bands.
    ASSERT_EQ(g.DrawFrame(canvas.dc(), &rect, 0, nullptr, &thick, stops, 2, 11, SRCCOPY), 1);
    // The band's outer edge now has the last stop, where option 1 puts the first.
    EXPECT_EQ(canvas.At(15, 0), kBlue);
    EXPECT_EQ(canvas.At(15, 15), 0x808080u);
  }
  {
    Canvas canvas(30, 30);
    CGradientFill g;
    ASSERT_EQ(g.DrawFrame(canvas.dc(), &rect, 0, nullptr, &thick, stops, 2, 1, SRCCOPY), 1);
    // The corners split along their diagonals: above it the top band (its
    // row 1), below it the left band (its column 1); band length 4.
    EXPECT_EQ(canvas.At(3, 1), RGB(192, 0, 63));
    // One row or column into a band of 4 the change is 255 * 1 / 4 = 63, so red is 192; two in, it
    // is 127 and red is 128.
    EXPECT_EQ(canvas.At(1, 3), RGB(192, 0, 63));
    EXPECT_EQ(canvas.At(1, 2), RGB(192, 0, 63));
    EXPECT_EQ(canvas.At(2, 3), RGB(128, 0, 127));  // column 2 of the left band
    EXPECT_EQ(canvas.At(3, 2), RGB(128, 0, 127));  // row 2 of the top band
  }
  {
    Canvas canvas(30, 30);
    CGradientFill g;
    // Units digit even: the bottom band has no direction; the top one stays drawn.
    EXPECT_EQ(g.DrawFrame(canvas.dc(), &rect, 0, nullptr, &thick, stops, 2, 0, SRCCOPY), 0);
    // A result of 0 therefore does not mean an untouched canvas: bands drawn before the failing
    // one remain.
    EXPECT_EQ(canvas.At(15, 0), kRed);
    EXPECT_EQ(canvas.At(15, 29), 0x808080u);
  }
  {
    Canvas canvas(40, 40);
    CGradientFill g;
    RECT inner = {10, 10, 30, 30};  // outside flag: the frame grows around it
    ASSERT_EQ(g.DrawFrame(canvas.dc(), &inner, 1, nullptr, &thick, stops, 2, 1, SRCCOPY), 1);
    // With a thickness of 4 the outer rectangle is {6, 6, 34, 34}, so row 6 is the first drawn and
    // row 5 lies just outside.
    EXPECT_EQ(canvas.At(20, 6), kRed);
    EXPECT_EQ(canvas.At(20, 20), 0x808080u);
    EXPECT_EQ(canvas.At(20, 5), 0x808080u);
  }
}

TEST(GradientArchive, RoundTripsABuiltGradient) {
  COLORREF stops[] = {kRed, kGreen, kBlue};
  CGradientFill g;
  RECT part = {3, 4, 20, 9};
  ASSERT_EQ(g.Build(4, 40, 12, stops, 3, &part), 1);
  std::vector<uint8_t> bytes = Stored(g);
  // The tag, eight 32-bit fields and three stops, 46 bytes in all. The pixels are not among them,
  // so loading has to build them again, which the comparison at the end confirms.
  ASSERT_EQ(bytes.size(), 2u + 4 * 8 + 3 * 4);
  EXPECT_EQ(bytes[0], 0x42);
  EXPECT_EQ(bytes[1], 0x4A);

  CGradientFill back;
  ASSERT_EQ(LoadInto(back, bytes), -1);
  EXPECT_EQ(back.GetMode(), 4);
  EXPECT_EQ(back.GetStopCount(), 3);
  EXPECT_TRUE(EqualRect(&back.GetPart(), &part));
  ASSERT_EQ(back.GetPixels().GetSize(), g.GetPixels().GetSize());
  EXPECT_EQ(std::memcmp(back.GetPixels().GetData(), g.GetPixels().GetData(), g.GetPixels().GetSize()), 0);
}

TEST(GradientArchive, AfterAFillOnlyTheTagAndModeZeroAreStored) {
  Canvas canvas(20, 20);
  CGradientFill g;
  COLORREF stops[] = {kRed, kBlue};
  RECT rect = {0, 0, 20, 20};
  ASSERT_EQ(g.FillRect(canvas.dc(), &rect, nullptr, 1, stops, 2, SRCCOPY), 1);
  // Mode 0 ends the record: no size, stop count or part follows it.
  EXPECT_EQ(Stored(g), (std::vector<uint8_t>{0x42, 0x4A, 0, 0, 0, 0}));
  CGradientFill back;
  EXPECT_EQ(LoadInto(back, {0x42, 0x4A, 0, 0, 0, 0}), -1);
  EXPECT_EQ(back.GetMode(), 0);
}

// Damaged stored gradients: each throws the archive exception and leaves
// nothing built.
TEST(GradientArchive, DamagedRecordsAreRefused) {
  // The stop count in the header and the number of stops that follow are set separately, so a
  // record can claim more than it holds.
  auto record = [](uint16_t tag, uint32_t count, int stopsPresent) {
    std::vector<uint8_t> v = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
    // In order: mode, width, height, stop count, then the part's left, top, right and bottom.
    for (uint32_t d : {2u, 10u, 10u, count, 0u, 0u, 10u, 10u}) PutDword(v, d);
    for (int i = 0; i < stopsPresent; ++i) PutDword(v, i ? kBlue : kRed);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // A count of 1000 with two stops present must give genericException, not endOfFile: the count
    // itself is refused. Only the record that ends inside its width field runs out of data.
    int cause;
  } cases[] = {
      {"wrong tag", record(0x4B42, 2, 2), CArchiveException::genericException},
      {"count beyond the data", record(GRADIENT_ARCHIVE_TAG, 1000, 2), CArchiveException::genericException},
      {"count too large to hold", record(GRADIENT_ARCHIVE_TAG, 0x7FFFFFFF, 2), CArchiveException::genericException},
      {"negative count", record(GRADIENT_ARCHIVE_TAG, 0xFFFFFFFF, 2), CArchiveException::genericException},
      {"header cut short", {0x42, 0x4A, 2, 0, 0, 0, 10, 0}, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    CGradientFill g;
    COLORREF stops[] = {kRed, kBlue};
    // Something is built beforehand so that mode 0 afterwards proves the failed load dropped it.
    ASSERT_EQ(g.Build(1, 5, 5, stops, 2, nullptr), 1);
    EXPECT_EQ(LoadInto(g, c.bytes), c.cause) << c.what;
    EXPECT_EQ(g.GetMode(), 0) << c.what;
  }
  CGradientFill good;
  // The same helper with the right tag and a true count loads, so the refusals above come from the
  // altered values alone.
  EXPECT_EQ(LoadInto(good, record(GRADIENT_ARCHIVE_TAG, 2, 2)), -1);
  EXPECT_EQ(good.GetMode(), 2);
}
