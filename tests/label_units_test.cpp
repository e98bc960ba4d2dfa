// The label and the picture box: their archives, setters and painting on
// live units, the display modes of a picture in a rectangle, and a program
// whose label handler answers the label message command.
#include <windows.h>

#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "event_names.h"
#include "label_unit.h"
#include "pic_box_unit.h"
#include "picture_by_mode.h"
#include "picture_fixtures.h"
#include "picture_loading.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_properties.h"
#include "unit_props.h"
#include "window_objects.h"

using namespace kotest::slots;

namespace {
// A COLORREF keeps red in its low byte and blue in its third, so 0x0000FF is red and 0xFF0000 is
// blue, the reverse of the usual RRGGBB reading.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kGrey = 0x808080;

// The tests reach the units through the entries that their interface function hands out. The
// function type named in the template must match the entry code beside it, because the call is
// made through that type.
const auto LabelCreate = UnitEntry<UnitCreateFn>(LabelGetInterface, UNIT_CREATE);
const auto LabelSet = UnitEntry<UnitSetPropertyFn>(LabelGetInterface, UNIT_SET_PROPERTY);
const auto LabelGet = UnitEntry<UnitGetPropertyFn>(LabelGetInterface, UNIT_GET_PROPERTY);
const auto LabelConvert = UnitEntry<UnitConvertTextsFn>(LabelGetInterface, UNIT_CONVERT_TEXTS);
const auto PicBoxCreate = UnitEntry<UnitCreateFn>(PicBoxGetInterface, UNIT_CREATE);
const auto PicBoxSet = UnitEntry<UnitSetPropertyFn>(PicBoxGetInterface, UNIT_SET_PROPERTY);
const auto PicBoxGet = UnitEntry<UnitGetPropertyFn>(PicBoxGetInterface, UNIT_GET_PROPERTY);

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }

using kotest::Layout;

// Where two byte runs first differ, for failure messages.
size_t Diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // When one run is a prefix of the other, the result is the length of the shorter: {1,2,3}
  // against {1,2} gives 2. For equal runs it is their size, so the number only means something
  // once a comparison has failed.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Built from the iterator range and not from a C string, so zero bytes inside a picture survive.
std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A parent window for live units. Destroying a window destroys its children too, so a unit left
// behind by an ASSERT that returns early goes with the host when the test's scope ends.
struct Host {
  HWND window;
  Host() {
    // WS_CLIPCHILDREN keeps the host's own painting off the units placed in it.
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};

// Makes a live unit the way a saved form would: the properties are saved to a record and the
// unit's create entry reads them from there, so a test that calls this also depends on saving and
// loading.
template <class Unit>
Unit* Create(UnitCreateFn create, HWND parent, CUnitProps& props, int width = 100, int height = 40,
             int designFlag = 0) {
  std::vector<uint8_t> data = Save(props);
  // The pointer goes to CWnd first and only then down to Unit, so the compiler can adjust it if
  // CWnd is not at the start of the unit. The record's buffer ends with this function.
  return static_cast<Unit*>(static_cast<CWnd*>(create(data.data(), static_cast<int>(data.size()), WS_VISIBLE,
                                                      parent, 100, nullptr, 0, 0, width, height, 0x01000001,
                                                      0x02000003, nullptr, designFlag)));
}

// Sets a property made of bytes: the address travels in the first number and the length in the
// second. Storing a pointer in a uint32_t compiles only where pointers are 32 bits wide.
void SetBytes(UnitSetPropertyFn set, void* unit, int index, const std::vector<uint8_t>& bytes) {
  PropertyValue v{reinterpret_cast<uint32_t>(bytes.data()), static_cast<uint32_t>(bytes.size())};
  set(unit, index, &v, nullptr);
}
// Copies the bytes out at once, so a comparison does not depend on how long the unit keeps its
// buffer. A zero address gives an empty vector.
std::vector<uint8_t> GetBytes(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue v{};
  get(unit, index, &v);
  auto* p = reinterpret_cast<const uint8_t*>(v.value);
  return p ? std::vector<uint8_t>(p, p + v.extra) : std::vector<uint8_t>();
}
}  // namespace

// ---- archives ----

