// The gallery example as a user starts it: korun.exe with the real kovert.dll.
// Every unit shows in its place without covering another, the label, the
// progress bar and the calendar look as described, real input on each kind of
// unit shows the unit's name and event number in the status label (through
// the program's own handlers), and closing the window ends the program with
// exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "form_windows.h"
#include "gallery_windows.h"
#include "pointer_input.h"
#include "screenshot.h"
#include "unit_contract.h"

namespace {
// The units as examples/gallery.kob places them (client coordinates of their parent).
struct Place {
  const char* name;
  const char* windowClass;
  int left, top;
  bool inPicBox = false;
};
const Place kPlaces[] = {
    {"状态", "_OV_Label", 10, 10},
    {"标签", "_OV_Label", 10, 46},
    {"图片框", "_OV_PicBox", 160, 46},
    {"框内按钮", "Button", 10, 24, true},
    {"图形按钮", "_OV_RgnButton", 340, 46},
    {"超级链接框", "_OV_HyperLinker", 340, 86},
    {"无法载入的组件", "_OV_ErrorControl", 520, 46},
    {"横向滚动条", "ScrollBar", 10, 136},
    {"纵向滚动条", "ScrollBar", 340, 136},
    {"进度条", "msctls_progress32", 10, 166},
    {"滑块条", "msctls_trackbar32", 10, 196},
    {"调节器", "msctls_updown32", 370, 136},
    {"动画框", "SysAnimate32", 404, 136},
    {"日期框", "SysDateTimePick32", 480, 136},
    {"月历", "SysMonthCal32", 480, 172},
    {"驱动器框", "ComboBox", 10, 246},
    {"目录框", "SysTreeView32", 10, 280},
    {"文件框", "ListBox", 240, 246},
};
constexpr size_t kPlaceCount = std::size(kPlaces);

struct Step {
  std::string expected, seen;
};
struct Seen {
  bool shown = false, screenshot = false;
  std::vector<std::string> missing, hidden, overlapping;
  COLORREF labelBack = CLR_INVALID, progressFilled = CLR_INVALID, progressEmpty = CLR_INVALID;
  COLORREF highlight = CLR_INVALID;
  int calendarProbes = 0, calendarWhite = 0;
  std::vector<Step> steps;
};

HWND FindPlaced(HWND form, const Place& place) {
  return kotest::FindPlacedWindow(form, place.windowClass, place.left, place.top);
}
using kotest::ScreenPixel;

// A real click at a client point of the window; a double click sends its
// four events at once, well inside the double-click time.
void Click(HWND h, int x, int y, bool twice = false) {
  if (twice) kotest::DoubleClickPointer(h, {x, y});
  else kotest::ClickPointer(h, {x, y});
}
void Key(WORD key) { kotest::PostKeys({key}); }

void WaitUntil(const std::function<bool()>& condition, DWORD ms = 2000) {
  for (DWORD start = GetTickCount(); !condition() && GetTickCount() - start < ms;) Sleep(20);
}

std::string WaitForStatus(HWND status, const std::string& expected, DWORD ms) {
  return kotest::WaitForStatus(status, expected, static_cast<int>(ms));
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND form = kotest::WaitForProcessWindow(pid, "窗口组件一览", 20000);
  if (!form) return;
  seen->shown = true;

  HWND units[kPlaceCount] = {};
  for (size_t i = 0; i < kPlaceCount; ++i) {
    units[i] = FindPlaced(form, kPlaces[i]);
    if (!units[i]) seen->missing.push_back(kPlaces[i].name);
    else if (!IsWindowVisible(units[i])) seen->hidden.push_back(kPlaces[i].name);
  }
  auto unit = [&](const char* name) {
    for (size_t i = 0; i < kPlaceCount; ++i)
      if (std::string(kPlaces[i].name) == name) return units[i];
    return HWND{};
  };
  for (size_t i = 0; i < kPlaceCount; ++i)
    for (size_t k = i + 1; k < kPlaceCount; ++k) {
      RECT a, b, both;
      if (!units[i] || !units[k] || kPlaces[i].inPicBox || kPlaces[k].inPicBox) continue;
      GetWindowRect(units[i], &a);
      GetWindowRect(units[k], &b);
      if (IntersectRect(&both, &a, &b))
        seen->overlapping.push_back(std::string(kPlaces[i].name) + " and " + kPlaces[k].name);
    }
  HWND status = unit("状态");
  if (!status || !seen->missing.empty()) {
    PostMessageA(form, WM_CLOSE, 0, 0);
    return;
  }

  // The timer raises its one event a moment after the start.
  seen->steps.push_back({"时钟: 事件 0", WaitForStatus(status, "时钟: 事件 0", 10000)});
  // A click on the form's own background activates it, so that the first
  // click on a unit is not spent on that.
  Click(form, 620, 460);
  Sleep(400);  // let the animation play and everything paint
  seen->screenshot = kotest::SaveScreenshot(form, "gallery_example.bmp");
  seen->labelBack = ScreenPixel(unit("标签"), 6, 50);
  RECT bar;
  GetClientRect(unit("进度条"), &bar);
  seen->progressFilled = ScreenPixel(unit("进度条"), bar.right / 4, bar.bottom / 2);
  seen->progressEmpty = ScreenPixel(unit("进度条"), bar.right - 6, bar.bottom / 2);
  // The month's face, between and behind the day numbers: mostly its background.
  RECT calendar;
  GetClientRect(unit("月历"), &calendar);
  for (int y = calendar.bottom * 2 / 5; y < calendar.bottom * 3 / 5; y += 4)
    for (int x = calendar.right * 2 / 5; x < calendar.right * 3 / 5; x += 4) {
      ++seen->calendarProbes;
      if (ScreenPixel(unit("月历"), x, y) == RGB(255, 255, 255)) ++seen->calendarWhite;
    }
  seen->highlight = GetSysColor(COLOR_HIGHLIGHT);

  struct Action {
    std::string expected;
    std::function<void()> input;
  };
  HWND scroll = unit("横向滚动条"), vertical = unit("纵向滚动条"), slider = unit("滑块条"), spin = unit("调节器");
  HWND picker = unit("日期框"), month = unit("月历"), drives = unit("驱动器框"), folders = unit("目录框"),
       files = unit("文件框");
  RECT r;
  std::vector<Action> actions = {
      {"图形按钮: 事件 0", [&] { Click(unit("图形按钮"), 36, 14); }},
      {"框内按钮: 事件 0", [&] { Click(unit("框内按钮"), 50, 14); }},
      {"横向滚动条: 事件 0", [&] { GetClientRect(scroll, &r); Click(scroll, r.right - 6, r.bottom / 2); }},
      {"纵向滚动条: 事件 0", [&] { GetClientRect(vertical, &r); Click(vertical, r.right / 2, r.bottom - 6); }},
      {"滑块条: 事件 0", [&] { GetClientRect(slider, &r); Click(slider, r.right - 20, r.bottom / 2); }},
      {"调节器: 事件 0", [&] { Click(spin, 12, 8); }},
      {"日期框: 事件 0", [&] { Click(picker, 20, 13); Key(VK_UP); }},
      // The middle of the calendar is a day of its month, not the selected one.
      {"月历: 事件 0", [&] { GetClientRect(month, &r); Click(month, r.right / 2, r.bottom / 2); }},
      // The drop-down list opens below the box; its first item is the first
      // drive. The list closes and gives up the mouse before the next input.
      {"驱动器框: 事件 0", [&] {
         GetWindowRect(drives, &r);
         Click(drives, 20, 10);
         WaitUntil([&] { return SendMessageA(drives, CB_GETDROPPEDSTATE, 0, 0) != 0; });
         Click(drives, 20, r.bottom - r.top + 8);
         WaitUntil([&] { return SendMessageA(drives, CB_GETDROPPEDSTATE, 0, 0) == 0; });
       }},
      {"文件框: 事件 0", [&] { Click(files, 30, 8); }},
      {"文件框: 事件 1", [&] { Click(files, 30, 8, true); }},
      // A double click on the first item, the root. The box lists the root's
      // folders afresh, so it goes after the other pointer input.
      {"目录框: 事件 0", [&] { Click(folders, 24, 9, true); }},
      // No input raises the label's event: it comes from the label's own
      // message, which a program sends it (posted here from outside).
      {"标签: 事件 0", [&] { PostMessageA(unit("标签"), UWM_LABEL_MESSAGE, 1, 2); }},
  };
  // An input may go once on what the one before left behind (the focus
  // moving, a control settling), so one that shows nothing is given again.
  for (const Action& a : actions) {
    a.input();
    std::string shown = WaitForStatus(status, a.expected, 3000);
    if (shown != a.expected) {
      a.input();
      shown = WaitForStatus(status, a.expected, 3000);
    }
    seen->steps.push_back({a.expected, shown});
  }
  PostMessageA(form, WM_CLOSE, 0, 0);
}
}  // namespace

TEST(GalleryExample, ShowsEveryUnitAndEachEventInTheStatusLabel) {
  Seen seen;
  kotest::ChildResult r = kotest::RunGallery(&Drive, &seen);
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(seen.shown) << r.output;
  EXPECT_TRUE(seen.screenshot);
  EXPECT_TRUE(seen.missing.empty()) << "not found: " << ::testing::PrintToString(seen.missing);
  EXPECT_TRUE(seen.hidden.empty()) << "hidden: " << ::testing::PrintToString(seen.hidden);
  EXPECT_TRUE(seen.overlapping.empty()) << ::testing::PrintToString(seen.overlapping);
  EXPECT_EQ(seen.labelBack, RGB(255, 255, 128)) << "the label's background";
  EXPECT_EQ(seen.progressFilled, seen.highlight) << "the progress bar filled to 60%";
  EXPECT_NE(seen.progressEmpty, seen.highlight) << "and empty at its end";
  EXPECT_GT(seen.calendarWhite, seen.calendarProbes * 2 / 3) << "the calendar's month background";
  for (const Step& s : seen.steps) EXPECT_EQ(s.seen, s.expected);
  EXPECT_EQ(seen.steps.size(), 14u);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
