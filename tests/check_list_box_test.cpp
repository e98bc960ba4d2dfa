// The check list box and its commands: the archive, the setters on a live
// unit, the item records behind the list-box data messages, then a program
// whose form holds two check list boxes and a button, driven by real input
// with its events recorded, its radio images probed and its commands called.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "chk_list_box_unit.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "description_errors.h"
#include "event_names.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "temp_dir.h"

using namespace kotest::slots;

namespace {
const auto Create = UnitEntry<UnitCreateFn>(ChkListBoxGetInterface, UNIT_CREATE);
const auto SetProperty = UnitEntry<UnitSetPropertyFn>(ChkListBoxGetInterface, UNIT_SET_PROPERTY);
const auto GetProperty = UnitEntry<UnitGetPropertyFn>(ChkListBoxGetInterface, UNIT_GET_PROPERTY);

// The item-list format: a 16-bit count, then each text as an int32 length and its bytes.
std::vector<uint8_t> ItemList(std::initializer_list<std::string> items) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(items.size()), 0};
  kotest::Layout texts;
  for (const std::string& item : items) texts.Run(item);
  bytes.insert(bytes.end(), texts.bytes.begin(), texts.bytes.end());
  return bytes;
}
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  kotest::Layout layout;
  for (uint32_t w : words) layout.Word(w);
  return layout.bytes;
}
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Host {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
  ~Host() { DestroyWindow(window); }
};
void* CreateFrom(HWND parent, const std::vector<uint8_t>& data) {
  return Create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 200, 200,
                0x01000001, 0x02000003, nullptr, 0);
}
CChkListBoxUnit* UnitOf(void* object) { return LiveUnitOf<CChkListBoxUnit>(object); }
int Set(void* unit, int index, uint32_t word) {
  PropertyValue value{word, 0};
  return SetProperty(unit, index, &value, nullptr);
}
int SetBytes(void* unit, int index, const std::vector<uint8_t>& bytes) {
  PropertyValue value{reinterpret_cast<uint32_t>(bytes.data()), static_cast<uint32_t>(bytes.size())};
  return SetProperty(unit, index, &value, nullptr);
}
int32_t Get(void* unit, int index) {
  PropertyValue value{};
  GetProperty(unit, index, &value);
  return static_cast<int32_t>(value.value);
}
int ItemHeight(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)); }
// The items' check states as digits, "0102" for four items.
std::string Checks(const CCheckListBox& box) {
  std::string states;
  for (int i = 0; i < box.GetCount(); ++i) states += static_cast<char>('0' + box.GetCheck(i));
  return states;
}
void SetChecks(CCheckListBox& box, const std::string& states) {
  for (int i = 0; i < static_cast<int>(states.size()); ++i) box.SetCheck(i, states[i] - '0');
}

// Every field away from its default; the kobuild test describes the same record.
const std::string kChangedFont = kotest::FontBytes("宋体", -14);
const std::vector<uint8_t> kChangedData = Words({7, 9});
void ChangeEveryField(CChkListBoxProps& p) {
  p.m_border = 4;
  p.m_sorted = 1;
  p.m_multiColumn = 1;
  p.m_rowSpacing = 3;
  p.m_singleCheck = 1;
  p.m_currentItem = 1;
  p.m_font.Append(kChangedFont.data(), 60);
  p.m_itemData.Append(kChangedData.data(), static_cast<int>(kChangedData.size()));
  p.m_items.Add("一");
  p.m_items.Add("二项");
}

void AddSixItems(CChkListBoxProps& p) {
  for (const char* item : {"甲", "乙", "丙", "丁", "戊", "己"}) p.m_items.Add(item);
}
}  // namespace