namespace {
const std::vector<uint8_t> kBmp = kotest::SolidBmp(4, 3, kRed);
const std::string kFont = kotest::FontBytes("宋体", -16);

// The expected default record, spelt out by hand so that it does not depend on the code under
// test. There are 17 words: the version, effect 0, frame width 8, border 0, three frame colours,
// text and back colour, picture mode 1, gradient mode 0, three gradient colours, horizontal
// alignment 0, vertical alignment 1 and word wrap 0. Font, picture, caption, source and column
// follow.
std::vector<uint8_t> DefaultLabelBytes() {
  Layout l;
  l.Word(2).Word(0).Word(8).Word(0).Word(0x808080).Word(0xFFFFFF).Word(0x808080).Word(0).Word(COLOUR_DEFAULT);
  l.Word(1).Word(0).Word(0x808080).Word(0xFFFFFF).Word(0x808080).Word(0).Word(1).Word(0);
  l.Run("").Run("").Run("标签").Run("").Run("");
  return l.bytes;
}

// Each value differs from the default, so a field that is not saved or loaded shows up. These
// values must stay in step with ChangedLabelBytes and with the kobuild properties in ArchiveCases.
void ChangeEveryField(CLabelProps& p) {
  p.m_caption = "说明";
  p.m_effect = 3;
  p.m_frameWidth = 9;
  p.m_border = 6;
  p.m_frameColour1 = 1;
  p.m_frameColour2 = 2;
  p.m_frameColour3 = 3;
  p.m_textColour = 4;
  p.m_backColour = 5;
  p.m_pictureMode = 2;
  p.m_gradientMode = 7;
  p.m_gradientColour1 = 6;
  p.m_gradientColour2 = 7;
  p.m_gradientColour3 = 8;
  p.m_hAlign = 2;
  p.m_vAlign = 0;
  p.m_wordWrap = 1;
  p.m_font.Free();
  // Append adds to what the field holds, hence the Free before it. The 60 bytes must be the whole
  // of kFont, because ChangedLabelBytes expects the full string as one run.
  p.m_font.Append(kFont.data(), 60);
  p.m_picture.Free();
  p.m_picture.Append(kBmp.data(), static_cast<int>(kBmp.size()));
  p.m_dataSource = "源";
  p.m_dataColumn = "列";
}
// The values of ChangeEveryField in archive order, after the version word 2. Neighbouring words
// differ, so two adjacent fields saved in the wrong order change the bytes. The caption comes
// after the font and the picture, although it is assigned first.
std::vector<uint8_t> ChangedLabelBytes() {
  Layout l;
  for (uint32_t w : {2u, 3u, 9u, 6u, 1u, 2u, 3u, 4u, 5u, 2u, 7u, 6u, 7u, 8u, 2u, 0u, 1u}) l.Word(w);
  l.Run(kFont).Run(Str(kBmp)).Run("说明").Run("源").Run("列");
  return l.bytes;
}
// Five words, namely version, border, back colour, layout and animate, and then the picture, the
// source and the column.
std::vector<uint8_t> ChangedPicBoxBytes() {
  return Layout().Word(2).Word(4).Word(0x123456).Word(2).Word(0).Run(Str(kBmp)).Run("源").Run("列").bytes;
}
void ChangeEveryField(CPicBoxProps& p) {
  p.m_border = 4;
  p.m_backColour = 0x123456;
  p.m_layout = 2;
  // The default is 1, so 0 is the value that proves the field is stored.
  p.m_animate = 0;
  p.m_picture.Free();
  p.m_picture.Append(kBmp.data(), static_cast<int>(kBmp.size()));
  p.m_dataSource = "源";
  p.m_dataColumn = "列";
}

// What the archive test needs to treat both units alike. The change function casts to a concrete
// class, so it must belong to the same unit as the make function beside it.
struct ArchiveCase {
  const char* name;
  // Returns a new object that the caller owns; the test puts each one in a unique_ptr.
  std::function<CUnitProps*()> make;
  std::function<void(CUnitProps&)> change;
  std::vector<uint8_t> defaults, changed;
  // Records written by kobuild's separate code, which must agree byte for byte with what the
  // unit's class saves.
  kobuild::Bytes kobuildDefaults, kobuildChanged;
  size_t version1Length;  // a version-1 record: the version 2 bytes without the binding texts
  UnitCreateFn create;
};

// The kobuild structures repeat the values of the two ChangeEveryField functions. A property added
// to a unit has to be added here, there and in the expected bytes, or the comparisons fail.
std::vector<ArchiveCase> ArchiveCases() {
  kobuild::LabelProperties label;
  label.caption = "说明";
  label.effect = 3;
  label.frameWidth = 9;
  label.border = 6;
  label.frameColour1 = 1;
  label.frameColour2 = 2;
  label.frameColour3 = 3;
  label.textColour = 4;
  label.backColour = 5;
  label.pictureMode = 2;
  label.gradientMode = 7;
  label.gradientColour1 = 6;
  label.gradientColour2 = 7;
  label.gradientColour3 = 8;
  label.hAlign = 2;
  label.vAlign = 0;
  label.wordWrap = 1;
  label.font.assign(kFont.begin(), kFont.end());
  label.picture = kBmp;
  label.dataSource = "源";
  label.dataColumn = "列";
  kobuild::PicBoxProperties picbox;
  picbox.border = 4;
  picbox.backColour = 0x123456;
  picbox.layout = 2;
  picbox.animate = 0;
  picbox.picture = kBmp;
  picbox.dataSource = "源";
  picbox.dataColumn = "列";
  return {
      {"label", [] { return new CLabelProps; }, [](CUnitProps& p) { ChangeEveryField(static_cast<CLabelProps&>(p)); },
       DefaultLabelBytes(), ChangedLabelBytes(), kobuild::LabelPropertyBytes({}), kobuild::LabelPropertyBytes(label),
       ChangedLabelBytes().size() - 12, LabelCreate},
      {"picture box", [] { return new CPicBoxProps; },
       [](CUnitProps& p) { ChangeEveryField(static_cast<CPicBoxProps&>(p)); },
       Layout().Word(2).Word(0).Word(COLOUR_DEFAULT).Word(0).Word(1).Run("").Run("").Run("").bytes,
       ChangedPicBoxBytes(), kobuild::PicBoxPropertyBytes({}), kobuild::PicBoxPropertyBytes(picbox),
       ChangedPicBoxBytes().size() - 12, PicBoxCreate},
  };
}
}  // namespace

// Takes each unit's record through saving, loading, an older version, a newer version and cut
// data. The same object is first compared as default and then changed, so the default checks must
// come before the change.
TEST(LabelUnitsArchive, GoldenBytesRoundTripOlderNewerAndTruncated) {
  Host host;
  for (ArchiveCase& c : ArchiveCases()) {
    std::unique_ptr<CUnitProps> p(c.make());
    EXPECT_EQ(Save(*p), c.defaults) << c.name << ": the default record";
    EXPECT_EQ(std::vector<uint8_t>(c.kobuildDefaults.begin(), c.kobuildDefaults.end()), c.defaults) << c.name;
    c.change(*p);
    EXPECT_EQ(Save(*p), c.changed) << c.name << ": every field changed, in archive order";
    std::vector<uint8_t> kobuilt(c.kobuildChanged.begin(), c.kobuildChanged.end());
    EXPECT_EQ(kobuilt, c.changed) << c.name << ": kobuild writes the same bytes; they differ at " << Diff(kobuilt, c.changed);
    std::unique_ptr<CUnitProps> back(c.make());
    // LoadUnitProps answers 1 when it accepts a record. Saving the loaded object again compares
    // the fields at once, without naming them.
    ASSERT_EQ(LoadUnitProps(back.get(), c.changed.data(), static_cast<int>(c.changed.size())), 1) << c.name;
    EXPECT_EQ(Save(*back), c.changed) << c.name << ": round trip";

    // Version 1 has no binding texts ("源" and "列": 6 bytes each): they load empty, the rest as stored.
    std::vector<uint8_t> v1(c.changed.begin(), c.changed.begin() + static_cast<long>(c.version1Length));
    // The version is the first word, stored low byte first, so changing one byte turns 2 into 1.
    // Cutting the end is enough to make the older layout because the binding texts are the last
    // two runs.
    v1[0] = 1;
    std::unique_ptr<CUnitProps> old(c.make());
    ASSERT_EQ(LoadUnitProps(old.get(), v1.data(), static_cast<int>(v1.size())), 1) << c.name;
    // The expected bytes come from the version 2 record and not from v1: an object loaded from an
    // old record is saved with version word 2, followed by two empty texts.
    std::vector<uint8_t> upgraded = c.changed;
    upgraded.resize(c.version1Length);
    Layout tail;
    tail.Run("").Run("");
    upgraded.insert(upgraded.end(), tail.bytes.begin(), tail.bytes.end());
    EXPECT_EQ(Save(*old), upgraded) << c.name;

    std::vector<uint8_t> newer = c.changed;
    // A version above the known one must be refused even though the rest of the record is well
    // formed, since its layout cannot be known.
    newer[0] = 3;
    EXPECT_EQ(c.create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2,
                       nullptr, 0),
              nullptr)
        << c.name << ": a newer version";
    // Goes through lengths from 1 to one byte short of the whole, so the cut falls inside words
    // and inside runs as well as between them. A cut that drops exactly the binding texts must
    // fail too, because the version word still says 2 and so promises them.
    for (size_t cut = 1; cut < c.changed.size(); ++cut)
      EXPECT_EQ(c.create(c.changed.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2,
                         nullptr, 0),
                nullptr)
          << c.name << " cut at " << cut;
  }
}

