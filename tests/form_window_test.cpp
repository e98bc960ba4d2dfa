// The form window, created through the form's unit services: styles by
// border style and start state, shapes, the close sequence, modal owners,
// idle and tray events. Events are recorded by a request function that
// stands in for the runtime's event dispatch (no program image is loaded).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dc.h"
#include "event_names.h"
#include "notification_reflection.h"
#include "paint_background.h"
#include "form_contract.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_contract.h"
#include "unit_props.h"
#include "win_form_props.h"
#include "win_form_unit.h"
#include "window_messages.h"
#include "unit_entries.h"

namespace {

kotest::Sequence g_events(kotest::FormEventName);
std::vector<std::pair<int, int>> g_destroyed;
std::map<int, uint32_t> g_answers;  // event index -> the handler's answer; absent: no handler

int __stdcall RecordingRequests(int code, int p1, int p2) {
  if (code == REQ_RAISE_EVENT) {
    auto* event = reinterpret_cast<UnitEvent*>(p1);
    g_events.Add(event->windowId, event->unitId, static_cast<uint32_t>(event->eventIndex),
                 std::vector<uint32_t>(event->args, event->args + event->argCount));
    auto answer = g_answers.find(event->eventIndex);
    if (answer == g_answers.end()) return 0;
    event->hasResult = 1;
    event->result = answer->second;
    return 1;
  }
  if (code == REQ_UNIT_DESTROYED) g_destroyed.emplace_back(p1, p2);
  return ko_NotifySys(code, p1, p2);
}

constexpr uint32_t kWindowId = 0x01000005;
constexpr uint32_t kUnitId = 0x02000007;

// Events the form raised, compared with rows that all name the form as their source.
testing::AssertionResult Raised(std::vector<kotest::Row> rows, const kotest::Sequence& events = g_events) {
  return kotest::Matches(kotest::FromSource(kWindowId, kUnitId, std::move(rows)), events);
}
using kotest::kArgs;
using kotest::kOptional;

class FormWindow : public ::testing::Test {
protected:
  void SetUp() override {
    RequestFunction = RecordingRequests;
    g_events.Clear();
    g_destroyed.clear();
    g_answers.clear();
  }
  void TearDown() override {
    for (HWND window : m_windows)
      if (IsWindow(window)) DestroyWindow(window);
    RequestFunction = nullptr;
  }

  CWinFormUnit* Create(const CWinFormProps& props, int x = 10, int y = 20, int width = 300, int height = 100,
                       int designFlag = 0, HWND parent = nullptr, HMENU menu = nullptr) {
    int size = 0;
    HGLOBAL data = SaveUnitProps(const_cast<CWinFormProps*>(&props), &size);
    auto create = reinterpret_cast<UnitCreateFn>(WinFormGetInterface(UNIT_CREATE));
    void* object = create(GlobalLock(data), size, 0, parent, 0, menu, x, y, width, height, kWindowId, kUnitId,
                          nullptr, designFlag);
    GlobalUnlock(data);
    GlobalFree(data);
    auto* form = static_cast<CWinFormUnit*>(object);
    if (form) m_windows.push_back(form->m_hWnd);
    return form;
  }

  std::vector<HWND> m_windows;
};

bool Inside(HWND window, int x, int y) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  bool inside = GetWindowRgn(window, region) != ERROR && PtInRegion(region, x, y);
  DeleteObject(region);
  return inside;
}

bool HasRegion(HWND window) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  bool has = GetWindowRgn(window, region) != ERROR;
  DeleteObject(region);
  return has;
}

// A 24-bit BMP file of one colour.
std::vector<uint8_t> MakeBmp(int width, int height, COLORREF colour) {
  int row = (width * 3 + 3) & ~3;
  std::vector<uint8_t> file(54 + row * height, 0);
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &file[54 + y * row + 3 * x];
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  return file;
}

// Paints a form's background into a memory bitmap first filled with green.
class PaintProbe {
public:
  PaintProbe(int width, int height) {
    m_dc.CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc.m_hDC, m_bitmap);
    RECT all{0, 0, width, height};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(m_dc.m_hDC, &all, green);
    DeleteObject(green);
  }
  ~PaintProbe() {
    SelectObject(m_dc.m_hDC, m_old);
    DeleteObject(m_bitmap);
  }
  CDC* dc() { return &m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc.m_hDC, x, y); }
  static constexpr COLORREF kGreen = RGB(0, 255, 0);

