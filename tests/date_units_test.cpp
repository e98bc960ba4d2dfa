// The animation box, the date picker and the month calendar: their archives,
// their setters on live units, the clip playing from a file, the cut of a
// calendar selection to its longest range, and the change events of a
// program's form: a burst of date changes raising one event, a click on a
// calendar day raising the selection event.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "core_data_types.h"
#include "description.h"
#include "event_names.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "ole_date_time.h"
#include "program_code.h"
#include "raw_files.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_record.h"
#include "window_objects.h"

namespace {
// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Captured pixels are
// compared with these exact values.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }

using kotest::Layout;

// Free comes first because Append adds to what the buffer holds. Without it a second call would
// leave both fonts' bytes in the field.
void SetFont(CByteBuffer& buffer, const std::string& bytes) {
  buffer.Free();
  buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
}

// Midnight gives a whole number of days, so adding 6 to the result moves exactly six days on. The
// range test relies on that.
double Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0).m_dt; }

// A topmost popup to hold the units under test. Being topmost keeps other windows from covering
// the pixels that are captured, and WS_CLIPCHILDREN keeps its own painting off the units.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 320, 240,
                             nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying the parent destroys its children too, so a unit's window goes away even when a
  // failed ASSERT leaves the test early.
  ~Host() { DestroyWindow(window); }
};

// Goes through the unit's create entry, with the record as raw bytes. That lets a test hand in
// damaged bytes that no record would save. A refused record gives null.
void* CreateFromBytes(UnitCreateFn create, HWND parent, const std::vector<uint8_t>& data, int designFlag = 0,
                      int width = 100, int height = 60) {
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, width, height,
                0x01000001, 0x02000003, nullptr, designFlag);
}
// The forwarding reference accepts a named record as well as a temporary one. Inside the function
// props is an lvalue either way, which Save's non-const reference needs.
template <typename Props>
void* CreateUnit(UnitCreateFn create, HWND parent, Props&& props, int designFlag = 0, int width = 100,
                 int height = 60) {
  return CreateFromBytes(create, parent, Save(props), designFlag, width, height);
}
// The void pointer stands for a CWnd, so it is cast to that type first. Casting it straight to a
// derived class or to a second base would skip any pointer adjustment.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
DWORD StyleOf(void* unit) { return static_cast<DWORD>(GetWindowLongA(HandleOf(unit), GWL_STYLE)); }

// Returns the setter's answer. Negative numbers are passed as their 32-bit pattern, for example
// uint32_t(-5), and dates go through SetDate because they need both words.
int Set(UnitSetPropertyFn set, void* unit, int index, uint32_t low, uint32_t high = 0) {
  PropertyValue v{low, high};
  return set(unit, index, &v, nullptr);
}
// The signed result lets a stored 0xFFFFFFFF compare equal to the -1 in the tables.
int32_t GetWord(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue v{};
  get(unit, index, &v);
  return static_cast<int32_t>(v.value);
}
// A date is a double laid over both words of the property value, low word first.
double GetDate(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue v{};
  get(unit, index, &v);
  double d;
  // Copying the bytes avoids reading the struct through a double pointer, which the language's
  // aliasing rules forbid.
  std::memcpy(&d, &v, 8);
  return d;
}
// The reverse of GetDate: the eight bytes of the double fill both words. A date of 0 means unset.
int SetDate(UnitSetPropertyFn set, void* unit, int index, double date) {
  PropertyValue v;
  std::memcpy(&v, &date, 8);
  return set(unit, index, &v, nullptr);
}
// A value written through the setter: what is stored and answered after it,
// and whether the setter asked for a new window.
struct SetterCase {
  int index;
  // Unsigned, so a negative input is written as a cast such as uint32_t(-3).
  uint32_t written;
  int32_t stored;
  // 1 when the change needs a new window, 0 when the live one could take it or nothing changed.
  int answer;
};
// The rows run in order on one unit, and each starts from the state the row before left. Writing 1
// twice can thus expect the answer 1 and then 0, so moving a row can change what its neighbours
// must expect.
template <size_t N>
void ExpectSetters(UnitSetPropertyFn set, UnitGetPropertyFn get, void* unit, const SetterCase (&cases)[N]) {
  for (const SetterCase& c : cases) {
    // The write has to come before the read on the next line, which checks what this write stored.
    EXPECT_EQ(Set(set, unit, c.index, c.written), c.answer) << c.index << " " << c.written;
    EXPECT_EQ(GetWord(get, unit, c.index), c.stored) << c.index << " " << c.written;
  }
}
// Drops the time of day, since a control may answer a date with a time in it. Both 37748.0 and
// 37748.6 give 37748, which is 7 May 2003.
int WholeDay(double date) { return static_cast<int>(std::floor(date)); }

// One row per record: its create entry, its default and changed records, the
// golden bytes of both and the bytes of its version 1 when that is older.
struct ArchiveCase {
  const char* name;
  UnitCreateFn create;
  // Builds a new record on each call, so nothing from the default run can leak into the changed
  // one.
  std::function<std::vector<uint8_t>(bool changed)> save;
  std::vector<uint8_t> defaults, changed;
  std::function<int(const std::vector<uint8_t>&)> load;  // LoadUnitProps of a fresh record
};