TEST(ChkListBoxArchive, GoldenBytesRoundTripNewerAndCutRecords) {
  CChkListBoxProps defaults;
  std::vector<uint8_t> defaultBytes =
      Words({1, 1, 0, 0, 0, 0, 0xFFFFFFFF}) + kotest::Layout().Run("").Run("").bytes + ItemList({});
  EXPECT_EQ(kotest::SaveRecord(defaults), defaultBytes);

  CChkListBoxProps changed;
  ChangeEveryField(changed);
  std::vector<uint8_t> bytes = kotest::SaveRecord(changed);
  EXPECT_EQ(bytes, Words({1, 4, 1, 1, 3, 1, 1}) + kotest::Layout().Run(kChangedFont).Word(8).Word(7).Word(9).bytes +
                       ItemList({"一", "二项"}))
      << "the archive order: the words, font, item data, items";
  CChkListBoxProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(kotest::SaveRecord(back), bytes) << "loads field for field";

  Host host;
  void* unit = CreateFrom(host.window, bytes);
  ASSERT_NE(unit, nullptr);
  DestroyWindow(UnitOf(unit)->m_hWnd);
  std::vector<uint8_t> newer = bytes;
  newer[0] = 2;
  EXPECT_EQ(CreateFrom(host.window, newer), nullptr) << "a later version";
  for (size_t cut = 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(CreateFrom(host.window, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), nullptr)
        << "cut at " << cut;

  // Outside data is held to the border's and the spacing's ranges.
  std::vector<uint8_t> wild = Words({1, 77, 0, 0, 0x10000, 0, 0}) + kotest::Layout().Run("").Run("").bytes + ItemList({});
  CChkListBoxProps bounded;
  ASSERT_EQ(LoadUnitProps(&bounded, wild.data(), static_cast<int>(wild.size())), 1);
  EXPECT_EQ(bounded.m_border, 5);
  EXPECT_EQ(bounded.m_rowSpacing, 0x7FFF);
}

TEST(ChkListBoxUnit, CreatesTheOwnerDrawnListWithItemsDataAndCurrentItem) {
  Host host;
  CChkListBoxProps props;
  AddSixItems(props);
  props.m_sorted = 1;
  props.m_currentItem = 40;
  props.m_itemData.AppendDword(11);  // 甲
  props.m_itemData.AppendDword(22);  // 乙
  props.m_itemData.AppendWord(3);    // a part word: no data for 丙
  CChkListBoxUnit* unit = UnitOf(CreateFrom(host.window, kotest::SaveRecord(props)));
  ASSERT_NE(unit, nullptr);
  HWND list = unit->m_hWnd;
  DWORD style = static_cast<DWORD>(GetWindowLongA(list, GWL_STYLE));
  for (DWORD bit : {DWORD{LBS_OWNERDRAWFIXED}, DWORD{LBS_HASSTRINGS}, DWORD{LBS_NOTIFY}, DWORD{LBS_SORT},
                    DWORD{LBS_NOINTEGRALHEIGHT}, DWORD{LBS_USETABSTOPS}})
    EXPECT_TRUE(style & bit) << std::hex << bit;
  EXPECT_FALSE(style & LBS_MULTICOLUMN);
  ASSERT_EQ(unit->GetCount(), 6);
  EXPECT_EQ(Get(unit, CHKLIST_CURRENT_ITEM), 5) << "held to the last item";
  // Data follows its item in the sorted list; LB_GETITEMDATA reads the user's word, not the record.
  for (int i = 0; i < 6; ++i) {
    char text[16] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
    EXPECT_EQ(data, std::string(text) == "甲" ? 11 : std::string(text) == "乙" ? 22 : 0) << text;
  }
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 6, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 6, 1), LB_ERR);

  // The word and the states live side by side in each item's record.
  unit->SetCheck(2, 1);
  unit->Enable(2, FALSE);
  EXPECT_NE(SendMessageA(list, LB_SETITEMDATA, 2, 0xCAFE), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 0xCAFE);
  EXPECT_EQ(unit->GetCheck(2), 1);
  EXPECT_FALSE(unit->IsEnabled(2));
  unit->SetCheck(3, 7);
  EXPECT_EQ(unit->GetCheck(3), 2) << "held to 0-2";
  EXPECT_EQ(unit->GetCheck(-1), -1);
  // A deleted item takes its record along; inserted and added items start unchecked and enabled.
  EXPECT_EQ(Checks(*unit), "001200");
  SendMessageA(list, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(Checks(*unit), "00200");
  SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("新"));
  EXPECT_EQ(Checks(*unit), "000200");
  EXPECT_TRUE(unit->IsEnabled(0));
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(unit->GetCount(), 0);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("再"));
  EXPECT_EQ(Checks(*unit), "0");
  DestroyWindow(list);
}

