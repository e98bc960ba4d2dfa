// The placeholder unit: the same bordered window with its red notice from any
// template data, properties that change nothing, and the container relays
// that keep its child units working.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "afxwin.h"
#include "screenshot.h"
#include "unit_entries.h"
#include "unit_pixels.h"

namespace {
// A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red, not blue.
constexpr COLORREF kWhite = 0xFFFFFF, kRed = 0x0000FF;

// The parent window for one test. Topmost keeps ordinary windows from covering the pixels a test
// reads, and destroying it at scope end also destroys a child that an early ASSERT return left
// behind.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 320, 120,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};

// Passes only WS_VISIBLE as the style, so the child, clipping and border bits a test finds must
// have been added by the unit itself. Rectangle and id are the same for each call, which leaves
// the template data as the only thing that varies.
CWnd* Create(HWND parent, const void* data, int length) {
  return static_cast<CWnd*>(ErrorControlCreate(data, length, WS_VISIBLE, parent, 100, nullptr, 10, 10, 280, 60,
                                               0x01000001, 0x02000033, nullptr, 0));
}

// A child unit that records the scroll and notify messages handed back to it.
class CReflectedChild : public CWnd {
public:
  LRESULT OnScroll(WPARAM wParam, LPARAM) {
    scrolls.push_back(LOWORD(wParam));
    return 0;
  }
  // 33 is a value no default handling would plausibly give, so seeing it at the sender shows that
  // the child's own answer came back through the container.
  LRESULT OnNotifyReflected(WPARAM, LPARAM lParam) {
    codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return 33;
  }
  std::vector<int> scrolls;
  std::vector<UINT> codes;
  DECLARE_MESSAGE_MAP()
};
// The handlers sit on the reflected numbers, so a plain WM_HSCROLL or WM_NOTIFY reaching the child
// directly would record nothing.
BEGIN_MESSAGE_MAP(CReflectedChild, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_HSCROLL, OnScroll)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnNotifyReflected)
END_MESSAGE_MAP()
}  // namespace

TEST(ErrorControl, AnyTemplateDataGivesTheBorderedNotice) {
  Host host;
  const uint8_t otherUnit[] = {1, 0, 0, 0, 5, 'H', 'e', 'l', 'l', 'o'};  // a record of another type
  const uint8_t junk[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  struct Case {
    const char* what;
    const void* data;
    int length;
  } cases[] = {{"none", nullptr, 0}, {"another unit's record", otherUnit, sizeof otherUnit},
               {"junk", junk, sizeof junk}, {"a length past the data", junk, 1 << 20}};
  // The last case claims 1 << 20 bytes for a five-byte array, so a unit that walked the data by
  // its length would run far past the end.
  for (const Case& c : cases) {
    CWnd* unit = Create(host.window, c.data, c.length);
    ASSERT_NE(unit, nullptr) << c.what;
    HWND w = unit->m_hWnd;
    char className[64] = {};
    GetClassNameA(w, className, sizeof className);
    EXPECT_STREQ(className, "_OV_ErrorControl") << c.what;
    DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    // 0x44800000 is WS_CHILD 0x40000000, WS_CLIPSIBLINGS 0x04000000 and WS_BORDER 0x00800000
    // together. Masking first lets other style bits vary.
    EXPECT_EQ(style & 0x44800000u, 0x44800000u) << c.what << ": child, clipping siblings, bordered";
    // The notice is painted rather than stored as the window's text, so the text length stays 0
    // although words are visible.
    EXPECT_EQ(GetWindowTextLengthA(w), 0) << c.what;

    kotest::PumpPaints(w);
    RECT client;
    GetClientRect(w, &client);
    kotest::PixelGrid grid(client.right, client.bottom);
    kotest::CaptureClient(w, grid);
    EXPECT_EQ(grid.At(2, 2), kWhite) << c.what << ": the class brush erases";
    // The notice is centred in one line: red glyphs in the middle band only.
    int middle = grid.Count({0, client.bottom / 3, client.right, 2 * client.bottom / 3}, kRed);
    // With the 60-pixel height and one-pixel borders the client is 58 high: the middle band begins
    // at row 19 and ends at 38, and the edge strips are rows 0 to 5 and 52 to 57. Red in a strip
    // would mean wrapped or uncentred text.
    int edges = grid.Count({0, 0, client.right, 6}, kRed) + grid.Count({0, client.bottom - 6, client.right,
                                                                         client.bottom}, kRed);
    EXPECT_GT(middle, 50) << c.what;
    EXPECT_EQ(edges, 0) << c.what;
    if (c.data == otherUnit) kotest::SaveScreenshot(w, "error_control.bmp");
    // Each unit takes the same rectangle, so the old one must go before the next is created and
    // captured.
    DestroyWindow(w);
  }
}

TEST(ErrorControl, PropertiesChangeNothingAndAnswerNone) {
  Host host;
  CWnd* unit = Create(host.window, nullptr, 0);
  ASSERT_NE(unit, nullptr);
  const char* message = "untouched";
  PropertyValue value{0x12345678, 9};
  for (int index : {-1, 0, 5, 1000}) {
    // Set again in each round, so the null expected below must have been written by this call and
    // not by an earlier one.
    message = "untouched";
    EXPECT_EQ(ErrorControlSetProperty(unit, index, &value, &message), 0) << index << ": never re-created";
    EXPECT_EQ(message, nullptr) << index;
    // The message pointer is optional; the answer must be the same without it.
    EXPECT_EQ(ErrorControlSetProperty(unit, index, &value, nullptr), 0) << index;
    PropertyValue read{7, 7};
    EXPECT_EQ(ErrorControlGetProperty(unit, index, &read), 0) << index << ": no property is known";
  }
  EXPECT_EQ(ErrorControlGetAllData(unit), nullptr);
  EXPECT_EQ(ErrorControlGetInterface(UNIT_CONVERT_TEXTS), nullptr);
  EXPECT_EQ(GetWindowTextLengthA(unit->m_hWnd), 0);
  DestroyWindow(unit->m_hWnd);
}

TEST(ErrorControl, ChildUnitsReceiveTheirOwnNotifications) {
  Host host;
  CWnd* unit = Create(host.window, nullptr, 0);
  ASSERT_NE(unit, nullptr);
  CReflectedChild child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 20, 20, unit->m_hWnd,
                             reinterpret_cast<HMENU>(101)));
  // For a scroll message lParam names the control it came from, which is how the container can
  // tell which child to hand it back to.
  SendMessageA(unit->m_hWnd, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.scrolls, std::vector<int>{SB_LINERIGHT});
  // The header names the child as sender, and NM_CLICK is a negative code, hence the cast to UINT
  // in the comparison below.
  NMHDR header{child.m_hWnd, 101, NM_CLICK};
  EXPECT_EQ(SendMessageA(unit->m_hWnd, WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&header)), 33);
  EXPECT_EQ(child.codes, std::vector<UINT>{static_cast<UINT>(NM_CLICK)});
  DestroyWindow(child.m_hWnd);
  DestroyWindow(unit->m_hWnd);
}
