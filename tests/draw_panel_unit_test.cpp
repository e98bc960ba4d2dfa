// The drawing panel: its archive, its setters and readers, its tools and
// font heights, its off-screen bitmap probed pixel by pixel, its background
// layouts, and a loaded program whose panel handler draws on repaints.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "core_data_types.h"
#include "description_errors.h"
#include "draw_panel_unit.h"
#include "drawing_support.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "program_code.h"
#include "raw_files.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "style_brush.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "window_objects.h"

namespace {
// Red, blue and green stand in different bytes of a COLORREF, so a tool that takes its colour from
// the wrong property cannot pass by accident.
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// A plain top-level window to hold the panels under test.
struct Host {
  HWND window;
  Host() {
    // WS_CLIPCHILDREN keeps the host's own painting off the panels, and the topmost popup keeps
    // other windows from covering what is captured from them.
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 260, 180,
                             nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying the host also destroys its child windows, so the tests need not destroy their
  // panels. The host must be declared before the panel and outlive its use.
  ~Host() { DestroyWindow(window); }
};

// Goes the way of a loaded program: the record is saved to bytes and the panel is made from those.
// A failed creation stays null through both casts, and tests rely on that. A design flag of 1
// makes the panel as the designer shows it.
CDrawPanelUnit* Create(HWND parent, const CDrawPanelProps& props, int width = 100, int height = 60,
                       int designFlag = 0) {
  // Saving only reads the record.
  std::vector<uint8_t> data = kotest::SaveRecord(const_cast<CDrawPanelProps&>(props));
  return static_cast<CDrawPanelUnit*>(static_cast<CWnd*>(DrawPanelCreate(data.data(), static_cast<int>(data.size()),
                                                                     WS_VISIBLE, parent, 100, nullptr, 10, 10, width,
                                                                     height, 0x01000001, 0x02000003, nullptr,
                                                                     designFlag)));
}

// A white panel that keeps its drawing.
struct AutoRedraw : CDrawPanelProps {
  // The white background matters as much as the switch, since the pixel tests take white to mean
  // not drawn on.
  AutoRedraw() {
    m_autoRedraw = 1;
    m_backColour = kWhite;
  }
};

// Passes on the setter's answer, where 0 means that the window need not be created again.
int SetWord(CDrawPanelUnit* unit, int index, uint32_t word) {
  PropertyValue v{word, 0};
  return DrawPanelSetProperty(unit, index, &v, nullptr);
}
// The result is signed so that it compares directly with the tables of written and stored values.
// A reader that does not answer 1 fails here with the property's index.
int32_t GetWord(CDrawPanelUnit* unit, int index) {
  PropertyValue v{0, 0};
  EXPECT_EQ(DrawPanelGetProperty(unit, index, &v), 1) << index;
  return static_cast<int32_t>(v.value);
}
// A block of bytes travels as its address in value and its length in extra, which fits because
// pointers are 32 bits wide here. The tests pass temporaries and read the property later, so the
// setter has to keep its own copy.
void SetBytes(CDrawPanelUnit* unit, int index, const std::vector<uint8_t>& bytes) {
  PropertyValue v{reinterpret_cast<uint32_t>(bytes.data()), static_cast<uint32_t>(bytes.size())};
  DrawPanelSetProperty(unit, index, &v, nullptr);
}
// Goes by the string's length and not by a closing zero, since the font records contain zero
// bytes.
std::vector<uint8_t> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Pixels from the client area's corner as the scale mode counts them on this display.
SIZE InScale(int mode, SIZE pixels) {
  // Asks the display for the expected numbers, so they hold for its resolution. Two points are
  // converted and subtracted, which leaves a pure distance: 100 pixels in twips at 96 dots an inch
  // are 1500.
  HDC screen = GetDC(nullptr);
  ApplyScaleMode(screen, mode);
  POINT p[2] = {{0, 0}, {pixels.cx, pixels.cy}};
  DPtoLP(screen, p, 2);
  // The screen's context is put back to pixels before it is released.
  SetMapMode(screen, MM_TEXT);
  ReleaseDC(nullptr, screen);
  return {p[1].x - p[0].x, p[1].y - p[0].y};
}

// The off-screen bitmap in a memory device context, drawn on as the drawing
// commands draw: prepared by the panel, reset afterwards.
struct BitmapDraw {
  // Setters may replace the pen, brush, font or bitmap, so a test changes properties first and
  // then makes one of these, and lets it go out of scope before the next change.
  CDrawPanelUnit* unit;
  CDC dc;
  CBitmap* old;
  explicit BitmapDraw(CDrawPanelUnit* u, bool text = false) : unit(u) {
    unit->ReleaseBitmapDC();  // a bitmap is selected into one context at a time
    dc.CreateCompatibleDC(nullptr);
    // The context's first bitmap is remembered because the panel's bitmap has to be taken out
    // again before the context is deleted.
    old = dc.SelectObject(&unit->m_bitmap);
    // Comes after the bitmap is selected and puts the panel's tools, colours and scale mode into
    // the context. The flag chooses between the text colour and the brush colour.
    unit->PrepareDC(&dc, text);
  }
  ~BitmapDraw() {
    // The tools leave the context before the bitmap does, so the panel can free or reuse them. The
    // context itself is deleted after this body, when the members are destroyed.
    CDrawPanelUnit::ResetDC(&dc);
    dc.SelectObject(old);
  }
  // Probes are in pixels, so the scale mode is switched off first. It stays off: what is drawn
  // after a probe is in pixels too.
  COLORREF At(int x, int y) {
    dc.SetMapMode(MM_TEXT);
    return dc.GetPixel(x, y);
  }
};
}  // namespace

// ---- the record ----

TEST(DrawPanelProps, ArchiveIsPinnedByteForByteAndReadsBack) {
  CDrawPanelProps p;
  // The first word is the version. Thirteen words follow in the order of the assignments below,
  // then the font and the picture, both empty here. A default panel thus has pen style 1, drawing
  // mode 12 and brush style 1, and no auto-redraw.
  EXPECT_EQ(kotest::SaveRecord(p), (kotest::Layout()
                                        .Word(1)
                                        .Word(0).Word(COLOUR_DEFAULT).Word(1).Word(0).Word(0).Word(1).Word(12)
                                        .Word(0).Word(0).Word(1).Word(0xFFFFFF).Word(0).Word(COLOUR_DEFAULT)
                                        .Run("").Run("")
                                        .bytes))
      << "the defaults";

  // Each field gets a value of its own, so two fields saved in the wrong order change the bytes.
  p.m_border = 3;
  p.m_backColour = 0x112233;
  p.m_pictureMode = 2;
  p.m_autoRedraw = 1;
  p.m_scaleMode = 5;
  p.m_penStyle = 4;
  p.m_drawMode = 6;
  p.m_penWidth = 7;
  p.m_penColour = 0x445566;
  p.m_brushStyle = 30;
  p.m_brushColour = 0x778899;
  p.m_textColour = 0xAABBCC;
  p.m_textBackColour = 0xDDEEFF;
  std::string font = kotest::FontBytes("宋体", -12);
  p.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  p.m_picture.Append("BMxy", 4);
  p.m_designWidth = 99;  // never archived
  std::vector<uint8_t> bytes = kotest::SaveRecord(p);
  EXPECT_EQ(bytes, (kotest::Layout()
                        .Word(1)
                        .Word(3).Word(0x112233).Word(2).Word(1).Word(5).Word(4).Word(6)
                        .Word(7).Word(0x445566).Word(30).Word(0x778899).Word(0xAABBCC).Word(0xDDEEFF)
                        .Run(font).Run("BMxy")
                        .bytes));

  CDrawPanelProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  // Saving the loaded record again compares all the archived fields at once.
  EXPECT_EQ(kotest::SaveRecord(back), bytes);
  EXPECT_EQ(back.m_designWidth, 0);
}

TEST(DrawPanelProps, OlderVersionsLoadNewerAndBrokenOnesAreRefused) {
  CDrawPanelProps p;
  std::vector<uint8_t> bytes = kotest::SaveRecord(p);
  // The version is the first word, stored low byte first, so changing this byte changes the
  // version alone.
  bytes[0] = 0;
  EXPECT_EQ(LoadUnitProps(&p, bytes.data(), static_cast<int>(bytes.size())), 1) << "version 0 reads as 1";
  bytes[0] = 2;
  // Set so that the failed load below can show its effect: the field is back at 0 although the
  // version was refused, so a failure does not leave the old record in place.
  p.m_penWidth = 5;
  EXPECT_EQ(LoadUnitProps(&p, bytes.data(), static_cast<int>(bytes.size())), 0) << "a newer version";
  EXPECT_EQ(p.m_penWidth, 0) << "loading resets the record first";
  Host host;
  // The loader's refusal has to reach the caller as a null unit, not as a panel with default
  // settings.
  EXPECT_EQ(DrawPanelCreate(bytes.data(), static_cast<int>(bytes.size()), 0, host.window, 100, nullptr, 0, 0, 10, 10, 1,
                        2, nullptr, 0),
            nullptr)
      << "a newer record makes creation fail";
  // The version is made valid again, so that the missing bytes are the one reason for refusing.
  // Each length from 1 up to one byte short is tried.
  bytes[0] = 1;
  for (size_t cut = 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(LoadUnitProps(&p, bytes.data(), static_cast<int>(cut)), 0) << "cut at " << cut;

  // A pen width from outside data is held to what the setter allows.
  CDrawPanelProps wide;
  // Far above 32767, the highest width the setter stores. The load succeeds and lowers the value;
  // a width like this is no reason to refuse the record.
  wide.m_penWidth = 2000000;
  std::vector<uint8_t> damaged = kotest::SaveRecord(wide);
  ASSERT_EQ(LoadUnitProps(&p, damaged.data(), static_cast<int>(damaged.size())), 1);
  EXPECT_EQ(p.m_penWidth, kHighestPenWidth);
}

// kobuild's drawpanel statement: every key lands in its field over two
// statements, which add up; one key alone leaves the rest at the defaults;
// a key beyond what the unit's setter takes is refused.
TEST(DrawPanelProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir dir;
  const std::string font = kotest::FontBytes("宋体", -16);
  const std::vector<uint8_t> picture = {'B', 'M', 'x', 'y'};
  // The description names both files without a folder, so they are written next to the path given
  // for the description.
  ASSERT_TRUE(WriteRawFile(dir.Path("f.bin"), std::vector<uint8_t>(font.begin(), font.end())));
  ASSERT_TRUE(WriteRawFile(dir.Path("p.bmp"), picture));
  // Unit type 8 is the drawing panel. Unit 3 gets its fields from two statements, so the second
  // must add to the record and not start a new one, while unit 4 sets one key.
  kobuild::Bytes image = kotest::DescribedImage(
      "window 1 2 0 0 300 200\n"
      "unit 3 8 \"全部\" 0 0 100 80\n"
      "drawpanel border 3 back 0x112233 picture file \"p.bmp\" picture-mode 2 auto-redraw 1 scale-mode 5\n"
      "drawpanel pen-style 4 draw-mode 6 pen-width 7 pen-colour 0x445566 brush-style 30 brush-colour 0x778899"
      " text-colour 0xAABBCC text-back 0xDDEEFF font file \"f.bin\"\n"
      "unit 4 8 \"一项\" 0 90 100 80\n"
      "drawpanel auto-redraw 1\n",
      dir.Path("panels.kod"));
  // The same record built by hand, with the values of the description; it is looked for in the
  // finished image.
  CDrawPanelProps every;
  every.m_border = 3, every.m_backColour = 0x112233, every.m_pictureMode = 2, every.m_autoRedraw = 1;
  every.m_scaleMode = 5, every.m_penStyle = 4, every.m_drawMode = 6, every.m_penWidth = 7;
  every.m_penColour = 0x445566, every.m_brushStyle = 30, every.m_brushColour = 0x778899;
  every.m_textColour = 0xAABBCC, every.m_textBackColour = 0xDDEEFF;
  every.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  every.m_picture.Append(picture.data(), static_cast<int>(picture.size()));
  EXPECT_TRUE(kotest::HoldsRecord(image, every)) << "every key";
  CDrawPanelProps one;
  one.m_autoRedraw = 1;
  EXPECT_TRUE(kotest::HoldsRecord(image, one)) << "auto-redraw alone";

  // A valid window and panel, so that the statement added behind it is the one mistake. The
  // numbers lie just past their limits, such as 6 for 0-5 and 56 for 0-55. The last case brings
  // its own unit, whose type is not the panel's.
  const std::string panel = "window 1 2 0 0 300 200\nunit 3 8 \"画板\" 0 0 100 80\n";
  kotest::ExpectRefused({
      {panel + "drawpanel scale-mode 6\n", "scale-mode is 0-5"},
      {panel + "drawpanel brush-style 56\n", "brush-style is 0-55"},
      {panel + "drawpanel pen-width -1\n", "pen-width is 0-32767"},
      {panel + "drawpanel\n", "expected: drawpanel KEY VALUE"},
      {"window 1 2 0 0 300 200\nunit 3 33 \"打印机\" 0 0 32 32\ndrawpanel border 1\n", "drawpanel describes"},
  });
}

// ---- the live unit ----

TEST(DrawPanelUnit, IsAContainerWindowOfItsClassAndAFailedCreationAnswersNull) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, CDrawPanelProps());
  ASSERT_NE(unit, nullptr);
  char cls[32] = {};
  GetClassNameA(unit->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "_OV_DrawPanel");
  // Masking both bits and comparing with both makes sure that each is set; a plain test for
  // non-zero would pass with one.
  EXPECT_EQ(GetWindowLongA(unit->m_hWnd, GWL_STYLE) & (WS_CHILD | WS_CLIPSIBLINGS), WS_CHILD | WS_CLIPSIBLINGS);
  EXPECT_FALSE(unit->HasBitmap()) << "auto-redraw off";
  EXPECT_NE(DrawPanelGetInterface(UNIT_CONVERT_TEXTS), nullptr) << "the font face is converted";
  EXPECT_EQ(DrawPanelGetInterface(2), nullptr);