TEST(ChkListBoxUnit, SettersFollowTheirRules) {
  Host host;
  CChkListBoxProps props;
  AddSixItems(props);
  void* object = CreateFrom(host.window, kotest::SaveRecord(props));
  CChkListBoxUnit* unit = UnitOf(object);
  ASSERT_NE(unit, nullptr);
  HWND list = unit->m_hWnd;

  // The row spacing moves the item height by its change.
  SendMessageA(list, LB_SETITEMHEIGHT, 0, 16);
  struct SpacingCase {
    int32_t value, stored, height;
  } spacings[] = {{4, 4, 20}, {1, 1, 17}, {-3, 0, 16}};
  for (const SpacingCase& c : spacings) {
    EXPECT_EQ(Set(object, CHKLIST_ROW_SPACING, static_cast<uint32_t>(c.value)), 0);
    EXPECT_EQ(unit->m_props.m_rowSpacing, c.stored) << c.value;
    EXPECT_EQ(ItemHeight(list), c.height) << c.value;
  }
  // A font sets the height from its text, with the spacing and two pixels on top.
  Set(object, CHKLIST_ROW_SPACING, 3);
  std::string big = kotest::FontBytes("宋体", -30);
  std::vector<uint8_t> fontBytes(big.begin(), big.end());
  EXPECT_EQ(SetBytes(object, CHKLIST_FONT, fontBytes), 0);
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  EXPECT_GE(metrics.tmHeight, 28);
  EXPECT_EQ(ItemHeight(list), metrics.tmHeight + 3 + 2);

  // Turning single check on keeps the first checked item only; turning it off keeps the checks.
  SetChecks(*unit, "010101");
  EXPECT_EQ(Set(object, CHKLIST_SINGLE_CHECK, 1), 0);
  EXPECT_EQ(Checks(*unit), "010000");
  SetChecks(*unit, "110000");
  EXPECT_EQ(Set(object, CHKLIST_SINGLE_CHECK, 1), 0);
  EXPECT_EQ(Checks(*unit), "110000") << "unchanged: nothing enforced";
  EXPECT_EQ(Set(object, CHKLIST_SINGLE_CHECK, 0), 0);
  EXPECT_EQ(Checks(*unit), "110000");

  // Words, choices and the switches that need a new window.
  struct Case {
    int index;
    uint32_t value;
    int answer;
    int32_t stored;
  } cases[] = {
      {CHKLIST_BORDER, 9, 0, 5},         {CHKLIST_BORDER, 0, 0, 0},
      {CHKLIST_SORTED, 0, 0, 0},         {CHKLIST_SORTED, 1, 1, 1},
      {CHKLIST_SORTED, 1, 0, 1},         {CHKLIST_MULTI_COLUMN, 1, 1, 1},
      {CHKLIST_MULTI_COLUMN, 1, 0, 1},   {CHKLIST_CURRENT_ITEM, 99, 0, 5},
      {CHKLIST_CURRENT_ITEM, 2, 0, 2},   {CHKLIST_CURRENT_ITEM, static_cast<uint32_t>(-7), 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(object, c.index, c.value), c.answer) << c.index << " = " << c.value;
    EXPECT_EQ(Get(object, c.index), c.stored) << c.index << " = " << c.value;
  }
  Set(object, CHKLIST_CURRENT_ITEM, 3);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(Get(object, CHKLIST_CURRENT_ITEM), 1) << "the control's";
  EXPECT_EQ(unit->m_props.m_currentItem, 1) << "and stored";

  // The item list and the item data are the record's and ask for a new window.
  std::vector<uint8_t> items = ItemList({"x", "长一点"});
  EXPECT_EQ(SetBytes(object, CHKLIST_ITEMS, items), 1);
  PropertyValue got{};
  GetProperty(object, CHKLIST_ITEMS, &got);
  ASSERT_EQ(got.extra, items.size());
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(got.value), reinterpret_cast<uint8_t*>(got.value) + got.extra),
            items);
  EXPECT_EQ(SetBytes(object, CHKLIST_ITEM_DATA, Words({5})), 1);
  EXPECT_EQ(unit->m_props.m_itemData.GetSize(), 4);
  EXPECT_EQ(SetBytes(object, CHKLIST_ITEMS, {}), 1);
  EXPECT_EQ(unit->m_props.m_items.GetSize(), 0);
  DestroyWindow(list);
}

