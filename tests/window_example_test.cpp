// The window example as a user starts it: korun.exe with the real kovert.dll.
// Its window shows, its buttons change the shape box and each other, its
// menu command renames and moves it, and closing the window ends the
// program's main loop and the process with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "child_process.h"
#include "form_windows.h"
#include "screenshot.h"

namespace {
struct Seen {
  bool shown = false;
  std::string renamed;
  RECT moved{};
  bool screenshot = false;
  COLORREF before = CLR_INVALID, afterBlue = CLR_INVALID;
  std::string blueCaption, redCaption;
};

using kotest::TextOf;

// The colour at the middle of a window, read from the screen.
COLORREF ColourAtMiddle(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return c;
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND h = kotest::WaitForProcessWindow(pid, "示例窗口", 20000);
  if (!h) return;
  seen->shown = true;
  Sleep(500);  // let it paint
  seen->screenshot = kotest::SaveScreenshot(h, "window_example.bmp");
  HWND shape = FindWindowExA(h, nullptr, "_OV_ShapeBox", nullptr);
  HWND blue = FindWindowExA(h, nullptr, "BUTTON", "变蓝色");
  HWND red = FindWindowExA(h, nullptr, "BUTTON", "变红色");
  if (shape && blue && red) {
    seen->before = ColourAtMiddle(shape);
    SendMessageA(blue, BM_CLICK, 0, 0);
    Sleep(300);
    seen->afterBlue = ColourAtMiddle(shape);
    seen->blueCaption = TextOf(blue);
    kotest::SaveScreenshot(h, "window_example_blue.bmp");
    SendMessageA(red, BM_CLICK, 0, 0);
    seen->redCaption = TextOf(blue);
  }
  SendMessageA(h, WM_COMMAND, 20001, 0);  // 文件 > 改标题
  seen->renamed = TextOf(h);
  GetWindowRect(h, &seen->moved);
  PostMessageA(h, WM_CLOSE, 0, 0);
}
}  // namespace

TEST(WindowExample, ShowsRenamesAndEndsWhenClosed) {
  std::string bin = kotest::FolderOfSelf();
  Seen seen;
  kotest::ChildResult r = kotest::RunChild("\"" + bin + "\\korun.exe\" \"" + bin + "\\examples\\window.img\"", 60000,
                                           &Drive, &seen);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(seen.shown) << r.output;
  EXPECT_TRUE(seen.screenshot);
  EXPECT_EQ(seen.before, RGB(255, 0, 0)) << "a red circle at first";
  EXPECT_EQ(seen.afterBlue, RGB(0, 0, 255)) << "the blue button's handler changed the shape box";
  EXPECT_EQ(seen.blueCaption, "已变蓝");
  EXPECT_EQ(seen.redCaption, "已变红") << "the red button's handler changed the other button";
  EXPECT_EQ(seen.renamed, "已改标题");
  EXPECT_EQ(seen.moved.left, 20);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