  // The core's table of the type is complete: own 7-16 after the static part.
  EXPECT_EQ(DrawPanelProperties[8 + PANEL_DRAW_MODE].type, PROP_TYPE_CHOICE);
  EXPECT_EQ(DrawPanelProperties[8 + PANEL_FONT].type, PROP_TYPE_FONT);
  EXPECT_EQ(DrawPanelProperties[8 + PANEL_FONT].state, 0x8002);
  EXPECT_EQ(DrawPanelProperties[8 + PANEL_DRAW_HEIGHT].state, 0x8004);
  EXPECT_STREQ(DrawPanelProperties[8 + PANEL_BRUSH_STYLE].choiceTexts, "");

  // A parent that is no window: no window, and the object is gone with it.
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The handle belonged to a real window and no longer does, which makes creating a child window
  // in it fail.
  DestroyWindow(gone);
  EXPECT_EQ(Create(gone, CDrawPanelProps()), nullptr);
}

TEST(DrawPanelUnit, SettersClampAndReadersAnswerTheRecord) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, CDrawPanelProps());
  ASSERT_NE(unit, nullptr);
  struct Case {
    // The property written, the value passed and the value read back. Numbers out of range go to
    // the nearest limit, such as 9 to 5 for the border and -3 to 0 for the drawing mode. Colours
    // pass unchanged, and the auto-redraw switch keeps a 2 as it is.
    int index;
    int32_t written, stored;
  } cases[] = {
      {PANEL_BORDER, 9, 5},          {PANEL_PICTURE_MODE, 3, 2},       {PANEL_PICTURE_MODE, -1, 0},
      {PANEL_SCALE_MODE, 6, 5},      {PANEL_SCALE_MODE, 0, 0},         {PANEL_PEN_STYLE, 7, 6},
      {PANEL_DRAW_MODE, -3, 0},      {PANEL_DRAW_MODE, 16, 15},        {PANEL_PEN_WIDTH, 40000, 32767},
      {PANEL_PEN_WIDTH, -4, 0},      {PANEL_BRUSH_STYLE, 60, 55},      {PANEL_BRUSH_STYLE, 9, 9},
      {PANEL_AUTO_REDRAW, 2, 2},     {PANEL_PEN_COLOUR, 0x123456, 0x123456},
      {PANEL_BRUSH_COLOUR, 0x00FF00, 0x00FF00}, {PANEL_TEXT_COLOUR, 0x0000FF, 0x0000FF},
      {PANEL_TEXT_BACK_COLOUR, static_cast<int32_t>(COLOUR_DEFAULT), static_cast<int32_t>(COLOUR_DEFAULT)},
      {PANEL_BACK_COLOUR, 0x808080, 0x808080},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetWord(unit, c.index, static_cast<uint32_t>(c.written)), 0) << "the panel is never re-created";
    EXPECT_EQ(GetWord(unit, c.index), c.stored) << c.index << " " << c.written;
  }

  std::string font = kotest::FontBytes("宋体", -20);
  SetBytes(unit, PANEL_FONT, BytesOf(font));
  PropertyValue v{};
  ASSERT_EQ(DrawPanelGetProperty(unit, PANEL_FONT, &v), 1);
  // 60 bytes is the size of a LOGFONTA, the form in which the font is stored and handed back.
  ASSERT_EQ(v.extra, 60u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(v.value), font.data(), 60), 0);
  ASSERT_EQ(DrawPanelGetProperty(unit, PANEL_PICTURE, &v), 1);
  EXPECT_EQ(v.value, 0u) << "no picture: null";
  EXPECT_EQ(v.extra, 0u);

  // The drawing size: the client area (inside the thin border), in pixels
  // and in 0.01 inch; without the border the whole window.
  SetWord(unit, PANEL_SCALE_MODE, 0);
  // The table above left the border at 5, which takes one pixel on each side: 100 - 2 = 98 and 60
  // - 2 = 58.
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_WIDTH), 98);
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_HEIGHT), 58);
  SetWord(unit, PANEL_BORDER, 0);
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_WIDTH), 100);
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_HEIGHT), 60);
  SetWord(unit, PANEL_SCALE_MODE, 3);
  // Scale mode 3 counts hundredths of an inch: 100 pixels at 96 an inch are 1.04 inches, or 104.
  SIZE inches = InScale(3, {100, 60});
  EXPECT_NEAR(inches.cx, 104, 3) << "about 100 pixels / 96 an inch";
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_WIDTH), inches.cx);
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_HEIGHT), inches.cy);
  // The write is accepted without an error and changes nothing, so the reader goes on answering
  // from the window's size.
  EXPECT_EQ(SetWord(unit, PANEL_DRAW_WIDTH, 5), 0);
  EXPECT_EQ(unit->m_props.m_designWidth, 0) << "read only";
  // The count is one past the last valid index, so this is the first index the reader must refuse.
  // A null unit is answered with 0 as well.
  EXPECT_EQ(DrawPanelGetProperty(unit, kDrawPanelPropertyCount, &v), 0) << "unknown index";
  EXPECT_EQ(DrawPanelGetProperty(nullptr, 0, &v), 0);
}

