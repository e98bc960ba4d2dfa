// The shape box: its archive, its setters, and what it paints for each shape,
// line style, 3-D outline and fill, into a bitmap and on a real window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "screenshot.h"
#include "shape_box_unit.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_entries.h"

namespace {
// Drives the shape box through its creation, property and interface calls and checks what comes
// back: archive bytes, stored values and pixels. A property record is first saved to bytes, and
// those bytes go to the loader or to creation, so a test that makes a unit also passes through the
// archive. Painting is checked by probing pixels, either in a bitmap handed straight to the unit's
// paint routine or in a capture of the live window. A unit is a child of a host window, which has
// to outlive it.
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000,
                   kGrey = 0x808080;

// Copies the record out before the block is freed, so the caller owns plain bytes. The block is
// locked once for each end of the range, and both unlocks are needed to bring its lock count back
// to zero.
std::vector<uint8_t> Save(CUnitProps& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(GlobalLock(block)), static_cast<uint8_t*>(GlobalLock(block)) + size);
  GlobalUnlock(block);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// Lays the words out in memory order, little-endian on Windows: 0x123456 becomes the bytes 56 34
// 12 00, and eight words make a 32-byte record.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

// A plain top-level window to hold the units under test.
struct Host {
  HWND window;
  Host(int width = 240, int height = 160) {
    // Clipping children keeps the host's own painting from covering the units inside it.
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, width,
                             height, nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying a parent also destroys the children it still has, so a test may leave its unit for
  // this to take down.
  ~Host() { DestroyWindow(window); }
};

CShapeBoxUnit* Create(HWND parent, const CShapeBoxProps& props, int width = 100, int height = 40) {
  // Saving takes a non-const record, so a copy is saved and the caller's record stays untouched.
  CShapeBoxProps copy = props;
  std::vector<uint8_t> data = Save(copy);
  // The downcast is unchecked and relies on this call making a shape box. A failed creation stays
  // null through both casts, so callers can test for it.
  return static_cast<CShapeBoxUnit*>(static_cast<CWnd*>(ShapeBoxCreate(
      data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, width, height,
      0x01000001, 0x02000003, nullptr, 0)));
}
}  // namespace

// The seven fields get different values, so two fields swapped in the archive would show up in the
// byte comparison.
TEST(ShapeBoxProps, ArchiveRoundTripsFieldByFieldInIndexOrder) {
  CShapeBoxProps p;
  p.m_backColour = 0x123456;
  p.m_shape = SHAPE_ROUND_SQUARE;
  p.m_outline3d = 2;
  p.m_lineStyle = 4;
  p.m_lineWidth = 9;
  p.m_lineColour = 0x654321;
  p.m_fillColour = 0xABCDEF;
  std::vector<uint8_t> bytes = Save(p);
  EXPECT_EQ(bytes, Words({1, 0x123456, 5, 2, 4, 9, 0x654321, 0xABCDEF})) << "version, then index order 0-6";

  // Loading into a fresh record proves the values come from the bytes, not from the record that
  // was saved.
  CShapeBoxProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.m_backColour, 0x123456u);
  EXPECT_EQ(back.m_shape, SHAPE_ROUND_SQUARE);
  EXPECT_EQ(back.m_outline3d, 2);
  EXPECT_EQ(back.m_lineStyle, 4);
  EXPECT_EQ(back.m_lineWidth, 9);
  EXPECT_EQ(back.m_lineColour, 0x654321u);
  EXPECT_EQ(back.m_fillColour, 0xABCDEFu);
}

