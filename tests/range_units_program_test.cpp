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
#include "description.h"
#include "event_names.h"
#include "loaded_units.h"
#include "pointer_input.h"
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
  int32_t gotFocus = kotest::EmitRecordingHandler(code, EVENT_GOT_FOCUS);
  int32_t lostFocus = kotest::EmitRecordingHandler(code, EVENT_LOST_FOCUS);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("范围", 40, 40, 400, 300));
  auto unit = [&](uint32_t id, uint32_t type, int x, int y, int width, int height, kobuild::Bytes data,
                  int32_t handler) {
    std::vector<kobuild::EventHandler> events;
    if (handler >= 0) events = {{kChanged, handler}, {EVENT_GOT_FOCUS, gotFocus}, {EVENT_LOST_FOCUS, lostFocus}};
    w.records.addUnit(id, kotest::UnitRecord(type, "单元" + std::to_string(id & 0xFF), x, y, width, height,
                                             std::move(data), std::move(events)));
  };
  unit(kScroll, CORE_H_SCROLL_BAR, 10, 10, 200, 20, Words("hscroll", {{"track", 0}}), changed);
  unit(kSlider, CORE_SLIDER_BAR, 10, 50, 200, 30, Words("slider", {}), changed);
  unit(kSpin, CORE_SPIN, 250, 10, 20, 40, Words("spin", {}), step);
  unit(kTimer, CORE_TIMER, 300, 10, 20, 20, Words("timer", {{"period", 40}}), changed);
  unit(kProgress, CORE_PROCESS_BAR, 10, 100, 200, 20, Words("progress", {{"position", 50}, {"smooth", 1}}), -1);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

WindowRecord* Window() { return kotest::LoadedWindow(kWindow); }
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
int32_t Get(uint32_t unit, int own) { return kotest::GetOwnWord(kWindow, unit, own); }
void Set(uint32_t unit, int own, uint32_t low) { kotest::SetOwnWord(kWindow, unit, own, low); }

// Runs the input on a thread of its own while this thread pumps: the
// controls track the pointer in modal loops of their own.
void Drive(const std::function<bool()>& input) {
  std::atomic<bool> done{false}, stayed{false};
  std::thread driver([&] {
    stayed = input();
    done = true;
  });
  while (!done) {
    theApp.PumpPendingMessages();
    Sleep(5);
  }
  driver.join();
  kotest::PumpAppFor(150);
  EXPECT_TRUE(stayed) << "the pointer did not stay where the input goes";
}
// A click at a client point of the window.
bool Press(HWND window, int x, int y) { return kotest::ClickPointer(window, {x, y}); }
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
  kotest::PumpAppFor(200);
  kotest::HandlerCalls().Clear();

  // The right arrow: one line down, one event.
  Drive([&] { return Press(scroll, 195, 10); });
  EXPECT_EQ(Get(kScroll, SCROLL_POSITION), 2);
  EXPECT_EQ(EventsFrom(kScroll), 1);
  // At the maximum the arrow changes nothing and raises nothing.
  Set(kScroll, SCROLL_POSITION, 100);
  kotest::HandlerCalls().Clear();
  Drive([&] { return Press(scroll, 195, 10); });
  EXPECT_EQ(Get(kScroll, SCROLL_POSITION), 100);
  EXPECT_EQ(EventsFrom(kScroll), 0) << "no event at the maximum";
  // A thumb drag without tracking: one event, when the thumb is released.
  Set(kScroll, SCROLL_POSITION, 1);
  kotest::HandlerCalls().Clear();
  POINT middle{100, 10};
  Drive([&] { return kotest::DragPointer(scroll, {28, 10}, middle, 5, 60); });
  EXPECT_GT(Get(kScroll, SCROLL_POSITION), 30);
  EXPECT_EQ(EventsFrom(kScroll), 1) << "only the release";

  // The slider's channel right of the thumb: a page, and the event.
  kotest::HandlerCalls().Clear();
  Drive([&] { return Press(slider, 180, 15); });
  EXPECT_EQ(Get(kSlider, SLIDER_POSITION), 6);
  EXPECT_GE(EventsFrom(kSlider), 1);

  // The spin's arrows: +1 for up and -1 for down, also past the control's limits.
  kotest::HandlerCalls().Clear();
  for (int i = 0; i < 3; ++i) Drive([&] { return Press(spin, 10, 8); });
  for (int i = 0; i < 3; ++i) Drive([&] { return Press(spin, 10, 32); });
  kotest::Sequence steps = kotest::HandlerCalls().From(kWindow, kSpin);
  std::vector<kotest::Row> expected;
  for (uint32_t arg : {1u, 1u, 1u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}) expected.push_back({kChanged, kotest::kArgs, {arg}});
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kSpin, expected), steps));

  // The timer: events at its period until the period is 0.
  kotest::HandlerCalls().Clear();
  kotest::PumpAppFor(400);
  EXPECT_GE(EventsFrom(kTimer), 3);
  Set(kTimer, TIMER_PERIOD, 0);
  kotest::PumpAppFor(50);
  kotest::HandlerCalls().Clear();
  kotest::PumpAppFor(300);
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

  // The scroll bar and the slider report the focus, each from its own window's messages.
  SetFocus(form);
  kotest::PumpAppFor(50);
  kotest::HandlerCalls().Clear();
  for (HWND window : {scroll, slider}) {
    SetFocus(window);
    kotest::PumpAppFor(50);
  }
  // No focus at all ends the walk: the form given the focus would hand it
  // on to the unit it last saw focused (a unit of the walk when the form
  // lost its activation on the way, as it may while the machine is loaded).
  SetFocus(nullptr);
  kotest::PumpAppFor(50);
  EXPECT_TRUE(kotest::Matches(kotest::FocusThrough(kWindow, {kScroll, kSlider}),
                              kotest::HandlerCalls().Only({kotest::kGotFocus, kotest::kLostFocus})));
  DestroyWindow(form);
}