TEST(DrawPanelUnit, DesignModeMakesNoToolsAndReadsTheDesignSize) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, AutoRedraw(), 100, 60, 1);
  ASSERT_NE(unit, nullptr);
  // The designer draws nothing with these tools, so none are made at creation, and the setters
  // further down must not make them either.
  EXPECT_EQ(unit->m_pen.m_hObject, nullptr);
  EXPECT_EQ(unit->m_brush.m_hObject, nullptr);
  EXPECT_EQ(unit->m_font, nullptr);
  EXPECT_FALSE(unit->HasBitmap()) << "auto-redraw does not make a bitmap in the designer";
  SetWord(unit, PANEL_PEN_WIDTH, 3);
  SetBytes(unit, PANEL_FONT, BytesOf(kotest::FontBytes("宋体", -20)));
  EXPECT_EQ(unit->m_pen.m_hObject, nullptr);
  EXPECT_EQ(unit->m_font, nullptr);
  // Outside the designer this would be the client area's size. Here the reader answers the
  // record's design size, which is 0 because nothing has set it.
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_WIDTH), 0);
  EXPECT_EQ(GetWord(unit, PANEL_DRAW_HEIGHT), 0);
}

// A font's pixel height becomes the same size in the scale mode's units.
TEST(DrawPanelUnit, FontHeightsFollowTheScaleMode) {
  Host host;
  CDrawPanelProps p;
  std::string font = kotest::FontBytes("宋体", -12);
  p.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  CDrawPanelUnit* unit = Create(host.window, p);
  ASSERT_NE(unit, nullptr);
  HDC screen = GetDC(nullptr);
  // The heights in the table are right for 96 dots an inch alone, so another display stops the
  // test here with a clear reason.
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  struct Case {
    int mode;
    // The 12 pixels converted, with the fraction cut off. In twips 12 x 15 = 180; in 0.1 mm 12 /
    // 96 x 254 = 31.75, stored as 31; in 0.01 inch 12.5, stored as 12. The minus sign, meaning
    // letter height and not cell height, is kept.
    LONG height;
  } cases[] = {{5, -180}, {1, -31}, {2, -317}, {3, -12}, {4, -125}, {0, -12}};
  for (const Case& c : cases) {
    // Changing the scale mode makes the font anew, so its handle is read again in each round.
    SetWord(unit, PANEL_SCALE_MODE, static_cast<uint32_t>(c.mode));
    LOGFONTA made{};
    ASSERT_NE(unit->m_font, nullptr);
    GetObjectA(unit->m_font, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, c.height) << "scale mode " << c.mode;
    EXPECT_STREQ(made.lfFaceName, "宋体");
  }
}

