// The network example as a user starts it: korun.exe with the real
// kovert.dll. Its buttons, pressed with the pointer, make the client connect
// to the form's own server and get its greeting echoed back, close the
// connection (the server sees the client leave), and send the form's
// datagram unit a datagram; the labels show each outcome, and closing the
// window ends the program with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "gallery_windows.h"
#include "pointer_input.h"
#include "screenshot.h"

namespace {
struct Step {
  std::string expectedStatus, status, expectedShown, shown;
};
struct Seen {
  bool shown = false, found = false, screenshot = false;
  std::vector<Step> steps;
};

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND form = kotest::WaitForProcessWindow(pid, "网络示例", 20000);
  if (!form) return;
  seen->shown = true;
  HWND status = kotest::FindPlacedWindow(form, "_OV_Label", 10, 10);
  HWND received = kotest::FindPlacedWindow(form, "_OV_Label", 10, 46);
  HWND connect = kotest::FindPlacedWindow(form, "Button", 10, 82);
  HWND disconnect = kotest::FindPlacedWindow(form, "Button", 170, 82);
  HWND datagram = kotest::FindPlacedWindow(form, "Button", 330, 82);
  seen->found = status && received && connect && disconnect && datagram;
  if (!seen->found) {
    PostMessageA(form, WM_CLOSE, 0, 0);
    return;
  }
  struct Action {
    HWND button;
    const char* status;
    const char* shown;
  };
  const Action actions[] = {
      {connect, "客户: 收到回声", "你好，服务器！"},
      {disconnect, "服务器: 客户离开了", "你好，服务器！"},
      {datagram, "数据报: 收到", "一个数据报"},
  };
  for (const Action& a : actions) {
    kotest::ClickPointer(a.button, {40, 14});
    Step step{a.status, kotest::WaitForStatus(status, a.status, 5000), a.shown, {}};
    step.shown = kotest::WaitForStatus(received, a.shown, 1000);
    seen->steps.push_back(step);
    if (a.button == connect) seen->screenshot = kotest::SaveScreenshot(form, "network_example.bmp");
  }
  PostMessageA(form, WM_CLOSE, 0, 0);
}
}  // namespace

TEST(NetworkExample, EchoesThroughItsOwnServerAndReceivesItsDatagram) {
  Seen seen;
  kotest::ChildResult r = kotest::RunExample("network", &Drive, &seen);
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(seen.shown) << r.output;
  ASSERT_TRUE(seen.found) << "the labels and buttons where the description puts them";
  EXPECT_TRUE(seen.screenshot);
  for (const Step& s : seen.steps) {
    EXPECT_EQ(s.status, s.expectedStatus);
    EXPECT_EQ(s.shown, s.expectedShown);
  }
  EXPECT_EQ(seen.steps.size(), 3u);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
