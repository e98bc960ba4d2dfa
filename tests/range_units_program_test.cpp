// The range units in a program loaded by the runtime: real pointer input on
// Wine's controls raises the scroll bar's, slider's and spin's events in the
// program's handlers, the timer raises its event at its period, and the
// progress bar shows its position.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <thread>

#include "builder_names.h"
#include "core_data_types.h"
#include "event_names.h"
#include "program_code.h"
#include "range_props.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "spin_timer_props.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_record.h"
#include "window_objects.h"
#include "word_unit_records.h"

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kScroll = UnitId(3);
constexpr uint32_t kSlider = UnitId(4);
constexpr uint32_t kSpin = UnitId(5);
constexpr uint32_t kTimer = UnitId(6);
constexpr uint32_t kProgress = UnitId(7);
constexpr uint32_t kChanged = 0;  // every one of these units' own event

kobuild::Bytes Words(const char* statement, std::initializer_list<std::pair<const char*, int32_t>> set) {
  const kobuild::WordRecordStatement* s = kobuild::FindWordRecordStatement(statement);
  std::vector<int32_t> words;
  for (const kobuild::WordRecordKey& k : s->keys) {
    int32_t v = k.value;
    for (auto& [key, value] : set)
      if (std::string(key) == k.key) v = value;
    words.push_back(v);
  }
  return kobuild::WordRecordBytes(words);
}

void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t changed = kotest::EmitRecordingHandler(code, kChanged);
  int32_t step = kotest::EmitRecordingHandler(code, kChanged, 1);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  kobuild::FormProperties topmost;
  topmost.topmost = 1;
  w.records.addUnit(kOwn, kotest::FormRecord("范围", 40, 40, 400, 300, topmost));
  auto unit = [&](uint32_t id, uint32_t type, int x, int y, int width, int height, kobuild::Bytes data,
                  int32_t handler) {
    kobuild::UnitRecordSpec s;
    s.typeCode = type;
    s.name = "单元" + std::to_string(id & 0xFF);
    s.left = x, s.top = y, s.width = width, s.height = height;
    s.flags = kUnitVisible;
    s.propertyData = std::move(data);
    if (handler >= 0) s.events = {{kChanged, handler}};
    w.records.addUnit(id, s);
  };
  unit(kScroll, CORE_H_SCROLL_BAR, 10, 10, 200, 20, Words("hscroll", {{"track", 0}}), changed);
  unit(kSlider, CORE_SLIDER_BAR, 10, 50, 200, 30, Words("slider", {}), changed);
  unit(kSpin, CORE_SPIN, 250, 10, 20, 40, Words("spin", {}), step);
  unit(kTimer, CORE_TIMER, 300, 10, 20, 20, Words("timer", {{"period", 40}}), changed);
  unit(kProgress, CORE_PROCESS_BAR, 10, 100, 200, 20, Words("progress", {{"position", 50}, {"smooth", 1}}), -1);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

WindowRecord* Window() {
  WindowRecord* w = nullptr;
  theApp.m_windows.Find(kWindow, &w, nullptr);
  return w;
}
HWND UnitWindow(uint32_t unit) {
  uint8_t* record = Window()->units.Find(unit);
  return record ? HandleOfWindowObject(UnitRecordView(record).block.Object()) : nullptr;
}
int32_t Get(uint32_t unit, int own) {
  return static_cast<int32_t>(theApp.GetUnitProperty(kWindow, unit, kCommonPropertyCount + own, 0));
}
void Set(uint32_t unit, int own, uint32_t low) { theApp.SetUnitProperty(kWindow, unit, kCommonPropertyCount + own, 0, low, 0); }