private:
  CDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

TEST_F(FormWindow, BackgroundColourAndPictureModes) {
  CWinFormProps p;
  p.m_borderStyle = 0;
  p.m_backColour = kRed;
  CWinFormUnit* form = Create(p, 0, 0, 100, 60);
  ASSERT_NE(form, nullptr);
  RECT client;
  GetClientRect(form->m_hWnd, &client);
  ASSERT_EQ(client.right, 100);
  ASSERT_EQ(client.bottom, 60);
  RECT all{0, 0, 100, 60};
  {
    PaintProbe probe(100, 60);
    EXPECT_EQ(SendPaintBackground(form->m_hWnd, probe.dc(), &all), kPaintBackgroundAnswer);
    EXPECT_EQ(probe.At(50, 30), kRed);
  }
  {
    // Only the pair registered for the send is read: a real device context sent
    // directly, or registered with another rectangle, stays unpainted; bogus
    // addresses, sent or posted, are ignored unread.
    PaintProbe probe(100, 60);
    EXPECT_EQ(SendMessageA(form->m_hWnd, UWM_PAINT_BACKGROUND, reinterpret_cast<WPARAM>(probe.dc()),
                           reinterpret_cast<LPARAM>(&all)),
              0);
    EXPECT_EQ(probe.At(50, 30), PaintProbe::kGreen);
    EXPECT_EQ(SendMessageA(form->m_hWnd, UWM_PAINT_BACKGROUND, 0x00000010, 0x00000020), 0);
    EXPECT_EQ(SendMessageA(form->m_hWnd, UWM_PAINT_BACKGROUND, 0xFFFF0000, reinterpret_cast<LPARAM>(&all)), 0);
    EXPECT_TRUE(PostMessageA(form->m_hWnd, UWM_PAINT_BACKGROUND, 0xDEADBEEF, 0xDEADBEEF));
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(probe.At(50, 30), PaintProbe::kGreen);
  }
  struct Case {
    int mode;
    int pictureWidth, pictureHeight;
    POINT blue[2];
    POINT red[2];
  };
  const Case cases[] = {
      {0, 10, 10, {{5, 5}, {0, 0}}, {{50, 30}, {12, 5}}},
      {1, 10, 10, {{15, 15}, {95, 55}}, {{-1, -1}, {-1, -1}}},
      {2, 10, 10, {{50, 30}, {46, 26}}, {{2, 2}, {60, 30}}},    // centred, never enlarged
      {2, 200, 20, {{50, 25}, {50, 34}}, {{50, 22}, {50, 37}}},  // shrunk by half to 100 x 10
      {3, 10, 10, {{95, 55}, {1, 1}}, {{-1, -1}, {-1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " picture " << c.pictureWidth);
    std::vector<uint8_t> bmp = MakeBmp(c.pictureWidth, c.pictureHeight, kBlue);
    PropertyValue v{reinterpret_cast<uint32_t>(bmp.data()), static_cast<uint32_t>(bmp.size())};
    WinFormSetProperty(form, FORM_PICTURE, &v, nullptr);
    v = {static_cast<uint32_t>(c.mode), 0};
    WinFormSetProperty(form, FORM_PICTURE_MODE, &v, nullptr);
    PaintProbe probe(100, 60);
    form->PaintBackground(probe.dc(), &all);
    for (POINT pt : c.blue) EXPECT_EQ(probe.At(pt.x, pt.y), kBlue) << pt.x << "," << pt.y;
    for (POINT pt : c.red) {
      if (pt.x >= 0) {
        EXPECT_EQ(probe.At(pt.x, pt.y), kRed) << pt.x << "," << pt.y;
      }
    }
  }
  // Tiles that miss the paint rectangle are not drawn.
  std::vector<uint8_t> small = MakeBmp(10, 10, kBlue);
  PropertyValue v{reinterpret_cast<uint32_t>(small.data()), static_cast<uint32_t>(small.size())};
  WinFormSetProperty(form, FORM_PICTURE, &v, nullptr);
  v = {1, 0};
  WinFormSetProperty(form, FORM_PICTURE_MODE, &v, nullptr);
  {
    PaintProbe probe(100, 60);
    RECT corner{0, 0, 12, 12};
    form->PaintBackground(probe.dc(), &corner);
    EXPECT_EQ(probe.At(5, 5), kBlue);
    EXPECT_EQ(probe.At(15, 5), kBlue);
    EXPECT_EQ(probe.At(55, 35), PaintProbe::kGreen);
  }
  // Data that does not decode: the whole rectangle gets the colour.
  v = {reinterpret_cast<uint32_t>("garbage!"), 8};
  WinFormSetProperty(form, FORM_PICTURE, &v, nullptr);
  {
    PaintProbe probe(100, 60);
    form->PaintBackground(probe.dc(), &all);
    EXPECT_EQ(probe.At(5, 5), kRed);
    EXPECT_EQ(probe.At(95, 55), kRed);
  }
}

TEST_F(FormWindow, StylesFollowTheBorderStyle) {
  struct Case {
    int border;
    const char* caption;
    int controlBox;
    DWORD captionBits;  // style & WS_CAPTION
    bool thick, sysMenu, tool, clientEdge;
  };
  const Case cases[] = {
      {0, "T", 1, 0, false, false, false, false},
      {1, "T", 1, WS_CAPTION, true, true, false, false},
      {2, "T", 1, WS_CAPTION, false, true, false, false},
      {3, "T", 1, WS_CAPTION, true, true, true, false},
      {4, "T", 1, WS_CAPTION, false, true, true, false},
      {5, "T", 1, WS_CAPTION, true, true, false, true},
      {6, "T", 1, WS_CAPTION, false, true, false, true},
      {2, "", 0, WS_DLGFRAME, false, false, false, false},  // a frame without a caption bar
      {1, "", 1, WS_CAPTION, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "border " << c.border << " caption '" << c.caption << "'");
    CWinFormProps p;
    p.m_borderStyle = c.border;
    p.m_caption = c.caption;
    p.m_controlBox = c.controlBox;
    p.m_startState = 0;
    CWinFormUnit* form = Create(p);
    ASSERT_NE(form, nullptr);
    DWORD style = GetWindowLongA(form->m_hWnd, GWL_STYLE);
    DWORD ex = GetWindowLongA(form->m_hWnd, GWL_EXSTYLE);
    EXPECT_EQ(style & WS_CAPTION, c.captionBits);
    EXPECT_EQ((style & WS_THICKFRAME) != 0, c.thick);
    EXPECT_EQ((style & WS_SYSMENU) != 0, c.sysMenu);
    EXPECT_EQ((ex & WS_EX_TOOLWINDOW) != 0, c.tool);
    EXPECT_EQ((ex & WS_EX_CLIENTEDGE) != 0, c.clientEdge);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);  // minimise button on by default
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    RECT r;
    GetWindowRect(form->m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 100);
    DestroyWindow(form->m_hWnd);
  }
}

TEST_F(FormWindow, BorderStyleSetterChangesTheLiveFrame) {
  CWinFormProps p;
  p.m_caption = "T";
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  PropertyValue v{1, 0};
  WinFormSetProperty(form, FORM_BORDER_STYLE, &v, nullptr);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME);
  v = {4, 0};
  WinFormSetProperty(form, FORM_BORDER_STYLE, &v, nullptr);
  EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  v = {0, 0};
  WinFormSetProperty(form, FORM_BORDER_STYLE, &v, nullptr);
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION, 0u);
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  const char caption[] = "新标题";
  v = {reinterpret_cast<uint32_t>(caption), 0};
  WinFormSetProperty(form, FORM_CAPTION, &v, nullptr);
  char text[32] = {};
  GetWindowTextA(window, text, sizeof text);
  EXPECT_STREQ(text, caption);
  v = {1, 0};
  WinFormSetProperty(form, FORM_MAX_BUTTON, &v, nullptr);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX);
}