// ---- a program with two check list boxes and a button, driven by real input ----
namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kSingle = UnitId(3);  // single check, six items
constexpr uint32_t kPlain = UnitId(4);   // three items
constexpr uint32_t kButton = UnitId(5);
enum : int {
  kCLBSetItemtext = 270,
  kCLBIsChecked = 276,
  kCLBSetCheck = 277,
  kCLBIsEnabled = 278,
  kCLBEnable = 279,
};

void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  std::vector<std::pair<int, int32_t>> events;
  for (int event : std::initializer_list<int>{0, 1, 2, EVENT_GOT_FOCUS, EVENT_LOST_FOCUS})
    events.push_back({event, kotest::EmitRecordingHandler(code, static_cast<uint32_t>(event))});
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("选择列表", 30, 30, 460, 260));
  auto unit = [&](uint32_t type, const char* name, int x, int width, kobuild::Bytes data) {
    kobuild::UnitRecordSpec s;
    s.typeCode = type;
    s.name = name;
    s.left = x;
    s.top = 10;
    s.width = width;
    s.height = 180;
    s.flags = kobuild::kUnitVisible;
    for (auto [event, handler] : events) s.events.push_back({event, handler});
    s.propertyData = std::move(data);
    return s;
  };
  auto bytes = [](CUnitProps& props) {
    std::vector<uint8_t> saved = kotest::SaveRecord(props);
    return kobuild::Bytes(saved.begin(), saved.end());
  };
  CChkListBoxProps single, plain;
  AddSixItems(single);
  single.m_singleCheck = 1;
  for (const char* item : {"一", "二", "三"}) plain.m_items.Add(item);
  w.records.addUnit(kSingle, unit(CORE_CHECK_LIST_BOX, "单选", 10, 180, bytes(single)));
  w.records.addUnit(kPlain, unit(CORE_CHECK_LIST_BOX, "多选", 200, 150, bytes(plain)));
  w.records.addUnit(kButton, unit(CORE_BUTTON, "按钮", 360, 80, {}));
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
}

CChkListBoxUnit* Box(uint32_t unit) { return UnitOf(kotest::UnitObjectOf(kWindow, unit)); }
ValueSlot Ref(uint32_t unit, TypeCode type = CORE_CHECK_LIST_BOX) { return UnitRef(kWindow, unit, type); }
bool CallBool(int command, std::vector<ValueSlot> args) { return AsInt(Call(command, std::move(args))) != 0; }

void Settle() { kotest::PumpPaintsFor(150); }
void Key(WORD key) {
  kotest::PostKeys({key});
  Settle();
}
// A click at x pixels into the item (5: its check image; 60: its text), not
// the second half of a double click.
void Click(HWND list, int item, int x) {
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  EXPECT_TRUE(kotest::SingleClickPointer(list, {r.left + x, (r.top + r.bottom) / 2}));
  Settle();
}
void DoubleClick(HWND list, int item, int x) {
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  EXPECT_TRUE(kotest::DoubleClickPointer(list, {r.left + x, (r.top + r.bottom) / 2}));
  Settle();
}
// The events raised since the last look, as words naming the unit (S, P) and
// the event, then forgotten: events 0-2 answered, the focus events ("got",
// "lost") kept in LastFocus (another window of the desktop may take the focus
// for a moment, so tests look for the focus events they expect among them).
std::string& LastFocus() {
  static std::string focus;
  return focus;
}
std::string Raised() {
  std::string events;
  LastFocus().clear();
  for (const kotest::Step& s : kotest::HandlerCalls().steps()) {
    auto what = static_cast<int32_t>(s.what);
    bool focus = what == EVENT_GOT_FOCUS || what == EVENT_LOST_FOCUS;
    std::string& out = focus ? LastFocus() : events;
    std::string name = what == EVENT_GOT_FOCUS ? "got" : what == EVENT_LOST_FOCUS ? "lost" : std::to_string(what);
    out += (out.empty() ? "" : " ") + std::string(s.unit == kSingle ? "S" : "P") + name;
  }
  kotest::HandlerCalls().Clear();
  return events;
}

}  // namespace