namespace {
// The callback is a plain function and cannot capture anything, so the texts gather here.
std::vector<std::string> seen;
// Copies the text into a string of its own, so the list does not depend on how long the caller's
// buffer lives. The prefix tells a font's face name from an ordinary text.
void __stdcall RecordText(char* text, int isFont, uint32_t) { seen.push_back(std::string(isFont ? "font:" : "") + text); }
}  // namespace

// The texts arrive as caption, face name, source and column, which is not the order of the record,
// where the font comes before the caption.
TEST(LabelUnit, ConvertTextsCaptionFontFaceSourceColumn) {
  CLabelProps p;
  ChangeEveryField(p);
  std::vector<uint8_t> data = Save(p);
  int length = static_cast<int>(data.size());
  // The length goes in by address. The block that comes back belongs to the caller, who frees it
  // with GlobalFree.
  HGLOBAL block = LabelConvert(data.data(), &length, &RecordText, 0);
  ASSERT_NE(block, nullptr);
  GlobalFree(block);
  EXPECT_EQ(seen, (std::vector<std::string>{"说明", "font:宋体", "源", "列"}));
}

// ---- setters ----

namespace {
// A point to look at after painting and the exact colour expected there.
struct Probe {
  int x, y;
  COLORREF colour;
};
}  // namespace