TEST_F(FormWindow, StartStates) {
  CWinFormProps p;
  p.m_startState = 3;  // fixed border: no maximise style
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(GetWindowLongA(form->m_hWnd, GWL_STYLE) & WS_MAXIMIZE);
  p.m_borderStyle = 1;
  form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(GetWindowLongA(form->m_hWnd, GWL_STYLE) & WS_MAXIMIZE);

  p.m_borderStyle = 2;
  p.m_startState = 1;  // centred by the outer size
  form = Create(p, 5, 5, 300, 100);
  ASSERT_NE(form, nullptr);
  RECT r;
  GetWindowRect(form->m_hWnd, &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 100) / 2);
  p.m_startState = 0;
  form = Create(p, 5, 7, 300, 100);
  ASSERT_NE(form, nullptr);
  GetWindowRect(form->m_hWnd, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 7);
}

TEST_F(FormWindow, MovableTopmostAndMenu) {
  CWinFormProps p;
  p.m_movable = 0;
  p.m_topmost = 1;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetMenuState(GetSystemMenu(form->m_hWnd, FALSE), SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(GetWindowLongA(form->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  PropertyValue v{1, 0};
  WinFormSetProperty(form, FORM_MOVABLE, &v, nullptr);
  EXPECT_NE(GetMenuState(GetSystemMenu(form->m_hWnd, FALSE), SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
  v = {0, 0};
  WinFormSetProperty(form, FORM_TOPMOST, &v, nullptr);
  EXPECT_FALSE(GetWindowLongA(form->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // The menu bar handed in belongs to the window and goes with it.
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 20000, "文件");
  p.m_topmost = 0;
  form = Create(p, 0, 0, 300, 100, 0, nullptr, bar);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetMenu(form->m_hWnd), bar);
  DestroyWindow(form->m_hWnd);
  EXPECT_FALSE(IsMenu(bar));
}

TEST_F(FormWindow, FailedCreationDestroysTheMenu) {
  CWinFormProps p;
  HMENU bar = CreateMenu();
  HWND bogusParent = reinterpret_cast<HWND>(0x7FFF0);
  EXPECT_EQ(Create(p, 0, 0, 100, 100, 0, bogusParent, bar), nullptr);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_TRUE(g_destroyed.empty());
}

TEST_F(FormWindow, Shapes) {
  CWinFormProps p;
  p.m_borderStyle = 0;
  p.m_shape = 2;  // rounded corners of min(300/5, 100/5) = 20
  CWinFormUnit* form = Create(p, 0, 0, 300, 100);
  ASSERT_NE(form, nullptr);
  HWND w = form->m_hWnd;
  EXPECT_FALSE(Inside(w, 1, 1));
  EXPECT_FALSE(Inside(w, 2, 2));
  EXPECT_FALSE(Inside(w, 297, 97));
  EXPECT_TRUE(Inside(w, 5, 12));   // outside a 30-pixel corner, inside a 10-pixel one
  EXPECT_TRUE(Inside(w, 12, 5));
  EXPECT_TRUE(Inside(w, 150, 1));
  EXPECT_TRUE(Inside(w, 150, 50));

  PropertyValue v{4, 0};  // a triangle pointing up
  WinFormSetProperty(form, FORM_SHAPE, &v, nullptr);
  EXPECT_TRUE(Inside(w, 150, 5));
  EXPECT_TRUE(Inside(w, 150, 90));
  EXPECT_TRUE(Inside(w, 20, 95));
  EXPECT_FALSE(Inside(w, 10, 10));
  EXPECT_FALSE(Inside(w, 290, 10));
  EXPECT_FALSE(Inside(w, 60, 30));

  v = {3, 0};  // a ring
  WinFormSetProperty(form, FORM_SHAPE, &v, nullptr);
  EXPECT_FALSE(Inside(w, 150, 50));
  EXPECT_TRUE(Inside(w, 150, 10));

  v = {0, 0};
  WinFormSetProperty(form, FORM_SHAPE, &v, nullptr);
  EXPECT_FALSE(HasRegion(w));
  EXPECT_EQ(form->m_windowRgn, nullptr);
}

TEST_F(FormWindow, ShapeOutOfRangeInTemplateDataStaysInsideTheTable) {
  EXPECT_EQ(FormShapeOutline(30), nullptr);
  EXPECT_EQ(FormShapeOutline(3), nullptr);
  ASSERT_NE(FormShapeOutline(29), nullptr);
  EXPECT_EQ(FormShapeOutline(29)[0], 32767);
  EXPECT_EQ(FormShapeOutline(4)[0], 16383);
  EXPECT_EQ(FormShapeOutline(5)[1], 0);  // 5 starts at 0,0 right after 4's end mark
  CWinFormProps p;
  p.m_borderStyle = 0;
  p.m_shape = 1000;  // template data is not clamped; shown as the last shape
  CWinFormUnit* form = Create(p, 0, 0, 300, 100);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->m_props.m_shape, 1000);
  EXPECT_TRUE(Inside(form->m_hWnd, 285, 50));  // shape 29: an arrow pointing right
  EXPECT_FALSE(Inside(form->m_hWnd, 290, 5));
  EXPECT_TRUE(Inside(form->m_hWnd, 5, 5));
}

TEST_F(FormWindow, CloseRequestFalseKeepsTheFormOpen) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  g_events.Clear();
  g_answers[EVENT_FORM_CLOSE_REQUEST] = 0;
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(Raised({{EVENT_FORM_CLOSE_REQUEST, kArgs}})) << "query-close not asked";

  g_events.Clear();
  g_answers.clear();
  g_answers[EVENT_FORM_QUERY_CLOSE] = 0;
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(Raised({{EVENT_FORM_CLOSE_REQUEST, kArgs}, {EVENT_FORM_QUERY_CLOSE, kArgs}}));

  g_events.Clear();
  g_answers[EVENT_FORM_QUERY_CLOSE] = 1;
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Raised({{EVENT_FORM_CLOSE_REQUEST, kArgs}, {EVENT_FORM_QUERY_CLOSE, kArgs}, {EVENT_FORM_DESTROYED, kArgs}}));
  ASSERT_EQ(g_destroyed.size(), 1u);
  EXPECT_EQ(g_destroyed[0], std::make_pair(static_cast<int>(kWindowId), 0));
}

TEST_F(FormWindow, DesignModeClosesWhateverTheHandlersAnswer) {
  CWinFormProps p;
  HWND host = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  m_windows.push_back(host);
  CWinFormUnit* form = Create(p, 0, 0, 300, 100, 1, host);
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
  g_events.Clear();
  g_answers[EVENT_FORM_CLOSE_REQUEST] = 0;
  g_answers[EVENT_FORM_QUERY_CLOSE] = 0;
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Raised({{EVENT_FORM_CLOSE_REQUEST, kArgs}, {EVENT_FORM_QUERY_CLOSE, kArgs}, {EVENT_FORM_DESTROYED, kArgs}}));
}

TEST_F(FormWindow, ClosingAModalFormGivesBackOnlyTheEnabledStates) {
  HWND wasEnabled = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND wasDisabled = CreateWindowA("STATIC", "", WS_OVERLAPPED | WS_DISABLED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  m_windows.push_back(wasEnabled);
  m_windows.push_back(wasDisabled);
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  // What the window loader records for a modal load.
  form->m_modal = 1;
  for (HWND h : {wasEnabled, wasDisabled}) {
    form->m_disabledWindows.AppendDword(reinterpret_cast<uint32_t>(h));
    form->m_disabledWindows.AppendDword(IsWindowEnabled(h) ? 1 : 0);
    EnableWindow(h, FALSE);
  }
  SendMessageA(form->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(wasEnabled));
  EXPECT_FALSE(IsWindowEnabled(wasDisabled));
}

TEST_F(FormWindow, DestroyRequestOnlyWhenPending) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  EXPECT_EQ(SendMessageA(window, UWM_DESTROY_FORM, 0, 0), 0);
  EXPECT_TRUE(IsWindow(window));
  form->m_destroyPending = 1;
  EXPECT_NE(SendMessageA(window, UWM_DESTROY_FORM, 0, 0), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(g_destroyed.size(), 1u);
}

TEST_F(FormWindow, IdleEventAsksForMore) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  g_events.Clear();
  EXPECT_EQ(form->RaiseIdleEvent(33), 0);  // no handler
  g_answers[EVENT_FORM_IDLE] = 5;
  EXPECT_EQ(form->RaiseIdleEvent(34), 1);
  g_answers[EVENT_FORM_IDLE] = 0;
  EXPECT_EQ(RaiseWindowIdleEvent(reinterpret_cast<uint32_t>(static_cast<CWnd*>(form)), 35), 0);
  g_answers[EVENT_FORM_IDLE] = 1;
  EXPECT_EQ(RaiseWindowIdleEvent(reinterpret_cast<uint32_t>(static_cast<CWnd*>(form)), 36), 1);
  const std::vector<kotest::Row> idle = {
      {EVENT_FORM_IDLE, kArgs, {33}}, {EVENT_FORM_IDLE, kArgs, {34}}, {EVENT_FORM_IDLE, kArgs, {35}},
      {EVENT_FORM_IDLE, kArgs, {36}}};
  EXPECT_TRUE(Raised(idle));
  // An address that is no form raises nothing.
  int notAForm = 0;
  EXPECT_EQ(RaiseWindowIdleEvent(reinterpret_cast<uint32_t>(&notAForm), 1), 0);
  EXPECT_TRUE(Raised(idle));
}

TEST_F(FormWindow, TrayMessagesBecomeTrayEvents) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  const std::pair<UINT, int> cases[] = {{WM_LBUTTONUP, 1},   {WM_LBUTTONDBLCLK, 2}, {WM_RBUTTONUP, 3},
                                        {WM_CONTEXTMENU, 3}, {WM_MOUSEMOVE, 0},     {WM_LBUTTONDOWN, 0}};
  for (auto [message, arg] : cases) {
    g_events.Clear();
    SendMessageA(form->m_hWnd, UWM_TRAY_NOTIFY, 100, message);
    std::vector<kotest::Row> expected;
    if (arg != 0) expected.push_back({EVENT_FORM_TRAY, kArgs, {static_cast<uint32_t>(arg)}});
    EXPECT_TRUE(Raised(expected)) << kotest::MessageName(message);
  }
}

