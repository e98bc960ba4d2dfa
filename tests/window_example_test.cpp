// The window example as a user starts it: korun.exe with the real kovert.dll.
// Its window shows, its menu command renames and moves it, and closing the
// window ends the program's main loop and the process with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "child_process.h"
#include "screenshot.h"

namespace {
struct Seen {
  bool shown = false;
  std::string renamed;
  RECT moved{};
  bool screenshot = false;
};

HWND WindowOfProcess(DWORD pid, const char* caption) {
  for (HWND h = FindWindowA("QZWindow", caption); h; h = FindWindowExA(nullptr, h, "QZWindow", caption)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == pid && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND h = nullptr;
  for (int waited = 0; !h && waited < 20000; waited += 50) {
    Sleep(50);
    h = WindowOfProcess(pid, "示例窗口");
  }
  if (!h) return;
  seen->shown = true;
  Sleep(500);  // let it paint
  seen->screenshot = kotest::SaveScreenshot(h, "window_example.bmp");
  SendMessageA(h, WM_COMMAND, 20001, 0);  // 文件 > 改标题
  char text[64] = {};
  GetWindowTextA(h, text, sizeof text);
  seen->renamed = text;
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
  EXPECT_EQ(seen.renamed, "已改标题");
  EXPECT_EQ(seen.moved.left, 20);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