// Writes properties to one live unit and reads them back. LabelSet is expected to answer 0
// throughout; LabelGet answers 1 when it delivers a value and 0 for an index past the last
// property.
TEST(LabelUnit, SettersClampStoreAndNeverRecreate) {
  Host host;
  CLabelProps props;
  props.m_caption = "起初";
  // Border 1 gives the window a system edge at the start, so that its disappearance can be checked
  // after the table has set another border.
  props.m_border = 1;
  auto* unit = Create<CLabelUnit>(LabelCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  char text[32] = {};
  GetClassNameA(unit->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "_OV_Label");
  GetWindowTextA(unit->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "起初") << "the window text is the caption";
  EXPECT_EQ(GetWindowLongA(unit->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE) << "border 1";

  // Values outside a range move to its nearest end: effect 0 to 3, picture mode 0 to 2, gradient
  // mode up to 8, border up to 6. The frame width has a lower bound of 5, and 12 passes unchanged.
  // Colours are stored as given, COLOUR_DEFAULT included.
  struct Case {
    int index;
    int32_t written, stored;
  } cases[] = {
      {LABEL_FRAME_WIDTH, 0, 5},  {LABEL_FRAME_WIDTH, 3, 5},    {LABEL_FRAME_WIDTH, -1, 5},
      {LABEL_FRAME_WIDTH, 5, 5},  {LABEL_FRAME_WIDTH, 12, 12},  {LABEL_EFFECT, 4, 3},
      {LABEL_EFFECT, -2, 0},      {LABEL_BORDER, 7, 6},         {LABEL_PICTURE_MODE, 3, 2},
      {LABEL_GRADIENT_MODE, 9, 8}, {LABEL_GRADIENT_MODE, 5, 5}, {LABEL_HALIGN, 3, 2},
      {LABEL_VALIGN, -1, 0},      {LABEL_WORD_WRAP, 1, 1},      {LABEL_TEXT_COLOUR, 0x123456, 0x123456},
      {LABEL_FRAME_COLOUR1 + 2, static_cast<int32_t>(COLOUR_DEFAULT), static_cast<int32_t>(COLOUR_DEFAULT)},
  };
  for (const Case& c : cases) {
    // A negative number travels as a large unsigned one: -2 becomes 0xFFFFFFFE. The unit has to
    // compare it as signed, or effect -2 would be stored as 3 and not as 0.
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    EXPECT_EQ(LabelSet(unit, c.index, &v, nullptr), 0) << c.index;
    PropertyValue got{};
    ASSERT_EQ(LabelGet(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
  }
  // Depends on the table above, where border 7 was stored as 6.
  EXPECT_EQ(GetWindowLongA(unit->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << "border 6 has no system edge";

  // A text property is passed as the address of a zero-terminated string, with the second number
  // left at 0, unlike the byte properties that SetBytes writes.
  PropertyValue caption{reinterpret_cast<uint32_t>("之后"), 0};
  EXPECT_EQ(LabelSet(unit, LABEL_CAPTION, &caption, nullptr), 0);
  GetWindowTextA(unit->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "之后");
  PropertyValue source{reinterpret_cast<uint32_t>("数据源"), 0};
  EXPECT_EQ(LabelSet(unit, LABEL_DATA_SOURCE, &source, nullptr), 0);
  PropertyValue got{};
  LabelGet(unit, LABEL_DATA_SOURCE, &got);
  EXPECT_STREQ(reinterpret_cast<const char*>(got.value), "数据源");
  // The index just past the last property has no value, and on the next line a null unit is
  // refused without being touched.
  EXPECT_EQ(LabelGet(unit, kLabelPropertyCount, &got), 0);
  EXPECT_EQ(LabelSet(nullptr, 0, &got, nullptr), 0);
  DestroyWindow(unit->m_hWnd);
}

TEST(PicBoxUnit, SettersClampAndTheAnimateSwitchTouchesOnlyGifs) {
  Host host;
  CPicBoxProps props;
  props.m_picture.Append(kBmp.data(), static_cast<int>(kBmp.size()));
  props.m_backColour = kGreen;
  auto* unit = Create<CPicBoxUnit>(PicBoxCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  char cls[32] = {};
  GetClassNameA(unit->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "_OV_PicBox");
  ASSERT_NE(unit->m_picture, nullptr);
  EXPECT_EQ(unit->m_picture->kind, PIC_BMP);
  EXPECT_EQ(unit->m_backColour, kGreen);

  // The layout is held to 0 to 2 and the border to at most 5. The last layout written is 1, which
  // the check of m_layout after the loop relies on.
  struct Case {
    int index;
    int32_t written, stored;
  } cases[] = {{PICBOX_LAYOUT, 3, 2}, {PICBOX_LAYOUT, 9, 2}, {PICBOX_LAYOUT, -1, 0}, {PICBOX_LAYOUT, 1, 1},
               {PICBOX_BORDER, 9, 5}, {PICBOX_BORDER, 3, 3}, {PICBOX_ANIMATE, 0, 0}};
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    EXPECT_EQ(PicBoxSet(unit, c.index, &v, nullptr), 0) << c.index;
    PropertyValue got{};
    ASSERT_EQ(PicBoxGet(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
  }
  EXPECT_EQ(unit->m_layout, PICTURE_LAYOUT_STRETCH);
  EXPECT_EQ(unit->m_animateGif, 1) << "a BMP: the switch changes only the property";

  // Undecodable data leaves no picture but stays in the record.
  std::vector<uint8_t> junk = {'j', 'u', 'n', 'k', 0, 0, 0, 0};
  // The decoded picture and the stored bytes are separate: data that cannot be decoded clears the
  // first, while the program still reads back what it wrote.
  SetBytes(PicBoxSet, unit, PICBOX_PICTURE, junk);
  EXPECT_EQ(unit->m_picture, nullptr);
  EXPECT_EQ(GetBytes(PicBoxGet, unit, PICBOX_PICTURE), junk);

  // A GIF animates; switching off shows it still, on animates it again.
  std::vector<uint8_t> gif = kotest::FixtureBytes("animated.gif");
  PropertyValue on{1, 0}, off{0, 0};
  // The table left the switch at 0, so it has to be on again before the GIF is set; otherwise the
  // GIF would not start at the paint below.
  PicBoxSet(unit, PICBOX_ANIMATE, &on, nullptr);
  SetBytes(PicBoxSet, unit, PICBOX_PICTURE, gif);
  // Setting the picture does not by itself count as running; the paint has to be pumped before the
  // state is checked.
  kotest::PumpPaints(unit->m_hWnd);
  EXPECT_EQ(unit->m_state.load(), ANIM_RUNNING) << "the first paint starts the animation";
  PicBoxSet(unit, PICBOX_ANIMATE, &off, nullptr);
  EXPECT_NE(unit->m_state.load(), ANIM_RUNNING);
  EXPECT_EQ(unit->m_animateGif, 0);
  // Switching off must not leave the box empty: a still picture of the GIF's width, 40, takes the
  // animation's place.
  ASSERT_NE(unit->m_picture, nullptr) << "the first frame as a still picture";
  EXPECT_EQ(unit->m_picture->width, 40);
  PicBoxSet(unit, PICBOX_ANIMATE, &on, nullptr);
  kotest::PumpPaints(unit->m_hWnd);
  EXPECT_EQ(unit->m_state.load(), ANIM_RUNNING);
  DestroyWindow(unit->m_hWnd);

  // In design mode a GIF never animates.
  CPicBoxProps design;
  design.m_picture.Append(gif.data(), static_cast<int>(gif.size()));
  // The last argument is the design flag. The default record has animate at 1, so the 0 found in
  // m_animateGif below comes from design mode and not from the properties.
  auto* designed = Create<CPicBoxUnit>(PicBoxCreate, host.window, design, 100, 40, 1);
  ASSERT_NE(designed, nullptr);
  EXPECT_EQ(designed->m_animateGif, 0);
  kotest::PumpPaints(designed->m_hWnd);
  EXPECT_NE(designed->m_state.load(), ANIM_RUNNING);
  // Asking for animation explicitly, and painting again, must not start it in design mode either.
  PicBoxSet(designed, PICBOX_ANIMATE, &on, nullptr);
  kotest::PumpPaints(designed->m_hWnd);
  EXPECT_NE(designed->m_state.load(), ANIM_RUNNING);
  DestroyWindow(designed->m_hWnd);
}

// A 20 by 10 picture in a box of 100 by 40. Natural size covers columns 0 to 19 and rows 0 to 9.
// Fitting centres it: (100-20)/2 = 40 and (40-10)/2 = 15, so it covers columns 40 to 59 and rows
// 15 to 24. The probes sit on both sides of these edges to catch an offset of one pixel.
TEST(PicBoxUnit, PaintsItsBackgroundAndThePictureByLayout) {
  Host host;
  struct Case {
    int layout;
    std::vector<Probe> probes;
  } cases[] = {
      {PICTURE_LAYOUT_NATURAL, {{0, 0, kRed}, {19, 9, kRed}, {20, 0, kGreen}, {50, 20, kGreen}}},
      {PICTURE_LAYOUT_STRETCH, {{0, 0, kRed}, {99, 39, kRed}, {50, 20, kRed}}},
      {PICTURE_LAYOUT_FIT, {{40, 15, kRed}, {59, 24, kRed}, {39, 20, kGreen}, {50, 14, kGreen}}},
  };
  for (const Case& c : cases) {
    CPicBoxProps props;
    std::vector<uint8_t> bmp = kotest::SolidBmp(20, 10, kRed);
    props.m_picture.Append(bmp.data(), static_cast<int>(bmp.size()));
    props.m_backColour = kGreen;
    props.m_layout = c.layout;
    auto* unit = Create<CPicBoxUnit>(PicBoxCreate, host.window, props);
    ASSERT_NE(unit, nullptr);
    kotest::PixelGrid grid(100, 40);
    // Paints straight into a bitmap, so the result does not depend on what covers the window on
    // the screen.
    unit->PaintInto(CDC::FromHandle(grid.dc()));
    for (const Probe& p : c.probes)
      EXPECT_EQ(grid.At(p.x, p.y), p.colour) << "layout " << c.layout << " at " << p.x << "," << p.y;
    DestroyWindow(unit->m_hWnd);
  }
}

// ---- painting ----

namespace {
// One appearance of the label: the function changes properties that the test has prepared, and the
// probes say what must then be seen.
struct PaintCase {
  const char* name;
  std::function<void(CLabelProps&)> set;
  std::vector<Probe> probes;
};

std::vector<uint8_t> RedBmp(int w, int h) { return kotest::SolidBmp(w, h, kRed); }
// Expects properties whose picture is still empty, as they are by default, because Append would
// join the new bytes to old ones. The mode is set explicitly since the default is 1, tiled.
void WithPicture(CLabelProps& p, int mode, int w, int h) {
  std::vector<uint8_t> bmp = RedBmp(w, h);
  p.m_picture.Append(bmp.data(), static_cast<int>(bmp.size()));
  p.m_pictureMode = mode;
}
}  // namespace

// The label's painting into a bitmap of its size, 100 by 40, without caption.
TEST(LabelUnit, PaintsBackgroundPictureModesGradientAndFrame) {
  Host host;
  // The system's button face colour, which is what COLOUR_DEFAULT must show as a background. It is
  // read at run time because it depends on the user's theme.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The picture of 200 by 40 shrinks by half to 100 by 20 and then sits (40-20)/2 = 10 rows down,
  // so rows 10 to 29 are red and rows 9 and 30 show the background.
  const PaintCase cases[] = {
      {"background colour", [](CLabelProps&) {}, {{0, 0, kWhite}, {99, 39, kWhite}}},
      {"default background", [](CLabelProps& p) { p.m_backColour = COLOUR_DEFAULT; }, {{50, 20, face}}},
      {"natural size at the corner", [](CLabelProps& p) { WithPicture(p, 0, 20, 10); },
       {{0, 0, kRed}, {19, 9, kRed}, {20, 0, kWhite}, {0, 10, kWhite}}},
      {"tiled", [](CLabelProps& p) { WithPicture(p, 1, 30, 30); }, {{0, 0, kRed}, {99, 39, kRed}, {65, 35, kRed}}},
      {"smaller picture centred at natural size", [](CLabelProps& p) { WithPicture(p, 2, 20, 10); },
       {{40, 15, kRed}, {59, 24, kRed}, {39, 20, kWhite}, {60, 20, kWhite}, {50, 14, kWhite}, {50, 25, kWhite}}},
      {"twice as wide: half size, centred vertically", [](CLabelProps& p) { WithPicture(p, 2, 200, 40); },
       {{0, 10, kRed}, {99, 29, kRed}, {50, 9, kWhite}, {50, 30, kWhite}}},
      {"undecodable picture: the background", [](CLabelProps& p) {
         p.m_picture.Append("junkjunk", 8);
       }, {{0, 0, kWhite}, {50, 20, kWhite}}},
      {"gradient", [](CLabelProps& p) {
         p.m_gradientMode = 2;  // left to right
         p.m_gradientColour1 = kRed;
         p.m_gradientColour2 = kBlue;
         // With the third colour at COLOUR_DEFAULT the gradient runs between two colours. Only the
         // first column is probed, since that is where the first colour must appear unmixed.
         p.m_gradientColour3 = COLOUR_DEFAULT;
       }, {{0, 0, kRed}, {0, 39, kRed}}},
      {"gradient of one colour: the background", [](CLabelProps& p) {
         p.m_gradientMode = 1;
         // Only the first colour is left, and one colour makes no gradient, so the back colour
         // must show and not the gradient's grey.
         p.m_gradientColour2 = COLOUR_DEFAULT;
         p.m_gradientColour3 = COLOUR_DEFAULT;
       }, {{0, 20, kWhite}, {99, 20, kWhite}}},
      {"gradient frame inside the border, picture inside the frame", [](CLabelProps& p) {
         p.m_border = 6;
         // The frame takes columns and rows 0 to 4, so the picture of 10 by 10 starts at 5,5 and
         // ends at column 14; column 15 is background again.
         p.m_frameWidth = 5;
         p.m_frameColour1 = kBlue;
         p.m_frameColour2 = kBlue;
         p.m_frameColour3 = COLOUR_DEFAULT;
         WithPicture(p, 0, 10, 10);
       }, {{0, 0, kBlue}, {4, 20, kBlue}, {99, 39, kBlue}, {5, 5, kRed}, {15, 5, kWhite}}},
      {"frame of one colour: no frame, full size", [](CLabelProps& p) {
         p.m_border = 6;
         // With a single frame colour nothing is drawn and no room is kept for a frame, so the
         // picture starts at 0,0.
         p.m_frameColour2 = COLOUR_DEFAULT;
         p.m_frameColour3 = COLOUR_DEFAULT;
         WithPicture(p, 0, 10, 10);
       }, {{0, 0, kRed}, {10, 10, kWhite}, {99, 39, kWhite}}},
  };
  for (const PaintCase& c : cases) {
    CLabelProps props;
    // The default caption is not empty and would paint over the probed points. The case's own
    // function runs after these two lines, so it can override the white background.
    props.m_caption = "";
    props.m_backColour = kWhite;
    c.set(props);
    auto* unit = Create<CLabelUnit>(LabelCreate, host.window, props);
    ASSERT_NE(unit, nullptr) << c.name;
    kotest::PixelGrid grid(100, 40);
    RECT all{0, 0, 100, 40};
    unit->Paint(CDC::FromHandle(grid.dc()), all);
    for (const Probe& p : c.probes)
      EXPECT_EQ(grid.At(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    DestroyWindow(unit->m_hWnd);
  }
}

// Painting is where undecodable data has to be coped with, so the label is painted both through
// its window and directly before the bytes are read back.
TEST(LabelUnit, UndecodablePictureDataStaysInTheRecord) {
  Host host;
  CLabelProps props;
  auto* unit = Create<CLabelUnit>(LabelCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  SetBytes(LabelSet, unit, LABEL_PICTURE, junk);
  UpdateWindow(unit->m_hWnd);
  kotest::PixelGrid grid(100, 40);
  RECT all{0, 0, 100, 40};
  unit->Paint(CDC::FromHandle(grid.dc()), all);
  EXPECT_EQ(GetBytes(LabelGet, unit, LABEL_PICTURE), junk) << "what the program set, it reads back";
  // A picture set afterwards is decoded.
  std::vector<uint8_t> bmp = RedBmp(8, 8);
  SetBytes(LabelSet, unit, LABEL_PICTURE, bmp);
  // The default mode is tiled; natural size puts the one picture of 8 by 8 at the corner, where
  // point 2,2 lies inside it.
  PropertyValue natural{0, 0};
  LabelSet(unit, LABEL_PICTURE_MODE, &natural, nullptr);
  unit->Paint(CDC::FromHandle(grid.dc()), all);
  EXPECT_EQ(grid.At(2, 2), kRed);
  DestroyWindow(unit->m_hWnd);
}

// Looks at the text as the window shows it. The exact shape of the glyphs depends on the font, so
// the test counts pixels in areas and does not probe single points.
TEST(LabelUnit, CaptionAlignmentAndEffectOnAWindow) {
  Host host;
  CLabelProps props;
  props.m_caption = "标签文字";
  props.m_backColour = kWhite;
  props.m_textColour = kBlue;
  props.m_hAlign = 2;
  props.m_effect = 3;
  auto* unit = Create<CLabelUnit>(LabelCreate, host.window, props, 200, 40);
  ASSERT_NE(unit, nullptr);
  kotest::PumpPaints(host.window);
  kotest::PumpPaints(unit->m_hWnd);
  Sleep(100);
  kotest::PixelGrid grid(200, 40);
  kotest::CaptureClient(unit->m_hWnd, grid);
  kotest::SaveScreenshot(host.window, "label_caption.bmp");
  EXPECT_EQ(grid.Count({0, 0, 100, 40}, kBlue), 0) << "right-aligned";
  EXPECT_GT(grid.Count({100, 0, 200, 40}, kBlue), 10);
  // Text is blue and the background white, so black pixels can only come from the effect.
  EXPECT_GT(grid.Count({100, 0, 200, 40}, 0), 5) << "effect 3: a black copy";
  EXPECT_EQ(grid.Count({0, 0, 200, 8}, kBlue), 0) << "single line, centred vertically";
  DestroyWindow(unit->m_hWnd);
}

// ---- DrawPictureByMode ----

TEST(PictureByMode, RegionsAndPicturesWithoutArea) {
  kotest::PixelGrid grid(60, 40);
  CDC* dc = CDC::FromHandle(grid.dc());
  std::vector<uint8_t> bmp = RedBmp(10, 10);
  ::Picture* picture = LoadPictureData(bmp.data(), static_cast<int>(bmp.size()));
  ASSERT_NE(picture, nullptr);
  RECT r{0, 0, 60, 40};
  // The region stands for what is still unpainted. It is passed by address because the function
  // may also set the handle to null, as tiling does below. The calls share it, so each one starts
  // from what the one before left.
  HRGN region = CreateRectRgnIndirect(&r);
  DrawPictureByMode(PICTURE_MODE_NATURAL, dc, picture, r, r, &region, kWhite);
  EXPECT_FALSE(PtInRegion(region, 5, 5)) << "the drawn area leaves the region";
  EXPECT_TRUE(PtInRegion(region, 15, 5));
  // Fitting a 10 by 10 picture into 60 by 40 puts it at (60-10)/2 = 25 and (40-10)/2 = 15, so
  // point 30,20 falls inside the area taken out.
  DrawPictureByMode(PICTURE_MODE_FIT, dc, picture, r, r, &region, kWhite);
  EXPECT_FALSE(PtInRegion(region, 30, 20));
  DrawPictureByMode(7, dc, picture, r, r, &region, kWhite);
  ASSERT_NE(region, nullptr) << "an unknown mode draws nothing";
  DrawPictureByMode(PICTURE_MODE_TILED, dc, picture, r, r, &region, kWhite);
  EXPECT_EQ(region, nullptr) << "tiling covers all: the region goes";

  // Tiles from the rectangle's corner, only where they meet the clip.
  kotest::PixelGrid tiles(60, 40);
  CDC* tileDc = CDC::FromHandle(tiles.dc());
  std::vector<uint8_t> two = kotest::SolidBmp(7, 7, kBlue);
  ::Picture* blue = LoadPictureData(two.data(), static_cast<int>(two.size()));
  ASSERT_NE(blue, nullptr);
  // Tiles of 7 by 7 start at 3,2, giving columns at 3, 10, 17, 24, 31, 38 and rows at 2, 9, 16,
  // 23, 30. The clip runs from 24 to 40 and from 16 to 30, ends excluded, so it meets the columns
  // at 24, 31 and 38 and the rows at 16 and 23: six tiles. No region is needed here.
  RECT area{3, 2, 60, 40}, clip{24, 16, 40, 30};
  DrawPictureByMode(PICTURE_MODE_TILED, tileDc, blue, area, clip, nullptr, kWhite);
  EXPECT_EQ(tiles.Count({0, 0, 60, 40}, kBlue), 3 * 2 * 49) << "the six tiles meeting the clip, whole";
  EXPECT_EQ(tiles.At(24, 16), kBlue);
  EXPECT_NE(tiles.At(23, 16), kBlue) << "the tile ending at the clip's edge does not meet it";
  EXPECT_EQ(tiles.At(44, 29), kBlue) << "the last tile reaches past the clip";
  EXPECT_NE(tiles.At(45, 29), kBlue);
  EXPECT_NE(tiles.At(44, 30), kBlue);
  ReleasePicture(blue);

  // A picture without area is never tiled (nor drawn) and leaves the region.
  region = CreateRectRgnIndirect(&r);
  // Stepping by a width or height of 0 would never reach the far edge, so such a picture must be
  // turned away before tiling.
  for (auto size : {std::pair{0, 10}, std::pair{10, 0}}) {
    ::Picture flat = *picture;
    // Works on a copy of the structure, so the sizes of the original stay intact and only the
    // original is released, once.
    flat.width = size.first;
    flat.height = size.second;
    for (int mode : {0, 1, 2}) {
      DrawPictureByMode(mode, dc, &flat, r, r, &region, kWhite);
      ASSERT_NE(region, nullptr) << mode;
      EXPECT_TRUE(PtInRegion(region, 30, 20)) << mode;
    }
  }
  DrawPictureByMode(PICTURE_MODE_TILED, dc, nullptr, r, r, &region, kWhite);
  EXPECT_NE(region, nullptr);
  // This time the region was never used up, so the test still owns it and has to delete it.
  DeleteObject(region);
  ReleasePicture(picture);

  // Fitting: centred at natural size when it fits, else shrunk keeping its
  // proportions; the area drawn is what leaves the region.
  struct FitCase {
    RECT rect;
    int w, h;
    RECT at;
  } fits[] = {{{0, 0, 100, 40}, 20, 10, {40, 15, 60, 25}},
              {{0, 0, 100, 40}, 200, 40, {0, 10, 100, 30}},
              {{10, 10, 110, 50}, 50, 80, {47, 10, 72, 50}},
              {{0, 0, 100, 40}, 400, 80, {0, 10, 100, 30}}};
  for (const FitCase& f : fits) {
    std::vector<uint8_t> bytes = RedBmp(f.w, f.h);
    ::Picture* fitted = LoadPictureData(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(fitted, nullptr);
    HRGN left = CreateRectRgnIndirect(&f.rect);
    // The rectangles are larger than this 60 by 40 bitmap. That does not matter, because the test
    // measures the change in the region and not the pixels.
    DrawPictureByMode(PICTURE_MODE_FIT, dc, fitted, f.rect, f.rect, &left, kWhite);
    RECT kept{};
    GetRgnBox(left, &kept);
    HRGN drawn = CreateRectRgnIndirect(&f.rect);
    // The rectangle minus what is left of it is the area drawn; its bounding box is then compared
    // with the expected place.
    CombineRgn(drawn, drawn, left, RGN_DIFF);
    RECT at{};
    GetRgnBox(drawn, &at);
    EXPECT_TRUE(EqualRect(&at, &f.at)) << f.w << "x" << f.h << ": " << at.left << "," << at.top << "," << at.right
                                       << "," << at.bottom;
    DeleteObject(drawn);
    DeleteObject(left);
    ReleasePicture(fitted);
  }
}

// ---- a program with a label, loaded by the runtime ----

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kLabel = UnitId(3);
constexpr uint32_t kPicBox = UnitId(4);
constexpr uint32_t kMissing = UnitId(9);
constexpr int kSendLabelMsg = 623;
constexpr uint32_t kButton = UnitId(5);  // a button in the picture box
constexpr uint32_t kMessageLabel = 0;  // the handler of the label's event 0
constexpr uint32_t kClickLabel = 1;    // the handler of the button's click

// Builds a program in memory with a form, a label, and a button inside a picture box, loads it and
// creates the windows. The scenarios that use it then drive it from outside. It returns nothing
// because ASSERT macros need a void function.
void LoadLabelProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  // The value that the label's handler hands back; a scenario can erase it to get a handler
  // without an answer.
  kotest::HandlerAnswers()[kMessageLabel] = 42;
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  code.ret();
  // The label's handler takes the two numbers of the message and gives an answer, while the click
  // handler has neither. Their positions in the code go into the unit records below as the event
  // targets.
  int32_t handler = kotest::EmitRecordingHandler(code, kMessageLabel, 2, true);
  int32_t click = kotest::EmitRecordingHandler(code, kClickLabel);
  // The start code only returns, so no handler is called by the program itself.
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("标签", 40, 40, 300, 200));
  kobuild::LabelProperties props;
  props.caption = "消息";
  w.records.addUnit(kLabel, kotest::UnitRecord(CORE_LABEL, "标签1", 10, 10, 120, 30, kobuild::LabelPropertyBytes(props),
                                               {{EVENT_LABEL_MESSAGE, handler}}));
  UnitRecordSpec picbox = kotest::UnitRecord(CORE_PIC_BOX, "图片框1", 10, 50, 120, 80, kobuild::PicBoxPropertyBytes({}));
  // The nesting is written on both sides: the picture box lists the button here and the button
  // names its parent below. Both must agree.
  picbox.children = {kButton};
  w.records.addUnit(kPicBox, picbox);
  UnitRecordSpec button =
      kotest::UnitRecord(CORE_BUTTON, "按钮1", 5, 5, 60, 24, kobuild::ButtonPropertyBytes({}), {{0, click}});
  button.parentId = kPicBox;
  w.records.addUnit(kButton, button);
  // The records need the handlers' positions, so the code is emitted first, and the templates must
  // be in place before the image is built.
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  ASSERT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
}

// The check that the fatal scenario runs on the ended program: it expects the message box with
// this text.
void ExpectMissingUnitBox(const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}
}  // namespace

SCENARIO(LabelMessage, SentAnswersTheHandlerPostedAnswersZeroAndRunsLater) {
  LoadLabelProgram();
  // Drops whatever was recorded while the windows were being created, so the comparison sees only
  // the calls made here.
  kotest::HandlerCalls().Clear();
  // The second number is negative on purpose: the handler must receive the same 32 bits, which is
  // why the expected value is the unsigned form of -9.
  EXPECT_EQ(AsInt(Call(kSendLabelMsg, {UnitRef(kWindow, kLabel, CORE_LABEL), Int(7), Int(-9)})), 42) << "the handler's answer";
  EXPECT_TRUE(kotest::Matches(
      kotest::FromSource(kWindow, kLabel, {{kMessageLabel, kotest::kArgs, {7, static_cast<uint32_t>(-9)}}}),
      kotest::HandlerCalls()));
  EXPECT_EQ(AsInt(Call(kSendLabelMsg, {UnitRef(kWindow, kLabel, CORE_LABEL)})), 42) << "both numbers omitted: 0 and 0";

  kotest::HandlerCalls().Clear();
  // The fourth argument decides: false posts the message and returns before the handler has run,
  // so there is no answer to give but 0. When it is omitted, as above, the message is sent.
  EXPECT_EQ(AsInt(Call(kSendLabelMsg, {UnitRef(kWindow, kLabel, CORE_LABEL), Int(3), Int(4), Bool(false)})), 0);
  EXPECT_TRUE(kotest::HandlerCalls().Only({kMessageLabel}).empty()) << "not yet: posted";
  // The posted message waits in the queue until messages are pumped.
  kotest::PumpPaints();
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kLabel, {{kMessageLabel, kotest::kArgs, {3, 4}}}),
                              kotest::HandlerCalls()))
      << "the handler ran later with both numbers";

  // A handler that answers nothing gives 0.
  kotest::HandlerAnswers().erase(kMessageLabel);
  EXPECT_EQ(AsInt(Call(kSendLabelMsg, {UnitRef(kWindow, kLabel, CORE_LABEL), Int(1), Int(2)})), 0);
  kotest::SaveScreenshot(FindWindowA("QZWindow", "标签"), "label_program.bmp");
}

// The picture box relays its children's notifications to their own units.
SCENARIO(PicBoxUnit, AButtonInsideRaisesItsClick) {
  LoadLabelProgram();
  HWND picbox = HandleOfWindowObject(theApp.FindLiveUnit(kWindow, kPicBox, false));
  HWND button = HandleOfWindowObject(theApp.FindLiveUnit(kWindow, kButton, false));
  ASSERT_TRUE(picbox && button);
  // A button reports a click to its parent window, which here is the picture box and not the form.
  // Without this nesting the scenario would not test the relaying.
  EXPECT_EQ(GetParent(button), picbox);
  kotest::HandlerCalls().Clear();
  // BM_CLICK is sent, not posted, so the click has been handled when the call returns and no
  // pumping is needed.
  SendMessageA(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kButton, {{kClickLabel, kotest::kArgs, {}}}),
                              kotest::HandlerCalls()));
}

FATAL_SCENARIO(LabelMessage, AMissingLabelEndsTheProgram, true, ExpectMissingUnitBox) {
  LoadLabelProgram();
  // The program has no unit with this id, so the command cannot find a label and the program ends
  // in the message box that the checker expects.
  Call(kSendLabelMsg, {UnitRef(kWindow, kMissing, CORE_LABEL), Int(1)});
}

// ---- kobuild ----

SCENARIO(LabelUnitsKobuild, StatementsGiveTheUnitsTheirProperties) {
  std::string bmp = kotest::PictureFixture("shape.bmp");
  std::string library;
  // The library text goes between quotes in the description, so a carriage return is written as a
  // backslash and the letter r.
  for (char c : std::string(kobuild::kCoreLibrarySpec)) library += c == '\r' ? std::string("\\r") : std::string(1, c);
  // The ids 1, 3 and 4 must match kWindow, kLabel and kPicBox, which the checks below use. A label
  // or picbox line describes the unit written just before it, so the order of these lines matters.
  std::string text =
      "helper 56\nlast-id-serial 10\n"
      "library \"" + library + "\"\n"
      "entry start\n"
      "start: ret\n"
      "window 1 2 40 40 300 200 visible\n"
      "form caption \"描述\" topmost 1\n"
      "unit 3 10 \"标签1\" 10 10 120 40 visible\n"
      "label caption \"你好\" back 0x00FF00 picture file \"" + bmp + "\" picture-mode 0 data-column \"列\"\n"
      "unit 4 6 \"图片框1\" 10 60 120 80 visible\n"
      "picbox layout 2 picture file \"" + bmp + "\" animate 0\n";
  theApp.LoadImage(Place(kobuild::ParseDescription(text, "label.kod").build()), 0, nullptr);
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  ASSERT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  // A unit's own properties are numbered after the ones common to the units, so the index is
  // shifted by their count. Texts come back as an address in the same 32-bit number.
  auto get = [](uint32_t unit, int own) {
    return static_cast<uint32_t>(theApp.GetUnitProperty(kWindow, unit, kCommonPropertyCount + own, 0));
  };
  EXPECT_STREQ(reinterpret_cast<const char*>(get(kLabel, LABEL_CAPTION)), "你好");
  EXPECT_EQ(get(kLabel, LABEL_BACK_COLOUR), 0x00FF00u);
  EXPECT_EQ(get(kLabel, LABEL_PICTURE_MODE), 0u);
  EXPECT_EQ(get(kLabel, LABEL_VALIGN), 1u) << "unset keys at their defaults";
  EXPECT_EQ(get(kLabel, LABEL_FRAME_WIDTH), 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(get(kLabel, LABEL_DATA_COLUMN)), "列");
  EXPECT_EQ(get(kPicBox, PICBOX_LAYOUT), 2u);
  EXPECT_EQ(get(kPicBox, PICBOX_ANIMATE), 0u);
  EXPECT_EQ(get(kPicBox, PICBOX_BACK_COLOUR), COLOUR_DEFAULT);
  // The dynamic_cast also checks the class: it gives null if the description had created another
  // kind of unit.
  auto* picbox = dynamic_cast<CPicBoxUnit*>(
      reinterpret_cast<CWnd*>(theApp.FindLiveUnit(kWindow, kPicBox, false)));
  ASSERT_NE(picbox, nullptr);
  // The record holds the file's bytes whole, so its size equals the fixture's.
  EXPECT_EQ(picbox->m_props.m_picture.GetSize(), static_cast<int>(kotest::FixtureBytes("shape.bmp").size()));
  ASSERT_NE(picbox->m_picture, nullptr);
  HWND form = FindWindowA("QZWindow", "描述");
  kotest::PumpPaints(form);
  // Leaves time for the painted window to reach the screen before it is captured.
  Sleep(100);
  kotest::PixelGrid shown(120, 80);
  kotest::CaptureClient(picbox->m_hWnd, shown);
  EXPECT_EQ(shown.At(5, 5), kRed) << "the red L of the picture, fitted at natural size";
  EXPECT_EQ(shown.At(100, 5), kWhite);
  EXPECT_EQ(shown.At(100, 70), kRed);
  kotest::SaveScreenshot(form, "label_units_kobuild.bmp");
}

TEST(LabelUnitsKobuild, UnknownKeysAndBadValuesNameTheLine) {
  const std::string head = "window 1 2 0 0 10 10\nunit 3 10 \"a\" 0 0 5 5\n";
  struct Case {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {head + "label colour 5\n", 3, "unknown label property colour"},
      {head + "label effect x\n", 3, "not a number: x"},
      {head + "label caption 5\n", 3, "expected a quoted text"},
      {head + "label picture \"a.bmp\"\n", 3, "takes file"},
      {head + "label picture file \"Z:\\\\no\\\\such.bmp\"\n", 3, "cannot read"},
      {head + "label effect\n", 3, "expected: label KEY VALUE"},
      {head + "label effect 1 border\n", 3, "has no value"},
      {head + "picbox layout 1\n", 3, "picbox describes the picbox unit just written"},
      {"window 1 2 0 0 10 10\nunit 3 6 \"a\" 0 0 5 5\n\nlabel border 1\n", 4, "label describes"},
  };
  for (const Case& c : cases) {
    try {
      kobuild::ParseDescription(c.text, "bad.kod");
      // Reached only when the parser accepted the text, since an error leaves the try block before
      // this line.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      // Looks for a part of the message, so the wording around it may change without breaking the
      // case.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