void Pump(int ms) {
  for (DWORD until = GetTickCount() + ms; GetTickCount() < until;) {
    theApp.PumpPendingMessages();
    Sleep(5);
  }
}
// Runs the input on a thread of its own while this thread pumps: the
// controls track the pointer in modal loops of their own.
void Drive(const std::function<void()>& input) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    input();
    done = true;
  });
  while (!done) {
    theApp.PumpPendingMessages();
    Sleep(5);
  }
  driver.join();
  Pump(150);
}
void Button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  SendInput(1, &in, sizeof in);
  Sleep(60);
}
// Presses at a client point of the window, waits, then releases (optionally elsewhere).
void Press(HWND window, int x, int y, int holdMs = 30, POINT* releaseAt = nullptr) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  SetCursorPos(at.x, at.y);
  Sleep(80);
  Button(MOUSEEVENTF_LEFTDOWN);
  Sleep(holdMs);
  if (releaseAt) {
    POINT to = *releaseAt;
    ClientToScreen(window, &to);
    for (int i = 1; i <= 5; ++i) {
      SetCursorPos(at.x + (to.x - at.x) * i / 5, at.y + (to.y - at.y) * i / 5);
      Sleep(40);
    }
  }
  Button(MOUSEEVENTF_LEFTUP);
}
int EventsFrom(uint32_t unit) { return kotest::HandlerCalls().From(kWindow, unit).Count(kChanged); }
}  // namespace

SCENARIO(RangeUnits, PointerInputRaisesEventsInTheProgram) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "范围");
  ASSERT_NE(form, nullptr);
  HWND scroll = UnitWindow(kScroll), slider = UnitWindow(kSlider), spin = UnitWindow(kSpin);
  ASSERT_TRUE(scroll && slider && spin);
  SetForegroundWindow(form);
  Pump(200);
  kotest::HandlerCalls().Clear();

  // The right arrow: one line down, one event.
  Drive([&] { Press(scroll, 195, 10); });
  EXPECT_EQ(Get(kScroll, SCROLL_POSITION), 2);
  EXPECT_EQ(EventsFrom(kScroll), 1);
  // At the maximum the arrow changes nothing and raises nothing.
  Set(kScroll, SCROLL_POSITION, 100);
  kotest::HandlerCalls().Clear();
  Drive([&] { Press(scroll, 195, 10); });
  EXPECT_EQ(Get(kScroll, SCROLL_POSITION), 100);
  EXPECT_EQ(EventsFrom(kScroll), 0) << "no event at the maximum";
  // A thumb drag without tracking: one event, when the thumb is released.
  Set(kScroll, SCROLL_POSITION, 1);
  kotest::HandlerCalls().Clear();
  POINT middle{100, 10};
  Drive([&] { Press(scroll, 28, 10, 60, &middle); });
  EXPECT_GT(Get(kScroll, SCROLL_POSITION), 30);
  EXPECT_EQ(EventsFrom(kScroll), 1) << "only the release";

  // The slider's channel right of the thumb: a page, and the event.
  kotest::HandlerCalls().Clear();
  Drive([&] { Press(slider, 180, 15); });
  EXPECT_EQ(Get(kSlider, SLIDER_POSITION), 6);
  EXPECT_GE(EventsFrom(kSlider), 1);

  // The spin's arrows: +1 for up and -1 for down, also past the control's limits.
  kotest::HandlerCalls().Clear();
  for (int i = 0; i < 3; ++i) Drive([&] { Press(spin, 10, 8); });
  for (int i = 0; i < 3; ++i) Drive([&] { Press(spin, 10, 32); });
  kotest::Sequence steps = kotest::HandlerCalls().From(kWindow, kSpin);
  std::vector<kotest::Row> expected;
  for (uint32_t arg : {1u, 1u, 1u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}) expected.push_back({kChanged, kotest::kArgs, {arg}});
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kSpin, expected), steps));

  // The timer: events at its period until the period is 0.
  kotest::HandlerCalls().Clear();
  Pump(400);
  EXPECT_GE(EventsFrom(kTimer), 3);
  Set(kTimer, TIMER_PERIOD, 0);
  Pump(50);
  kotest::HandlerCalls().Clear();
  Pump(300);
  EXPECT_EQ(EventsFrom(kTimer), 0) << "stopped";
  EXPECT_FALSE(IsWindowVisible(UnitWindow(kTimer))) << "no visible window at run time";

  // The progress bar at half: filled on the left, not on the right.
  HWND progress = UnitWindow(kProgress);
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kotest::PumpPaints();
  RECT client;
  GetClientRect(progress, &client);
  kotest::PixelGrid bar(client.right, client.bottom);
  kotest::CaptureClient(progress, bar);
  kotest::SaveScreenshot(form, "range_units_form.bmp");
  EXPECT_EQ(bar.At(client.right / 4, client.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(bar.At(client.right * 3 / 4, client.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
  DestroyWindow(form);
}