TEST_F(FormWindow, ShowMoveAndSizeEvents) {
  CWinFormProps p;
  p.m_borderStyle = 1;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  g_events.Clear();
  SetWindowPos(window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(Raised({{EVENT_FORM_MOVED, kArgs}}));
  g_events.Clear();
  SetWindowPos(window, nullptr, 0, 0, 320, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(Raised({{EVENT_FORM_RESIZED, kArgs}}));
  g_events.Clear();
  ShowWindow(window, SW_SHOWNA);
  // The first showing of a window created hidden also tells its size and place.
  EXPECT_TRUE(Raised({{EVENT_FORM_SHOWN, kArgs}, {EVENT_FORM_RESIZED, kArgs | kOptional},
                      {EVENT_FORM_MOVED, kArgs | kOptional}}));
  g_events.Clear();
  ShowWindow(window, SW_HIDE);
  EXPECT_TRUE(Raised({{EVENT_FORM_HIDDEN, kArgs}}));
}

TEST_F(FormWindow, UndecodableIconFallsBackToTheProgramsIcons) {
  CWinFormProps p;
  p.m_icon.Append("not an icon", 11);
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->m_iconLarge, nullptr);
  EXPECT_EQ(form->m_iconSmall, nullptr);
}

TEST_F(FormWindow, FirstActivationComesOnce) {
  CWinFormProps p;
  CWinFormUnit* first = Create(p);
  CWinFormUnit* second = Create(p, 200, 200);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  g_events.Clear();
  auto activate = [](HWND window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  activate(first->m_hWnd);
  activate(second->m_hWnd);
  activate(first->m_hWnd);
  const uint32_t F = EVENT_FORM_FIRST_ACTIVATED, A = EVENT_FORM_ACTIVATED, D = EVENT_FORM_DEACTIVATED;
  EXPECT_TRUE(Raised({{F}, {A}, {D}, {F}, {A}, {D}, {A}}, g_events.Only({F, A, D})));
}

TEST_F(FormWindow, LastFormGoneEndsTheMainLoop) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  DestroyWindow(form->m_hWnd);  // main loop not running: no quit
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  form = Create(p);
  ASSERT_NE(form, nullptr);
  theApp.m_loopRunning = 1;
  DestroyWindow(form->m_hWnd);
  theApp.m_loopRunning = 0;
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(g_destroyed.size(), 2u);
}

namespace {

// A unit window of this library that takes its reflected notifications.
class CReflectedChild : public CWnd {
public:
  LRESULT OnColour(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)); }
  LRESULT OnScroll(WPARAM wParam, LPARAM) {
    scrolls.push_back(LOWORD(wParam));
    return 0;
  }
  LRESULT OnNotifyReflected(WPARAM, LPARAM lParam) {
    codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return 33;
  }
  std::vector<int> scrolls;
  std::vector<UINT> codes;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectedChild, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnColour)
  ON_MESSAGE(WM_REFLECT_BASE + WM_HSCROLL, OnScroll)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnNotifyReflected)