// ---- brushes ----

TEST(StyleBrush, StylesGiveTheirKindsOfBrush) {
  struct Case {
    int style;
    // ~0u stands for a style that gives no brush; -1 and 56 lie just outside the valid range 0-55.
    UINT kind;  // BS_ code, or -1 for no brush
    LONG hatch;
  } cases[] = {{-1, ~0u, 0}, {56, ~0u, 0}, {0, BS_NULL, 0}, {1, BS_SOLID, 0}, {2, BS_HATCHED, HS_BDIAGONAL},
               {3, BS_HATCHED, HS_CROSS}, {4, BS_HATCHED, HS_DIAGCROSS}, {5, BS_HATCHED, HS_FDIAGONAL},
               {6, BS_HATCHED, HS_HORIZONTAL}, {7, BS_HATCHED, HS_VERTICAL}, {8, BS_PATTERN, 0}, {55, BS_PATTERN, 0}};
  for (const Case& c : cases) {
    CBrush brush;
    // Gives the function a brush that is already in use. On success it must be replaced, and on
    // failure it must be gone too, which the null check below shows.
    brush.CreateSolidBrush(kRed);  // a held brush is replaced
    bool made = CreateStyleBrush(c.style, &brush, kGreen);
    EXPECT_EQ(made, c.kind != ~0u) << c.style;
    if (!made) {
      EXPECT_EQ(brush.m_hObject, nullptr) << c.style;
      continue;
    }
    LOGBRUSH lb{};
    brush.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, c.kind) << c.style;
    if (c.kind == BS_HATCHED) EXPECT_EQ(static_cast<LONG>(lb.lbHatch), c.hatch) << c.style;
    // A pattern brush has no colour of its own: it takes the colours of the context it is used in,
    // so there is nothing to compare for those styles.
    if (c.kind == BS_SOLID || c.kind == BS_HATCHED) EXPECT_EQ(lb.lbColor, kGreen) << c.style;
  }
  EXPECT_FALSE(CreateStyleBrush(1, nullptr, 0));
}

