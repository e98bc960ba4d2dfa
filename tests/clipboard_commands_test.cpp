// The clipboard and screen commands called by number. Text goes between this
// process and a child of its own that uses the clipboard through the plain
// Win32 calls, byte for byte in GBK (乗 = 81 5C, 剪贴 = BC F4 CC F9), and its
// Unicode form shows that the clipboard took it in code page 936.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "command_slots.h"
#include "pointer_input.h"
#include "scenario.h"

using namespace kotest::slots;

namespace {
enum : int { kGetClipBoardText = 177, kSetClipBoardText, kIsHaveTextInClip, kClearClipBoard, kGetScreenWidth,
             kGetScreenHeight, kGetCursorHorzPos, kGetCursorVertPos, kGetColorCount };

const char kOurText[] = "\xBC\xF4\xCC\xF9\x81\x5C ours";  // 剪贴乗 ours
const char kPeerText[] = "\x81\x5C\xBC\xF4 peer";         // 乗剪 peer

std::string ClipboardText() { return AsText(Call(kGetClipBoardText, {})); }
bool IsTrue(const ValueSlot& s) { return AsInt(s) == 1; }

// The peer's view, with plain Win32 calls.
std::string PeerReadsText(UINT format) {
  if (!OpenClipboard(nullptr)) return "<not opened>";
  std::string text = "<none>";
  if (HANDLE block = GetClipboardData(format)) {
    const void* bytes = GlobalLock(block);
    if (format == CF_TEXT) {
      text = static_cast<const char*>(bytes);
    } else {
      const auto* wide = static_cast<const wchar_t*>(bytes);
      text.assign(reinterpret_cast<const char*>(wide), wcslen(wide) * 2);
    }
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

std::string Utf16Of936(const char* text) {
  std::wstring wide(64, L'\0');
  wide.resize(MultiByteToWideChar(936, 0, text, -1, wide.data(), 64) - 1);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

TEST(Clipboard, TextSetByTheCommandIsReadByAnotherProcess) {
  ASSERT_TRUE(IsTrue(Call(kSetClipBoardText, {Text(kOurText)})));
  EXPECT_TRUE(IsTrue(Call(kIsHaveTextInClip, {})));
  kotest::ExpectScenarioPasses("PeerFindsOurText");
}

TEST(Scenario, PeerFindsOurText) {
  EXPECT_EQ(PeerReadsText(CF_TEXT), kOurText);
  EXPECT_EQ(PeerReadsText(CF_UNICODETEXT), Utf16Of936(kOurText));
}

TEST(Clipboard, TextSetByAnotherProcessIsReadByTheCommand) {
  Call(kClearClipBoard, {});
  kotest::ExpectScenarioPasses("PeerSetsItsText");
  EXPECT_EQ(ClipboardText(), kPeerText);
}

TEST(Scenario, PeerSetsItsText) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof kPeerText);
  memcpy(GlobalLock(block), kPeerText, sizeof kPeerText);
  GlobalUnlock(block);
  EXPECT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  CloseClipboard();
}

TEST(Clipboard, ClearingAndTheEmptyText) {
  Call(kSetClipBoardText, {Text("x")});
  Call(kClearClipBoard, {});
  EXPECT_FALSE(IsTrue(Call(kIsHaveTextInClip, {})));
  EXPECT_EQ(ValueOf<const char*>(Call(kGetClipBoardText, {})), nullptr);
  // The empty text is a text on the clipboard, read back as the empty text.
  ASSERT_TRUE(IsTrue(Call(kSetClipBoardText, {Text("")})));
  EXPECT_TRUE(IsTrue(Call(kIsHaveTextInClip, {})));
  EXPECT_EQ(PeerReadsText(CF_TEXT), "");
  EXPECT_EQ(ValueOf<const char*>(Call(kGetClipBoardText, {})), nullptr);
}

// While another program holds the clipboard open with its window, setting
// fails and leaves the text there before untouched.
TEST(Clipboard, AClipboardHeldByAnotherProcessIsLeftAsItWas) {
  ASSERT_TRUE(IsTrue(Call(kSetClipBoardText, {Text(kOurText)})));
  std::string tag = "kovert-clip-" + std::to_string(GetCurrentProcessId());
  SetEnvironmentVariableA("KOVERT_CLIP_TAG", tag.c_str());
  HANDLE held = kotest::NamedEvent(tag, "-held");
  HANDLE release = kotest::NamedEvent(tag, "-release");
  struct Seen {
    HANDLE held, release;
    bool wasHeld = false, setAnswer = true;
    std::string got;
  } seen{held, release};
  kotest::ChildResult r = kotest::RunScenario("Scenario.PeerHoldsTheClipboard", [](DWORD, void* context) {
    auto* s = static_cast<Seen*>(context);
    s->wasHeld = WaitForSingleObject(s->held, 20000) == WAIT_OBJECT_0;
    s->setAnswer = IsTrue(Call(kSetClipBoardText, {Text("refused")}));
    s->got = AsText(Call(kGetClipBoardText, {}));
    SetEvent(s->release);
  }, &seen);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  ASSERT_TRUE(seen.wasHeld) << r.output;
  EXPECT_FALSE(seen.setAnswer);
  EXPECT_EQ(seen.got, "");
  EXPECT_EQ(ClipboardText(), kOurText);
  CloseHandle(held);
  CloseHandle(release);
  SetEnvironmentVariableA("KOVERT_CLIP_TAG", nullptr);
}

TEST(Scenario, PeerHoldsTheClipboard) {
  std::string tag = kotest::EnvText("KOVERT_CLIP_TAG");
  HANDLE held = kotest::NamedEvent(tag, "-held");
  HANDLE release = kotest::NamedEvent(tag, "-release");
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(window));
  SetEvent(held);
  EXPECT_EQ(WaitForSingleObject(release, 20000), WAIT_OBJECT_0);
  CloseClipboard();
  DestroyWindow(window);
  CloseHandle(held);
  CloseHandle(release);
}

TEST(Screen, SizeAndCursorPositionAreTheDesktops) {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(AsInt(Call(kGetScreenWidth, {})), desktop.right - desktop.left);
  EXPECT_EQ(AsInt(Call(kGetScreenHeight, {})), desktop.bottom - desktop.top);
  ASSERT_TRUE(kotest::MovePointerTo({37, 53}));
  EXPECT_EQ(AsInt(Call(kGetCursorHorzPos, {})), 37);
  EXPECT_EQ(AsInt(Call(kGetCursorVertPos, {})), 53);
}

// The test display has 32 bits per pixel: 24 of colour.
TEST(Screen, ColourCountOfA32BitDisplayIs2ToThe24th) {
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES), 32);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(AsInt(Call(kGetColorCount, {})), 16777216);
}
}  // namespace