SCENARIO(ChkListBox, SingleCheckToggleAndEventsFromRealInput) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "选择列表");
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  CChkListBoxUnit* single = Box(kSingle);
  CChkListBoxUnit* plain = Box(kPlain);
  ASSERT_TRUE(single && plain);
  Settle();

  // The list box reports the selection when the button is released, after the
  // check changed, and it does so for every click.
  // Single check: a click on item 4's image with item 2 checked moves the check.
  SetChecks(*single, "001000");
  Raised();
  Click(single->m_hWnd, 4, 5);
  EXPECT_EQ(Checks(*single), "000010");
  EXPECT_EQ(Raised(), "S1 S0") << "the check once, then the selection";
  EXPECT_EQ(LastFocus().substr(0, 4), "Sgot");
  // A click on the only checked item's image leaves it checked and raises no check event.
  Click(single->m_hWnd, 4, 5);
  EXPECT_EQ(Checks(*single), "000010");
  EXPECT_EQ(Raised(), "S0");
  // An arrow key moves the selection only; Space then checks the new item and the rule unchecks the old.
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(single->m_hWnd, LB_GETCURSEL, 0, 0), 5);
  EXPECT_EQ(Checks(*single), "000010");
  EXPECT_EQ(Raised(), "S0");
  Key(VK_SPACE);
  EXPECT_EQ(Checks(*single), "000001");
  EXPECT_EQ(Raised(), "S1");

  // Without single check: clicks on the image and Space toggle, a click on the text selects only.
  Click(plain->m_hWnd, 0, 5);
  EXPECT_EQ(Checks(*plain), "100");
  EXPECT_EQ(Raised(), "P1 P0");
  EXPECT_EQ(LastFocus().substr(0, 10), "Slost Pgot");
  Click(plain->m_hWnd, 0, 5);
  EXPECT_EQ(Checks(*plain), "000");
  EXPECT_EQ(Raised(), "P1 P0");
  Click(plain->m_hWnd, 0, 5);
  Click(plain->m_hWnd, 1, 60);
  EXPECT_EQ(Checks(*plain), "100");
  EXPECT_EQ(Raised(), "P1 P0 P0");
  Key(VK_SPACE);
  Key(VK_SPACE);
  EXPECT_EQ(Checks(*plain), "100");
  EXPECT_EQ(Raised(), "P1 P1");
  plain->Enable(2, FALSE);
  Click(plain->m_hWnd, 2, 5);
  EXPECT_EQ(Checks(*plain), "100") << "a disabled item keeps its state";
  EXPECT_EQ(Raised(), "P0");
  DoubleClick(plain->m_hWnd, 1, 60);
  std::string doubled = Raised();
  EXPECT_NE(doubled.find("P2"), std::string::npos) << doubled;
  EXPECT_EQ(doubled.find("P1"), std::string::npos) << doubled;
  DestroyWindow(form);
}

