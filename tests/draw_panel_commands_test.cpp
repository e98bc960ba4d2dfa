// The drawing panel's commands as compiled programs call them: by number,
// with real argument records, on the panels of a loaded program's form.
// Auto-redraw panels are probed through ko_GetPic (the exact bytes of the
// off-screen bitmap) and through ko_GetPixel (what the window shows).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "capture_peers.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "draw_panel_unit.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_archive_bytes.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_properties.h"
#include "window_objects.h"

using namespace kotest::slots;

namespace {
// COLORREF keeps blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 is
// blue. The inverted colours expected further down follow from this: the inverse of blue is
// 0x00FFFF and that of red is 0xFFFF00.
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000;

// Names without a value take the one before plus 1, so kGetHDC = 280 makes kClear 281, kFillRect
// 291 and kCopy 305. A name put in or taken out of the run renumbers all those after it, and the
// calls then reach other commands.
enum Command : int {
  kLoadPic = 213, kGetHDC = 280, kClear, kGetPixel, kSetPixel, kLineTo, kEllipse, kArcTo, kChord, kPie, kDrawRect,
  kDrawJBRect, kFillRect, kRoundRect, kInvertRect, kPolygon, kSetWritePos, kPrint, kSPrint, kWriteData, kSay,
  kGetWidth, kGetHeight, kDrawPic, kGetPicWidth, kGetPicHeight, kCopy, kGetPic = 454, kCnvUnit = 624,
};

// These ids key the records in LoadProgram as well as the references and lookups below, so both
// sides have to use the same constants.
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kPanel = UnitId(3);   // auto-redraw, 120 x 90
constexpr uint32_t kOther = UnitId(4);   // auto-redraw, 100 x 80
constexpr uint32_t kPlain = UnitId(5);   // no auto-redraw: a paint handler draws
constexpr uint32_t kLabel = UnitId(6);   // no drawing panel
// The size of kPanel, which has no border, so its client area and its bitmap are exactly this
// large. The whole-panel ink counts and the scrolling arithmetic are built on it.
constexpr int kWidth = 120, kHeight = 90;
constexpr uint32_t kPaintLabel = 0;

// The cast down to the panel class is unchecked, so this may be asked for the ids of drawing
// panels but not for kLabel. It needs the program loaded.
CDrawPanelUnit* PanelObject(uint32_t unit = kPanel) {
  return static_cast<CDrawPanelUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, unit)));
}

// Names the panel by window and unit id rather than by object. That lets the fatal scenario below
// refer to UnitId(9), which the program does not have.
ValueSlot Panel(uint32_t unit = kPanel) { return UnitRef(kWindow, unit, CORE_DRAW_PANEL); }

// A command on a panel: the panel first, then the arguments.
ValueSlot On(uint32_t unit, int command, std::vector<ValueSlot> args = {}) {
  // The list is taken by value, so adding the panel in front leaves the caller's list as it was,
  // and a case table can be run without being changed.
  args.insert(args.begin(), Panel(unit));
  return Call(command, std::move(args));
}
// The overloads are told apart by what follows the first argument: On(kOther, kClear) has a
// command in second place, while On(kClear) and On(kClear, {...}) go to kPanel.
ValueSlot On(int command, std::vector<ValueSlot> args = {}) { return On(kPanel, command, std::move(args)); }

// Copies the bytes out of the runtime's byte set, so two pictures can be compared after further
// commands have run. A set of length 0 gives an empty vector, which is how a refused picture is
// recognised.
std::vector<uint8_t> BytesOf(const ValueSlot& result) {
  const auto* set = ValueOf<const uint8_t*>(result);
  return std::vector<uint8_t>(ByteSetData(set), ByteSetData(set) + ByteSetLength(set));
}
// Called without a size, ko_GetPic answers the picture at its own size as the bytes of a BMP file.
// A result that cannot be parsed shows in the ok field, which callers check before they trust the
// pixels.
kotest::ReadBmp PanelPicture(uint32_t unit = kPanel) {
  std::vector<uint8_t> bytes = BytesOf(On(unit, kGetPic));
  return kotest::ParseBmp(bytes.data(), static_cast<int>(bytes.size()));
}
// Right and bottom are left out, as in Windows rectangles: {0, 20, 64, 21} is the 64 pixels of row
// 20. The coordinates are bitmap pixels whatever the scale mode.
int CountIn(const kotest::ReadBmp& bmp, RECT area, COLORREF colour) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += bmp.At(x, y) == colour;
  return n;
}
// Ink is whatever is not exactly white, so shades at the edges of letters count too. This works
// because PanelRecord gives the panels a white background.
int InkIn(const kotest::ReadBmp& bmp, RECT area) {
  return (area.right - area.left) * (area.bottom - area.top) - CountIn(bmp, area, kWhite);
}
// ko_GetPixel takes the panel's scale mode: the pixel's position in it first.
COLORREF WindowPixel(int x, int y, uint32_t unit = kPanel) {
  // Directions 3 and 4 turn a pixel into scale units for x and y, and ko_GetPixel turns it back.
  // In twips at 96 dots an inch, pixel 10 goes in as about 150. Probes can therefore be written in
  // pixels in all scale modes.
  const int lx = AsInt(On(unit, kCnvUnit, {Int(x), Int(3)})), ly = AsInt(On(unit, kCnvUnit, {Int(y), Int(4)}));
  return static_cast<COLORREF>(AsInt(On(unit, kGetPixel, {Int(lx), Int(ly)})));
}

// The property stays set until it is written again, across later commands and across Fresh, so a
// case that changes one has to set it back where the next case relies on the default.
void SetOwn(int property, uint32_t value, uint32_t unit = kPanel) {
  kotest::SetOwnWord(kWindow, unit, property, value);
}

// An int array value as compiled code passes one: dimensions, sizes, elements.
struct IntArray {
  std::vector<int32_t> words;
  // The braces make a list of two words, the dimension count 1 and the element count, not a vector
  // of a given size. Seven elements give 1, 7 and then the seven numbers.
  explicit IntArray(std::vector<int32_t> elements) : words{1, static_cast<int32_t>(elements.size())} {
    words.insert(words.end(), elements.begin(), elements.end());
  }
  // The slot points into words instead of holding a copy, so the IntArray has to outlive the call
  // that uses it.
  ValueSlot Slot() const { return Of(TYPE_INT | TYPE_ARRAY_FLAG, words.data()); }
};