// Hides the record type behind one signature, so that a single table can hold all three units.
// Each call loads into a new record, and a load that fails halfway leaves nothing behind for the
// next.
template <typename Props>
std::function<int(const std::vector<uint8_t>&)> Loader() {
  return [](const std::vector<uint8_t>& bytes) {
    Props p;
    return LoadUnitProps(&p, bytes.data(), static_cast<int>(bytes.size()));
  };
}

// Each value differs from its default, so a field left out of the archive shows up as a
// difference. The description test spells out the same values as text, so the two must change
// together.
void ChangedAnimate(CAnimateBoxProps& p) {
  p.m_file = "clip.avi";
  p.m_centre = 0;
  p.m_transparent = 0;
  p.m_autoPlay = 0;
  p.m_playCount = 3;
}
// The three dates differ, so swapping two of them in the archive would change the bytes. The
// description test repeats these values in its first datepicker statement, apart from the font.
void ChangedPicker(CDatePickerProps& p) {
  p.m_canType = 1;
  p.m_upDown = 1;
  p.m_date = Day(2003, 5, 7);
  p.m_earliest = Day(2000, 1, 1);
  p.m_latest = Day(2010, 12, 31);
  SetFont(p.m_font, kotest::FontBytes("宋体", -16));
  p.m_border = 3;
  p.m_dataSource = "源";
  p.m_dataColumn = "列";
}
void ChangedCalendar(CMonthCalendarProps& p) {
  p.m_noToday = 1;
  p.m_noTodayCircle = 1;
  p.m_firstDay = 6;
  p.m_weekNumbers = 1;
  p.m_monthDelta = 2;
  p.m_today = Day(2003, 5, 9);
  p.m_earliest = Day(2003, 1, 1);
  p.m_latest = Day(2003, 12, 31);
  p.m_multiSelect = 1;
  p.m_maxSelection = 7;
  // First to third May is three days, within the maximum of 7. A longer range would be cut when
  // the unit is created, and the round trip would then save different bytes.
  p.m_selectionStart = Day(2003, 5, 1);
  p.m_selectionEnd = Day(2003, 5, 3);
  SetFont(p.m_font, kotest::FontBytes("黑体", -16));
  // The bytes of the six colours count up from 01 to 12 in hex, so no two colours are alike and a
  // swapped pair or a reversed byte order shows in the golden bytes.
  p.m_textColour = 0x010203;
  p.m_background = 0x040506;
  p.m_monthBackground = 0x070809;
  p.m_titleText = 0x0A0B0C;
  p.m_titleBackground = 0x0D0E0F;
  p.m_trailingText = 0x101112;
  p.m_border = 5;
}

// The expected bytes are written out by hand: the version first, then the fields in archive order.
// That order is not the order of the setters above; the animation's file, for instance, comes
// last.
std::vector<ArchiveCase> ArchiveCases() {
  // The same two fonts that ChangedPicker and ChangedCalendar put into their records.
  std::string font1 = kotest::FontBytes("宋体", -16), font2 = kotest::FontBytes("黑体", -16);
  return {
      {"animation box", AnimateBoxCreate,
       [](bool changed) {
         CAnimateBoxProps p;
         if (changed) ChangedAnimate(p);
         return Save(p);
       },
       Layout().Word(1).Word(1).Word(1).Word(1).Word(0xFFFFFFFF).Run("").bytes,
       Layout().Word(1).Word(0).Word(0).Word(0).Word(3).Run("clip.avi").bytes, Loader<CAnimateBoxProps>()},
      {"date picker", DatePickerCreate,
       [](bool changed) {
         CDatePickerProps p;
         if (changed) ChangedPicker(p);
         return Save(p);
       },
       Layout().Word(2).Word(0).Word(0).Date(0).Date(0).Date(0).Word(1).Word(0).Run("").Run("").bytes,
       Layout().Word(2).Word(1).Word(1).Date(Day(2003, 5, 7)).Date(Day(2000, 1, 1)).Date(Day(2010, 12, 31)).Word(3)
           .Run(font1).Run("源").Run("列").bytes,
       Loader<CDatePickerProps>()},
      {"month calendar", MonthCalendarCreate,
       [](bool changed) {
         CMonthCalendarProps p;
         if (changed) ChangedCalendar(p);
         return Save(p);
       },
       Layout().Word(1).Word(0).Word(0).Word(0).Word(0).Word(0).Date(0).Date(0).Date(0).Word(0).Word(1).Date(0)
           .Date(0).Word(0).Word(COLOUR_DEFAULT).Word(0xFFFFFF).Word(0).Word(COLOUR_DEFAULT).Word(0xC0C0C0).Word(0)
           .Word(0).bytes,
       Layout().Word(1).Word(1).Word(1).Word(6).Word(1).Word(2).Date(Day(2003, 5, 9)).Date(Day(2003, 1, 1))
           .Date(Day(2003, 12, 31)).Word(1).Word(7).Date(Day(2003, 5, 1)).Date(Day(2003, 5, 3)).Word(0x010203)
           .Word(0x040506).Word(0x070809).Word(0x0A0B0C).Word(0x0D0E0F).Word(0x101112).Word(5).Run(font2).bytes,
       Loader<CMonthCalendarProps>()},
  };
}
}  // namespace

