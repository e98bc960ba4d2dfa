// The tab: its archive (versions 0, 2 and 3, the captions in the item-list
// encoding), the setters on a live unit, pages switched by clicking headers
// with real input (with the veto of event 1), the hidden-page rule of the
// visible property, and the tab commands from a loaded program.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description_errors.h"
#include "event_names.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "raw_files.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "tab_unit.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_pixels.h"

using namespace kotest::slots;

namespace {
// Tests the tab unit on three levels: its saved record, a single live unit on a bare host window,
// and a whole loaded program with two tabs and their buttons. The first two go through the
// functions TabGetInterface hands out, with records made by Save or laid out word by word.
// LoadProgram builds and loads the program image but creates no windows, so a scenario has to call
// CreateWindowAndUnits after it. The scenarios then share theApp and the recorded handler calls
// and answers, which have to be cleared or set before each step that checks them.
enum : int { kGetTabCount = 230, kGetTabName = 231, kSetTabName = 232 };
// A COLORREF has red in its lowest byte, so this is pure red.
constexpr COLORREF kRed = 0x0000FF;

// TabGetInterface gives one untyped answer for several requests, so the function type in each cast
// has to fit the request code beside it. The three constants are filled before the first test
// runs.
const auto Create = reinterpret_cast<UnitCreateFn>(TabGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(TabGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(TabGetInterface(UNIT_GET_PROPERTY));

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }

// The captions as the archive, and the property value, hold them.
kotest::Layout& Captions(kotest::Layout& l, std::initializer_list<const char*> texts) {
  // The count form: a WORD below 0xFFFF.
  l.bytes.push_back(static_cast<uint8_t>(texts.size()));
  // The high byte of the count is fixed at 0, so this helper can write up to 255 captions.
  l.bytes.push_back(0);
  for (const char* t : texts) l.Run(t);
  return l;
}

// A bare parent for single units. It clips its children so that its own painting cannot cover
// them, and it is topmost so that other windows are less likely to lie over the pixels a test
// captures.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 320, 200,
                             nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying the parent destroys child windows that are still there, for instance after a failed
  // ASSERT.
  ~Host() { DestroyWindow(window); }
};

// Answers null when the record is refused. The created pointer is turned into CWnd first and then
// into CTabUnit, so the second cast can adjust it along the class hierarchy. The pixel test
// depends on the size of 280 by 160.
CTabUnit* NewTab(HWND parent, const std::vector<uint8_t>& data) {
  return static_cast<CTabUnit*>(static_cast<CWnd*>(Create(data.data(), static_cast<int>(data.size()), WS_VISIBLE,
                                                          parent, 100, nullptr, 10, 10, 280, 160, 0x01000001,
                                                          0x02000003, nullptr, 0)));
}
CTabUnit* NewTab(HWND parent, CTabProps& props) { return NewTab(parent, Save(props)); }

std::string ClassOf(HWND h) {
  char name[32] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}
}  // namespace