namespace {
// The radio image of an item of a single-check box: its top-left corner in the client area.
POINT ImageCorner(const CChkListBoxUnit& box, int item) {
  RECT r;
  SendMessageA(box.m_hWnd, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  return {r.left + 1, r.top + 1 + std::max(0, static_cast<int>(r.bottom - r.top - box.m_imageHeight) / 2)};
}
}  // namespace

SCENARIO(ChkListBox, DrawsRadioImagesByStateAndCheckBoxesOtherwise) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "选择列表");
  ASSERT_NE(form, nullptr);
  CChkListBoxUnit* single = Box(kSingle);
  CChkListBoxUnit* plain = Box(kPlain);
  ASSERT_TRUE(single && plain);
  EXPECT_EQ(single->m_imageWidth, 11);
  EXPECT_EQ(single->m_imageHeight, 11);
  SetChecks(*single, "210");
  SetChecks(*plain, "10");
  Settle();
  kotest::SaveScreenshot(form, "check_list_box_form.bmp");

  RECT client;
  GetClientRect(single->m_hWnd, &client);
  kotest::PixelGrid pixels(client.right, client.bottom);
  kotest::CaptureClient(single->m_hWnd, pixels);
  constexpr COLORREF kWhite = 0xFFFFFF, kDark = 0x808080, kLight = 0xC0C0C0, kBlack = 0;
  struct Probe {
    int item;
    POINT at;  // within the image
    COLORREF colour;
  } probes[] = {
      {0, {5, 5}, kDark},  {0, {2, 5}, kLight}, {0, {0, 5}, kDark}, {0, {0, 0}, kWhite},  // indeterminate: grey
      {1, {5, 5}, kBlack}, {1, {2, 5}, kWhite}, {1, {0, 5}, kDark},                      // checked: the dot
      {2, {5, 5}, kWhite}, {2, {2, 5}, kWhite}, {2, {0, 5}, kDark},                      // unchecked: the ring
  };
  for (const Probe& p : probes) {
    POINT corner = ImageCorner(*single, p.item);
    EXPECT_EQ(pixels.At(corner.x + p.at.x, corner.y + p.at.y), p.colour)
        << "item " << p.item << " at " << p.at.x << "," << p.at.y;
  }

  // Without single check the standard boxes are drawn: a check mark in the checked one only.
  GetClientRect(plain->m_hWnd, &client);
  kotest::PixelGrid boxes(client.right, client.bottom);
  kotest::CaptureClient(plain->m_hWnd, boxes);
  auto box = [&](int item) {
    RECT r;
    SendMessageA(plain->m_hWnd, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    int top = r.top + std::max(0, static_cast<int>(r.bottom - r.top - CCheckListBox::kCheckBoxSize) / 2);
    return RECT{r.left + 3, top + 2, r.left + CCheckListBox::kCheckBoxSize - 1, top + CCheckListBox::kCheckBoxSize - 2};
  };
  EXPECT_GT(boxes.Count(box(0), kBlack), 4) << "the check mark";
  EXPECT_EQ(boxes.Count(box(1), kBlack), 0);
  DestroyWindow(form);
}