namespace {
// The brush colour where a pattern bit is 0, the background where it is 1.
void ExpectPattern(BitmapDraw& draw, int style, COLORREF brush, COLORREF back) {
  // Pattern styles start at kFirstPatternStyle, so the style less that number is the row of the
  // table.
  const uint16_t* rows = BrushPatterns[style - kFirstPatternStyle];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The leftmost pixel is the highest of the low eight bits. For a row of 0x55, x = 0 reads
      // bit 7, a 0 and so the brush colour, and x = 1 reads bit 6, a 1 and so the background.
      COLORREF expected = (rows[y] >> (7 - x)) & 1 ? back : brush;
      ASSERT_EQ(draw.At(x, y), expected) << "style " << style << " at " << x << "," << y;
    }
}
}  // namespace

// Shapes drawn with the panel's tools into its off-screen bitmap.
TEST(DrawPanelUnit, PenAndBrushStylesDrawIntoTheBitmap) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, AutoRedraw(), 64, 64);
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(unit->HasBitmap());

  SetWord(unit, PANEL_BRUSH_COLOUR, kBlue);
  // A sample that includes the first pattern style, 8, and the last, 55.
  for (int style : {8, 11, 20, 28, 37, 49, 55}) {
    SetWord(unit, PANEL_BRUSH_STYLE, static_cast<uint32_t>(style));
    // Made after the style is set, so that the context gets the new brush, and gone at the end of
    // the round, before the next style replaces it.
    BitmapDraw draw(unit);
    RECT all{0, 0, 64, 64};
    FillRect(draw.dc, &all, unit->m_brush);
    ExpectPattern(draw, style, kBlue, kWhite);
  }

  struct ShapeCase {
    const char* name;
    // The rectangle from 10 to 52 has its last row and column at 51. A frame 5 pixels wide that
    // stays inside covers columns 10-14, so 15 is the first blue one. Mode 5 inverts what is
    // there, so the frame on white turns black although the pen is red.
    int penStyle, penWidth, brushStyle, drawMode;
    std::vector<std::pair<POINT, COLORREF>> probes;
  } cases[] = {
      {"solid pen, solid brush", 1, 0, 1, 12, {{{10, 10}, kRed}, {{30, 30}, kBlue}, {{51, 51}, kRed}, {{52, 52}, kWhite}}},
      {"hollow brush", 1, 0, 0, 12, {{{10, 10}, kRed}, {{30, 30}, kWhite}}},
      {"wide pen inside the frame", 6, 5, 1, 12, {{{10, 30}, kRed}, {{14, 30}, kRed}, {{15, 30}, kBlue}}},
      {"not-pen: inverts", 1, 0, 0, 5, {{{10, 30}, kBlack}, {{30, 30}, kWhite}}},
  };
  for (const ShapeCase& c : cases) {
    // All five properties are set in each round because they stay on the panel, and a case must
    // not depend on the one before it.
    SetWord(unit, PANEL_PEN_COLOUR, kRed);
    SetWord(unit, PANEL_PEN_STYLE, static_cast<uint32_t>(c.penStyle));
    SetWord(unit, PANEL_PEN_WIDTH, static_cast<uint32_t>(c.penWidth));
    SetWord(unit, PANEL_BRUSH_STYLE, static_cast<uint32_t>(c.brushStyle));
    SetWord(unit, PANEL_DRAW_MODE, static_cast<uint32_t>(c.drawMode));
    BitmapDraw draw(unit);
    // Wipes out what the last case left in the bitmap, which is the same one throughout.
    draw.dc.FillSolidRect(0, 0, 64, 64, kWhite);
    draw.dc.Rectangle(10, 10, 52, 52);
    for (const auto& [at, colour] : c.probes) EXPECT_EQ(draw.At(at.x, at.y), colour) << c.name << " " << at.x << "," << at.y;
  }

  // A hatch draws its lines in the brush colour and leaves the rest alone.
  for (int style : {6, 7}) {
    SetWord(unit, PANEL_BRUSH_STYLE, static_cast<uint32_t>(style));
    BitmapDraw draw(unit);
    draw.dc.FillSolidRect(0, 0, 64, 64, kWhite);
    RECT all{0, 0, 64, 64};
    // The drawing mode is still 5 from the last shape, but FillRect copies the brush and does not
    // use that mode, so the hatch comes out in its own colour.
    FillRect(draw.dc, &all, unit->m_brush);
    // Along a line across the hatch: 8 crossings in the brush colour, the rest untouched.
    int blue = 0, white = 0;
    for (int i = 0; i < 64; ++i) {
      // Goes down a column for horizontal lines and along a row for vertical ones. One line in
      // each 8 pixels makes 64 / 8 = 8 crossings and leaves 56 pixels white.
      COLORREF c = style == 6 ? draw.At(30, i) : draw.At(i, 30);
      blue += c == kBlue;
      white += c == kWhite;
    }
    EXPECT_EQ(blue, 8) << "style " << style;
    EXPECT_EQ(white, 56) << "style " << style << ": transparent between the lines";
  }

  // Dashes leave gaps along a line; a solid pen does not.
  SetWord(unit, PANEL_DRAW_MODE, 12);
  for (int style : {1, 2, 3, 4, 5}) {
    SetWord(unit, PANEL_PEN_STYLE, static_cast<uint32_t>(style));
    // Windows draws dashes with pens of at most one pixel; a wider pen of the same style would
    // come out solid.
    SetWord(unit, PANEL_PEN_WIDTH, 0);
    BitmapDraw draw(unit);
    draw.dc.FillSolidRect(0, 0, 64, 64, kWhite);
    draw.dc.MoveTo(0, 5);
    // The end point is left out, so pixels 0 to 63 are drawn and a solid pen inks all 64.
    draw.dc.LineTo(64, 5);
    int inked = 0;
    for (int x = 0; x < 64; ++x) inked += draw.At(x, 5) == kRed;
    if (style == 1) EXPECT_EQ(inked, 64) << "solid";
    else EXPECT_TRUE(inked > 8 && inked < 60) << "style " << style << ": " << inked << " pixels inked";
  }
}

