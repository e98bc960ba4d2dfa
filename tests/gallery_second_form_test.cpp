// The gallery's second form as a user reaches it: korun.exe with the real
// kovert.dll, the first form's button opening it. Every editing and list unit
// shows in its place without covering another, and so do the data-bound band's
// units along the bottom (its provider hidden); the tab shows its first page's
// unit only, the edit box and the colour picker paint their colours, and real
// input on each kind of unit shows the unit's name and event number in the
// form's status label (through the program's own handlers); the common
// dialog opens from its button and the handler goes on once it is closed;
// what is typed into the band's units stays with the data source's row.
// Closing both forms ends the program with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "form_windows.h"
#include "gallery_windows.h"
#include "pointer_input.h"
#include "screenshot.h"

namespace {
// The units as examples/gallery.kob places them on the second form (client
// coordinates of their parent: the form, or the tab for its pages' units).
struct Place {
  const char* name;
  const char* windowClass;
  int left, top;
  bool onTab = false;
  bool laterPage = false;  // on the tab's second page: hidden at first
  bool windowless = false;  // a provider: its window is never shown
};
const Place kPlaces[] = {
    {"状态", "_OV_Label", 10, 10},
    {"编辑框", "Edit", 10, 46},
    {"调节编辑框", "Edit", 10, 80},
    {"选择框", "Button", 10, 114},
    {"单选框一", "Button", 10, 144},
    {"单选框二", "Button", 110, 144},
    {"组合框", "ComboBox", 10, 178},
    {"颜色选择器", "Button", 10, 212},
    {"对话框按钮", "Button", 10, 250},
    {"列表框", "ListBox", 230, 46},
    {"选择列表框", "ListBox", 430, 46},
    {"选择夹", "SysTabControl32", 230, 206},
    {"第一页按钮", "Button", 20, 40, true},
    {"第二页编辑框", "Edit", 20, 40, true, true},
    {"数据绑定", "_OV_Label", 10, 450},
    {"数据源", "_OV_DataSource", 90, 451},
    {"提供者", "_OV_Provider", 10, 514, false, false, true},
    {"绑定标签", "_OV_Label", 230, 450},
    {"绑定日期框", "SysDateTimePick32", 310, 450},
    {"绑定编辑框", "Edit", 520, 450},
    {"绑定选择框", "Button", 10, 484},
    {"绑定组合框", "ComboBox", 120, 484},
    {"绑定图片框", "_OV_PicBox", 230, 484},
    {"绑定列表框", "ListBox", 430, 484},
    {"绑定表格", "_OV_Grid", 10, 550},
};
constexpr size_t kPlaceCount = std::size(kPlaces);

struct Step {
  std::string expected, seen;
};
struct Seen {
  bool firstShown = false, secondShown = false, screenshot = false;
  std::string openerStatus;
  std::vector<std::string> missing, hidden, shownTooEarly, overlapping, outsideTab;
  COLORREF editBack = CLR_INVALID, swatch = CLR_INVALID, statusBack = CLR_INVALID;
  bool radioOneCleared = false, checkBoxChecked = false, pageSwitched = false, dialogShown = false;
  std::string bandTyped;  // typed into the band's edit box on the first row
  bool bandNextRowEmpty = false, bandRowKept = false;
  std::vector<Step> steps;
  bool secondClosed = false;
};

HWND FindPlaced(HWND root, const Place& place) {
  return kotest::FindPlacedWindow(root, place.windowClass, place.left, place.top);
}

// A top-level window of that process with this class (and caption, when given).
HWND ProcessWindow(DWORD pid, const char* windowClass, const char* caption = nullptr) {
  for (HWND h = FindWindowA(windowClass, caption); h; h = FindWindowExA(nullptr, h, windowClass, caption)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == pid && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

bool WaitUntil(const std::function<bool()>& condition, int ms = 3000) {
  return kotest::PumpUntil([&] { return condition(); }, ms);
}

// Clicks (twice: a double click) at a client point. A popup of the program
// (a dropped list, the colour popup) is pointed at by its screen position
// only: bringing it to the foreground would end it.
void Click(HWND h, POINT at, bool twice = false, bool popup = false) {
  if (twice) Sleep(GetDoubleClickTime() + 50);  // so that no earlier click makes a pair with these
  if (popup) {
    ClientToScreen(h, &at);
    kotest::MovePointerTo(at);
  } else {
    kotest::MovePointer(h, at);
  }
  kotest::PostButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  if (twice) kotest::PostButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}
// The middle of a list's item, from the item height (a message that carries
// no pointer, so it crosses the process boundary) and the top item 0.
POINT ItemPoint(HWND list, UINT heightMessage, int item, int left = 40) {
  int height = static_cast<int>(SendMessageA(list, heightMessage, 0, 0));
  return {left, item * height + height / 2};
}

HWND Named(HWND const units[], const char* name) {
  for (size_t i = 0; i < kPlaceCount; ++i)
    if (std::string(kPlaces[i].name) == name) return units[i];
  return nullptr;
}

void LookAtTheForm(HWND form, HWND const units[], Seen* seen) {
  for (size_t i = 0; i < kPlaceCount; ++i) {
    if (!units[i]) continue;
    bool visible = IsWindowVisible(units[i]) != 0;
    bool hiddenAtFirst = kPlaces[i].laterPage || kPlaces[i].windowless;
    if (hiddenAtFirst && visible) seen->shownTooEarly.push_back(kPlaces[i].name);
    if (!hiddenAtFirst && !visible) seen->hidden.push_back(kPlaces[i].name);
  }
  RECT tab;
  GetWindowRect(Named(units, "选择夹"), &tab);
  for (size_t i = 0; i < kPlaceCount; ++i) {
    RECT a, b, both;
    GetWindowRect(units[i], &a);
    if (kPlaces[i].onTab) {
      if (!IntersectRect(&both, &a, &tab) || !EqualRect(&both, &a)) seen->outsideTab.push_back(kPlaces[i].name);
      continue;
    }
    if (kPlaces[i].windowless) continue;
    for (size_t k = i + 1; k < kPlaceCount; ++k) {
      if (kPlaces[k].onTab || kPlaces[k].windowless) continue;
      GetWindowRect(units[k], &b);
      if (IntersectRect(&both, &a, &b))
        seen->overlapping.push_back(std::string(kPlaces[i].name) + " and " + kPlaces[k].name);
    }
  }
  seen->screenshot = kotest::SaveScreenshot(form, "gallery_second_form.bmp");
  HWND edit = Named(units, "编辑框"), status = Named(units, "状态");
  RECT r;
  GetClientRect(edit, &r);
  seen->editBack = kotest::ScreenPixel(edit, r.right - 8, r.bottom / 2);
  seen->swatch = kotest::ScreenPixel(Named(units, "颜色选择器"), 20, 12);
  GetClientRect(status, &r);
  seen->statusBack = kotest::ScreenPixel(status, r.right - 20, r.bottom / 2);
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND first = kotest::WaitForProcessWindow(pid, "窗口组件一览", 20000);
  if (!first) return;
  seen->firstShown = true;
  HWND firstStatus = kotest::FindPlacedWindow(first, "_OV_Label", 10, 10);
  HWND opener = kotest::FindPlacedWindow(first, "Button", 480, 390);
  HWND second = nullptr;
  if (firstStatus && opener) {
    // The first form's timer speaks once, a moment after the start: not over the button's event.
    kotest::WaitForStatus(firstStatus, "时钟: 事件 0", 10000);
    for (int attempt = 0; attempt < 2 && !second; ++attempt) {
      Click(opener, {60, 14});
      second = kotest::WaitForProcessWindow(pid, "编辑与列表组件", 5000);
    }
    seen->openerStatus = kotest::WaitForStatus(firstStatus, "窗口按钮: 事件 0");
  }
  if (!second) {
    PostMessageA(first, WM_CLOSE, 0, 0);
    return;
  }
  seen->secondShown = true;

  HWND units[kPlaceCount] = {};
  for (size_t i = 0; i < kPlaceCount; ++i) {
    HWND tab = Named(units, "选择夹");  // found before its pages' units
    units[i] = FindPlaced(kPlaces[i].onTab && tab ? tab : second, kPlaces[i]);
    if (!units[i]) seen->missing.push_back(kPlaces[i].name);
  }
  if (!seen->missing.empty()) {
    PostMessageA(second, WM_CLOSE, 0, 0);
    PostMessageA(first, WM_CLOSE, 0, 0);
    return;
  }
  auto unit = [&](const char* name) { return Named(units, name); };
  kotest::ParkPointer();
  Sleep(300);  // let everything paint
  LookAtTheForm(second, units, seen);

  HWND status = unit("状态"), edit = unit("编辑框"), check = unit("选择框");
  HWND radioOne = unit("单选框一"), radioTwo = unit("单选框二"), combo = unit("组合框"), picker = unit("颜色选择器");
  HWND list = unit("列表框"), checkList = unit("选择列表框"), tab = unit("选择夹");
  HWND pageButton = unit("第一页按钮"), pageEdit = unit("第二页编辑框"), dialogButton = unit("对话框按钮");
  RECT r;
  // The edit box's spin buddy, the form's only spin control.
  HWND spin = FindWindowExA(second, nullptr, "msctls_updown32", nullptr);
  auto clickComboButton = [&] {
    GetWindowRect(combo, &r);
    Click(combo, {r.right - r.left - 8, (r.bottom - r.top) / 2});
  };
  auto clickDroppedItem = [&](int item) {
    clickComboButton();
    if (!WaitUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; })) return;
    // The dropped list lies below the box.
    POINT at = ItemPoint(combo, CB_GETITEMHEIGHT, item);
    at.y += r.bottom - r.top + 2;
    Click(combo, at, false, true);
  };
  auto pickColour = [&] {
    Click(picker, {30, 13});
    HWND popup = nullptr;
    if (!WaitUntil([&] { return (popup = ProcessWindow(pid, "_OV_ColourPopup")) != nullptr; })) return;
    // A cell of the grid's second row (the popup has no transparent box here).
    int margin = GetSystemMetrics(SM_CXEDGE), cell = std::max(18, 2 * margin + 7);
    Click(popup, {margin + 2 * cell + cell / 2, margin + cell + cell / 2}, false, true);
  };

  struct Action {
    std::string expected;
    std::function<void()> input;
    std::function<void()> look = {};  // what else the input changed
  };
  std::vector<Action> actions = {
      {"编辑框: 事件 0", [&] { Click(edit, {60, 10}); kotest::PostKeys({'A'}); }},
      {"调节编辑框: 事件 1", [&] { Click(spin, {6, 4}); }},
      {"选择框: 事件 0", [&] { Click(check, {8, 12}); },
       [&] { seen->checkBoxChecked = SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }},
      {"单选框二: 事件 0", [&] { Click(radioTwo, {8, 12}); },
       [&] { seen->radioOneCleared = SendMessageA(radioOne, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }},
      {"单选框一: 事件 0", [&] { Click(radioOne, {8, 12}); }},
      // Dropped down, and closed up again by its button without a choice
      // (Esc would close the form).
      {"组合框: 事件 2", clickComboButton},
      {"组合框: 事件 3", clickComboButton},
      // A choice from the dropped list closes it, then raises the selection.
      {"组合框: 事件 0", [&] { clickDroppedItem(1); }},
      {"组合框: 事件 1", [&] { Click(combo, {20, 10}); kotest::PostKeys({'X'}); }},
      {"颜色选择器: 事件 0", pickColour},
      {"列表框: 事件 0", [&] { Click(list, ItemPoint(list, LB_GETITEMHEIGHT, 1)); }},
      {"列表框: 事件 1", [&] { Click(list, ItemPoint(list, LB_GETITEMHEIGHT, 2), true); }},
      {"选择列表框: 事件 0", [&] { Click(checkList, ItemPoint(checkList, LB_GETITEMHEIGHT, 1)); }},
      {"选择列表框: 事件 1", [&] { kotest::PostKeys({VK_SPACE}); }},
      {"选择列表框: 事件 2", [&] { Click(checkList, ItemPoint(checkList, LB_GETITEMHEIGHT, 2), true); }},
      {"第一页按钮: 事件 0", [&] { Click(pageButton, {40, 14}); }},
      // The second page's header: the pages change over.
      {"选择夹: 事件 0", [&] { Click(tab, {76, 10}); },
       [&] { seen->pageSwitched = IsWindowVisible(pageEdit) && !IsWindowVisible(pageButton); }},
      {"第二页编辑框: 事件 0", [&] { Click(pageEdit, {60, 10}); kotest::PostKeys({'B'}); }},
  };
  for (const Action& a : actions) {
    a.input();
    seen->steps.push_back({a.expected, kotest::WaitForStatus(status, a.expected)});
    if (a.look) a.look();
  }

  // The dialog's button: its event, then the dialog, then the handler's
  // next line once the dialog is cancelled.
  Click(dialogButton, {60, 14});
  seen->steps.push_back({"对话框按钮: 事件 0", kotest::WaitForStatus(status, "对话框按钮: 事件 0")});
  HWND dialog = nullptr;
  seen->dialogShown = WaitUntil([&] { return (dialog = ProcessWindow(pid, "#32770", "打开一个文件")) != nullptr; }, 10000);
  if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  seen->steps.push_back({"通用对话框: 已关闭", kotest::WaitForStatus(status, "通用对话框: 已关闭", 5000)});

  // The band: what is typed and ticked on the first row goes with it to the
  // table when the data source's buttons move on, and comes back with it.
  HWND bandEdit = unit("绑定编辑框"), bandCheck = unit("绑定选择框"), source = unit("数据源");
  auto text = [](HWND h) {  // a control of another process answers only WM_GETTEXT
    char buffer[64] = "";
    SendMessageA(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer);
  };
  auto ticked = [&] { return SendMessageA(bandCheck, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  Click(bandEdit, {60, 10});
  kotest::PostKeys({'K', 'O'});
  WaitUntil([&] { return text(bandEdit).size() == 2; });
  seen->bandTyped = text(bandEdit);
  Click(bandCheck, {8, 12});
  WaitUntil(ticked);
  Click(GetDlgItem(source, 3), {11, 11});  // the next row
  seen->bandNextRowEmpty = WaitUntil([&] { return text(bandEdit).empty() && !ticked(); });
  Click(GetDlgItem(source, 2), {11, 11});  // back
  seen->bandRowKept = WaitUntil([&] { return text(bandEdit) == seen->bandTyped && ticked(); });

  kotest::ParkPointer();
  PostMessageA(second, WM_CLOSE, 0, 0);
  seen->secondClosed = WaitUntil([&] { return !IsWindow(second); });
  PostMessageA(first, WM_CLOSE, 0, 0);
}
}  // namespace

TEST(GallerySecondForm, ShowsEveryEditingAndListUnitAndEachEventInItsStatusLabel) {
  Seen seen;
  kotest::ChildResult r = kotest::RunGallery(&Drive, &seen);
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(seen.firstShown) << r.output;
  ASSERT_TRUE(seen.secondShown) << "the first form's button opens the second";
  EXPECT_EQ(seen.openerStatus, "窗口按钮: 事件 0");
  EXPECT_TRUE(seen.missing.empty()) << "not found: " << ::testing::PrintToString(seen.missing);
  EXPECT_TRUE(seen.screenshot);
  EXPECT_TRUE(seen.hidden.empty()) << "hidden: " << ::testing::PrintToString(seen.hidden);
  EXPECT_TRUE(seen.shownTooEarly.empty()) << "a later page's unit or a provider shown: " << ::testing::PrintToString(seen.shownTooEarly);
  EXPECT_TRUE(seen.overlapping.empty()) << ::testing::PrintToString(seen.overlapping);
  EXPECT_TRUE(seen.outsideTab.empty()) << "beyond the tab: " << ::testing::PrintToString(seen.outsideTab);
  EXPECT_EQ(seen.editBack, RGB(192, 255, 192)) << "the edit box's background";
  EXPECT_EQ(seen.swatch, RGB(255, 0, 0)) << "the colour picker's swatch";
  EXPECT_EQ(seen.statusBack, RGB(255, 255, 255)) << "the status label's background";
  for (const Step& s : seen.steps) EXPECT_EQ(s.seen, s.expected);
  EXPECT_EQ(seen.steps.size(), 20u);
  EXPECT_TRUE(seen.checkBoxChecked) << "the click checks the check box";
  EXPECT_TRUE(seen.radioOneCleared) << "the second radio box clears the first of its group";
  EXPECT_TRUE(seen.pageSwitched) << "the second page's unit shows instead of the first's";
  EXPECT_TRUE(seen.dialogShown) << "the common dialog opened";
  EXPECT_EQ(seen.bandTyped.size(), 2u) << "typed into the band's edit box";
  EXPECT_TRUE(seen.bandNextRowEmpty) << "the next row's empty cells shown";
  EXPECT_TRUE(seen.bandRowKept) << "the first row kept what was typed and ticked";
  EXPECT_TRUE(seen.secondClosed);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