END_MESSAGE_MAP()

// A control of another module that answers the reflected colour message.
WNDPROC g_staticProc = nullptr;
UINT g_controlType = 99;
LRESULT CALLBACK ForeignColourControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_REFLECT_CTLCOLOR) {
    g_controlType = reinterpret_cast<ReflectedCtlColor*>(lParam)->nCtlType;
    return reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH));
  }
  return CallWindowProcA(g_staticProc, window, message, wParam, lParam);
}

}  // namespace

TEST_F(FormWindow, ContainerRelaysReachTheChildUnits) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  CReflectedChild child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 20, 20, form->m_hWnd,
                             reinterpret_cast<HMENU>(100)));
  HDC dc = GetDC(form->m_hWnd);
  EXPECT_EQ(SendMessageA(form->m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(child.m_hWnd)),
            reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));

  HWND foreign = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, form->m_hWnd, reinterpret_cast<HMENU>(110),
                               nullptr, nullptr);
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(foreign, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignColourControl)));
  EXPECT_EQ(SendMessageA(form->m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(foreign)),
            reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(g_controlType, static_cast<UINT>(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX));
  ReleaseDC(form->m_hWnd, dc);

  SendMessageA(form->m_hWnd, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.scrolls, std::vector<int>{SB_LINERIGHT});

  NMHDR header{child.m_hWnd, 999, NM_SETFOCUS};  // the header's id is not the one used
  EXPECT_EQ(SendMessageA(form->m_hWnd, WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&header)), 33);
  EXPECT_EQ(child.codes, std::vector<UINT>{static_cast<UINT>(NM_SETFOCUS)});
  DestroyWindow(child.m_hWnd);
}