// What the plain panel's paint handler saw and does.
struct PaintSeen {
  // -1 means that the handler never ran. A 0 would mean that it ran and ko_GetHDC found no paint
  // context, so the two failures stay apart.
  int hdc = -1;
};
// The handler is a plain function with a fixed signature, so it can hand its findings to the
// scenario only through a global.
PaintSeen g_seen;

// Runs inside the paint event. The fill of 200 x 200 is larger than the 80 x 60 panel on purpose:
// what limits it is the clipping to the damaged area. The brush stays red afterwards, so a
// scenario that wants another colour sets it itself.
uint32_t __stdcall OnPlainPaint(uint32_t label, uint32_t argCount, const uint32_t* args) {
  g_seen.hdc = AsInt(On(kPlain, kGetHDC));
  SetOwn(PANEL_BRUSH_COLOUR, kRed, kPlain);
  On(kPlain, kFillRect, {Int(0), Int(0), Int(200), Int(200)});
  return kotest::RecordHandlerCall(label, argCount, args);
}

// A white panel, keeping its drawing or not.
kobuild::UnitRecordSpec PanelRecord(const char* name, bool autoRedraw, int left, int top, int width, int height,
                                    std::vector<kobuild::EventHandler> events = {}) {
  // Starts from the default record and changes two fields, so pen, brush, drawing mode and scale
  // mode are the defaults in each scenario until it sets them.
  CDrawPanelProps props;
  props.m_autoRedraw = autoRedraw ? 1 : 0;
  props.m_backColour = kWhite;
  std::vector<uint8_t> data = kotest::SaveRecord(props);
  return kotest::UnitRecord(CORE_DRAW_PANEL, name, left, top, width, height, kobuild::Bytes(data.begin(), data.end()),
                            std::move(events));
}

// Builds a small program image in memory, loads it and creates its form, leaving the panels ready
// for commands. It has to come first in a scenario, since the references and lookups above need
// the created units. The function returns void because the ASSERT macros leave it with a plain
// return.
void LoadProgram() {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  // The emitted handler passes the paint event's four arguments, the damaged area's left, top,
  // right and bottom, to OnPlainPaint. Its returned position goes into the record of kPlain below.
  int32_t handler = kotest::EmitRecordingHandler(code, kPaintLabel, 4, false, &OnPlainPaint);
  // The entry point does nothing but return: the scenarios issue the commands themselves once the
  // form exists.
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  // The units do not overlap, so drawing on one cannot change another's pixels: the panels take
  // columns 10-129, 150-249 and 270-349, and the label starts at row 120, below kPanel's last row
  // 99.
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("画板命令", 40, 40, 400, 260));
  w.records.addUnit(kPanel, PanelRecord("画板1", true, 10, 10, kWidth, kHeight));
  w.records.addUnit(kOther, PanelRecord("画板2", true, 150, 10, 100, 80));
  w.records.addUnit(kPlain, PanelRecord("画板3", false, 270, 10, 80, 60, {{EVENT_PANEL_PAINT, handler}}));
  w.records.addUnit(kLabel, kotest::UnitRecord(CORE_LABEL, "标签1", 10, 120, 100, 40,
                                               kobuild::LabelPropertyBytes(kobuild::LabelProperties{})));
  b.setTemplates(t.bytes());
  // The image has to be loaded before the window record can be found and its units made. Pumping
  // messages afterwards lets the first paints happen before a scenario draws.
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  kotest::PumpAppFor(150);
  ASSERT_NE(PanelObject(), nullptr);
  // Without a bitmap ko_GetPic would answer what the window shows, and the bitmap half of each
  // probe would test the same thing as the window half.
  ASSERT_TRUE(PanelObject()->HasBitmap());
}

// The form as the screen shows it, once the window system has caught up.
void Screenshot(const char* file) {
  // The parent of the panel is the form, so the picture holds all the units and not just kPanel.
  kotest::PumpAppFor(200);
  kotest::SaveScreenshot(GetParent(PanelObject()->m_hWnd), file);
}

// Each case starts on a cleared panel with a red brush and the default
// black one-pixel pen.
void Fresh() {
  // Resets the brush colour and the drawing, and the clear also puts the write position back to
  // 0,0. Pen, brush style, drawing mode and scale mode are not touched.
  SetOwn(PANEL_BRUSH_COLOUR, kRed);
  On(kClear);
}