TEST(TabProps, ArchiveVersionsAndTheCaptionEncoding) {
  CTabProps p;
  std::vector<uint8_t> defaults = Save(p);
  kotest::Layout d;
  // In order: version 3, position, multi-line, page, hide flag, fill 1, the default colour, and a
  // font of length 0. The caption list follows.
  d.Word(3).Word(0).Word(0).Word(0).Word(0).Word(1).Word(COLOUR_DEFAULT).Word(0);
  EXPECT_EQ(defaults, Captions(d, {""}).bytes) << "one empty caption; the fill on; no font";

  // Each field gets a value other than its default, so one that is not written or not read back
  // shows.
  p.m_position = 2;
  p.m_multiLine = 1;
  p.m_currentPage = 1;
  p.m_hideHeaders = 1;
  p.m_fillBackground = 0;
  p.m_backColour = 0x123456;
  p.m_font.Append("FONT", 4);
  // A fresh record already holds one empty caption; without this the list would have three.
  p.m_captions.RemoveAll();
  p.m_captions.Add("第一页");
  p.m_captions.Add("B");
  kotest::Layout a;
  a.Word(3).Word(2).Word(1).Word(1).Word(1).Word(0).Word(0x123456).Run("FONT");
  std::vector<uint8_t> all = Captions(a, {"第一页", "B"}).bytes;
  EXPECT_EQ(Save(p), all) << "version; position, multi-line, page, hide, fill, colour; font; captions";
  CTabProps back;
  ASSERT_EQ(LoadUnitProps(&back, all.data(), static_cast<int>(all.size())), 1);
  // Saving the loaded record again compares all its fields at once.
  EXPECT_EQ(Save(back), all);

  // Older records: version 2 has the hide flag but loads fill 0; version 0 neither.
  kotest::Layout v2;
  // After the version come position, multi-line, page, hide flag and the font's length. There are
  // no words for fill and colour in this version.
  v2.Word(2).Word(1).Word(0).Word(0).Word(1).Word(0);
  std::vector<uint8_t> two = Captions(v2, {"x"}).bytes;
  // The same object is loaded again and still holds the values of the record before, so a field
  // missing from the older version has to be reset by the load. The colour shows it: it was
  // 0x123456 and has to return to the default.
  ASSERT_EQ(LoadUnitProps(&back, two.data(), static_cast<int>(two.size())), 1);
  EXPECT_EQ(back.m_hideHeaders, 1);
  EXPECT_EQ(back.m_fillBackground, 0);
  EXPECT_EQ(back.m_backColour, COLOUR_DEFAULT);
  kotest::Layout v0;
  // Version 0 lacks the hide flag as well. The position 9 is out of range on purpose, and the
  // caption list is empty.
  v0.Word(0).Word(9).Word(1).Word(4).Word(0);
  std::vector<uint8_t> zero = Captions(v0, {}).bytes;
  ASSERT_EQ(LoadUnitProps(&back, zero.data(), static_cast<int>(zero.size())), 1);
  EXPECT_EQ(back.m_position, 3) << "held to its range";
  // The page is taken as stored, even though the record ends up with a single caption; loading
  // does not hold it to the number of pages.
  EXPECT_EQ(back.m_currentPage, 4);
  // It was 1 from the version-2 record, so this 0 was set by the load.
  EXPECT_EQ(back.m_hideHeaders, 0);
  EXPECT_EQ(back.m_fillBackground, 0);
  ASSERT_EQ(back.m_captions.GetSize(), 1) << "never fewer than one caption";

  Host host;
  // A version-2 record with hidden headers: a transparent window of our own.
  CTabUnit* old = NewTab(host.window, two);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(ClassOf(old->m_hWnd), "_OV_Tab");
  // The window is transparent because this record loads with fill 0. A header-less tab with the
  // fill on must not have this style.
  EXPECT_EQ(GetWindowLongA(old->m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
  DestroyWindow(old->m_hWnd);

  // The captions' value has the archive's encoding.
  CTabUnit* tab = NewTab(host.window, p);
  ASSERT_NE(tab, nullptr);
  PropertyValue value{};
  ASSERT_EQ(GetProperty(tab, TAB_CAPTIONS, &value), 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.value);
  kotest::Layout c;
  // The property answers a pointer in value and the number of bytes in extra.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + value.extra), Captions(c, {"第一页", "B"}).bytes);
  DestroyWindow(tab->m_hWnd);

  std::vector<uint8_t> newer = all;
  // The version is the first word, low byte first, so this turns 3 into 4, a version the unit must
  // refuse.
  newer[0] = 4;
  EXPECT_EQ(NewTab(host.window, newer), nullptr);
  // Each shorter piece of the record, from one byte to all but the last, has to be refused and not
  // loaded in part. A length of 0 is not among the cases.
  for (size_t cut = 1; cut < all.size(); ++cut)
    EXPECT_EQ(Create(all.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
              nullptr)
        << "cut at " << cut;
}

// kobuild's tab statement: every key lands in its field; a second statement
// starts again from the defaults. The caption "億元" has '|' (0x7C) as its
// first character's second byte and stays one caption.
TEST(TabProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir dir;
  // The bytes need not describe a real font: the test expects them in the record just as they are
  // in the file.
  const std::vector<uint8_t> font(60, 7);
  // The file lies beside tabs.kod, and the statement names it without a folder.
  ASSERT_TRUE(WriteRawFile(dir.Path("font.bin"), font));
  // Makes sure that the compiled text really has '|' as this character's second byte. In another
  // encoding the caption test below would pass without testing anything.
  ASSERT_EQ(std::string("億").substr(1), "|");
  kobuild::Bytes image = kotest::DescribedImage(
      "window 1 2 0 0 300 200\n"
      "unit 3 21 \"全部\" 0 0 200 100\n"
      "tab position 3 multi-line 1 font file \"font.bin\" captions \"甲|億元|丙\" page 2 hide-headers 1 fill 0 "
      "back 0x123456\n"
      "unit 4 21 \"一项\" 0 0 200 100\n"
      "tab position 1\n"
      "tab back 0x654321\n",
      dir.Path("tabs.kod"));
  // Built by hand with the values of the first statement, so a key that landed in the wrong field
  // makes the two records differ.
  CTabProps every;
  every.m_position = 3;
  every.m_multiLine = 1;
  every.m_font.Append(font.data(), static_cast<int>(font.size()));
  every.m_captions.RemoveAll();
  for (const char* caption : {"甲", "億元", "丙"}) every.m_captions.Add(caption);
  every.m_currentPage = 2;
  every.m_hideHeaders = 1;
  every.m_fillBackground = 0;
  every.m_backColour = 0x123456;
  EXPECT_TRUE(kotest::HoldsRecord(image, every)) << "every key";
  // Unit 4 has two tab statements, and the second names just the colour. Position 1 from the first
  // must be gone, so this record keeps the default position.
  CTabProps one;
  one.m_backColour = 0x654321;
  EXPECT_TRUE(kotest::HoldsRecord(image, one)) << "the last statement alone, the rest at the defaults";
}

TEST(TabProps, KobuildRefusesBadKeysAndValues) {
  const std::string head = "window 1 2 0 0 300 200\nunit 3 21 \"x\" 0 0 10 10\n";
  // Each case is a complete description together with a part of the message it must give. The
  // numbers lie just outside their ranges, and the last case puts the statement after a unit of
  // type 11, which is no tab.
  kotest::ExpectRefused({
      {head + "tab colour 1\n", "unknown tab property colour (position, multi-line, font, captions, page"},
      {head + "tab position 4\n", "position is 0-3"},
      {head + "tab hide-headers 2\n", "hide-headers is 0-1"},
      {head + "tab fill -1\n", "fill is 0-1"},
      {head + "tab captions 5\n", "expected a quoted text"},
      {head + "tab font \"font.bin\"\n", "font takes file"},
      {head + "tab back red\n", "not a number"},
      {"window 1 2 0 0 300 200\nunit 3 11 \"x\" 0 0 10 10\ntab page 1\n", "tab describes the tab unit just written"},
  });
}

TEST(Tab, SettersOnALiveUnit) {
  Host host;
  CTabProps p;
  p.m_captions.RemoveAll();
  for (const char* c : {"一", "二", "三"}) p.m_captions.Add(c);
  CTabUnit* tab = NewTab(host.window, p);
  ASSERT_NE(tab, nullptr);
  HWND w = tab->m_hWnd;
  // With its headers shown the unit is the system's tab control; with hidden headers it is a
  // window of class "_OV_Tab".
  EXPECT_EQ(ClassOf(w), "SysTabControl32");
  EXPECT_EQ(SendMessageA(w, TCM_GETITEMCOUNT, 0, 0), 3);
  // Reads the style anew at each call, since the setters change it on the living window.
  auto style = [&] { return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)); };
  // The cases run in order on one unit, and each starts from what the one before left. A mask of 0
  // leaves the style unchecked.
  struct Case {
    int index;
    int32_t value;
    int answer;     // 1: the unit is made again
    int32_t stored;
    DWORD mask, bits;  // of the live style
  } cases[] = {
      {TAB_POSITION, 1, 0, 1, TCS_BOTTOM | TCS_VERTICAL, TCS_BOTTOM},
      {TAB_POSITION, 2, 0, 2, TCS_BOTTOM | TCS_VERTICAL, TCS_VERTICAL},
      {TAB_POSITION, 0, 0, 0, TCS_BOTTOM | TCS_VERTICAL, 0},
      {TAB_POSITION, 7, 1, 3, 0, 0},
      {TAB_POSITION, -1, 0, 0, TCS_BOTTOM | TCS_VERTICAL, 0},
      {TAB_MULTI_LINE, 1, 0, 1, TCS_MULTILINE, TCS_MULTILINE},
      {TAB_MULTI_LINE, 0, 0, 0, TCS_MULTILINE, 0},
      {TAB_CURRENT_PAGE, 7, 0, 2, 0, 0},
      {TAB_CURRENT_PAGE, -1, 0, 0, 0, 0},
      {TAB_CURRENT_PAGE, 1, 0, 1, 0, 0},
      {TAB_HIDE_HEADERS, 1, 0, 1, TCS_BOTTOM | TCS_VERTICAL, TCS_BOTTOM},
      {TAB_POSITION, 3, 0, 3, TCS_BOTTOM | TCS_VERTICAL, TCS_BOTTOM},  // hidden headers: stored only
      {TAB_HIDE_HEADERS, 0, 1, 0, 0, 0},  // back to the right side: made again
      {TAB_POSITION, 0, 0, 0, TCS_BOTTOM | TCS_VERTICAL, 0},
      {TAB_FILL_BACKGROUND, 0, 0, 0, 0, 0},
      {TAB_BACK_COLOUR, 0x123456, 0, 0x123456, 0, 0},
  };
  for (const Case& c : cases) {
    // Negative values pass through the unsigned field and are read back as signed, so -1 reaches
    // the setter with the same bits.
    PropertyValue v{static_cast<uint32_t>(c.value), 0};
    EXPECT_EQ(SetProperty(tab, c.index, &v, nullptr), c.answer) << c.index << " set to " << c.value;
    PropertyValue read{};
    ASSERT_EQ(GetProperty(tab, c.index, &read), 1);
    // The value read back is the one held to its range: with three captions page 7 becomes 2 and
    // page -1 becomes 0, and position 7 becomes 3.
    EXPECT_EQ(static_cast<int32_t>(read.value), c.stored) << c.index << " set to " << c.value;
    EXPECT_EQ(style() & c.mask, c.bits) << c.index << " set to " << c.value;
  }
  // The last page case stored 1, and the later changes of headers, position and colour must not
  // have moved the selection. The window is still the first one: an answer of 1 does not replace
  // it here.
  EXPECT_EQ(SendMessageA(w, TCM_GETCURSEL, 0, 0), 1) << "the page selects the control's item";

  // Empty captions leave one empty caption, and the unit is made again.
  PropertyValue none{0, 0};
  EXPECT_EQ(SetProperty(tab, TAB_CAPTIONS, &none, nullptr), 1);
  ASSERT_EQ(tab->m_props.m_captions.GetSize(), 1);
  EXPECT_EQ(tab->m_props.m_captions[0], "");
  DestroyWindow(w);
}

// Without headers the page is the stored one, and a new tab fills its
// background with its colour.
TEST(Tab, HeaderlessTabKeepsItsPageAndFills) {
  Host host;
  CTabProps p;
  p.m_hideHeaders = 1;
  p.m_backColour = kRed;
  // Joins the empty caption of a fresh record, so the tab has two pages and page 1 is in range.
  p.m_captions.Add("二");
  CTabUnit* tab = NewTab(host.window, p);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(ClassOf(tab->m_hWnd), "_OV_Tab");
  // The fill is on by default, so the window is not transparent, unlike the version-2 record's.
  EXPECT_EQ(GetWindowLongA(tab->m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  PropertyValue page{1, 0};
  SetProperty(tab, TAB_CURRENT_PAGE, &page, nullptr);
  PropertyValue read{};
  GetProperty(tab, TAB_CURRENT_PAGE, &read);
  EXPECT_EQ(read.value, 1u) << "the stored page, not a control selection";
  // The background is painted when the messages are handled, so that has to happen before the
  // capture.
  kotest::PumpPaints(tab->m_hWnd);
  kotest::PixelGrid grid(280, 160);
  kotest::CaptureClient(tab->m_hWnd, grid);
  // The grid has the size NewTab gives the unit, so each of the 44800 pixels has to be red, up to
  // the edges.
  EXPECT_EQ(grid.Count(RECT{0, 0, 280, 160}, kRed), 280 * 160);
  DestroyWindow(tab->m_hWnd);
}

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kTab = UnitId(3);
constexpr uint32_t kA = UnitId(4), kB = UnitId(5), kC = UnitId(6);  // pages 0, 1, 2 of kTab
constexpr uint32_t kPlain = UnitId(7);  // a header-less tab on page 1 of its two
constexpr uint32_t kD = UnitId(8), kE = UnitId(9);
constexpr uint32_t kButton = UnitId(10);  // no tab

template <typename Props>
kobuild::Bytes PropertyBytes(Props& props) {
  std::vector<uint8_t> bytes = Save(props);
  return kobuild::Bytes(bytes.begin(), bytes.end());
}

// Builds a program with three recording handlers and one window, then loads it. The entry code
// returns at once, so the windows appear only when a scenario creates them.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  // An answer of 1 lets the page change go through. A scenario sets it to 0 to refuse the change.
  kotest::HandlerAnswers()[EVENT_TAB_CHANGING] = 1;
  ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t clicked = kotest::EmitRecordingHandler(code, EVENT_TAB_CLICKED);
  int32_t changing = kotest::EmitRecordingHandler(code, EVENT_TAB_CHANGING, 0, true);
  int32_t changed = kotest::EmitRecordingHandler(code, EVENT_TAB_CHANGED);
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("选择夹", 40, 40, 460, 260));
  int serial = 0;
  // Fills the fields the units share. A parent of 0 puts the unit directly on the window, and the
  // names are numbered in the order of the calls.
  auto unit = [&](uint32_t type, int x, int y, int width, int height, uint32_t parent) {
    kobuild::UnitRecordSpec s;
    s.typeCode = type;
    s.name = "组件" + std::to_string(++serial);
    s.left = x;
    s.top = y;
    s.width = width;
    s.height = height;
    s.flags = kUnitVisible;
    s.parentId = parent;
    return s;
  };
  CTabProps tp;
  // The empty caption of a fresh record has to go, or "甲页" would be the second page.
  tp.m_captions.RemoveAll();
  for (const char* c : {"甲页", "乙页", "丙页"}) tp.m_captions.Add(c);
  kobuild::UnitRecordSpec tab = unit(CORE_TAB, 10, 10, 260, 200, 0);
  // A 0 ends the children of one page and starts the next, so the three buttons belong to pages 0,
  // 1 and 2.
  tab.children = {kA, 0, kB, 0, kC};
  tab.events = {{EVENT_TAB_CLICKED, clicked}, {EVENT_TAB_CHANGING, changing}, {EVENT_TAB_CHANGED, changed}};
  tab.propertyData = PropertyBytes(tp);
  w.records.addUnit(kTab, tab);
  // The three buttons have the same place and are all flagged visible, so which of them shows is
  // decided by the page alone.
  for (uint32_t id : {kA, kB, kC}) w.records.addUnit(id, unit(CORE_BUTTON, 20, 60, 100, 30, kTab));
  CTabProps hidden;
  hidden.m_hideHeaders = 1;
  // The stored page is 1, the second of the two captions, so kE and not kD has to show.
  hidden.m_currentPage = 1;
  hidden.m_captions.Add("二");
  kobuild::UnitRecordSpec plain = unit(CORE_TAB, 280, 10, 160, 120, 0);
  plain.children = {kD, 0, kE};
  plain.propertyData = PropertyBytes(hidden);
  w.records.addUnit(kPlain, plain);
  for (uint32_t id : {kD, kE}) w.records.addUnit(id, unit(CORE_BUTTON, 10, 10, 100, 30, kPlain));
  w.records.addUnit(kButton, unit(CORE_BUTTON, 280, 150, 100, 30, 0));
  // The templates are written out here, so a record added to t after this line would not get into
  // the image.
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
}

HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// IsWindowVisible also asks the parents, so this is false for each unit as long as the form or its
// tab is hidden.
bool Shown(uint32_t unit) { return IsWindowVisible(UnitWindow(unit)) != FALSE; }
// Keeps handling messages for 150 ms, which gives queued input and painting time to finish before
// a check.
void Settle() { kotest::PumpPaintsFor(150); }
// A click on header `item`, through the system's input queue.
void ClickHeader(HWND tab, int item) {
  RECT r;
  // The control answers in its own client coordinates, and the click goes to the middle of that
  // rectangle.
  SendMessageA(tab, TCM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  EXPECT_TRUE(kotest::ClickPointer(tab, {(r.left + r.right) / 2, (r.top + r.bottom) / 2})) << "header " << item;
  Settle();
}
// Compares the whole recorded list, in order, with these events from kTab. Calls add up, so the
// list has to be cleared before the action that is checked.
testing::AssertionResult Raised(std::initializer_list<uint32_t> events) {
  std::vector<kotest::Row> rows;
  for (uint32_t e : events) rows.push_back({e, kotest::kSource | kotest::kArgs, {}, kWindow, kTab});
  return kotest::Matches(rows, kotest::HandlerCalls());
}
ValueSlot Ref(uint32_t unit, TypeCode type) { return UnitRef(kWindow, unit, type); }
}  // namespace

SCENARIO(Tab, HeadersSwitchPagesAndEventOneVetoes) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  // Found by its class and by the title LoadProgram gives it.
  HWND form = FindWindowA("QZWindow", "选择夹");
  ASSERT_NE(form, nullptr);
  // The clicks are real input, so the form is brought to the front first.
  SetForegroundWindow(form);
  Settle();
  HWND tab = UnitWindow(kTab);
  EXPECT_TRUE(Shown(kA) && !Shown(kB) && !Shown(kC)) << "page 0 at start";
  EXPECT_TRUE(!Shown(kD) && Shown(kE)) << "the header-less tab shows its stored page";

  // Creating the windows may have recorded calls already, and they must not count for the click.
  kotest::HandlerCalls().Clear();
  ClickHeader(tab, 1);
  // The question comes first, then the change, and the click is reported last.
  EXPECT_TRUE(Raised({EVENT_TAB_CHANGING, EVENT_TAB_CHANGED, EVENT_TAB_CLICKED}));
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kTab, TAB_CURRENT_PAGE), 1);
  EXPECT_TRUE(!Shown(kA) && Shown(kB) && !Shown(kC));
  kotest::SaveScreenshot(form, "tab_page_two.bmp");

  // A handler of event 1 that answers false keeps the page: no event 2.
  kotest::HandlerAnswers()[EVENT_TAB_CHANGING] = 0;
  kotest::HandlerCalls().Clear();
  ClickHeader(tab, 2);
  // The click itself is still reported after the refusal.
  EXPECT_TRUE(Raised({EVENT_TAB_CHANGING, EVENT_TAB_CLICKED}));
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kTab, TAB_CURRENT_PAGE), 1);
  EXPECT_TRUE(!Shown(kA) && Shown(kB) && !Shown(kC));

  // A unit on a hidden page made visible stays hidden; one on the current page shows.
  theApp.SetUnitProperty(kWindow, kC, PROP_VISIBLE, 0, 0, 0);
  theApp.SetUnitProperty(kWindow, kC, PROP_VISIBLE, 0, 1, 0);
  EXPECT_FALSE(Shown(kC));
  theApp.SetUnitProperty(kWindow, kD, PROP_VISIBLE, 0, 1, 0);
  EXPECT_FALSE(Shown(kD)) << "the header-less tab's own page decides";
  theApp.SetUnitProperty(kWindow, kB, PROP_VISIBLE, 0, 0, 0);
  EXPECT_FALSE(Shown(kB));
  theApp.SetUnitProperty(kWindow, kB, PROP_VISIBLE, 0, 1, 0);
  EXPECT_TRUE(Shown(kB));
  // The page rule must not keep back a unit that has no tab as its parent.
  theApp.SetUnitProperty(kWindow, kButton, PROP_VISIBLE, 0, 0, 0);
  theApp.SetUnitProperty(kWindow, kButton, PROP_VISIBLE, 0, 1, 0);
  EXPECT_TRUE(Shown(kButton)) << "a unit on no tab";
  // The handler still answers 0 from above, yet the page changes: setting the property is not held
  // up by that refusal. kC appears because its visible flag was stored while its page was hidden.
  kotest::SetOwnWord(kWindow, kTab, TAB_CURRENT_PAGE, 2);
  EXPECT_TRUE(!Shown(kB) && Shown(kC)) << "the flag was kept for the page";
  // The runtime's own request to show a tab's page asks the header-less tab
  // for its page too (it has no control selection to read).
  ShowWindow(UnitWindow(kE), SW_HIDE);
  ko_NotifySys(REQ_SHOW_TAB_PAGE, static_cast<int>(kWindow), static_cast<int>(kPlain));
  EXPECT_TRUE(!Shown(kD) && Shown(kE)) << "the stored page, not page 0";
  DestroyWindow(form);
}