TEST_F(FormWindow, ShapeFromPicture) {
  CWinFormProps p;
  p.m_borderStyle = 0;
  CWinFormUnit* form = Create(p, 0, 0, 100, 60);
  ASSERT_NE(form, nullptr);
  HWND w = form->m_hWnd;
  std::vector<uint8_t> blue = MakeBmp(40, 30, kBlue);
  EXPECT_EQ(form->SetShapeFromPicture(blue.data(), static_cast<int>(blue.size()), 0xFFFFFF), 1);
  EXPECT_TRUE(Inside(w, 20, 15));
  EXPECT_FALSE(Inside(w, 60, 40));
  EXPECT_EQ(form->SetShapeFromPicture("junk", 4, 0xFFFFFF), 0);
  EXPECT_TRUE(Inside(w, 20, 15));  // the previous region stays
}

TEST_F(FormWindow, PreTranslationTranslatesTheAccelerators) {
  CWinFormProps p;
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  MSG key{form->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_FALSE(form->PreTranslateMessage(&key));  // no table yet
  ACCEL accel{FVIRTKEY, VK_F5, 20000};
  form->m_accelerators = CreateAcceleratorTableA(&accel, 1);
  EXPECT_TRUE(form->PreTranslateMessage(&key));
  key.wParam = VK_F6;
  EXPECT_FALSE(form->PreTranslateMessage(&key));
  DestroyWindow(form->m_hWnd);  // the form destroys its table
}

TEST_F(FormWindow, WithoutTaskBarButtonTheHiddenOwnerOwnsTheForm) {
  ASSERT_EQ(theApp.m_hideOwner.m_hWnd, nullptr);
  ASSERT_TRUE(theApp.m_hideOwner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
  HWND owner = theApp.m_hideOwner.m_hWnd;
  CWinFormProps p;
  p.m_taskbarButton = 0;
  theApp.m_programType = 0;  // no program run: never owned
  CWinFormUnit* form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetWindow(form->m_hWnd, GW_OWNER), nullptr);
  theApp.m_programType = 1;
  form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetWindow(form->m_hWnd, GW_OWNER), owner);
  p.m_taskbarButton = 1;
  form = Create(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetWindow(form->m_hWnd, GW_OWNER), nullptr);
  theApp.m_creatingModal = 1;  // a modal load is always owned
  form = Create(p);
  theApp.m_creatingModal = 0;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(GetWindow(form->m_hWnd, GW_OWNER), owner);
  theApp.m_programType = 0;
  for (HWND window : m_windows)
    if (IsWindow(window)) DestroyWindow(window);
  theApp.m_hideOwner.DestroyWindow();
}