TEST(ShapeBoxProps, DefaultsNewerVersionsAndBrokenArchives) {
  CShapeBoxProps p;
  // A non-default shape beforehand shows that loading no data resets the record instead of leaving
  // it alone.
  p.m_shape = 3;
  ASSERT_EQ(LoadUnitProps(&p, nullptr, 0), 1);
  EXPECT_EQ(p.m_backColour, COLOUR_DEFAULT);
  EXPECT_EQ(p.m_shape, 0) << "no data: defaults";
  EXPECT_EQ(p.m_outline3d, 0);
  EXPECT_EQ(p.m_lineStyle, 1);
  EXPECT_EQ(p.m_lineWidth, 1);
  EXPECT_EQ(p.m_lineColour, 0u);
  EXPECT_EQ(p.m_fillColour, COLOUR_DEFAULT);

  // The first word is the version. 2 is refused although the seven fields after it are complete
  // and in range.
  std::vector<uint8_t> newer = Words({2, 0, 0, 0, 1, 1, 0, 0});
  EXPECT_EQ(LoadUnitProps(&p, newer.data(), static_cast<int>(newer.size())), 0);
  Host host;
  EXPECT_EQ(ShapeBoxCreate(newer.data(), static_cast<int>(newer.size()), 0, host.window, 100, nullptr, 0, 0, 10, 10,
                           1, 2, nullptr, 0),
            nullptr)
      << "a newer record makes creation fail";
  // Cuts the 32-byte record at every length from 1 to 31: 4 leaves only the version, 31 loses the
  // last byte of the fill colour. Length 0 is left out because having no data is a successful load
  // of the defaults.
  std::vector<uint8_t> full = Words({1, 0, 0, 0, 1, 1, 0, 0});
  for (size_t cut = 1; cut < full.size(); ++cut)
    EXPECT_EQ(LoadUnitProps(&p, full.data(), static_cast<int>(cut)), 0) << "cut at " << cut;
}