TEST(DateUnitProps, GoldenBytesRoundTripsAndRefusals) {
  Host host;
  for (const ArchiveCase& c : ArchiveCases()) {
    SCOPED_TRACE(c.name);
    // Comparing with fixed bytes catches a change that saving and loading would make alike and so
    // hide from the round trip.
    EXPECT_EQ(c.save(false), c.defaults) << "the default record";
    EXPECT_EQ(c.save(true), c.changed) << "every field changed, in archive order";

    // The changed record loads into a live unit and comes back the same.
    void* unit = CreateFromBytes(c.create, host.window, c.changed);
    ASSERT_NE(unit, nullptr);
    // Crosses from the window class to the interface that gives access to the record. The cast is
    // checked at run time and gives null if the unit does not have that base.
    auto* owner = dynamic_cast<CUnitPropsOwner*>(static_cast<CWnd*>(unit));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(Save(*owner->GetUnitProps()), c.changed) << "round trip";
    // The window must be gone before the checks below, which take any child of the host as a
    // leftover.
    DestroyWindow(HandleOf(unit));

    // A newer version and every truncation make creation fail, no window left.
    std::vector<uint8_t> newer = c.changed;
    // The version is the first value and its low byte comes first, so this turns the picker's 2
    // into 3 and the others' 1 into 2.
    newer[0] += 1;
    // Shows that the host is empty beforehand, so a child found after the loop can only come from
    // a failed creation.
    EXPECT_EQ(GetWindow(host.window, GW_CHILD), nullptr);
    EXPECT_EQ(CreateFromBytes(c.create, host.window, newer), nullptr) << "version + 1";
    // Tries each length from one byte to one byte short of the whole. This includes the picker's
    // record cut just before its binding texts: its version says 2, so it must not pass for a
    // complete version 1 record.
    for (size_t cut = 1; cut < c.changed.size(); ++cut) {
      std::vector<uint8_t> part(c.changed.begin(), c.changed.begin() + cut);
      // The record alone and the whole creation are both tried. ASSERT stops at the first bad
      // length instead of repeating the failure for hundreds of others.
      ASSERT_EQ(c.load(part), 0) << "cut at " << cut;
      ASSERT_EQ(CreateFromBytes(c.create, host.window, part), nullptr) << "cut at " << cut;
    }
    EXPECT_EQ(GetWindow(host.window, GW_CHILD), nullptr) << "failed creations leave no window";
  }
}

TEST(DatePickerProps, VersionOneLoadsTheBindingAtItsDefaults) {
  // Version 1 stops after the border, here 4, and an empty font. The data source and the data
  // column have no bytes at all.
  std::vector<uint8_t> v1 =
      Layout().Word(1).Word(1).Word(0).Date(Day(2003, 5, 7)).Date(0).Date(0).Word(4).Word(0).bytes;
  CDatePickerProps p;
  // Set beforehand so that the check for an empty text proves that loading resets the field, and
  // not just that a new record starts out empty.
  p.m_dataSource = "旧";
  ASSERT_EQ(LoadUnitProps(&p, v1.data(), static_cast<int>(v1.size())), 1);
  EXPECT_EQ(p.m_canType, 1);
  EXPECT_EQ(p.m_date, Day(2003, 5, 7));
  EXPECT_EQ(p.m_border, 4);
  EXPECT_TRUE(p.m_dataSource.IsEmpty());
  EXPECT_TRUE(p.m_dataColumn.IsEmpty());
}