SCENARIO(Tab, CommandsByPageNumber) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  ValueSlot tab = Ref(kTab, CORE_TAB);
  EXPECT_EQ(AsInt(Call(kGetTabCount, {tab})), 3);
  // The commands count pages from 1, while the page property and the control count from 0. With
  // three pages, -1, 0 and 4 are therefore out of range: they read as an empty name and cannot be
  // set.
  struct Case {
    int page;
    std::string name;
    bool set;
  } cases[] = {{-1, "", false}, {0, "", false}, {1, "甲页", true}, {3, "丙页", true}, {4, "", false}};
  HWND control = UnitWindow(kTab);
  for (const Case& c : cases) {
    EXPECT_EQ(AsText(Call(kGetTabName, {tab, Int(c.page)})), c.name) << c.page;
    EXPECT_EQ(AsInt(Call(kSetTabName, {tab, Int(c.page), Text("新")})), c.set ? 1 : 0) << c.page;
    // A refused page has no new name to read back and no item in the control.
    if (!c.set) continue;
    EXPECT_EQ(AsText(Call(kGetTabName, {tab, Int(c.page)})), "新");
    char text[16] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // Page 3 of the command is item 2 of the control. The control copies its caption into the
    // buffer named in the item.
    SendMessageA(control, TCM_GETITEMA, c.page - 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "新") << "the control's item too";
  }
  // A header-less tab takes the caption into its record only.
  ValueSlot plain = Ref(kPlain, CORE_TAB);
  // Page 2 is the second caption, "二", which the new text replaces.
  EXPECT_EQ(AsInt(Call(kSetTabName, {plain, Int(2), Text("换")})), 1);
  EXPECT_EQ(AsText(Call(kGetTabName, {plain, Int(2)})), "换");
  // Another unit type: false, 0 or empty.
  ValueSlot button = Ref(kButton, CORE_BUTTON);
  EXPECT_EQ(AsInt(Call(kGetTabCount, {button})), 0);
  EXPECT_EQ(AsText(Call(kGetTabName, {button, Int(1)})), "");
  EXPECT_EQ(AsInt(Call(kSetTabName, {button, Int(1), Text("x")})), 0);
}

FATAL_SCENARIO(Tab, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadProgram();
  theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr);
  // The window exists and the reference says tab, so the missing unit 99 is the one thing wrong.
  // Unlike a unit of another type, which quietly answers 0, it ends the program with the message
  // box.
  Call(kGetTabCount, {Ref(UnitId(99), CORE_TAB)});
}
