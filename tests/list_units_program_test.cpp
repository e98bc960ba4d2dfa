// Combo boxes and list boxes in a loaded program: their kinds, events from
// real input recorded by compiled handlers, the ko_CB and ko_LB item
// commands called as compiled code calls them, position by position, and
// kobuild's statements for them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "combo_box_unit.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "description_errors.h"
#include "event_names.h"
#include "list_box_unit.h"
#include "list_unit_records.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_pixels.h"
#include "unit_record.h"

using namespace kotest::slots;

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kDropDown = UnitId(3);
constexpr uint32_t kSimple = UnitId(4);
constexpr uint32_t kDropList = UnitId(5);
constexpr uint32_t kList = UnitId(6);   // single selection, 20 items, scrolls
constexpr uint32_t kMulti = UnitId(7);  // extended selection
// More items than the 100 pixels of the list can show, since the tests scroll it to item 8. With
// too few the top index would stay 0.
constexpr int kListItems = 20;

enum : int {
  // Compiled code calls these commands by number, so the order here is binding: each name takes
  // the next number after 234. The assertion on the last one catches a name added or left out,
  // though not two names swapped.
  kCBGetTopIndex = 234, kCBSetTopIndex, kCBGetCount, kCBGetItemData, kCBSetItemData, kCBGetItemText,
  kCBSetItemtext, kCBAddString, kCBInsertString, kCBDeleteString, kCBClear, kCBSelItem,
  kLBGetTopIndex, kLBSetTopIndex, kLBGetCount, kLBGetItemData, kLBSetItemData, kLBGetItemText,
  kLBSetItemtext, kLBGetSelCount, kLBGetSelItems, kLBIsSelected, kLBSelect, kLBGetCaretIndex,
  kLBSetCaretIndex, kLBAddString, kLBInsertString, kLBDeleteString, kLBClear, kLBSelItem,
};
static_assert(kLBSelItem == 263);

// CB_GETLBTEXT takes no buffer size, so the item texts must stay below 64 bytes. With no selection
// the item text stays empty, and the second word is then 1 only for an empty box.
std::vector<uint32_t> StateWhenRaised(uint32_t unit) {
  HWND combo = kotest::UnitWindowOf(kWindow, unit);
  LRESULT current = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[64] = {}, item[64] = {};
  GetWindowTextA(combo, text, sizeof text);
  if (current >= 0) SendMessageA(combo, CB_GETLBTEXT, current, reinterpret_cast<LPARAM>(item));
  return {static_cast<uint32_t>(current), std::strcmp(text, item) == 0 ? 1u : 0u};
}
// The selection event's handler: the combo box's selection and whether its
// text shows the selected item, as the handler finds them.
uint32_t __stdcall RecordSelectionState(uint32_t label, uint32_t, const uint32_t*) {
  // The source comes from theApp rather than from an argument. The box is asked at once, inside
  // the handler, because the test wants the state a program would find there, not the final one.
  kotest::HandlerCalls().Add(theApp.m_eventWindowId, theApp.m_eventUnitId, label,
                             StateWhenRaised(theApp.m_eventUnitId));
  return 0;
}
int32_t EmitSelectionHandler(kobuild::X86Emitter& code, uint32_t label) {
  return kotest::EmitRecordingHandler(code, label, 0, false, &RecordSelectionState);
}

template <typename Props>
kobuild::Bytes PropertyBytes(Props& props) {
  std::vector<uint8_t> bytes = kotest::SaveRecord(props);
  return kobuild::Bytes(bytes.begin(), bytes.end());
}
void Fill(CStringArray& items, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) items.Add(t.c_str());
}
void FillData(CByteBuffer& data, const std::vector<uint32_t>& words) {
  for (uint32_t w : words) data.AppendDword(w);
}