// kobuild's statements write the records the units load: the image holds the
// very bytes the runtime's own records save.
TEST(DateUnitDescriptions, StatementsWriteTheUnitsRecordsAndRefuseBadKeys) {
  // Each statement describes the unit written just above it. Unit 4 gets two datepicker statements
  // on purpose, and unit 6 a calendar statement with no keys.
  const char description[] =
      "window 1 2 0 0 300 200 visible\n"
      "unit 3 22 \"甲\" 0 0 100 60 visible\n"
      "animate file \"clip.avi\" centre 0 transparent 0 auto-play 0 play-count 3\n"
      "unit 4 23 \"乙\" 0 0 100 20\n"
      "datepicker can-type 1 up-down 1 date \"2003-05-07\" earliest \"2000-01-01\" latest \"2010-12-31\"\n"
      "datepicker border 3 data-source \"源\" data-column \"列\"\n"
      "unit 5 24 \"丙\" 0 0 200 160\n"
      "calendar no-today 1 first-day 6 multi-select 1 max-selection 7 selection-start \"2003-05-01\"\n"
      "unit 6 24 \"丁\" 0 0 200 160\n"
      "calendar\n";
  kobuild::Bytes image = kobuild::ParseDescription(description, "dates.kod").build().bytes;
  // Looks for the record's bytes as one unbroken run anywhere in the image. It tells that some
  // unit has this record, not which one.
  auto holds = [&](const std::vector<uint8_t>& record) {
    return std::search(image.begin(), image.end(), record.begin(), record.end()) != image.end();
  };
  CAnimateBoxProps animate;
  // Holds exactly the values of the animate statement above.
  ChangedAnimate(animate);
  EXPECT_TRUE(holds(Save(animate))) << "every animation box key";
  CDatePickerProps picker;
  ChangedPicker(picker);
  // The description gives no font, so the font is taken out before the search. Otherwise the
  // record would be missing for that reason alone, and the check would prove nothing about the
  // replaced keys.
  picker.m_font.Free();
  EXPECT_FALSE(holds(Save(picker))) << "a later statement replaces the keys of an earlier one";
  // Starts from the defaults and sets only the keys of the second statement. Can-type, up-down and
  // the three dates of the first statement are back at 0.
  CDatePickerProps lastPicker;
  lastPicker.m_border = 3;
  lastPicker.m_dataSource = "源";
  lastPicker.m_dataColumn = "列";
  EXPECT_TRUE(holds(Save(lastPicker)));
  CMonthCalendarProps calendar;
  calendar.m_noToday = 1;
  calendar.m_firstDay = 6;
  calendar.m_multiSelect = 1;
  calendar.m_maxSelection = 7;
  calendar.m_selectionStart = Day(2003, 5, 1);
  EXPECT_TRUE(holds(Save(calendar)));
  CMonthCalendarProps defaults;
  EXPECT_TRUE(holds(Save(defaults))) << "no keys: the defaults";

  struct Case {
    int type;  // of the unit the statement follows
    const char* statement;
    // Only a part of the error text. The test searches for it, so the rest of the wording is free
    // to change.
    const char* message;
  } cases[] = {
      {22, "animate colour 1", "unknown animate property colour (file, centre"},
      {22, "animate file 5", "expected a quoted text"},
      {22, "animate centre", "expected: animate"},
      {23, "datepicker date \"2003-02-29\"", "not a date"},
      {23, "datepicker date \"7.5.2003\"", "not a date"},
      {23, "datepicker date 5", "expected a quoted text"},
      {24, "calendar border x", "not a number: x"},
      {24, "calendar animate 1", "unknown calendar property animate"},
      {22, "datepicker", "describes the datepicker unit just written"},
  };
  for (const Case& c : cases) {
    std::string text = "window 1 2 0 0 300 200\nunit 3 " + std::to_string(c.type) + " \"甲\" 0 0 10 10\n" +
                       c.statement + "\n";
    try {
      kobuild::ParseDescription(text, "bad.kod");
      // Reached only when nothing was thrown. It records the failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << "accepted: " << c.statement;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), 3) << c.statement;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The date picker's and the calendar's font key, as the label's: the bytes
// of a font file, stored in the record's font field.
TEST(DateUnitDescriptions, FontKeysTakeTheBytesOfAFontFile) {
  kotest::TempDir dir;
  const std::string font = kotest::FontBytes("黑体", -16);
  // The description names the file only as font.bin, so it has to exist in the temporary folder
  // before the text is parsed.
  ASSERT_TRUE(WriteRawFile(dir.Path("font.bin"), std::vector<uint8_t>(font.begin(), font.end())));
  const char description[] =
      "window 1 2 0 0 300 200\n"
      "unit 3 23 \"乙\" 0 0 100 20\n"
      "datepicker border 2 font file \"font.bin\" data-column \"列\"\n"
      "unit 4 24 \"丙\" 0 0 200 160\n"
      "calendar font file \"font.bin\" border 1\n";
  // No fonts.kod is written. Its path is passed so that font.bin is found in the same folder.
  kobuild::Bytes image = kobuild::ParseDescription(description, dir.Path("fonts.kod")).build().bytes;
  auto holds = [&](const std::vector<uint8_t>& record) {
    return std::search(image.begin(), image.end(), record.begin(), record.end()) != image.end();
  };
  // Only the keys of the statement are set. The data source stays empty, although the column after
  // it has a text.
  CDatePickerProps picker;
  picker.m_border = 2;
  SetFont(picker.m_font, font);
  picker.m_dataColumn = "列";
  EXPECT_TRUE(holds(Save(picker)));
  CMonthCalendarProps calendar;
  SetFont(calendar.m_font, font);
  calendar.m_border = 1;
  EXPECT_TRUE(holds(Save(calendar)));
  try {
    // The word file is left out between font and the name. The error must come from that, before
    // any file could matter.
    kobuild::ParseDescription("window 1 2 0 0 9 9\nunit 3 24 \"丙\" 0 0 9 9\ncalendar font \"font.bin\"\n", "bad.kod");
    ADD_FAILURE() << "a font without file";
  } catch (const kobuild::DescriptionError& e) {
    EXPECT_NE(std::string(e.what()).find("font takes file"), std::string::npos) << e.what();
  }
}

namespace {
// The path of the clip comes from the build as a macro.
std::string ClipPath() { return std::string(KOVERT_CLIP_FIXTURE); }
// What the box shows at its centre after the clip had time to play.
COLORREF CentreAfterPlay(HWND box) {
  // Waits 400 ms in steps of about 20 ms and handles paint messages in between. One long sleep
  // would keep the box from drawing its frames.
  DWORD until = GetTickCount() + 400;
  while (GetTickCount() < until) {
    kotest::PumpPaints(box);
    Sleep(20);
  }
  RECT r;
  GetClientRect(box, &r);
  kotest::PixelGrid grid(r.right, r.bottom);
  kotest::CaptureClient(box, grid);
  // The middle pixel lies inside a centred clip even when the clip is smaller than the box.
  return grid.At(r.right / 2, r.bottom / 2);
}
// Timing decides which frame is on show at the capture, so any of the three colours counts as
// playing.
bool IsFrameColour(COLORREF c) { return c == kRed || c == kGreen || c == kBlue; }
}  // namespace

TEST(AnimateBoxUnit, PlaysItsClipAndSettersRecreateOnlyOnChange) {
  Host host;
  CAnimateBoxProps props;
  props.m_file = ClipPath().c_str();
  void* unit = CreateUnit(AnimateBoxCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  char cls[32] = {};
  GetClassNameA(HandleOf(unit), cls, sizeof cls);
  EXPECT_STREQ(cls, "SysAnimate32");
  // Centre and transparent are 1 by default and become styles. The mask includes WS_BORDER to show
  // that outside design mode there is no border.
  EXPECT_EQ(StyleOf(unit) & (ACS_CENTER | ACS_TRANSPARENT | WS_BORDER), ACS_CENTER | ACS_TRANSPARENT);
  EXPECT_TRUE(IsFrameColour(CentreAfterPlay(HandleOf(unit)))) << "the clip plays, centred";
  kotest::SaveScreenshot(host.window, "animate_box_playing.bmp");

  // Writing the value already held answers 0. Changing centre from 1 to 0 answers 1, and writing 0
  // again answers 0. Play count and auto-play answer 0 even when they change, and any negative
  // play count, such as -5, is stored as -1.
  const SetterCase cases[] = {
      {ANIMATE_CENTRE, 1, 1, 0},       {ANIMATE_TRANSPARENT, 1, 1, 0}, {ANIMATE_PLAY_COUNT, uint32_t(-5), -1, 0},
      {ANIMATE_PLAY_COUNT, 4, 4, 0},   {ANIMATE_PLAY_COUNT, uint32_t(-1), -1, 0},
      {ANIMATE_AUTO_PLAY, 0, 0, 0},    {ANIMATE_AUTO_PLAY, 1, 1, 0},
      {ANIMATE_CENTRE, 0, 0, 1},       {ANIMATE_CENTRE, 0, 0, 0},      {ANIMATE_TRANSPARENT, 0, 0, 1},
  };
  ExpectSetters(AnimateBoxSetProperty, AnimateBoxGetProperty, unit, cases);

  // Clearing the file closes the clip.
  PropertyValue none{reinterpret_cast<uint32_t>(""), 0};
  // For a text the low word carries the address of its characters, which fits because pointers are
  // 32 bits wide here.
  EXPECT_EQ(AnimateBoxSetProperty(unit, ANIMATE_FILE, &none, nullptr), 0);
  // Erasing the background removes the last frame drawn. Otherwise its colour could still be there
  // and look like a playing clip.
  InvalidateRect(HandleOf(unit), nullptr, TRUE);
  EXPECT_FALSE(IsFrameColour(CentreAfterPlay(HandleOf(unit)))) << "no clip, nothing plays";
  DestroyWindow(HandleOf(unit));
}

TEST(AnimateBoxUnit, DesignModeShowsItsPictureAndOpensNothing) {
  Host host;
  CAnimateBoxProps props;
  props.m_file = ClipPath().c_str();
  // The last argument switches on design mode. The record is the same as in the test above, so the
  // differences come from that flag.
  void* unit = CreateUnit(AnimateBoxCreate, host.window, props, 1);
  ASSERT_NE(unit, nullptr);
  EXPECT_NE(StyleOf(unit) & WS_BORDER, 0u);
  HWND box = HandleOf(unit);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Waits as long as the playing test does, so a missing frame colour cannot be put down to
  // capturing too early.
  COLORREF centre = CentreAfterPlay(box);
  EXPECT_FALSE(IsFrameColour(centre)) << "the clip is never opened";
  RECT r;
  GetClientRect(box, &r);
  kotest::PixelGrid grid(r.right, r.bottom);
  kotest::CaptureClient(box, grid);
  // A pixel next to the corner, outside the picture in the middle.
  EXPECT_EQ(grid.At(1, 1), GetSysColor(COLOR_BTNFACE)) << "the button face round the picture";
  // Counts dark grey pixels instead of checking fixed places, so the picture may shift a little
  // without failing the test.
  EXPECT_GT(grid.Count(r, RGB(64, 64, 64)), 50) << "the film strip of the design-time picture";
  kotest::SaveScreenshot(host.window, "animate_box_design.bmp");
  // The same change from 1 to 0 answers 1 when the program runs.
  EXPECT_EQ(Set(AnimateBoxSetProperty, unit, ANIMATE_CENTRE, 0), 0) << "in design mode only stored";
  EXPECT_EQ(GetWord(AnimateBoxGetProperty, unit, ANIMATE_CENTRE), 0);
  DestroyWindow(box);
}

TEST(DatePickerUnit, SettersRangeAndTheShownDate) {
  Host host;
  CDatePickerProps props;
  props.m_date = Day(2003, 5, 7);
  void* unit = CreateUnit(DatePickerCreate, host.window, props, 0, 200, 26);
  ASSERT_NE(unit, nullptr);
  HWND picker = HandleOf(unit);
  EXPECT_NE(StyleOf(unit) & DTS_LONGDATEFORMAT, 0u);
  // Can-type and up-down are 0 by default, and each adds its style only when set.
  EXPECT_EQ(StyleOf(unit) & (DTS_UPDOWN | DTS_APPCANPARSE), 0u);
  EXPECT_EQ(WholeDay(GetDate(DatePickerGetProperty, unit, DATE_PICKER_DATE)), WholeDay(Day(2003, 5, 7)));

  // Up-down becomes 0 or 1: 5 is stored as 1 and -2 as 0. The border stops at 5, so 9 is stored as
  // 5. Only a real change of can-type or up-down answers 1; the border can change on the live
  // window.
  const SetterCase cases[] = {
      {DATE_PICKER_CAN_TYPE, 0, 0, 0}, {DATE_PICKER_CAN_TYPE, 1, 1, 1}, {DATE_PICKER_CAN_TYPE, 1, 1, 0},
      {DATE_PICKER_UP_DOWN, 5, 1, 1},  {DATE_PICKER_UP_DOWN, 1, 1, 0},  {DATE_PICKER_UP_DOWN, uint32_t(-2), 0, 1},
      {DATE_PICKER_BORDER, 9, 5, 0},   {DATE_PICKER_BORDER, 0, 0, 0},
  };
  ExpectSetters(DatePickerSetProperty, DatePickerGetProperty, unit, cases);

  auto* picked = static_cast<CDatePickerUnit*>(static_cast<CWnd*>(unit));
  // Cleared first, because creation or the setters above may already have set it. The check below
  // is then about this one date.
  picked->m_link.m_changed = false;
  EXPECT_EQ(SetDate(DatePickerSetProperty, unit, DATE_PICKER_DATE, Day(2004, 2, 29)), 0);
  EXPECT_TRUE(picked->m_link.m_changed) << "a set date is written back";
  SYSTEMTIME shown{};
  SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  // Packs year, month and day into one number: 2004 * 10000 + 2 * 100 + 29 is 20040229. A failure
  // then prints a readable date.
  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20040229);
  SetDate(DatePickerSetProperty, unit, DATE_PICKER_DATE, 0);
  // A day counts as 1.0, so 1.0 / 24 allows an hour between the picker's time and the clock read
  // here.
  EXPECT_LE(std::fabs(GetDate(DatePickerGetProperty, unit, DATE_PICKER_DATE) - COleDateTime::GetCurrentTime().m_dt),
            1.0 / 24)
      << "0 shows the current date and time";
  // The getter answers what the control shows, while the record keeps what was set. Here the two
  // differ.
  EXPECT_EQ(picked->m_props.m_date, 0.0) << "the record keeps 0";

  // Both limits go to the control, an unset one as none.
  SetDate(DatePickerSetProperty, unit, DATE_PICKER_EARLIEST, Day(2001, 3, 4));
  SYSTEMTIME range[2]{};
  // The latest date is still 0, so the control must report a lower limit only.
  EXPECT_EQ(SendMessageA(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MIN);
  EXPECT_EQ(range[0].wYear * 10000 + range[0].wMonth * 100 + range[0].wDay, 20010304);
  SetDate(DatePickerSetProperty, unit, DATE_PICKER_LATEST, Day(2009, 8, 7));
  // Setting the latest date must not drop the earliest one, so both flags are expected now.
  EXPECT_EQ(SendMessageA(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(range[1].wYear * 10000 + range[1].wMonth * 100 + range[1].wDay, 20090807);
  DestroyWindow(picker);
}

TEST(MonthCalendarUnit, SettersClampAndRecreateOnlyOnChange) {
  Host host;
  void* unit = CreateUnit(MonthCalendarCreate, host.window, CMonthCalendarProps(), 0, 260, 200);
  ASSERT_NE(unit, nullptr);
  HWND calendar = HandleOf(unit);
  // The month delta is kept within 0 to 1200, the first day goes up to 6, the maximum selection is
  // at least 1 and the border at most 5. The 7 written to the today circle is stored as it is.
  // Options that are styles of the control answer 1 when they change; the others are applied live.
  const SetterCase cases[] = {
      {CALENDAR_MONTH_DELTA, 5000, 1200, 0},      {CALENDAR_MONTH_DELTA, uint32_t(-3), 0, 0},
      {CALENDAR_MONTH_DELTA, 3, 3, 0},            {CALENDAR_FIRST_DAY, 9, 6, 0},
      {CALENDAR_FIRST_DAY, 2, 2, 0},              {CALENDAR_NO_TODAY, 0, 0, 0},
      {CALENDAR_NO_TODAY, 1, 1, 1},               {CALENDAR_NO_TODAY_CIRCLE, 7, 7, 1},
      {CALENDAR_WEEK_NUMBERS, 0, 0, 0},           {CALENDAR_MULTI_SELECT, 1, 1, 1},
      {CALENDAR_MULTI_SELECT, 0, 0, 1},      {CALENDAR_MAX_SELECTION, 0, 1, 0},          {CALENDAR_MAX_SELECTION, uint32_t(-4), 1, 0},
      {CALENDAR_MAX_SELECTION, 9, 9, 0},          {CALENDAR_BORDER, 8, 5, 0},
      {CALENDAR_TEXT_COLOUR, 0x123456, 0x123456, 0},
  };
  ExpectSetters(MonthCalendarSetProperty, MonthCalendarGetProperty, unit, cases);
  // The rows above ended with 3, so this shows that the value reached the control and not just the
  // record.
  EXPECT_EQ(SendMessageA(calendar, MCM_GETMONTHDELTA, 0, 0), 3);
  // The low word holds the day, with 0 for Monday; the high word only says whether the locale's
  // own first day was replaced.
  EXPECT_EQ(LOWORD(SendMessageA(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0)), 2);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_TEXT, 0)), 0x123456u);

  SetDate(MonthCalendarSetProperty, unit, CALENDAR_TODAY, Day(2003, 5, 9));
  EXPECT_EQ(WholeDay(GetDate(MonthCalendarGetProperty, unit, CALENDAR_TODAY)), WholeDay(Day(2003, 5, 9)));
  // The control was created for single selection, so the start is the one selected day and the end
  // must read the same.
  SetDate(MonthCalendarSetProperty, unit, CALENDAR_SELECTION_START, Day(2003, 5, 12));
  EXPECT_EQ(WholeDay(GetDate(MonthCalendarGetProperty, unit, CALENDAR_SELECTION_START)), WholeDay(Day(2003, 5, 12)))
      << "one selected day, read from the control";
  EXPECT_EQ(WholeDay(GetDate(MonthCalendarGetProperty, unit, CALENDAR_SELECTION_END)), WholeDay(Day(2003, 5, 12)));
  DestroyWindow(calendar);
}

TEST(MonthCalendarUnit, ARangeLongerThanTheMaximumIsCut) {
  Host host;
  // The maximum of 7 counts both ends, so the longest range ends 6 days after its start. A
  // difference of 7 is already eight days and is cut to 6, while 6 and 3 stay as they are.
  struct Case {
    int days;  // end - start
    int endAfter;  // the stored end after creation, in days after the start
  } cases[] = {{9, 6}, {7, 6}, {6, 6}, {3, 3}};
  const double start = Day(2003, 5, 1);
  for (const Case& c : cases) {
    CMonthCalendarProps props;
    props.m_multiSelect = 1;
    props.m_maxSelection = 7;
    props.m_selectionStart = start;
    props.m_selectionEnd = start + c.days;
    void* unit = CreateUnit(MonthCalendarCreate, host.window, props, 0, 260, 200);
    ASSERT_NE(unit, nullptr);
    auto* calendar = static_cast<CMonthCalendarUnit*>(static_cast<CWnd*>(unit));
    // The cut is written back to the record, not only applied to the control.
    EXPECT_EQ(calendar->m_props.m_selectionEnd, start + c.endAfter) << c.days;
    SYSTEMTIME range[2]{};
    SendMessageA(calendar->m_hWnd, MCM_GETSELRANGE, 0, reinterpret_cast<LPARAM>(range));
    // Month and day packed into one number: 1 May is 501, and an end six days later is 507.
    EXPECT_EQ(range[0].wMonth * 100 + range[0].wDay, 501) << c.days;
    EXPECT_EQ(range[1].wMonth * 100 + range[1].wDay, 501 + c.endAfter) << c.days;
    EXPECT_EQ(WholeDay(GetDate(MonthCalendarGetProperty, unit, CALENDAR_SELECTION_END)), WholeDay(start + c.endAfter));

    // The same cut when the end is set on the live unit.
    SetDate(MonthCalendarSetProperty, unit, CALENDAR_SELECTION_END, start + 20);
    EXPECT_EQ(calendar->m_props.m_selectionEnd, start + 6) << c.days;
    DestroyWindow(calendar->m_hWnd);
  }
}

TEST(MonthCalendarUnit, DefaultBackgroundsDrawInTheButtonFace) {
  Host host;
  CMonthCalendarProps props;
  // The default record already has this marker in both the title and the control background. The
  // line states what the test depends on.
  props.m_titleBackground = COLOUR_DEFAULT;
  void* unit = CreateUnit(MonthCalendarCreate, host.window, props, 0, 260, 200);
  ASSERT_NE(unit, nullptr);
  HWND calendar = HandleOf(unit);
  // The control must be given the real system colour, since the marker itself means nothing to it.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_TITLEBK, 0)), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_BACKGROUND, 0)), GetSysColor(COLOR_BTNFACE));
  // The month's own background is plain white by default and not the marker, so it must stay as it
  // is.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0)), 0xFFFFFFu);
  RedrawWindow(calendar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kotest::PumpPaints(calendar);
  kotest::PixelGrid grid(260, 200);
  kotest::CaptureClient(calendar, grid);
  // The messages above show what the control was told; this pixel shows what it drew.
  EXPECT_EQ(grid.At(4, 4), GetSysColor(COLOR_BTNFACE)) << "the title's background";
  kotest::SaveScreenshot(host.window, "month_calendar_default.bmp");
  DestroyWindow(calendar);
}

// The events through a program: the form relays the controls' notifications
// to the units, whose handlers record them.
namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kPicker = UnitId(3);
constexpr uint32_t kCalendar = UnitId(4);

// Builds a small program in memory: recording handlers, an entry that returns at once, and one
// form with a picker and a calendar. Loading it does not open the form; the scenario does that
// itself.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  code.ret();
  // Event 0 is each unit's own event: the date change for the picker and the selection change for
  // the calendar. The returned values are what the unit records use to refer to the handlers.
  int32_t changed = kotest::EmitRecordingHandler(code, 0);
  int32_t gotFocus = kotest::EmitRecordingHandler(code, EVENT_GOT_FOCUS);
  int32_t lostFocus = kotest::EmitRecordingHandler(code, EVENT_LOST_FOCUS);
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("日期", 40, 40, 400, 300));
  // Both units share the same three handlers. The log tells them apart by the unit stored in each
  // row.
  auto unit = [&](uint32_t type, const char* name, int x, int y, int width, int height, std::vector<uint8_t> data) {
    return kotest::UnitRecord(type, name, x, y, width, height, std::move(data),
                              {{0, changed}, {EVENT_GOT_FOCUS, gotFocus}, {EVENT_LOST_FOCUS, lostFocus}});
  };
  CDatePickerProps picker;
  // The scenario ends by checking that this date survives the new window.
  picker.m_date = Day(2003, 5, 7);
  w.records.addUnit(kPicker, unit(CORE_DATE_PICKER, "甲", 10, 10, 200, 26, Save(picker)));
  CMonthCalendarProps calendar;
  // The selection starts on the 7th, so the later click on the 20th is a real change.
  calendar.m_selectionStart = Day(2003, 5, 7);
  calendar.m_today = Day(2003, 5, 9);
  w.records.addUnit(kCalendar, unit(CORE_MONTH_CALENDAR, "乙", 10, 50, 260, 200, Save(calendar)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}
WindowRecord* Window() { return kotest::LoadedWindow(kWindow); }
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// Counts every logged event of the unit, focus events included, so callers clear the log before
// the part they want to count.
int EventsFrom(uint32_t unit) {
  int n = 0;
  for (const auto& row : kotest::HandlerCalls().steps())
    if (row.unit == unit) ++n;
  return n;
}
// What the control sends its parent when the user changes the date.
void NotifyDateChange(HWND form, HWND picker) {
  // Zeroed flags mean GDT_VALID. The date in the structure stays empty, and the control's own date
  // does not change.
  NMDATETIMECHANGE change{};
  change.nmhdr = {picker, static_cast<UINT_PTR>(GetDlgCtrlID(picker)), DTN_DATETIMECHANGE};
  // Sent to the form, as a control notifies its parent. The form has to find the unit and pass the
  // notice on.
  SendMessageA(form, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}
}  // namespace

SCENARIO(DateUnits, ADateBurstRaisesOneEventAndADayClickSelects) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "日期");
  ASSERT_NE(form, nullptr);
  HWND picker = UnitWindow(kPicker), calendar = UnitWindow(kCalendar);
  ASSERT_TRUE(picker && calendar);
  // Lets the form settle, so that events raised while it opens are in the log before it is
  // cleared.
  kotest::PumpPaintsFor(200);
  kotest::HandlerCalls().Clear();

  // Two changes 50 ms apart raise one event; a third 150 ms after the second raises another.
  NotifyDateChange(form, picker);
  // Short enough for the second change to belong to the same burst.
  kotest::PumpPaintsFor(50);
  NotifyDateChange(form, picker);
  kotest::PumpPaintsFor(150);
  EXPECT_EQ(EventsFrom(kPicker), 1) << "the burst raised one event";
  // Counted after only about 50 ms, so the event has to come with the change itself and cannot
  // wait for a longer pause.
  NotifyDateChange(form, picker);
  kotest::PumpPaintsFor(50);
  EXPECT_EQ(EventsFrom(kPicker), 2);

  // A click on a day of the calendar, where the control says the day is.
  kotest::HandlerCalls().Clear();
  MCHITTESTINFO hit{};
  // The control reads the size to know which fields of the structure it may fill, so it must be
  // set before the first message.
  hit.cbSize = sizeof hit;
  POINT day{};
  bool found = false;
  // Where a day stands depends on the font and the first day of the week, so the area is searched
  // in steps of 4 pixels.
  for (int y = 60; y < 190 && !found; y += 4)
    for (int x = 20; x < 240 && !found; x += 4) {
      hit.pt = {x, y};
      SendMessageA(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      // Days of the months before and after have other hit codes, so only a day of the month on
      // show is accepted.
      if (hit.uHit == MCHT_CALENDARDATE && hit.st.wDay == 20) {
        day = hit.pt;
        found = true;
      }
    }
  ASSERT_TRUE(found);
  ASSERT_TRUE(kotest::ClickPointer(calendar, day));
  kotest::PumpPaintsFor(100);
  // One click may make the control notify more than once, so the exact number is left open.
  EXPECT_GE(EventsFrom(kCalendar), 1) << "the selection changed";
  SYSTEMTIME selected{};
  SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
  EXPECT_EQ(selected.wDay, 20);
  kotest::SaveScreenshot(form, "date_units_form.bmp");

  // The picker reports focus from the control's own notices.
  kotest::HandlerCalls().Clear();
  SetFocus(picker);
  kotest::PumpPaintsFor(50);
  // Moving the focus to the form takes it away from the picker, which makes the second of the two
  // notices.
  SetFocus(form);
  kotest::PumpPaintsFor(50);
  const uint32_t got = EVENT_GOT_FOCUS, lost = EVENT_LOST_FOCUS;
  // Only the two focus events are compared, in the order got, then lost; date events in between
  // would not matter.
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kPicker, {{got, kotest::kArgs}, {lost, kotest::kArgs}}),
                              kotest::HandlerCalls().Only({got, lost})));

  // Arrows instead of the drop-down make a new window that keeps the rest.
  theApp.SetUnitProperty(kWindow, kPicker, kCommonPropertyCount + DATE_PICKER_BORDER, 0, 3, 0);
  // A unit's own properties are numbered after the common ones, hence the offset. The border was
  // changed just before, so the new window has a changed value to carry over.
  theApp.SetUnitProperty(kWindow, kPicker, kCommonPropertyCount + DATE_PICKER_UP_DOWN, 0, 1, 0);
  // The old handle is dead once the unit has a new window, so it is looked up again.
  HWND again = UnitWindow(kPicker);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(GetWindowLongA(again, GWL_STYLE) & DTS_UPDOWN, 0);
  SYSTEMTIME shown{};
  SendMessageA(again, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  // Still the date from the program, since the notices sent by hand never changed the control.
  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20030507) << "the date is kept";
  EXPECT_NE(GetWindowLongA(again, GWL_EXSTYLE) & WS_EX_STATICEDGE, 0) << "and the border";
  // Takes the units' windows with it.
  DestroyWindow(form);
}