namespace {
constexpr char kDescription[] = R"(last-id-serial 20
helper 56
library "kovert\r88d0254de8924c6ba1da26f2fef16ae4\r5\r7\r系统核心支持库"
start: ret
entry start
window 1 2 40 40 300 200
form caption "描述" topmost 1
unit 3 17 "横" 10 10 100 20 visible
hscroll min 5 max 50 page 4 line 2 position 9 track 0
unit 4 20 "滑" 10 40 150 30 visible
slider border 1 vertical 1 ticks 3 tick-frequency 2 show-selection 1 selection-start 3 selection-length 4 page 6 line 2 min 0 max 20 position 8
unit 5 19 "进" 10 80 150 20 visible
progress border 5 vertical 1 smooth 1 min 4 max 40 position 9
unit 6 30 "调" 200 10 40 20 visible
spin orientation 0 hot-track 1
unit 7 32 "钟" 200 40 20 20
timer period 70
unit 8 18 "纵" 250 10 20 100 visible
vscroll
)";
}  // namespace

// The statements' bytes load field for field: every property read back
// through the runtime is the one the description gave.
SCENARIO(RangeUnits, DescribedRecordsLoadFieldForField) {
  theApp.LoadImage(Place(kobuild::ParseDescription(kDescription, "range.kod").build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  struct Case {
    uint32_t unit;
    std::vector<int32_t> values;  // every own property in index order
  } cases[] = {
      {kScroll, {5, 50, 4, 2, 9, 0}},
      {kSlider, {1, 1, 3, 2, 1, 3, 4, 6, 2, 0, 20, 8}},
      {UnitId(5), {5, 1, 1, 4, 40, 9}},
      {UnitId(6), {0, 1}},
      {UnitId(7), {70}},
  };
  for (const Case& c : cases)
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(Get(c.unit, static_cast<int>(i)), c.values[i]) << c.unit << " " << i;
  EXPECT_EQ(Get(UnitId(8), SCROLL_MAXIMUM), 100) << "no keys: the defaults";
  EXPECT_EQ(Get(UnitId(8), SCROLL_PAGE_CHANGE), 10);
  EXPECT_TRUE(GetWindowLongA(UnitWindow(UnitId(8)), GWL_STYLE) & SBS_VERT);

  // A new tick style needs a new window, which keeps the other properties;
  // the same style again keeps the window.
  HWND slider = UnitWindow(kSlider);
  Set(kSlider, SLIDER_TICKS, TICKS_NONE);
  HWND fresh = UnitWindow(kSlider);
  EXPECT_NE(fresh, slider) << "re-created";
  EXPECT_TRUE(GetWindowLongA(fresh, GWL_STYLE) & TBS_NOTICKS);
  EXPECT_EQ(SendMessageA(fresh, TBM_GETPOS, 0, 0), 8);
  EXPECT_EQ(SendMessageA(fresh, TBM_GETSELEND, 0, 0), 7) << "the selection is set again";
  Set(kSlider, SLIDER_TICKS, TICKS_NONE);
  EXPECT_EQ(UnitWindow(kSlider), fresh);
  DestroyWindow(FindWindowA("QZWindow", "描述"));
}

TEST(RangeDescriptions, UnknownKeysAndWrongUnitsNameTheLine) {
  struct Case {
    const char* tail;
    const char* message;
  } cases[] = {
      {"unit 3 20 \"s\" 0 0 10 10\nslider bogus 1\n", "unknown slider property bogus"},
      {"unit 3 20 \"s\" 0 0 10 10\nslider position\n", "expected: slider"},
      {"unit 3 20 \"s\" 0 0 10 10\ntimer period 5\n", "timer describes the timer unit"},
      {"unit 3 32 \"t\" 0 0 10 10\ntimer period x\n", "not a number"},
  };
  for (const Case& c : cases) {
    try {
      kobuild::ParseDescription(std::string("window 1 2 0 0 100 100\n") + c.tail, "bad.kod");
      ADD_FAILURE() << "accepted: " << c.tail;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), 3) << c.tail;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