// The position is in pixels of the panel even when the case runs in another scale mode.
struct Probe {
  int x, y;
  COLORREF colour;
};
// Checks each point twice, in the bitmap and in the window, because a command on an auto-redraw
// panel has to reach both. The picture is fetched once, and a picture that cannot be read ends the
// check before its pixels are used.
void ExpectProbes(const std::vector<Probe>& probes, const char* what) {
  kotest::ReadBmp bmp = PanelPicture();
  ASSERT_TRUE(bmp.ok) << what;
  for (const Probe& p : probes) {
    EXPECT_EQ(bmp.At(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y << " (bitmap)";
    EXPECT_EQ(WindowPixel(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y << " (window)";
  }
}
}  // namespace

// ---- shapes ----

SCENARIO(DrawPanelCommands, EachPrimitiveDrawsOnTheBitmapAndTheWindow) {
  LoadProgram();
  // Seven numbers make three whole points, (10,10), (60,10) and (10,60); the odd 99 is left over
  // and ignored.
  const IntArray seven({10, 10, 60, 10, 10, 60, 99});
  // Most probes sit in pairs just inside and just outside an edge. The pie, chord and arc share a
  // circle of radius 30 around (50,50) and run from (80,50) to (50,20). The chord's straight side
  // is x - y = 30, so (60,40) with 20 lies in the pie but not in the chord, and (72,32) with 40
  // lies in both.
  struct Case {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    std::vector<Probe> probes;
  } cases[] = {
      {"a pixel", kSetPixel, {Int(5), Int(6), Int(static_cast<int32_t>(kBlue))}, {{5, 6, kBlue}, {6, 6, kWhite}}},
      {"a line, its end left out", kLineTo, {Int(10), Int(20), Int(50), Int(20)},
       {{10, 20, kBlack}, {30, 20, kBlack}, {50, 20, kWhite}, {30, 21, kWhite}}},
      {"a rectangle given right to left", kDrawRect, {Int(60), Int(10), Int(20), Int(40)},
       {{20, 25, kBlack}, {59, 25, kBlack}, {40, 25, kRed}, {60, 25, kWhite}, {40, 40, kWhite}}},
      {"an ellipse", kEllipse, {Int(20), Int(10), Int(60), Int(50)},
       {{40, 30, kRed}, {21, 11, kWhite}, {40, 51, kWhite}}},
      {"a rounded rectangle", kRoundRect, {Int(10), Int(10), Int(70), Int(50), Int(20)},
       {{11, 11, kWhite}, {40, 10, kBlack}, {40, 30, kRed}}},
      {"a filled rectangle, right and bottom left out", kFillRect, {Int(10), Int(10), Int(40), Int(40)},
       {{10, 10, kRed}, {39, 39, kRed}, {40, 39, kWhite}, {39, 40, kWhite}}},
      {"a fill with left equal to right is a column", kFillRect, {Int(30), Int(30), Int(30), Int(60)},
       {{30, 45, kRed}, {29, 45, kWhite}, {31, 45, kWhite}}},
      {"an inverted square", kInvertRect, {Int(0), Int(0), Int(10), Int(10)}, {{5, 5, kBlack}, {10, 10, kWhite}}},
      // Counter-clockwise from the right to the top: the upper-right quarter.
      {"a pie", kPie, {Int(20), Int(20), Int(80), Int(80), Int(80), Int(50), Int(50), Int(20)},
       {{60, 40, kRed}, {72, 32, kRed}, {40, 60, kWhite}, {60, 60, kWhite}}},
      {"a chord", kChord, {Int(20), Int(20), Int(80), Int(80), Int(80), Int(50), Int(50), Int(20)},
       {{60, 40, kWhite}, {72, 32, kRed}, {40, 60, kWhite}}},
      {"an arc", kArcTo, {Int(20), Int(20), Int(80), Int(80), Int(80), Int(50), Int(50), Int(20)},
       {{72, 32, kWhite}, {50, 50, kWhite}}},
      {"seven integers are three points", kPolygon, {seven.Slot()},
       {{20, 20, kRed}, {50, 50, kWhite}, {30, 10, kBlack}}},
      {"a count of two is a line", kPolygon, {seven.Slot(), Int(2)},
       {{30, 10, kBlack}, {20, 20, kWhite}, {10, 30, kWhite}}},
      {"one point is nothing", kPolygon, {seven.Slot(), Int(1)}, {{10, 10, kWhite}, {30, 10, kWhite}}},
  };
  // Each case starts from a cleared panel, so a white probe proves that this command left the
  // pixel alone.
  for (Case& c : cases) {
    Fresh();
    On(c.command, c.args);
    ExpectProbes(c.probes, c.what);
  }
  // The arc is a line in the upper-right quarter only.
  Fresh();
  // The three areas leave columns 48 and 49 and row 51 uncounted, so rounding at the arc's two
  // ends cannot fail the test. A quarter circle of radius 30 inks roughly 40 pixels, well over the
  // 20 asked for.
  On(kArcTo, {Int(20), Int(20), Int(80), Int(80), Int(80), Int(50), Int(50), Int(20)});
  kotest::ReadBmp arc = PanelPicture();
  EXPECT_GT(CountIn(arc, {50, 19, 81, 51}, kBlack), 20);
  EXPECT_EQ(CountIn(arc, {19, 52, 81, 81}, kBlack), 0);
  EXPECT_EQ(CountIn(arc, {19, 19, 48, 81}, kBlack), 0);
  Screenshot("draw_panel_commands_arc.bmp");

  // A double array is no polygon.
  Fresh();
  double points[] = {1, 10, 10, 60, 10, 10, 60};
  On(kPolygon, {Of(TYPE_DOUBLE | TYPE_ARRAY_FLAG, points)});
  EXPECT_EQ(InkIn(PanelPicture(), {0, 0, kWidth, kHeight}), 0);
}

SCENARIO(DrawPanelCommands, PenAndBrushStylesAndDrawingModes) {
  LoadProgram();
  // A 64-pixel line in each pen style: how much of it is drawn.
  struct PenCase {
    // The solid pen has to ink all 64 pixels; the broken styles get a range, since the exact dash
    // lengths are the system's.
    int style;
    int lowest, highest;
  } pens[] = {{1, 64, 64}, {2, 20, 56}, {3, 10, 48}, {4, 16, 56}};
  for (const PenCase& c : pens) {
    Fresh();
    SetOwn(PANEL_PEN_STYLE, c.style);
    On(kLineTo, {Int(0), Int(20), Int(64), Int(20)});
    const int drawn = CountIn(PanelPicture(), {0, 20, 64, 21}, kBlack);
    EXPECT_GE(drawn, c.lowest) << "pen style " << c.style;
    EXPECT_LE(drawn, c.highest) << "pen style " << c.style;
  }
  // Back to the solid pen, so that the width test sees an unbroken line.
  SetOwn(PANEL_PEN_STYLE, 1);
  Fresh();
  // A width of 5 spreads two pixels to each side of row 40, so rows 38 to 42 are black. Width 0
  // afterwards brings back the one-pixel pen.
  SetOwn(PANEL_PEN_WIDTH, 5);
  On(kLineTo, {Int(10), Int(40), Int(60), Int(40)});
  ExpectProbes({{30, 38, kBlack}, {30, 42, kBlack}, {30, 44, kWhite}}, "a pen 5 pixels wide");
  SetOwn(PANEL_PEN_WIDTH, 0);

  // Hatches in the brush colour over what is there; pattern bits 0 in the
  // brush colour, 1 in the background colour.
  struct BrushCase {
    const char* what;
    int style;
    std::vector<Probe> probes;
    // Red pixels expected in one 8 x 8 tile. One line of a hatch is 8; the cross hatch has one of
    // each direction sharing a pixel, 8 + 8 - 1 = 15; alternating bits give half of 64, which is
    // 32.
    int redIn8x8;
  } brushes[] = {
      {"solid", 1, {{0, 0, kRed}, {7, 7, kRed}}, 64},
      {"hollow", 0, {{0, 0, kWhite}}, 0},
      {"horizontal hatch", 6, {}, 8},
      {"vertical hatch", 7, {}, 8},
      {"cross hatch", 3, {}, 15},
      {"pattern 55 AA ...", 14, {{0, 0, kRed}, {1, 0, kWhite}, {0, 1, kWhite}, {1, 1, kRed}}, 32},
      {"pattern FF FF FF DF FF FF FF FD", 8, {{2, 3, kRed}, {6, 7, kRed}, {2, 2, kWhite}}, 2},
  };
  for (const BrushCase& c : brushes) {
    Fresh();
    SetOwn(PANEL_BRUSH_STYLE, c.style);
    On(kFillRect, {Int(0), Int(0), Int(32), Int(32)});
    kotest::ReadBmp bmp = PanelPicture();
    EXPECT_EQ(CountIn(bmp, {0, 0, 8, 8}, kRed), c.redIn8x8) << c.what;
    // 32 x 32 pixels hold 4 x 4 = 16 tiles, so the cross hatch must come to 240. A pattern that
    // did not repeat every 8 pixels could pass the first count but not this one.
    EXPECT_EQ(CountIn(bmp, {0, 0, 32, 32}, kRed), 16 * c.redIn8x8) << c.what << ": repeats every 8 pixels";
    for (const Probe& p : c.probes) EXPECT_EQ(bmp.At(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
  }
  SetOwn(PANEL_BRUSH_STYLE, 1);

  // The raster operation is the drawing mode plus 1.
  struct ModeCase {
    // Mode 12 is R2_COPYPEN, number 13. Mode 6 is R2_XORPEN, number 7: white 0xFFFFFF xor blue
    // 0xFF0000 leaves 0x00FFFF. Mode 5 is R2_NOT, which turns white to black whatever the pen
    // colour.
    int mode;
    COLORREF onWhite;
  } modes[] = {{12, kBlue}, {0, kBlack}, {6, 0x00FFFF} /* xor */, {5, kBlack} /* not */, {15, kWhite}};
  SetOwn(PANEL_PEN_COLOUR, kBlue);
  // Fresh clears while the mode of the case before is still set. The xor result after the black
  // mode is right only if clearing paints white regardless of the drawing mode.
  for (const ModeCase& c : modes) {
    Fresh();
    SetOwn(PANEL_DRAW_MODE, c.mode);
    On(kLineTo, {Int(0), Int(5), Int(20), Int(5)});
    EXPECT_EQ(PanelPicture().At(10, 5), c.onWhite) << "drawing mode " << c.mode;
  }
}

SCENARIO(DrawPanelCommands, ScaleModesConvertCoordinates) {
  LoadProgram();
  EXPECT_EQ(AsInt(On(kCnvUnit, {Int(37), Int(1)})), 37) << "pixels are pixels";
  SetOwn(PANEL_SCALE_MODE, 5);  // twips
  // An inch is 1440 twips, which is 96 pixels at 96 dots an inch. The tolerance allows for
  // rounding, and the later checks use the measured value instead of 96.
  const int inch = AsInt(On(kCnvUnit, {Int(1440), Int(1)}));
  EXPECT_NEAR(inch, 96, 2);
  EXPECT_EQ(AsInt(On(kCnvUnit, {Int(1440), Int(2)})), inch) << "y as x";
  EXPECT_EQ(AsInt(On(kCnvUnit, {Int(1440), Int(9)})), inch) << "another direction is 1";
  EXPECT_NEAR(AsInt(On(kCnvUnit, {Int(inch), Int(3)})), 1440, 15);
  EXPECT_NEAR(AsInt(On(kCnvUnit, {Int(inch), Int(4)})), 1440, 15);
  // The drawing width is reported in scale units as well: 120 pixels at 15 twips each are 1800.
  EXPECT_NEAR(kotest::GetOwnWord(kWindow, kPanel, PANEL_DRAW_WIDTH), kWidth * 15, 20);

  // About 40 and 30 pixels. The shape is compared with the conversion command's own answer, and
  // the probes one pixel to each side leave room for rounding at the edge.
  const int x = AsInt(On(kCnvUnit, {Int(600), Int(1)})), y = AsInt(On(kCnvUnit, {Int(450), Int(2)}));
  Fresh();
  On(kFillRect, {Int(0), Int(0), Int(600), Int(450)});
  ExpectProbes({{x - 1, y - 1, kRed}, {x + 1, y - 1, kWhite}, {x - 1, y + 1, kWhite}}, "twips");

  SetOwn(PANEL_SCALE_MODE, 1);  // 0.1 mm
  // 100 units of 0.1 mm are 10 mm, or 37.8 pixels at 96 dots an inch.
  const int mm = AsInt(On(kCnvUnit, {Int(100), Int(1)}));
  EXPECT_NEAR(mm, 38, 2) << "10 mm";
  Fresh();
  On(kDrawRect, {Int(0), Int(0), Int(100), Int(100)});
  ExpectProbes({{mm - 1, 5, kBlack}, {mm + 1, 5, kWhite}, {mm / 2, mm / 2, kRed}}, "0.1 mm");
  // ko_Clear's area is in pixels whatever the mode.
  On(kFillRect, {Int(0), Int(0), Int(300), Int(300)});
  // The area covers pixels 10 to 14 each way. Read as tenths of a millimetre it would end near
  // pixel 6, and the probe at (12,12) would still be red.
  On(kClear, {Int(10), Int(10), Int(5), Int(5)});
  ExpectProbes({{12, 12, kWhite}, {16, 16, kRed}, {9, 9, kRed}}, "clearing in pixels");
  // The next shape is in the mode again.
  On(kClear);
  // Were the panel left in pixels by the clear, this fill would reach pixel 99, not about 37, and
  // the outer probe would be red.
  On(kFillRect, {Int(0), Int(0), Int(100), Int(100)});
  ExpectProbes({{mm - 2, mm - 2, kRed}, {mm + 1, mm + 1, kWhite}}, "a shape after clearing");
}

SCENARIO(DrawPanelCommands, ClearSetsTheWritePosition) {
  LoadProgram();
  // The write position is read from the object itself, since these scenarios look at it directly
  // and not through a command.
  CDrawPanelUnit* panel = PanelObject();
  Fresh();
  // The panel is filled red first, so what a clear removes shows as white.
  On(kFillRect, {Int(0), Int(0), Int(kWidth), Int(kHeight)});
  // Only a left and a width: a full-height band.
  On(kClear, {Int(20), Omitted(), Int(10)});
  ExpectProbes({{20, 0, kWhite}, {29, kHeight - 1, kWhite}, {19, 45, kRed}, {30, 45, kRed}}, "a band");
  // The write position goes to the cleared area's left top corner, and the omitted top counts as
  // 0.
  EXPECT_EQ(panel->m_writePos.x, 20);
  EXPECT_EQ(panel->m_writePos.y, 0);
  // A negative width and height clear to the left and above.
  On(kClear, {Int(80), Int(60), Int(-10), Int(-10)});
  // 80 and 60 with -10 each become the area 70-79 by 50-59. The write position takes the corner
  // after this turning round, (70,50), not the point that was passed.
  ExpectProbes({{75, 55, kWhite}, {81, 55, kRed}, {75, 61, kRed}}, "normalised");
  EXPECT_EQ(panel->m_writePos.x, 70);
  EXPECT_EQ(panel->m_writePos.y, 50);
  On(kClear);
  EXPECT_EQ(InkIn(PanelPicture(), {0, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(panel->m_writePos.x, 0);
  EXPECT_EQ(panel->m_writePos.y, 0);
}

SCENARIO(DrawPanelCommands, GradientRectanglesClampTheirModeAndNeedTwoColours) {
  LoadProgram();
  // Answers the whole picture as bytes, so two gradients can be compared without knowing their
  // colours. The drawing stays on the panel, and the checks that call PanelPicture right after a
  // gradient read that one.
  auto gradient = [](std::vector<ValueSlot> args) {
    Fresh();
    On(kDrawJBRect, std::move(args));
    return PanelPicture().bytes;
  };
  const ValueSlot red = Int(static_cast<int32_t>(kRed)), blue = Int(static_cast<int32_t>(kBlue));
  // The third and fourth numbers are a width and a height, unlike the right and bottom of
  // ko_FillRect: the rectangle covers columns 10-69 and rows 10-39.
  const auto rect = [](int mode) { return std::vector<ValueSlot>{Int(10), Int(10), Int(60), Int(30), Int(mode)}; };
  auto with = [&](std::vector<ValueSlot> args, std::vector<ValueSlot> colours) {
    args.insert(args.end(), colours.begin(), colours.end());
    return args;
  };
  // Called with no arguments the command draws nothing, which gives the picture of an empty panel
  // to compare with.
  const std::vector<uint8_t> blank = gradient({});
  const std::vector<uint8_t> one = gradient(with(rect(1), {red, blue}));
  EXPECT_NE(one, blank);
  kotest::ReadBmp bmp = PanelPicture();
  // A run from red to blue does not pass through white, so one white pixel would be a gap in the
  // gradient.
  EXPECT_EQ(CountIn(bmp, {10, 10, 70, 40}, kWhite), 0) << "the whole rectangle";
  EXPECT_EQ(bmp.At(9, 9), kWhite);
  EXPECT_EQ(bmp.At(70, 40), kWhite);
  EXPECT_NE(one, gradient(with(rect(3), {red, blue}))) << "modes differ";
  // Modes are held to 1-8, so 0 gives 1 and 12 gives 8. Leaving the mode out is a different
  // matter: it picks 2, not the lower limit.
  EXPECT_EQ(gradient(with(rect(0), {red, blue})), one) << "mode 0 is mode 1";
  EXPECT_EQ(gradient(with(rect(12), {red, blue})), gradient(with(rect(8), {red, blue}))) << "mode 12 is mode 8";
  std::vector<ValueSlot> omitted = rect(0);
  omitted[4] = Omitted();
  EXPECT_EQ(gradient(with(omitted, {red, blue})), gradient(with(rect(2), {red, blue}))) << "omitted is mode 2";

  // These must leave the panel byte for byte as it was. The one above the panel covers rows -40 to
  // -11, and the one at the right starts at column 121, past the last column 119.
  struct Nothing {
    const char* what;
    std::vector<ValueSlot> args;
  } nothing[] = {
      {"one colour", with(rect(1), {red})},
      {"no colour", rect(1)},
      {"no width", {Int(10), Int(10), Int(0), Int(30), Int(1), red, blue}},
      {"negative height", {Int(10), Int(10), Int(30), Int(-5), Int(1), red, blue}},
      {"wholly right of the panel", {Int(kWidth + 1), Int(0), Int(30), Int(30), Int(1), red, blue}},
      {"wholly above the panel", {Int(0), Int(-40), Int(30), Int(30), Int(1), red, blue}},
  };
  for (Nothing& c : nothing) EXPECT_EQ(gradient(c.args), blank) << c.what;
  // Partly outside: drawn where it meets the panel.
  gradient(with({Int(-20), Int(-20), Int(40), Int(40), Int(1)}, {red, blue}));
  // The rectangle runs from -20 to 19 each way, so its visible part is the first 20 x 20 pixels,
  // and that part must be filled completely.
  EXPECT_EQ(CountIn(PanelPicture(), {0, 0, 20, 20}, kWhite), 0);
}

// ---- text ----

SCENARIO(DrawPanelCommands, TextBreaksLinesAndMovesTheWritePosition) {
  LoadProgram();
  CDrawPanelUnit* panel = PanelObject();
  const int h = AsInt(On(kGetHeight, {Text("W")}));
  ASSERT_GT(h, 8);
  const int line = h + 2;  // the 2-pixel gap under each line

  // Lines of ink, one band of `line` pixels each, from the top.
  struct Case {
    const char* text;
    // One entry for each line the text should take up, true where it holds ink. CR LF and a double
    // LF each count as one break, while two CRs leave an empty line between. A closing break adds
    // no further line, and an empty text still takes one.
    std::vector<bool> inked;
  } cases[] = {
      {"a\r\nb", {true, true}},
      {"a\n\nb", {true, true}},
      {"a\r\rb", {true, false, true}},
      {"", {false}},
      {"a\n", {true}},
  };
  for (const Case& c : cases) {
    On(kClear);
    On(kPrint, {Text(c.text)});
    EXPECT_EQ(panel->m_writePos.y, static_cast<LONG>(c.inked.size()) * line) << c.text;
    EXPECT_EQ(panel->m_writePos.x, 0) << c.text;
    // Each band is 40 pixels wide, enough for the single letter in it.
    kotest::ReadBmp bmp = PanelPicture();
    for (size_t i = 0; i < c.inked.size(); ++i)
      EXPECT_EQ(InkIn(bmp, {0, static_cast<LONG>(i) * line, 40, static_cast<LONG>(i + 1) * line}) > 0, c.inked[i])
          << c.text << ": line " << i;
  }

  // Every value a line of its own; an omitted one an empty line; a byte set skipped.
  On(kClear);
  const uint8_t* set = AllocByteSet("xy", 2);
  On(kPrint, {Int(42), Double(1.5), Of(TYPE_BYTES, set), Bool(true), Omitted()});
  // Five values make four lines because the byte set takes none: 42, 1.5, the truth value and the
  // empty line of the omitted one.
  EXPECT_EQ(panel->m_writePos.y, 4 * line);
  kotest::ReadBmp values = PanelPicture();
  EXPECT_GT(InkIn(values, {0, 2 * line, 40, 3 * line}), 0) << "the truth text";
  EXPECT_EQ(InkIn(values, {0, 3 * line, 40, kHeight}), 0);

  // ko_WriteData continues the line; a break moves down, keeping x.
  On(kClear);
  const int wx = AsInt(On(kGetWidth, {Text("x")})), wy = AsInt(On(kGetWidth, {Text("y")}));
  On(kWriteData, {Text("x")});
  On(kWriteData, {Text("y")});
  EXPECT_EQ(panel->m_writePos.x, wx + wy);
  EXPECT_EQ(panel->m_writePos.y, 0);
  // The break returns to the column where this value began, not to 0 and not to the end of the z.
  // The empty value after it adds nothing, whereas ko_Print gives an empty text a line of its own.
  On(kWriteData, {Text("z\n"), Text("")});
  EXPECT_EQ(panel->m_writePos.x, wx + wy) << "an empty value writes nothing";
  EXPECT_EQ(panel->m_writePos.y, line);
  kotest::ReadBmp written = PanelPicture();
  EXPECT_GT(InkIn(written, {wx, 0, wx + wy, h}), 0) << "y right after x";
  // Nothing may lie right of the z, on either line; one pixel is allowed for a letter that reaches
  // past its measured width.
  EXPECT_EQ(InkIn(written, {wx + wy + AsInt(On(kGetWidth, {Text("z")})) + 1, 0, kWidth, kHeight}), 0);

  // ko_Say writes at its point and leaves the write position alone.
  On(kClear);
  On(kSetWritePos, {Omitted(), Int(40)});
  EXPECT_EQ(panel->m_writePos.x, 0);
  EXPECT_EQ(panel->m_writePos.y, 40);
  // The second call leaves out y and so takes the 40 set just above, while both calls must leave
  // the stored position at (0,40).
  On(kSay, {Int(60), Int(10), Text("W")});
  On(kSay, {Int(90), Omitted(), Text("W")});
  EXPECT_EQ(panel->m_writePos.x, 0);
  EXPECT_EQ(panel->m_writePos.y, 40);
  kotest::ReadBmp said = PanelPicture();
  EXPECT_GT(InkIn(said, {60, 10, 60 + wx + 10, 10 + h}), 0);
  EXPECT_GT(InkIn(said, {90, 40, kWidth, 40 + h}), 0) << "an omitted y is the write position's";
  EXPECT_EQ(InkIn(said, {0, 0, 59, kHeight}), 0);
  Screenshot("draw_panel_commands_text.bmp");

  // Measuring: the whole text, breaks not split; what has no text is 0.
  EXPECT_EQ(AsInt(On(kGetWidth, {Text("WW")})), 2 * AsInt(On(kGetWidth, {Text("W")})));
  // A text with a break is measured as a single line, so callers cannot use this height for what
  // ko_Print will take up.
  EXPECT_EQ(AsInt(On(kGetHeight, {Text("a\nb")})), h);
  EXPECT_EQ(AsInt(On(kGetWidth, {Text("")})), 0);
  EXPECT_EQ(AsInt(On(kGetWidth, {Of(TYPE_BYTES, set)})), 0);
  EXPECT_GT(AsInt(On(kGetWidth, {Int(12345)})), 0);
  SetOwn(PANEL_SCALE_MODE, 5);
  EXPECT_NEAR(AsInt(On(kGetHeight, {Text("W")})), 15 * h, 30) << "in twips";
  On(kSetWritePos, {Int(150), Int(300)});
  // The stored position is in pixels while the command takes scale units: 150 twips become about
  // 10 pixels.
  EXPECT_EQ(panel->m_writePos.x, AsInt(On(kCnvUnit, {Int(150), Int(1)})));
  EXPECT_EQ(panel->m_writePos.y, AsInt(On(kCnvUnit, {Int(300), Int(2)})));
}

// The line that would pass the bottom scrolls the panel up so that it ends
// one gap above the bottom edge; the line before moves up with it by the
// same number of pixels, whatever the scale mode.
SCENARIO(DrawPanelCommands, ScrollingPrintKeepsTheLastLineAboveTheBottom) {
  LoadProgram();
  CDrawPanelUnit* panel = PanelObject();
  const int h = AsInt(On(kGetHeight, {Text("W")}));
  for (int mode : {0, 1, 5}) {
    SCOPED_TRACE(testing::Message() << "scale mode " << mode);
    SetOwn(PANEL_SCALE_MODE, mode);
    On(kClear);
    // After the first line the position is first + h + 2, which is kHeight - 2. The second line
    // would end at kHeight + h, so the panel has to move up by h pixels.
    const int first = kHeight - h - 4;  // fits, and the next line does not
    // The start is worked out in pixels but ko_SetWritePos expects scale units, so direction 4
    // converts it for the mode under test.
    On(kSetWritePos, {Omitted(), Int(AsInt(On(kCnvUnit, {Int(first), Int(4)})))});
    On(kSPrint, {Text("W")});
    On(kSPrint, {Text("W")});
    EXPECT_NEAR(panel->m_writePos.y, kHeight, 1);
    kotest::ReadBmp bmp = PanelPicture();
    const int moved = first - h;  // scrolled by a line's height
    // One pixel of slack on the upper side covers rounding in the modes that are not pixels.
    EXPECT_GT(InkIn(bmp, {0, kHeight - 2 - h - 1, 40, kHeight - 2}), 0) << "the new line";
    EXPECT_EQ(InkIn(bmp, {0, kHeight - 1, kWidth, kHeight}), 0) << "the gap under it";
    EXPECT_GT(InkIn(bmp, {0, moved - 1, 40, moved + h + 1}), 0) << "the line before, moved up";
    EXPECT_EQ(InkIn(bmp, {0, 0, kWidth, moved - 2}), 0) << "nothing above it";
  }
}

// ---- pictures ----

SCENARIO(DrawPanelCommands, PicturesAreDrawnAndMeasuredByHandle) {
  LoadProgram();
  std::vector<uint8_t> bmp = kotest::SolidBmp(8, 6, kBlue);
  // Loading a picture is not a panel command, so it goes through Call without a panel in front.
  // The answer is a number that the drawing and measuring commands accept.
  const int handle = AsInt(Call(kLoadPic, {Of(TYPE_BYTES, AllocByteSet(bmp.data(), static_cast<int>(bmp.size())))}));
  ASSERT_NE(handle, 0);
  EXPECT_EQ(AsInt(On(kGetPicWidth, {Int(handle)})), 8);
  EXPECT_EQ(AsInt(On(kGetPicHeight, {Int(handle)})), 6);

  // The picture is 8 x 6, so at (10,20) it covers columns 10-17 and rows 20-25. With a width alone
  // the height stays 6. The sixth argument chooses the copy: 2 inverts, and a negated colour
  // leaves out the pixels of that colour, which here is the whole picture.
  struct Case {
    const char* what;
    std::vector<ValueSlot> args;
    std::vector<Probe> probes;
  } cases[] = {
      {"natural size", {Int(handle), Int(10), Int(20)},
       {{10, 20, kBlue}, {17, 25, kBlue}, {18, 20, kWhite}, {10, 26, kWhite}}},
      {"stretched", {Int(handle), Int(10), Int(20), Int(16), Int(12)}, {{25, 31, kBlue}, {26, 20, kWhite}}},
      {"only a width", {Int(handle), Int(10), Int(20), Int(16)}, {{25, 25, kBlue}, {25, 26, kWhite}}},
      {"inverted copy", {Int(handle), Int(10), Int(20), Omitted(), Omitted(), Int(2)}, {{12, 22, 0x00FFFF}}},
      {"transparent blue", {Int(handle), Int(10), Int(20), Omitted(), Omitted(), Int(-static_cast<int32_t>(kBlue))},
       {{12, 22, kWhite}}},
      {"a handle never loaded", {Int(handle + 4), Int(10), Int(20)}, {{12, 22, kWhite}}},
  };
  for (Case& c : cases) {
    Fresh();
    On(kDrawPic, c.args);
    ExpectProbes(c.probes, c.what);
  }

  SetOwn(PANEL_SCALE_MODE, 5);
  EXPECT_NEAR(AsInt(On(kGetPicWidth, {Int(handle)})), 120, 2) << "in twips";
  Fresh();
  On(kDrawPic, {Int(handle), Int(150), Int(300)});
  // The point is given in twips, but the picture keeps its 8 x 6 pixels and is not scaled with the
  // mode.
  const int x = AsInt(On(kCnvUnit, {Int(150), Int(1)})), y = AsInt(On(kCnvUnit, {Int(300), Int(2)}));
  ExpectProbes({{x, y, kBlue}, {x + 7, y + 5, kBlue}, {x + 8, y, kWhite}}, "at a point in twips");

  // Command 214 unloads the picture. The handle then behaves like one that was never given out: it
  // measures 0 and draws nothing.
  Call(214, {Int(handle)});
  EXPECT_EQ(AsInt(On(kGetPicWidth, {Int(handle)})), 0) << "unloaded";
  EXPECT_EQ(AsInt(On(kGetPicHeight, {Int(12345)})), 0);
  Fresh();
  On(kDrawPic, {Int(handle), Int(0), Int(0)});
  EXPECT_EQ(InkIn(PanelPicture(), {0, 0, kWidth, kHeight}), 0);
}

SCENARIO(DrawPanelCommands, ThePanelsPictureIsItsBitmapOrWhatItShows) {
  LoadProgram();
  SetOwn(PANEL_BRUSH_COLOUR, kRed);
  On(kFillRect, {Int(0), Int(0), Int(60), Int(90)});
  kotest::ReadBmp own = PanelPicture();
  ASSERT_TRUE(own.ok);
  EXPECT_EQ(own.width, kWidth);
  EXPECT_EQ(own.height, kHeight);
  EXPECT_EQ(own.At(59, 0), kRed);
  EXPECT_EQ(own.At(60, 0), kWhite);
  // A negative size is a percentage and a positive one is pixels: -50 of 120 gives 60 columns, and
  // 45 is taken as it stands. The red left half therefore shrinks to 30 columns.
  std::vector<uint8_t> half = BytesOf(On(kGetPic, {Int(-50), Int(45)}));
  kotest::ReadBmp scaled = kotest::ParseBmp(half.data(), static_cast<int>(half.size()));
  ASSERT_TRUE(scaled.ok);
  EXPECT_EQ(scaled.width, kWidth / 2);
  EXPECT_EQ(scaled.height, 45);
  EXPECT_EQ(scaled.At(10, 10), kRed);
  EXPECT_EQ(scaled.At(50, 10), kWhite);
  // A size too large to make answers an empty byte set instead of failing the call.
  EXPECT_TRUE(BytesOf(On(kGetPic, {Int(100000), Int(100000)})).empty());

  // Without auto-redraw: what the window shows (the paint handler's red).
  kotest::PumpPaints(kotest::UnitWindowOf(kWindow, kPlain));
  kotest::ReadBmp plain = PanelPicture(kPlain);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.width, 80);
  EXPECT_EQ(plain.At(40, 30), kRed);
}

// ---- copying ----

SCENARIO(DrawPanelCommands, CopyBetweenPanelsAndOntoItself) {
  LoadProgram();
  Fresh();
  // The source for all the cases: a red square of 10 x 10 in the corner, with white around it.
  On(kFillRect, {Int(0), Int(0), Int(10), Int(10)});
  struct Case {
    const char* what;
    std::vector<ValueSlot> args;
    // The panel whose pixels are probed. It is kPanel when the target argument is omitted, which
    // copies within the source.
    uint32_t target;
    std::vector<Probe> probes;
  } cases[] = {
      {"onto the other panel", {Int(0), Int(0), Int(10), Int(10), Panel(kOther), Int(50), Int(40)}, kOther,
       {{50, 40, kRed}, {59, 49, kRed}, {60, 49, kWhite}, {0, 0, kWhite}}},
      {"onto itself", {Int(0), Int(0), Int(10), Int(10), Omitted(), Int(30), Int(30)}, kPanel,
       {{30, 30, kRed}, {39, 39, kRed}, {40, 40, kWhite}, {0, 0, kRed}}},
      {"inverted", {Int(0), Int(0), Int(20), Int(20), Panel(kOther), Int(0), Int(0), Int(2)}, kOther,
       {{5, 5, 0xFFFF00}, {15, 15, kBlack}, {25, 25, kWhite}}},
      {"the whole client area by default", {Omitted(), Omitted(), Omitted(), Omitted(), Panel(kOther)}, kOther,
       {{5, 5, kRed}, {10, 10, kWhite}}},
  };
  for (Case& c : cases) {
    On(kOther, kClear);
    On(kClear, {Int(10), Int(0)});  // everything but the red square's column
    // Together the two clears remove all columns from 10 on and all rows from 10 on, so traces of
    // an earlier copy go and the square survives as the source.
    On(kClear, {Int(0), Int(10)});
    On(kCopy, c.args);
    kotest::ReadBmp bmp = PanelPicture(c.target);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(bmp.At(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y << " (bitmap)";
      EXPECT_EQ(WindowPixel(p.x, p.y, c.target), p.colour) << c.what << " at " << p.x << "," << p.y << " (window)";
    }
  }

  // Nothing for a source wholly outside, nor for a target that is no panel.
  On(kOther, kClear);
  // Compared as whole files, so a single changed pixel on the other panel would show.
  const std::vector<uint8_t> blank = PanelPicture(kOther).bytes;
  On(kCopy, {Int(kWidth + 1), Int(0), Int(10), Int(10), Panel(kOther)});
  On(kCopy, {Int(0), Int(0), Int(0), Int(10), Panel(kOther)});
  EXPECT_EQ(PanelPicture(kOther).bytes, blank);
  HWND label = kotest::UnitWindowOf(kWindow, kLabel);
  // The grids match the label's 100 x 40 client area.
  kotest::PixelGrid before(100, 40), after(100, 40);
  kotest::CaptureClient(label, before);
  const std::vector<uint8_t> source = PanelPicture().bytes;
  On(kCopy, {Int(0), Int(0), Int(10), Int(10), UnitRef(kWindow, kLabel, CORE_LABEL), Int(0), Int(0)});
  kotest::CaptureClient(label, after);
  // Makes sure that the label was not red to begin with, since an unchanged pixel would then prove
  // nothing.
  EXPECT_NE(before.At(5, 5), kRed);
  EXPECT_EQ(after.At(5, 5), before.At(5, 5)) << "the label is not drawn on";
  EXPECT_EQ(PanelPicture().bytes, source);
  Screenshot("draw_panel_commands_copy.bmp");
}

// The copy has to end the program with the given message box, which the function passed here
// checks after the run. The target's id, 9, is not among the units LoadProgram makes.
FATAL_SCENARIO(DrawPanelCommands, CopyToAMissingUnitEndsTheProgram, true,
               [](const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入"); }) {
  LoadProgram();
  On(kCopy, {Int(0), Int(0), Int(10), Int(10), Panel(UnitId(9))});
}

// ---- the paint event ----

SCENARIO(DrawPanelCommands, DuringThePaintEventCommandsDrawIntoItsDamagedArea) {
  LoadProgram();
  HWND plain = kotest::UnitWindowOf(kWindow, kPlain);
  EXPECT_EQ(AsInt(On(kPlain, kGetHDC)), 0) << "no paint event";
  SetOwn(PANEL_BRUSH_COLOUR, kBlue, kPlain);
  // With no bitmap behind it this fill exists in the window alone, and a repaint does not bring it
  // back. The blue serves as the mark for what the paint event leaves untouched.
  On(kPlain, kFillRect, {Int(0), Int(0), Int(80), Int(60)});
  EXPECT_EQ(WindowPixel(40, 30, kPlain), kBlue) << "straight onto the window";

  // The paints during LoadProgram may already have filled this in, so it is reset to prove that
  // the handler ran for this repaint.
  g_seen = {};
  RECT damaged{10, 10, 30, 30};
  // FALSE keeps the background from being erased, so the blue outside the damaged square stays.
  // UpdateWindow sends the paint message directly, and the handler has finished when it returns.
  InvalidateRect(plain, &damaged, FALSE);
  UpdateWindow(plain);
  EXPECT_NE(g_seen.hdc, 0);
  EXPECT_NE(g_seen.hdc, -1) << "the handler ran";
  // The handler asked for 200 x 200 pixels, but the square from 10 to 29 is all that may turn red:
  // (20,20) is inside it and (40,30) is not.
  EXPECT_EQ(WindowPixel(20, 20, kPlain), kRed) << "the handler's fill";
  EXPECT_EQ(WindowPixel(40, 30, kPlain), kBlue) << "clipped to the damaged area";
  EXPECT_EQ(AsInt(On(kPlain, kGetHDC)), 0);
}