TEST(DrawPanelUnit, TextColoursAndTheNoneBackground) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, AutoRedraw(), 80, 40);
  ASSERT_NE(unit, nullptr);
  SetWord(unit, PANEL_TEXT_COLOUR, kRed);
  SetWord(unit, PANEL_BRUSH_COLOUR, kGreen);
  {
    // The braces end this context before the next property is set, so the second one is prepared
    // with the new text background.
    BitmapDraw draw(unit, true);
    EXPECT_EQ(GetTextColor(draw.dc), kRed);
    EXPECT_EQ(GetBkMode(draw.dc), TRANSPARENT) << "no text background";
    // The default drawing mode 12 plus 1 is 13, the value of R2_COPYPEN.
    EXPECT_EQ(GetROP2(draw.dc), R2_COPYPEN);
    EXPECT_EQ(GetPolyFillMode(draw.dc), WINDING);
  }
  SetWord(unit, PANEL_TEXT_BACK_COLOUR, kBlue);
  {
    BitmapDraw draw(unit, false);
    // Windows paints the 0 bits of a pattern brush in the context's text colour, so shapes need
    // the brush colour there and text needs its own.
    EXPECT_EQ(GetTextColor(draw.dc), kGreen) << "shapes: the brush colour";
    EXPECT_EQ(GetBkMode(draw.dc), OPAQUE);
    EXPECT_EQ(GetBkColor(draw.dc), kBlue);
    // The corner belongs to the letter's cell and not to its strokes, so blue there means that the
    // background was filled.
    draw.dc.TextOut(0, 0, "W", 1);
    EXPECT_EQ(draw.At(0, 0), kBlue) << "opaque text cell";
  }
}

// ---- the bitmap and the background ----

TEST(DrawPanelUnit, BitmapFollowsSizeColourAndTheSwitch) {
  Host host;
  CDrawPanelUnit* unit = Create(host.window, AutoRedraw(), 60, 40);
  ASSERT_NE(unit, nullptr);
  auto drawDot = [&] {
    BitmapDraw draw(unit);
    draw.dc.SetPixel(5, 5, kRed);
  };
  // The temporary lasts until the pixel has been read and then gives the bitmap back, so nothing
  // holds it when the next property is set.
  auto dot = [&] { return BitmapDraw(unit).At(5, 5); };
  auto bitmapSize = [&] {
    BITMAP b{};
    unit->m_bitmap.GetBitmap(&b);
    return SIZE{b.bmWidth, b.bmHeight};
  };
  drawDot();
  // An unchanged handle shows that the bitmap was not made again, and the red dot shows that it
  // was not repainted.
  HGDIOBJ before = unit->m_bitmap.m_hObject;
  SetWord(unit, PANEL_BACK_COLOUR, kWhite);
  EXPECT_EQ(unit->m_bitmap.m_hObject, before) << "the same colour changes nothing";
  EXPECT_EQ(dot(), kRed);

  // The size message is handled before MoveWindow returns, so the new bitmap can be looked at
  // right away.
  MoveWindow(unit->m_hWnd, 10, 10, 90, 50, TRUE);
  EXPECT_EQ(bitmapSize().cx, 90);
  EXPECT_EQ(dot(), kRed) << "a resize keeps what was drawn";
  // (80,45) lies outside the old 60 x 40 bitmap, so its colour comes from filling the enlarged
  // part.
  EXPECT_EQ(BitmapDraw(unit).At(80, 45), kWhite) << "the new part is background";

  SetWord(unit, PANEL_BACK_COLOUR, kGreen);
  EXPECT_EQ(dot(), kGreen) << "a new colour repaints the background and loses the drawing";

  MoveWindow(unit->m_hWnd, 10, 10, 0, 0, TRUE);
  EXPECT_EQ(bitmapSize().cx, 1);
  EXPECT_EQ(bitmapSize().cy, 1) << "an empty client area still has a 1x1 bitmap";

  // Switching off frees the bitmap and switching on makes one at once, without waiting for a
  // repaint.
  SetWord(unit, PANEL_AUTO_REDRAW, 0);
  EXPECT_FALSE(unit->HasBitmap());
  SetWord(unit, PANEL_AUTO_REDRAW, 1);
  EXPECT_TRUE(unit->HasBitmap());
}