void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  // Combo boxes get the recorder that looks at the selection for event 0, and list boxes a plain
  // one, since the state is asked with CB_ messages, which a list box does not answer.
  int32_t selected = EmitSelectionHandler(code, 0);
  std::vector<int32_t> handlers;
  // handlers[e - 1] serves event e, which the event lists below rely on.
  for (uint32_t e = 1; e <= 4; ++e) handlers.push_back(kotest::EmitRecordingHandler(code, e));
  int32_t listSelected = kotest::EmitRecordingHandler(code, 0);
  kobuild::Label entry = code.bindNew();
  code.ret();
  // The handlers are emitted ahead of the entry's ret, so the entry has to be named explicitly.
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  kobuild::FormProperties topmost;
  // Real clicks go to whatever window lies on top at that point, so the form must not be covered.
  topmost.topmost = 1;
  w.records.addUnit(kOwn, kotest::FormRecord("列表组件", 30, 30, 640, 320, topmost));
  auto unit = [&](uint32_t type, const char* name, int x, int y, int width, int height, kobuild::Bytes data,
                  bool combo) {
    kobuild::UnitRecordSpec s;
    s.typeCode = type;
    s.name = name;
    s.left = x;
    s.top = y;
    s.width = width;
    s.height = height;
    s.flags = kUnitVisible;
    if (combo) s.events = {{0, selected}, {1, handlers[0]}, {2, handlers[1]}, {3, handlers[2]}, {4, handlers[3]}};
    else s.events = {{0, listSelected}, {1, handlers[0]}};
    s.propertyData = std::move(data);
    return s;
  };
  CComboBoxProps dropDown, simple, dropList;
  for (CComboBoxProps* p : {&dropDown, &simple, &dropList}) {
    Fill(p->m_items, {"a", "b", "c"});
    FillData(p->m_itemData, {10, 20, 30});
  }
  simple.m_kind = COMBO_SIMPLE;
  dropList.m_kind = COMBO_DROP_DOWN_LIST;
  CListBoxProps list, multi;
  // Item i has the text 项目 with two digits and the data word 100 + i, so item 12 is 项目12 with 112.
  // The leading zero matters: the search for 项目1 must pass over 项目01 and find item 10.
  for (int i = 0; i < kListItems; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "项目%02d", i);
    list.m_items.Add(text);
    list.m_itemData.AppendDword(100 + i);
  }
  Fill(multi.m_items, {"x", "y", "z"});
  multi.m_multipleSelection = 1;
  w.records.addUnit(kDropDown, unit(CORE_COMBO_BOX, "甲", 10, 10, 120, 20, PropertyBytes(dropDown), true));
  w.records.addUnit(kSimple, unit(CORE_COMBO_BOX, "乙", 140, 10, 120, 100, PropertyBytes(simple), true));
  w.records.addUnit(kDropList, unit(CORE_COMBO_BOX, "丙", 270, 10, 120, 20, PropertyBytes(dropList), true));
  w.records.addUnit(kList, unit(CORE_LIST_BOX, "丁", 400, 10, 120, 100, PropertyBytes(list), false));
  w.records.addUnit(kMulti, unit(CORE_LIST_BOX, "戊", 530, 10, 90, 100, PropertyBytes(multi), false));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

HWND ShowForm() {
  LoadProgram();
  EXPECT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "列表组件");
  SetForegroundWindow(form);
  return form;
}
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }

// The pointer stays put before a button goes down (see pointer_input.h).
void MouseAt(HWND window, POINT at) { EXPECT_TRUE(kotest::MovePointer(window, at)) << at.x << "," << at.y; }
void Press(std::initializer_list<DWORD> flags) { kotest::PostButtons(flags); }
void Settle() {
  // The input and the posted events need a message loop, and the test has no other running here.
  // Six short waits, about 180 ms together, also let messages posted by earlier ones arrive.
  for (int i = 0; i < 6; ++i) {
    Sleep(30);
    kotest::PumpPaints();
  }
}
void Click(HWND window, POINT at, bool twice = false) {
  MouseAt(window, at);
  Press({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  // The second pair follows without a pause, so it falls within the double-click time.
  if (twice) Press({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  Settle();
}
// The point is the middle of the item's height, 10 pixels in. The item must be scrolled into view,
// or the point falls outside the list. The dropped list of a combo box answers the same LB_
// message.
POINT ItemPoint(HWND list, int item) {
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  return {r.left + 10, (r.top + r.bottom) / 2};
}
kotest::Row From(uint32_t unit, uint32_t event, std::vector<uint32_t> args = {}) {
  return kotest::FromSource(kWindow, unit, {{event, kotest::kArgs, args}})[0];
}
testing::AssertionResult Raised(std::vector<kotest::Row> rows) {
  return kotest::Matches(rows, kotest::HandlerCalls().Only({0, 1, 2, 3, 4}));
}
}  // namespace

SCENARIO(ListUnits, KindsAndEventsFromRealInput) {
  HWND form = ShowForm();
  ASSERT_NE(form, nullptr);
  HWND dropDown = UnitWindow(kDropDown), simple = UnitWindow(kSimple), dropList = UnitWindow(kDropList),
       list = UnitWindow(kList);
  ASSERT_TRUE(dropDown && simple && dropList && list);
  // The kinds are the values 1 to 3 in the two lowest style bits, so the mask cuts off the other
  // style flags.
  EXPECT_EQ(GetWindowLongA(dropDown, GWL_STYLE) & 3, CBS_DROPDOWN);
  EXPECT_EQ(GetWindowLongA(simple, GWL_STYLE) & 3, CBS_SIMPLE);
  EXPECT_EQ(GetWindowLongA(dropList, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  Settle();

  // Choosing from the dropped list: dropped down, closed up, then the
  // posted selection event, which finds the selection and the text made.
  for (uint32_t unit : {kDropDown, kDropList}) {
    SCOPED_TRACE(unit);
    HWND combo = UnitWindow(unit);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    // Another program of the shared desktop may hold the foreground for a
    // moment and close the list at once: the click is tried again then.
    for (int attempt = 0; attempt < 3 && !IsWindowVisible(info.hwndList); ++attempt) {
      SetForegroundWindow(form);
      Settle();
      // Cleared inside the loop: events of an attempt that did not keep the list open must not
      // count.
      kotest::HandlerCalls().Clear();
      RECT r;
      GetClientRect(combo, &r);
      // 8 pixels from the right edge lies on the arrow button, which opens both kinds; in a
      // drop-down box a click in the edit field would not.
      Click(combo, {r.right - 8, r.bottom / 2});
    }
    ASSERT_TRUE(IsWindowVisible(info.hwndList)) << "dropped down";
    Click(info.hwndList, ItemPoint(info.hwndList, 1));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    // The words 1, 1 after event 0 mean that item 1 was selected and the box's text already showed
    // it when the handler ran.
    EXPECT_TRUE(Raised({From(unit, 2), From(unit, 3), From(unit, 0, {1, 1})}));
  }
  // A selection made by a program raises nothing; typing raises event 1.
  kotest::HandlerCalls().Clear();
  kotest::SetOwnWord(kWindow, kDropDown, COMBO_CURRENT_ITEM, 2);
  Settle();
  EXPECT_TRUE(Raised({}));
  SetFocus(dropDown);
  kotest::PostKeys({'X'});
  Settle();
  EXPECT_TRUE(Raised({From(kDropDown, 1)}));
  // A selection in the simple box's own list.
  kotest::HandlerCalls().Clear();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(simple, &info));
  // The simple box's list is always open, so no events 2 and 3 are expected around the selection.
  Click(info.hwndList, ItemPoint(info.hwndList, 2));
  EXPECT_TRUE(Raised({From(kSimple, 0, {2, 1})}));

  // The list box: a click raises event 0, a double click event 1.
  kotest::HandlerCalls().Clear();
  Click(list, ItemPoint(list, 2));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kList, LIST_CURRENT_ITEM), 2);
  EXPECT_TRUE(Raised({From(kList, 0)}));
  Sleep(GetDoubleClickTime() + 100);  // the next two clicks pair with each other only
  kotest::HandlerCalls().Clear();
  Click(list, ItemPoint(list, 3), true);
  EXPECT_EQ(kotest::HandlerCalls().Count(1), 1) << "one double click";
  EXPECT_GE(kotest::HandlerCalls().Count(0), 1) << "the click before it";

  // Colours: the list, a drop-down list's field and a drop-down box's edit
  // field show the background colour set.
  constexpr COLORREF kGreen = RGB(0, 255, 0);
  for (auto [unit, property] : {std::pair{kList, int{LIST_BACK_COLOUR}}, std::pair{kDropList, int{COMBO_BACK_COLOUR}},
                                std::pair{kDropDown, int{COMBO_BACK_COLOUR}}}) {
    kotest::SetOwnWord(kWindow, unit, property, kGreen);
    HWND painted = UnitWindow(unit);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // A drop-down box's field is a child edit window that paints over the box, so the pixels are
    // taken there. The drop-down list has no such child and paints its field itself.
    if (unit == kDropDown && GetComboBoxInfo(painted, &info)) painted = info.hwndItem;
    RECT area;
    GetClientRect(painted, &area);
    if (unit == kDropList) area.right /= 2;  // the field, not its button
    InvalidateRect(painted, nullptr, TRUE);
    // A drop-down list with the focus paints its field in the highlight colour, which would hide
    // the colour under test.
    SetFocus(form);
    Settle();
    kotest::PixelGrid pixels(area.right, area.bottom);
    kotest::CaptureClient(painted, pixels);
    // More than half, since text and borders take some of the pixels.
    EXPECT_GT(pixels.Count(area, kGreen), area.right * area.bottom / 2) << "unit " << unit;
  }
  DestroyWindow(form);
}

// ---- the item commands on the loaded units ----
namespace {
ValueSlot Combo() { return UnitRef(kWindow, kDropDown, CORE_COMBO_BOX); }
ValueSlot List() { return UnitRef(kWindow, kList, CORE_LIST_BOX); }
ValueSlot Multi() { return UnitRef(kWindow, kMulti, CORE_LIST_BOX); }
// The array starts with its dimension count and length: 1, 2, 0, 3 reads as {0, 3}. A null or a
// different dimension count gives {-99}, which matches no expected list.
std::vector<int32_t> AsInts(const ValueSlot& s) {
  const auto* array = ValueOf<const int32_t*>(s);
  if (!array || array[0] != 1) return {-99};
  return std::vector<int32_t>(array + 2, array + 2 + array[1]);
}
// Each command with the positions -1, 0, the last item and the count.
struct PositionCase {
  int command;
  ValueSlot (*unit)();
  std::vector<ValueSlot> rest;  // after the position
  int32_t answers[4];
};
}  // namespace

SCENARIO(ListCommands, PositionsAndResultsOnLoadedUnits) {
  ASSERT_NE(ShowForm(), nullptr);
  const int last = kListItems - 1;
  EXPECT_EQ(AsInt(Call(kCBGetCount, {Combo()})), 3);
  EXPECT_EQ(AsInt(Call(kLBGetCount, {List()})), kListItems);
  // The order matters, as the cases share the units' state. kLBSelect selects item 0 and then the
  // last, and in a single-selection list the second replaces the first, so the kLBIsSelected after
  // it finds only the last. The combo box's data words 7 are checked further down.
  std::vector<PositionCase> cases = {
      {kCBGetItemData, &Combo, {}, {-1, 10, 30, -1}},
      {kLBGetItemData, &List, {}, {-1, 100, 100 + last, -1}},
      {kLBIsSelected, &List, {}, {0, 0, 0, 0}},
      {kLBSelect, &List, {}, {0, 1, 1, 0}},
      {kLBIsSelected, &List, {}, {0, 0, 1, 0}},
      {kCBSetItemData, &Combo, {Int(7)}, {0, 1, 1, 0}},
      {kLBSetItemData, &Multi, {Int(7)}, {0, 1, 1, 0}},
      // The control decides: Wine's lists move the top index into range.
      {kCBSetTopIndex, &Combo, {}, {1, 1, 1, 1}},
      {kLBSetTopIndex, &List, {}, {1, 1, 1, 1}},
      {kLBSetCaretIndex, &Multi, {}, {0, 1, 1, 0}},
  };
  for (const PositionCase& c : cases) {
    int count = AsInt(Call(c.unit().type == CORE_COMBO_BOX ? kCBGetCount : kLBGetCount, {c.unit()}));
    int positions[4] = {-1, 0, count - 1, count};
    for (int i = 0; i < 4; ++i) {
      std::vector<ValueSlot> args = {c.unit(), Int(positions[i])};
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      EXPECT_EQ(AsInt(Call(c.command, args)), c.answers[i]) << "command " << c.command << " at " << positions[i];
    }
  }
  EXPECT_EQ(AsInt(Call(kCBGetItemData, {Combo(), Int(0)})), 7) << "set above";

  // Texts: the item's own, empty outside; a new text keeps data and selection.
  const std::string lastText = "项目" + std::to_string(last);
  // The pairs hold only a pointer to the text, so lastText has to be a variable that outlives the
  // loop.
  for (auto [position, text] : {std::pair{-1, ""}, std::pair{0, "项目00"}, std::pair{last, lastText.c_str()},
                                std::pair{kListItems, ""}})
    EXPECT_EQ(AsText(Call(kLBGetItemText, {List(), Int(position)})), text) << position;
  EXPECT_EQ(AsText(Call(kCBGetItemText, {Combo(), Int(2)})), "c");
  HWND list = UnitWindow(kList);
  SendMessageA(list, LB_SETCURSEL, 12, 0);
  SendMessageA(list, LB_SETTOPINDEX, 8, 0);
  int top = AsInt(Call(kLBGetTopIndex, {List()})), caret = AsInt(Call(kLBGetCaretIndex, {List()}));
  ASSERT_GT(top, 0) << "partly scrolled";
  // Item 12 is the selected one, the hardest case: its text is replaced while selection, data
  // word, top index and caret must stay.
  for (auto [position, answer] : {std::pair{-1, 0}, std::pair{12, 1}, std::pair{kListItems, 0}})
    EXPECT_EQ(AsInt(Call(kLBSetItemtext, {List(), Int(position), Text("新的")})), answer) << position;
  EXPECT_EQ(AsText(Call(kLBGetItemText, {List(), Int(12)})), "新的");
  EXPECT_EQ(AsInt(Call(kLBGetItemData, {List(), Int(12)})), 112);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 12);
  EXPECT_EQ(AsInt(Call(kLBGetTopIndex, {List()})), top);
  EXPECT_EQ(AsInt(Call(kLBGetCaretIndex, {List()})), caret);
  // The same text leaves the combo box's item as it was.
  HWND combo = UnitWindow(kDropDown);
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(AsInt(Call(kCBSetItemtext, {Combo(), Int(1), Text("b")})), 1);
  EXPECT_EQ(AsInt(Call(kCBSetItemtext, {Combo(), Int(2), Text("丙")})), 1);
  EXPECT_EQ(AsText(Call(kCBGetItemText, {Combo(), Int(2)})), "丙");
  EXPECT_EQ(AsInt(Call(kCBGetItemData, {Combo(), Int(2)})), 7) << "the data word set above";
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);

  // Adding, inserting, deleting, finding and clearing.
  EXPECT_EQ(AsInt(Call(kCBAddString, {Combo(), Text("d"), Int(44)})), 3);
  EXPECT_EQ(AsInt(Call(kCBGetItemData, {Combo(), Int(3)})), 44);
  // CB_INSERTSTRING itself takes -1 as the end of the list; the command refuses it instead.
  EXPECT_EQ(AsInt(Call(kCBInsertString, {Combo(), Int(-1), Text("no")})), -1) << "no appending";
  EXPECT_EQ(AsInt(Call(kCBInsertString, {Combo(), Int(0), Text("first")})), 0);
  EXPECT_EQ(AsInt(Call(kCBGetItemData, {Combo(), Int(0)})), 0) << "no data given";
  // The items are now first, a, b, 丙, d, so 5 is the count and the highest place allowed for an
  // insertion.
  EXPECT_EQ(AsInt(Call(kCBInsertString, {Combo(), Int(5), Text("end"), Int(5)})), 5) << "at the count";
  EXPECT_EQ(AsInt(Call(kCBGetCount, {Combo()})), 6);
  EXPECT_EQ(AsInt(Call(kCBSelItem, {Combo(), Text("丙")})), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(AsInt(Call(kCBSelItem, {Combo(), Text("zz")})), -1);
  // Position 6 is the count here, so it is refused; 5 goes before 0 so that it still names the
  // item end. Six items less two leaves four.
  for (auto [position, answer] : {std::pair{-1, 0}, std::pair{6, 0}, std::pair{5, 1}, std::pair{0, 1}})
    EXPECT_EQ(AsInt(Call(kCBDeleteString, {Combo(), Int(position)})), answer) << position;
  EXPECT_EQ(AsInt(Call(kCBGetCount, {Combo()})), 4);
  Call(kCBClear, {Combo()});
  EXPECT_EQ(AsInt(Call(kCBGetCount, {Combo()})), 0);
  // The list goes from x, y, z, w to x, v, y, z, w and back, which leaves the four items that the
  // check list box commands read below.
  EXPECT_EQ(AsInt(Call(kLBAddString, {Multi(), Text("w"), Int(9)})), 3);
  EXPECT_EQ(AsInt(Call(kLBInsertString, {Multi(), Int(1), Text("v"), Int(8)})), 1);
  EXPECT_EQ(AsInt(Call(kLBGetItemData, {Multi(), Int(1)})), 8);
  EXPECT_EQ(AsInt(Call(kLBDeleteString, {Multi(), Int(1)})), 1);

  // Selections by style.
  EXPECT_EQ(AsInt(Call(kLBSelect, {List(), Int(3), Int(0)})), 0) << "clearing a single selection";
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(AsInts(Call(kLBGetSelItems, {List()})), std::vector<int32_t>{});
  EXPECT_EQ(AsInt(Call(kLBGetSelCount, {List()})), 0);
  EXPECT_EQ(AsInt(Call(kLBSelItem, {List(), Text("项目1")})), 10) << "the first that begins with it";
  EXPECT_EQ(AsInts(Call(kLBGetSelItems, {List()})), std::vector<int32_t>{10});
  EXPECT_EQ(AsInt(Call(kLBGetSelCount, {List()})), 1);
  EXPECT_EQ(AsInt(Call(kLBSetCaretIndex, {List(), Int(4)})), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4) << "a single selection follows the caret";
  HWND multi = UnitWindow(kMulti);
  // -1 addresses all items of a multiple-selection list, giving a known start whatever was
  // selected before.
  SendMessageA(multi, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(AsInts(Call(kLBGetSelItems, {Multi()})), std::vector<int32_t>{});
  // Without a flag the command selects, as it does with 1. Items 3 and 0 are thus selected and 2
  // is not, and the answer lists them in ascending order.
  EXPECT_EQ(AsInt(Call(kLBSelect, {Multi(), Int(3)})), 1);
  EXPECT_EQ(AsInt(Call(kLBSelect, {Multi(), Int(0), Int(1)})), 1);
  EXPECT_EQ(AsInt(Call(kLBSelect, {Multi(), Int(2), Int(5)})), 1) << "a flag other than 1 deselects";
  EXPECT_EQ(AsInts(Call(kLBGetSelItems, {Multi()})), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(AsInt(Call(kLBGetSelCount, {Multi()})), 2);
  // The text y exists at item 1, but the command does not serve a list with multiple selection.
  EXPECT_EQ(AsInt(Call(kLBSelItem, {Multi(), Text("y")})), -1);
  EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 1, 0), 0) << "nothing selected by it";

  // The check list box's slots by number are the list box's commands.
  EXPECT_EQ(AsInt(Call(266, {Multi()})), 4);
  EXPECT_EQ(AsText(Call(269, {Multi(), Int(3)})), "w");

  // A unit of another kind: the form, and a combo box given to a list box command.
  ValueSlot form = UnitRef(kWindow, 0, CORE_WINDOW), comboAsList = UnitRef(kWindow, kDropList, CORE_LIST_BOX);
  for (const ValueSlot& other : {form, comboAsList}) {
    EXPECT_EQ(AsInt(Call(kLBGetCount, {other})), 0);
    EXPECT_EQ(AsInt(Call(kLBAddString, {other, Text("x")})), 0);
    EXPECT_EQ(AsInt(Call(kLBSelect, {other, Int(0)})), 0);
    EXPECT_EQ(AsText(Call(kLBGetItemText, {other, Int(0)})), "");
    EXPECT_EQ(AsInts(Call(kLBGetSelItems, {other})), std::vector<int32_t>{});
  }
  EXPECT_EQ(AsInt(Call(kCBGetCount, {UnitRef(kWindow, kList, CORE_COMBO_BOX)})), 0);
  // The box still has its three items, so the refused kLBAddString added nothing to it.
  EXPECT_EQ(AsInt(Call(kCBGetCount, {UnitRef(kWindow, kDropList, CORE_COMBO_BOX)})), 3);
}

FATAL_SCENARIO(ListCommands, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  ASSERT_NE(ShowForm(), nullptr);
  // Unlike a unit of the wrong kind, an identifier that no loaded unit has is fatal.
  Call(kLBGetCount, {UnitRef(kWindow, UnitId(99), CORE_LIST_BOX)});
}

// ---- kobuild's combo and listbox statements ----
SCENARIO(ListUnitStatements, KobuildWritesTheRecordsFieldForField) {
  kotest::TempDir temp;
  for (auto [name, bytes] :
       {std::pair{"font.bin", kotest::ChangedListFont()}, std::pair{"data.bin", kotest::kChangedListData}}) {
    HANDLE file = CreateFileA(temp.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  const std::string colours = " text-colour " + std::to_string(kotest::kChangedListText) + " back " +
                              std::to_string(kotest::kChangedListBack) + " font file \"font.bin\" ";
  // The bar separates items, so 甲|bb gives the two items that ChangeListFields adds; the binary
  // file holds their two data words.
  const std::string bound = " items \"甲|bb\" item-data file \"data.bin\" data-source \"源\" data-column \"列\" "
                            "binding-option 1\n";
  // Two units set every key, with the values of ChangeEveryField, and two have the bare keyword,
  // which must give the default record. A field added to the records has to be added in both
  // places.
  const std::string description =
      "start: ret\n"
      "entry start\n"
      "window 1 2 60 50 300 200\n"
      "unit 3 14 \"甲\" 5 5 140 24\n"
      "combo kind 2 text \"文本\" max-length 50 selection-start 1 selection-length 2 sorted 1 row-spacing 4" +
      colours + "current-item 1" + bound +
      "unit 4 14 \"乙\" 5 40 140 24\n"
      "combo\n"
      "unit 5 15 \"丙\" 150 5 140 150\n"
      "listbox border 4 sorted 1 multi-column 1 row-spacing 6 multiple 1" + colours + "current-item 0" + bound +
      "unit 6 15 \"丁\" 150 160 140 30\n"
      "listbox\n";
  theApp.LoadImage(Place(kobuild::ParseDescription(description, temp.Path("lists.kod")).build()), 0, nullptr);
  auto recordOf = [](uint32_t unit) {
    uint8_t* record = kotest::LoadedWindow(WindowId(1))->units.Find(unit);
    uint8_t* at = LocatePropertyData(record);
    uint32_t length = 0;
    // The record's length stands in the four bytes before it, so the property data runs from its
    // located start to record + length. Copying the word avoids relying on its alignment.
    std::memcpy(&length, record - 4, 4);
    return at ? std::vector<uint8_t>(at, record + length) : std::vector<uint8_t>{};
  };
  CComboBoxProps combo, comboDefaults;
  kotest::ChangeEveryField(combo);
  EXPECT_EQ(recordOf(UnitId(3)), kotest::SaveRecord(combo));
  EXPECT_EQ(recordOf(UnitId(4)), kotest::SaveRecord(comboDefaults));
  CListBoxProps list, listDefaults;
  kotest::ChangeEveryField(list);
  EXPECT_EQ(recordOf(UnitId(5)), kotest::SaveRecord(list));
  EXPECT_EQ(recordOf(UnitId(6)), kotest::SaveRecord(listDefaults));
}

TEST(ListUnitStatements, BadKeysAndValuesNameTheLine) {
  // Type 14 is the combo box and 15 the list box. The unit is complete, so each case's last line
  // is the only one to refuse.
  const std::string combo = "window 1 2 0 0 300 200\nunit 3 14 \"x\" 0 0 10 10\n";
  const std::string list = "window 1 2 0 0 300 200\nunit 3 15 \"x\" 0 0 10 10\n";
  // Each pair is a text and a part of the message expected for it. The ranges are inclusive: kind
  // 2 is accepted above, and 3 is refused here.
  kotest::ExpectRefused({
      {combo + "combo colour 1\n", "unknown combo property colour"},
      {combo + "combo kind 3\n", "not within 0-2"},
      {combo + "combo max-length 40000\n", "not within 0-32767"},
      {combo + "combo items 5\n", "quoted text"},
      {combo + "combo\ncombo kind 1\n", "already described"},
      {list + "listbox border 6\n", "not within 0-5"},
      {list + "listbox multiple\n", "has no value"},
      {list + "combo\n", "combo describes the combo unit"},
  });
}
