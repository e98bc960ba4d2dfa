// The drawing example as a user starts it: korun.exe with the real
// kovert.dll. The picture its form's created event draws is probed on the
// screen shape by shape; 打印, pressed with the pointer, shows the print
// dialog, which the test first cancels (nothing printed, 未打印) and then
// answers with OK: the job reaches the test printer's port file with the
// picture and its text, and the label says 已打印. Closing the window ends
// the program with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "gallery_windows.h"
#include "pointer_input.h"
#include "print_peer.h"
#include "screenshot.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF, kBlue = 0xFF0000, kGreen = 0x00A000;

// The program draws in 0.1 mm: a point of its picture in screen pixels.
int Pixels(int tenthsOfMm) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return MulDiv(tenthsOfMm, dpi, 254);
}
COLORREF PanelPixel(HWND panel, int x, int y) { return kotest::ScreenPixel(panel, Pixels(x), Pixels(y)); }
int Red(COLORREF c) { return GetRValue(c); }
int Blue(COLORREF c) { return GetBValue(c); }

// Colours on the rendered page differ from the program's by rounding.
bool Near(uint32_t rgb, uint32_t expected) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 8)
      return false;
  return true;
}

struct Probes {
  COLORREF line = 0, between = 0, ellipse = 0, gradientLeft = 0, gradientRight = 0;
  int hatchRed = 0, hatchWhite = 0, hatchOther = 0, textInk = 0;
};

Probes ReadPicture(HWND panel) {
  Probes p;
  p.line = PanelPixel(panel, 200, 130);
  p.between = PanelPixel(panel, 680, 220);
  p.ellipse = PanelPixel(panel, 880, 220);
  p.gradientLeft = PanelPixel(panel, 50, 460);
  p.gradientRight = PanelPixel(panel, 1050, 460);
  // The hatched rectangle's inside, and the band of the text line.
  for (int y = Pixels(120); y < Pixels(320); ++y)
    for (int x = Pixels(410); x < Pixels(650); ++x) {
      COLORREF c = kotest::ScreenPixel(panel, x, y);
      ++(c == 0x0000FF ? p.hatchRed : c == kWhite ? p.hatchWhite : p.hatchOther);
    }
  for (int y = Pixels(580); y < Pixels(580) + 16; ++y)
    for (int x = Pixels(40); x < Pixels(400); ++x) p.textInk += kotest::ScreenPixel(panel, x, y) != kWhite;
  return p;
}

struct Seen {
  bool shown = false, found = false, screenshot = false;
  Probes picture;
  bool cancelDialog = false, okDialog = false;
  std::string afterCancel, afterOk;
  kotest::PrintedJob cancelled, job;
};

// Presses 打印 and answers the print dialog with the button; answers the label's text then.
bool PrintAnswering(DWORD pid, HWND print, HWND status, int button, const char* expected, std::string& label) {
  kotest::ClickPointer(print, {40, 14});
  HWND dialog = kotest::WaitForProcessWindowOf(pid, "#32770", nullptr, 10000);
  if (!dialog) return false;
  Sleep(200);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  label = kotest::WaitForStatus(status, expected, 20000);
  return true;
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND form = kotest::WaitForProcessWindow(pid, "画板示例", 20000);
  if (!form) return;
  seen->shown = true;
  HWND panel = kotest::FindPlacedWindow(form, "_OV_DrawPanel", 10, 10);
  HWND print = kotest::FindPlacedWindow(form, "Button", 10, 286);
  HWND status = kotest::FindPlacedWindow(form, "_OV_Label", 120, 288);
  seen->found = panel && print && status;
  if (!seen->found) {
    PostMessageA(form, WM_CLOSE, 0, 0);
    return;
  }
  Sleep(300);  // the window system catches up with the first paint
  seen->picture = ReadPicture(panel);
  seen->screenshot = kotest::SaveScreenshot(form, "drawing_example.bmp");

  kotest::PrintedJob::Forget();
  seen->cancelDialog = PrintAnswering(pid, print, status, IDCANCEL, "未打印", seen->afterCancel);
  seen->cancelled = kotest::PrintedJob::Read();
  seen->okDialog = PrintAnswering(pid, print, status, IDOK, "已打印", seen->afterOk);
  seen->job = kotest::PrintedJob::Read();
  PostMessageA(form, WM_CLOSE, 0, 0);
}
}  // namespace

TEST(DrawingExample, DrawsItsPictureAndPrintsItThroughThePrintDialog) {
  Seen seen;
  kotest::ChildResult r = kotest::RunExample("drawing", &Drive, &seen);
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(seen.shown) << r.output;
  ASSERT_TRUE(seen.found) << "the panel, the button and the label where the description puts them";
  EXPECT_TRUE(seen.screenshot);

  const Probes& p = seen.picture;
  EXPECT_EQ(p.line, kBlue) << "the lines in the panel's pen";
  EXPECT_EQ(p.between, kWhite) << "the panel's background between the shapes";
  EXPECT_EQ(p.ellipse, kGreen) << "the ellipse's solid brush";
  EXPECT_GT(p.hatchRed, 0) << "the cross hatch in red";
  EXPECT_GT(p.hatchWhite, p.hatchRed) << "over the white background";
  EXPECT_EQ(p.hatchOther, 0);
  EXPECT_GT(Red(p.gradientLeft), 200) << "yellow on the left";
  EXPECT_LT(Blue(p.gradientLeft), 60);
  EXPECT_GT(Blue(p.gradientRight), 200) << "blue on the right";
  EXPECT_LT(Red(p.gradientRight), 60);
  EXPECT_GT(p.textInk, 30) << "the line of text";

  EXPECT_TRUE(seen.cancelDialog) << "the print dialog";
  EXPECT_EQ(seen.afterCancel, "未打印");
  EXPECT_TRUE(seen.cancelled.Empty()) << "a cancelled dialog prints nothing";
  EXPECT_TRUE(seen.okDialog);
  EXPECT_EQ(seen.afterOk, "已打印");
  ASSERT_FALSE(seen.job.Empty()) << "the job in the test printer's port file";
  EXPECT_EQ(seen.job.PageCount(), 1);
  EXPECT_NE(seen.job.Text().find("画板示例"), std::string::npos);
  // The same picture on paper: 300 dpi, from the printable area's corner
  // (75 and 125 pixels in) and the printer's 10 mm margins.
  auto page = seen.job.Page(1, "drawing_example");
  ASSERT_TRUE(page);
  auto onPage = [&](int x, int y) {
    return kotest::PagePixel(page.get(), 75 + MulDiv(100 + x, 300, 254), 125 + MulDiv(100 + y, 300, 254));
  };
  EXPECT_TRUE(Near(onPage(880, 220), 0x00A000)) << std::hex << onPage(880, 220) << ": the ellipse";
  EXPECT_TRUE(Near(onPage(680, 220), 0xFFFFFF)) << std::hex << onPage(680, 220) << ": between the shapes";
  EXPECT_TRUE(Near(onPage(200, 130), 0x0000FF)) << std::hex << onPage(200, 130) << ": a line (0xRRGGBB)";

  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