TEST(DrawPanelUnit, BackgroundPictureLayouts) {
  Host host;
  AutoRedraw p;
  p.m_backColour = kGreen;
  std::vector<uint8_t> bmp = kotest::SolidBmp(20, 10, kRed);
  p.m_picture.Append(bmp.data(), static_cast<int>(bmp.size()));
  struct Case {
    // 0 puts the picture at the left top corner, 1 tiles it and 2 centres it. Centred in 60 x 40
    // the 20 x 10 picture starts at (60 - 20) / 2 = 20 and (40 - 10) / 2 = 15, so it covers
    // columns 20-39 and rows 15-24.
    int mode;
    std::vector<std::pair<POINT, COLORREF>> probes;
  } cases[] = {
      {0, {{{0, 0}, kRed}, {{19, 9}, kRed}, {{20, 9}, kGreen}, {{5, 10}, kGreen}}},
      {1, {{{0, 0}, kRed}, {{25, 5}, kRed}, {{59, 39}, kRed}}},
      // 20x10 fitted into 60x40 stays 20x10 (never enlarged), centred.
      {2, {{{0, 0}, kGreen}, {{20, 15}, kRed}, {{39, 24}, kRed}, {{40, 15}, kGreen}, {{20, 14}, kGreen}}},
  };
  for (const Case& c : cases) {
    p.m_pictureMode = c.mode;
    // A new panel for each layout, so the picture arrives through the record, the way a loaded
    // program brings it, and not through a setter.
    CDrawPanelUnit* unit = Create(host.window, p, 60, 40);
    ASSERT_NE(unit, nullptr);
    BitmapDraw draw(unit);
    for (const auto& [at, colour] : c.probes)
      EXPECT_EQ(draw.At(at.x, at.y), colour) << "mode " << c.mode << " at " << at.x << "," << at.y;
    DestroyWindow(unit->m_hWnd);
  }

  // Bytes that are no picture are dropped: the background is the colour.
  CDrawPanelUnit* unit = Create(host.window, AutoRedraw(), 60, 40);
  ASSERT_NE(unit, nullptr);
  // Starts like a BMP file but holds no usable header, so the failure comes from decoding and not
  // from a missing signature.
  SetBytes(unit, PANEL_PICTURE, {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
  PropertyValue v{};
  DrawPanelGetProperty(unit, PANEL_PICTURE, &v);
  EXPECT_EQ(v.extra, 0u) << "the damaged picture is freed";
  EXPECT_EQ(BitmapDraw(unit).At(0, 0), kWhite);
  // A good picture after a bad one must work as usual. The record's default layout is 1.
  SetBytes(unit, PANEL_PICTURE, bmp);
  EXPECT_EQ(BitmapDraw(unit).At(0, 0), kRed) << "layout 1, tiled";
}

// ---- a program with a panel, loaded by the runtime ----

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kPanel = UnitId(3);
constexpr uint32_t kPaintLabel = 0;

struct PaintSeen {
  bool hadPaintDC = false;
  // A paint event sets the write position to 0,0, so -1,-1 remains if no handler has run.
  POINT writePos{-1, -1};
};
PaintSeen g_seen;
// Makes the next paint handler destroy the panel. It has to be reset after that repaint, or later
// programs would lose their panel too.
bool g_destroyInHandler = false;

// Looked up at each call and not kept, since the unit may have been destroyed in between. The cast
// is unchecked and relies on unit 3 being the panel.
CDrawPanelUnit* Panel() {
  return static_cast<CDrawPanelUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kPanel)));
}

// The paint handler: records the call and what the panel shows the
// drawing commands meanwhile; may destroy the panel.
uint32_t __stdcall OnPanelPaint(uint32_t label, uint32_t argCount, const uint32_t* args) {
  CDrawPanelUnit* panel = Panel();
  if (panel) {
    g_seen.hadPaintDC = panel->m_paintDC != nullptr;
    g_seen.writePos = panel->m_writePos;
  }
  // Recorded before the panel is destroyed, so the call is counted in either case. Nothing touches
  // the object after DestroyWindow.
  kotest::RecordHandlerCall(label, argCount, args);
  if (g_destroyInHandler && panel) DestroyWindow(panel->m_hWnd);
  return 0;
}

// Loads a program of one form and one panel of 200 x 150 with the given record. The paint handler
// is attached whatever the record says, so a missing event comes from the panel's mode and not
// from a missing handler. Scenarios call this before anything that looks up the panel.
void LoadPanelProgram(const CDrawPanelProps& props) {
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  code.ret();
  // The handler takes the four numbers of the paint event; its position in the code is what the
  // panel's record stores for that event.
  int32_t handler = kotest::EmitRecordingHandler(code, kPaintLabel, 4, false, &OnPanelPaint);
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("画板", 40, 40, 300, 220));
  std::vector<uint8_t> data = kotest::SaveRecord(const_cast<CDrawPanelProps&>(props));
  w.records.addUnit(kPanel, kotest::UnitRecord(CORE_DRAW_PANEL, "画板1", 10, 10, 200, 150,
                                               Bytes(data.begin(), data.end()), {{EVENT_PANEL_PAINT, handler}}));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  WindowRecord* window = nullptr;
  // The window record exists once the image is loaded, but its windows are made by the call that
  // follows.
  ASSERT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  ASSERT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  kotest::PumpAppFor(100);
}