SCENARIO(ChkListBoxCommands, PositionsStatesAndTextsFromABuiltImage) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  CChkListBoxUnit* plain = Box(kPlain);
  ASSERT_NE(plain, nullptr);
  const ValueSlot list = Ref(kPlain);

  // Positions outside the list answer false and change nothing.
  struct Position {
    int32_t position;
    bool item;
  } positions[] = {{-1, false}, {0, true}, {2, true}, {3, false}};
  for (const Position& p : positions) {
    SCOPED_TRACE(p.position);
    EXPECT_EQ(CallBool(kCLBSetCheck, {list, Int(p.position)}), p.item);
    EXPECT_EQ(CallBool(kCLBIsChecked, {list, Int(p.position)}), p.item);
    EXPECT_EQ(CallBool(kCLBSetCheck, {list, Int(p.position), Int(5)}), p.item) << "not 1: unchecks";
    EXPECT_FALSE(CallBool(kCLBIsChecked, {list, Int(p.position)}));
    EXPECT_EQ(CallBool(kCLBSetCheck, {list, Int(p.position), Bool(true)}), p.item);
    EXPECT_EQ(CallBool(kCLBEnable, {list, Int(p.position), Bool(false)}), p.item);
    EXPECT_FALSE(CallBool(kCLBIsEnabled, {list, Int(p.position)}));
    EXPECT_EQ(CallBool(kCLBEnable, {list, Int(p.position)}), p.item);
    EXPECT_EQ(CallBool(kCLBIsEnabled, {list, Int(p.position)}), p.item);
    EXPECT_EQ(CallBool(kCLBSetItemtext, {list, Int(p.position), Text("换")}), p.item);
  }
  EXPECT_EQ(Checks(*plain), "101");

  // A checked, disabled item keeps both states and its data word through a new text, and its selection.
  SendMessageA(plain->m_hWnd, LB_SETITEMDATA, 0, 0x1234);
  Call(kCLBEnable, {list, Int(0), Bool(false)});
  SendMessageA(plain->m_hWnd, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(CallBool(kCLBSetItemtext, {list, Int(0), Text("新的文字")}));
  char text[32] = {};
  SendMessageA(plain->m_hWnd, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "新的文字");
  EXPECT_TRUE(CallBool(kCLBIsChecked, {list, Int(0)}));
  EXPECT_FALSE(CallBool(kCLBIsEnabled, {list, Int(0)}));
  EXPECT_EQ(SendMessageA(plain->m_hWnd, LB_GETITEMDATA, 0, 0), 0x1234);
  EXPECT_EQ(SendMessageA(plain->m_hWnd, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(plain->GetCount(), 3);

  // Units of other types answer false: the button, the form.
  for (const ValueSlot& other : {Ref(kButton, CORE_BUTTON), Ref(0, CORE_WINDOW)}) {
    EXPECT_FALSE(CallBool(kCLBIsChecked, {other, Int(0)}));
    EXPECT_FALSE(CallBool(kCLBSetCheck, {other, Int(0)}));
    EXPECT_FALSE(CallBool(kCLBIsEnabled, {other, Int(0)}));
    EXPECT_FALSE(CallBool(kCLBEnable, {other, Int(0)}));
    EXPECT_FALSE(CallBool(kCLBSetItemtext, {other, Int(0), Text("x")}));
  }
  DestroyWindow(FindWindowA("QZWindow", "选择列表"));
}

FATAL_SCENARIO(ChkListBoxCommands, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  Call(kCLBIsChecked, {Ref(UnitId(99)), Int(0)});
}

// ---- kobuild's checklist statement ----
SCENARIO(ChkListBoxProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir temp;
  for (auto [name, bytes] : {std::pair{"font.bin", std::vector<uint8_t>(kChangedFont.begin(), kChangedFont.end())},
                             std::pair{"data.bin", kChangedData}}) {
    HANDLE file = CreateFileA(temp.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  const std::string description =
      "program-type 1\n"
      "helper 56\n"
      "library \"kovert\\r88d0254de8924c6ba1da26f2fef16ae4\\r5\\r7\\r系统核心支持库\"\n"
      "start: ret\n"
      "entry start\n"
      "window 1 2 60 50 300 200 visible\n"
      "unit 3 16 \"全部\" 5 5 140 150 visible\n"
      "checklist border 4 sorted 1 multi-column 1 row-spacing 3 single-check 1 font file \"font.bin\" "
      "current-item 1 items \"一|二项\" item-data file \"data.bin\"\n"
      "unit 4 16 \"默认\" 150 5 140 150 visible\n"
      "checklist\n";
  theApp.LoadImage(kotest::Place(kobuild::ParseDescription(description, temp.Path("list.kod")).build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(WindowId(1)), 0, nullptr), 1);
  CChkListBoxProps expected;
  ChangeEveryField(expected);
  CChkListBoxUnit* all = UnitOf(kotest::UnitObjectOf(WindowId(1), UnitId(3)));
  CChkListBoxUnit* plain = UnitOf(kotest::UnitObjectOf(WindowId(1), UnitId(4)));
  ASSERT_TRUE(all && plain);
  EXPECT_EQ(kotest::SaveRecord(all->m_props), kotest::SaveRecord(expected));
  CChkListBoxProps defaults;
  EXPECT_EQ(kotest::SaveRecord(plain->m_props), kotest::SaveRecord(defaults));
  EXPECT_EQ(SendMessageA(all->m_hWnd, LB_GETITEMDATA, 0, 0), 9) << "\"二项\" sorts first and keeps its word";
}

TEST(ChkListBoxStatement, BadKeysAndValuesNameTheLine) {
  const std::string head = "window 1 2 0 0 300 200\nunit 3 16 \"x\" 0 0 10 10\n";
  kotest::ExpectRefused({
      {head + "checklist colour 1\n", "unknown checklist property colour"},
      {head + "checklist border 6\n", "not within 0-5"},
      {head + "checklist single-check 2\n", "not within 0-1"},
      {head + "checklist row-spacing 32768\n", "not within 0-32767"},
      {head + "checklist items 5\n", "quoted text"},
      {head + "checklist font \"a.bin\"\n", "font takes file"},
      {head + "checklist item-data file \"missing.bin\"\n", "cannot read"},
      {head + "checklist sorted\n", "has no value"},
      {head + "checklist\nchecklist sorted 1\n", "already described"},
      {"window 1 2 0 0 300 200\nunit 3 27 \"x\" 0 0 10 10\nchecklist\n", "checklist describes the checklist unit"},
  });
}