// A line width from a template is held to what painting can do in bounded
// time (a width of millions kept it busy for minutes); below 0 is 0, as the
// setter stores it.
TEST(ShapeBoxProps, LoadedLineWidthsAreBounded) {
  // The stored word is unsigned but is read as a signed width. 0xFFFFFFFF is therefore -1 and
  // 0x80000000 the lowest integer, and both become 0, while 0x7FFFFFFF is a large positive width
  // and becomes the maximum.
  struct Case {
    uint32_t stored;
    int32_t loaded;
  } cases[] = {{9, 9},           {0, 0},
               {kMaxLineWidth, kMaxLineWidth},  {kMaxLineWidth + 1, kMaxLineWidth},
               {5000000, kMaxLineWidth},        {0x7FFFFFFF, kMaxLineWidth},
               {0xFFFFFFFF, 0},                 {0x80000000, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Words({1, 0, 0, 0, 1, c.stored, 0, 0});
    CShapeBoxProps p;
    ASSERT_EQ(LoadUnitProps(&p, bytes.data(), static_cast<int>(bytes.size())), 1) << c.stored;
    EXPECT_EQ(p.m_lineWidth, c.loaded) << c.stored;
    // Saving again writes the bounded width, so an excessive value does not survive a load and
    // save.
    EXPECT_EQ(Save(p), Words({1, 0, 0, 0, 1, static_cast<uint32_t>(c.loaded), 0, 0})) << c.stored;
  }
}

TEST(ShapeBoxUnit, SettersClampAndGettersAnswerTheRecord) {
  // Declared before the unit, and still alive at the end of the test, where it takes the unit
  // down.
  Host host;
  CShapeBoxUnit* unit = Create(host.window, CShapeBoxProps());
  ASSERT_NE(unit, nullptr);
  char cls[32] = {};
  GetClassNameA(unit->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "_OV_ShapeBox");
  EXPECT_EQ(GetWindowLongA(unit->m_hWnd, GWL_STYLE) & (WS_CHILD | WS_CLIPSIBLINGS), WS_CHILD | WS_CLIPSIBLINGS);
  // Values out of range move to the nearest end: shape 9 becomes 7 and shape -1 becomes 0. The
  // order of the rows matters, because the last write to shape, width and fill colour is what the
  // record check at the end of the test expects.
  struct Case {
    int index;
    int32_t written, stored;
  } cases[] = {
      {SHAPE_SHAPE, 9, 7},      {SHAPE_SHAPE, -1, 0},       {SHAPE_SHAPE, 4, 4},        {SHAPE_OUTLINE_3D, 3, 2},
      {SHAPE_OUTLINE_3D, -7, 0}, {SHAPE_LINE_STYLE, 6, 5},  {SHAPE_LINE_STYLE, 2, 2},   {SHAPE_LINE_WIDTH, -3, 0},
      {SHAPE_LINE_WIDTH, 5000000, kMaxLineWidth}, {SHAPE_LINE_WIDTH, 400, 400},
      {SHAPE_BACK_COLOUR, static_cast<int32_t>(COLOUR_DEFAULT), static_cast<int32_t>(COLOUR_DEFAULT)},
      {SHAPE_LINE_COLOUR, 0x123456, 0x123456}, {SHAPE_FILL_COLOUR, 0x00FF00, 0x00FF00},
  };
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    // A non-null start shows that the setter itself clears the message.
    const char* message = "x";
    EXPECT_EQ(ShapeBoxSetProperty(unit, c.index, &v, &message), 0) << "the shape box is never re-created";
    EXPECT_EQ(message, nullptr);
    // The 77 is there to be overwritten, which proves that the getter fills in the second member
    // too.
    PropertyValue got{0, 77};
    ASSERT_EQ(ShapeBoxGetProperty(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
    EXPECT_EQ(got.extra, 0u);
  }
  PropertyValue v{};
  // The count is one past the last valid index. The getter answers 0 for failure, whereas 0 from
  // the setter means that no re-creation is needed, so a null unit gives 0 there as well.
  EXPECT_EQ(ShapeBoxGetProperty(unit, kShapeBoxPropertyCount, &v), 0) << "unknown index";
  EXPECT_EQ(ShapeBoxGetProperty(nullptr, 0, &v), 0);
  EXPECT_EQ(ShapeBoxSetProperty(nullptr, 0, &v, nullptr), 0);
  EXPECT_EQ(ShapeBoxGetInterface(UNIT_CONVERT_TEXTS), nullptr) << "no texts";
  EXPECT_NE(ShapeBoxGetInterface(UNIT_GET_ALL_DATA), nullptr);

  // Get-all-data holds the live record, which creation reads back.
  auto getAll = reinterpret_cast<UnitGetAllDataFn>(ShapeBoxGetInterface(UNIT_GET_ALL_DATA));
  HGLOBAL block = getAll(unit);
  ASSERT_NE(block, nullptr);
  CShapeBoxProps stored;
  // The size of a global block may be rounded up beyond what was asked for, so this load can be
  // given more bytes than the record fills.
  EXPECT_EQ(LoadUnitProps(&stored, GlobalLock(block), static_cast<int>(GlobalSize(block))), 1);
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(stored.m_shape, 4);
  EXPECT_EQ(stored.m_lineWidth, 400);
  EXPECT_EQ(stored.m_fillColour, 0x00FF00u);
}

namespace {
// One pixel, counted from the unit's top left corner, and the colour it must have.
struct Probe {
  int x, y;
  COLORREF colour;
};
// One row of the painting table: the function changes a record that already has a white
// background, and the probes are then read from the result.
struct PaintCase {
  const char* name;
  std::function<void(CShapeBoxProps&)> set;
  std::vector<Probe> probes;
};

// The unit's own painting into a bitmap of its size (100 by 40).
void PaintInto(CShapeBoxUnit* unit, kotest::PixelGrid& grid) {
  // Painting is called directly, without a paint message, so the result does not depend on the
  // window being visible. The right and bottom of the rectangle are exclusive, which makes (99,
  // 39) the last pixel of a 100 by 40 unit.
  CDC* dc = CDC::FromHandle(grid.dc());
  RECT all{0, 0, grid.width(), grid.height()};
  unit->PaintShape(dc, all);
}
}  // namespace

TEST(ShapeBoxUnit, PaintsEveryShapeStyleOutlineAndFill) {
  Host host;
  const PaintCase cases[] = {
      {"rectangle", [](CShapeBoxProps&) {}, {{0, 0, kBlack}, {99, 39, kBlack}, {0, 20, kBlack}, {50, 20, kWhite}, {1, 1, kWhite}}},
      {"filled rectangle", [](CShapeBoxProps& p) { p.m_fillColour = kRed; }, {{0, 0, kBlack}, {50, 20, kRed}, {1, 1, kRed}}},
      {"wide inside-frame line", [](CShapeBoxProps& p) { p.m_lineWidth = 5; },
       {{50, 0, kBlack}, {50, 4, kBlack}, {50, 5, kWhite}, {95, 20, kBlack}, {94, 20, kWhite}}},
      {"no line", [](CShapeBoxProps& p) { p.m_lineStyle = 0; }, {{0, 0, kWhite}, {50, 0, kWhite}, {99, 39, kWhite}}},
      {"square centred in a wide box", [](CShapeBoxProps& p) { p.m_shape = SHAPE_SQUARE; },
       {{29, 20, kWhite}, {30, 20, kBlack}, {69, 20, kBlack}, {70, 20, kWhite}, {50, 0, kBlack}, {50, 39, kBlack}}},
      {"ellipse", [](CShapeBoxProps& p) { p.m_shape = SHAPE_ELLIPSE; p.m_fillColour = kRed; },
       {{0, 0, kWhite}, {50, 20, kRed}, {50, 0, kBlack}, {99, 39, kWhite}}},
      {"circle", [](CShapeBoxProps& p) { p.m_shape = SHAPE_CIRCLE; p.m_fillColour = kRed; },
       {{29, 20, kWhite}, {50, 20, kRed}, {70, 20, kWhite}, {31, 1, kWhite}, {50, 0, kBlack}}},
      {"rounded rectangle", [](CShapeBoxProps& p) { p.m_shape = SHAPE_ROUND_RECT; },
       {{0, 0, kWhite}, {50, 0, kBlack}, {0, 20, kBlack}, {50, 20, kWhite}}},
      {"rounded square", [](CShapeBoxProps& p) { p.m_shape = SHAPE_ROUND_SQUARE; },
       {{30, 0, kWhite}, {50, 0, kBlack}, {29, 20, kWhite}, {30, 20, kBlack}, {70, 20, kWhite}}},
      {"horizontal line", [](CShapeBoxProps& p) { p.m_shape = SHAPE_HLINE; },
       {{0, 0, kBlack}, {99, 0, kBlack}, {50, 1, kWhite}, {50, 39, kWhite}}},
      {"vertical line", [](CShapeBoxProps& p) { p.m_shape = SHAPE_VLINE; },
       {{0, 0, kBlack}, {0, 39, kBlack}, {1, 20, kWhite}, {99, 20, kWhite}}},
      {"3-D horizontal line: the lower row in the first colour",
       [](CShapeBoxProps& p) { p.m_shape = SHAPE_HLINE; p.m_outline3d = 1; p.m_backColour = kGrey; },
       {{50, 0, kBlack}, {50, 1, kWhite}, {50, 2, kGrey}}},
      {"3-D vertical line, dark first",
       [](CShapeBoxProps& p) { p.m_shape = SHAPE_VLINE; p.m_outline3d = 2; p.m_backColour = kGrey; },
       {{0, 20, kWhite}, {1, 20, kBlack}, {2, 20, kGrey}}},
      {"3-D rectangle, dark first",
       [](CShapeBoxProps& p) { p.m_outline3d = 2; p.m_lineWidth = 5; p.m_backColour = kGrey; p.m_lineColour = kRed; },
       {{0, 20, kWhite}, {1, 20, kBlack}, {2, 20, kGrey}, {98, 20, kWhite}, {99, 20, kBlack}, {50, 2, kGrey}}},
      {"no fill shows the background", [](CShapeBoxProps& p) { p.m_backColour = kGreen; },
       {{50, 20, kGreen}, {0, 0, kBlack}}},
      {"default background is the button face", [](CShapeBoxProps& p) { p.m_backColour = COLOUR_DEFAULT; },
       {{50, 20, GetSysColor(COLOR_BTNFACE)}}},
  };
  for (const PaintCase& c : cases) {
    CShapeBoxProps props;
    // Set before the case's own changes, so that a case can still choose another background.
    props.m_backColour = kWhite;
    c.set(props);
    CShapeBoxUnit* unit = Create(host.window, props);
    ASSERT_NE(unit, nullptr) << c.name;
    kotest::PixelGrid grid(100, 40);
    PaintInto(unit, grid);
    for (const Probe& p : c.probes)
      EXPECT_EQ(grid.At(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    // Units are created at the same place in the same host, so each one is removed before the
    // next.
    DestroyWindow(unit->m_hWnd);
  }
}

// A dashed style drops the requested width of 5 and draws one pixel.
TEST(ShapeBoxUnit, WideDashedLineIsOnePixelAndDashed) {
  Host host;
  CShapeBoxProps props;
  props.m_backColour = kWhite;
  props.m_lineStyle = 2;
  props.m_lineWidth = 5;
  CShapeBoxUnit* unit = Create(host.window, props);
  ASSERT_NE(unit, nullptr);
  kotest::PixelGrid grid(100, 40);
  PaintInto(unit, grid);
  // A solid line would give about 100 black pixels in the top row and a missing one none, so a
  // count between the two bounds means dashes.
  int top = grid.Count({0, 0, 100, 1}, kBlack);
  EXPECT_GT(top, 20) << "a line along the top";
  EXPECT_LT(top, 95) << "with gaps: dashed";
  EXPECT_EQ(grid.Count({2, 1, 98, 39}, kBlack), 0) << "one pixel wide, not five";
  DestroyWindow(unit->m_hWnd);
}

TEST(ShapeBoxUnit, RealWindowPaintsAndRepaintsWithoutErasingOnASetter) {
  Host host;
  CShapeBoxProps props;
  props.m_backColour = kWhite;
  props.m_shape = SHAPE_CIRCLE;
  props.m_fillColour = kRed;
  CShapeBoxUnit* unit = Create(host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND h = unit->m_hWnd;
  // The host is painted first and then the unit, so the capture finds both up to date.
  kotest::PumpPaints(host.window);
  kotest::PumpPaints(h);
  Sleep(100);
  kotest::PixelGrid before(100, 40);
  kotest::CaptureClient(h, before);
  kotest::SaveScreenshot(host.window, "shape_box_circle.bmp");
  EXPECT_EQ(before.At(50, 20), kRed);
  // The circle covers columns 30 to 69, so column 5 shows the background. As a rectangle the unit
  // fills that same pixel.
  EXPECT_EQ(before.At(5, 20), kWhite);

  PropertyValue shape{SHAPE_RECTANGLE, 0}, fill{kBlue, 0};
  ShapeBoxSetProperty(unit, SHAPE_SHAPE, &shape, nullptr);
  ShapeBoxSetProperty(unit, SHAPE_FILL_COLOUR, &fill, nullptr);
  RECT update{};
  // Has to be asked before the paints are pumped, since painting validates the window and empties
  // the update region. FALSE keeps the query itself from erasing the background.
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE)) << "the setter invalidates";
  EXPECT_EQ(update.right - update.left, 100);
  kotest::PumpPaints(h);
  Sleep(50);
  kotest::PixelGrid after(100, 40);
  kotest::CaptureClient(h, after);
  EXPECT_EQ(after.At(5, 20), kBlue);
  EXPECT_EQ(after.At(0, 20), kBlack);
  DestroyWindow(h);
}