void Repaint(HWND panel, RECT area) {
  // Forgets the calls from loading and from earlier repaints, so the log holds this repaint alone.
  // UpdateWindow paints before it returns, and callers can read the log at once.
  kotest::HandlerCalls().Clear();
  InvalidateRect(panel, &area, FALSE);
  UpdateWindow(panel);
}
}  // namespace

SCENARIO(DrawPanelProgram, APaintEventCarriesTheClippedAreaInScaleUnits) {
  CDrawPanelProps props;
  props.m_scaleMode = 5;  // twips: about 15 a pixel
  props.m_backColour = kWhite;
  LoadPanelProgram(props);
  HWND panel = kotest::UnitWindowOf(kWindow, kPanel);
  ASSERT_NE(panel, nullptr);
  // A position other than the corner, so the test can see that it is set aside during the event
  // and restored after it.
  Panel()->m_writePos = {7, 8};

  Repaint(panel, {10, 20, 50, 60});
  ASSERT_EQ(kotest::HandlerCalls().steps().size(), 1u);
  const kotest::Step& step = kotest::HandlerCalls().steps()[0];
  EXPECT_EQ(step.window, kWindow);
  EXPECT_EQ(step.unit, kPanel);
  auto twips = [](LONG x, LONG y) { return InScale(5, {x, y}); };
  SIZE topLeft = twips(10, 20), bottomRight = twips(50, 60);
  EXPECT_NEAR(bottomRight.cx, 750, 10);
  // Left, top, right and bottom, in twips: about 150, 300, 750 and 900 for the pixels 10, 20, 50
  // and 60.
  EXPECT_EQ(step.args, (std::vector<uint32_t>{static_cast<uint32_t>(topLeft.cx), static_cast<uint32_t>(topLeft.cy),
                                              static_cast<uint32_t>(bottomRight.cx),
                                              static_cast<uint32_t>(bottomRight.cy)}));
  EXPECT_TRUE(g_seen.hadPaintDC) << "the commands draw into the paint device context";
  EXPECT_EQ(g_seen.writePos.x, 0);
  EXPECT_EQ(g_seen.writePos.y, 0) << "writing starts at the corner during the event";
  // The paint context is valid during the event alone, so the pointer has to be cleared once the
  // handler is done.
  EXPECT_EQ(Panel()->m_paintDC, nullptr);
  EXPECT_EQ(Panel()->m_writePos.x, 7) << "and the write position comes back";
  const RECT damaged{10, 20, 50, 60};
  // The stored area stays in pixels; the handler's arguments are what is converted.
  EXPECT_TRUE(EqualRect(&Panel()->m_updateRect, &damaged));

  // An area reaching past the client area is clipped to it.
  Repaint(panel, {150, 100, 400, 400});
  ASSERT_EQ(kotest::HandlerCalls().steps().size(), 1u);
  topLeft = twips(150, 100);
  // The area asked for ends at 400 each way, but the panel ends at 200 and 150, and those are the
  // numbers the handler must get.
  bottomRight = twips(200, 150);
  EXPECT_EQ(kotest::HandlerCalls().steps()[0].args,
            (std::vector<uint32_t>{static_cast<uint32_t>(topLeft.cx), static_cast<uint32_t>(topLeft.cy),
                                   static_cast<uint32_t>(bottomRight.cx), static_cast<uint32_t>(bottomRight.cy)}));
}

SCENARIO(DrawPanelProgram, AutoRedrawRepaintsFromTheBitmapWithoutAnEvent) {
  AutoRedraw props;
  LoadPanelProgram(props);
  HWND panel = kotest::UnitWindowOf(kWindow, kPanel);
  ASSERT_NE(panel, nullptr);
  {
    // Draws into the bitmap and not into the window. The braces give the bitmap back before the
    // repaint, which has to select it into a context of its own.
    BitmapDraw draw(Panel());
    RECT box{20, 20, 60, 50};
    draw.dc.FillSolidRect(&box, kBlue);
  }
  Repaint(panel, {0, 0, 200, 150});
  EXPECT_TRUE(kotest::HandlerCalls().empty()) << "no paint event";
  kotest::PixelGrid grid(200, 150);
  // Reads the window and not the bitmap, so the blue box proves that the repaint copied it across.
  kotest::CaptureClient(panel, grid);
  EXPECT_EQ(grid.At(30, 30), kBlue) << "the repaint shows what the bitmap holds";
  EXPECT_EQ(grid.At(100, 100), kWhite);
  kotest::PumpAppFor(200);
  kotest::SaveScreenshot(GetParent(panel), "draw_panel_auto_redraw.bmp");
}

SCENARIO(DrawPanelProgram, APaintHandlerMayDestroyThePanel) {
  CDrawPanelProps props;
  LoadPanelProgram(props);
  // The handle is taken beforehand, because after the repaint the panel can no longer be found by
  // its id.
  HWND panel = kotest::UnitWindowOf(kWindow, kPanel);
  ASSERT_NE(panel, nullptr);
  g_destroyInHandler = true;
  Repaint(panel, {0, 0, 30, 30});
  g_destroyInHandler = false;
  // Exactly one call: the handler ran, and destroying the panel inside it caused no second event.
  EXPECT_EQ(kotest::HandlerCalls().steps().size(), 1u);
  EXPECT_FALSE(IsWindow(panel));
  // The window being gone is not enough; the runtime must also have dropped the unit from its list
  // of live units.
  EXPECT_EQ(theApp.FindLiveUnit(kWindow, kPanel, false), 0u) << "the unit is gone";
  // Messages left over from the destroyed panel are handled here, so trouble they cause shows up
  // before the form is checked.
  kotest::PumpAppFor(50);
  EXPECT_NE(kotest::LoadedWindow(kWindow), nullptr) << "the form runs on";
}
