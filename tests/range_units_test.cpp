// The scroll bars, progress bar, slider, spin and timer: their archives as
// one table, their setters as one table per unit on live controls, the
// scrolling codes of the scroll bar and slider, the spin's step notice and
// the timer's system timer.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "gtest/gtest.h"
#include "range_props.h"
#include "spin_timer_props.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_pixels.h"
#include "unit_props.h"

namespace {
using kotest::SaveRecord;
// Copies each value as four bytes in the machine's own order, so on x86 {1, 250} becomes 01 00 00
// 00 FA 00 00 00. The expected archives below are built this way: the first word is the version
// and the record's fields follow it.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

// The parent for the units of one test. Destroying it also destroys child windows still under it,
// so a test that stops early at an ASSERT leaves none of them on the desktop.
struct Host {
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
  ~Host() { DestroyWindow(window); }
};
// Builds the unit from the archive bytes of the record, the way a stored record would be loaded,
// so changing props afterwards does not alter a unit that already exists. The byte buffer ends
// with this call. The id 100 and the width 160 are relied on by the spin test.
void* CreateUnit(UnitCreateFn create, HWND parent, CUnitProps& props, int designFlag = 0) {
  std::vector<uint8_t> data = SaveRecord(props);
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 160, 30,
                0x01000001, 0x02000003, nullptr, designFlag);
}
// The create functions hand back a void pointer that has to be read as a CWnd pointer. A cast
// straight to a derived unit type would skip the adjustment the compiler may need between the two.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
DWORD StyleOf(void* unit) { return static_cast<DWORD>(GetWindowLongA(HandleOf(unit), GWL_STYLE)); }
// Expects the entry to accept the unit, so a refused read fails the test instead of passing for a
// zero. A test that wants a refusal has to call the entry itself.
int32_t Get(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue v{};
  EXPECT_EQ(get(unit, index, &v), 1);
  return static_cast<int32_t>(v.value);
}
// Hands back the setter's raw answer. An answer of 1 only reports that a new window is needed;
// nothing here makes one, so the tests go on using the same handle afterwards.
int Set(UnitSetPropertyFn set, void* unit, int index, int32_t value) {
  PropertyValue v{static_cast<uint32_t>(value), 0};
  return set(unit, index, &v, nullptr);
}

// One setter case: the value written, the value read back and the answer
// (1: the unit needs a new window).
struct SetterCase {
  int index;
  int32_t written, stored;
  // Rows that leave this out expect the window to be kept.
  int answer = 0;
};
// The rows run in order on one live unit and each starts from what the last one left. Moving a row
// can change its expected answer, because a value equal to the current one asks for no new window.
void ExpectSetters(UnitSetPropertyFn set, UnitGetPropertyFn get, void* unit, std::initializer_list<SetterCase> cases) {
  for (const SetterCase& c : cases) {
    EXPECT_EQ(Set(set, unit, c.index, c.written), c.answer) << c.index << " " << c.written;
    EXPECT_EQ(Get(get, unit, c.index), c.stored) << c.index << " " << c.written;
  }
}

// A record with its default archive and one with every field changed.
struct ArchiveCase {
  const char* name;
  // Returns a new object that the caller owns; the test puts it straight into a unique_ptr.
  std::function<CUnitProps*()> make;
  std::vector<uint8_t> defaults;
  // Receives the base type, so each function casts down to the class that make in the same row
  // creates. The two have to stay paired.
  std::function<void(CUnitProps&)> change;
  std::vector<uint8_t> changed;
  UnitCreateFn create;
};
}  // namespace

// Each row goes through the same steps: save the defaults, change the fields, save again, load
// into a fresh object and compare bytes. After that the create function has to refuse a newer
// version and each shortened copy.
TEST(RangeProps, ArchivesGoldenRoundTripAndRefusals) {
  ArchiveCase cases[] = {
      {"scroll bar", [] { return new CScrollBarProps; }, Words({1, 1, 100, 10, 1, 1, 1}),
       [](CUnitProps& r) {
         // The minimum is deliberately above the maximum. The archive has to keep 10 and 5 in that
         // order, as sorting them is left to the live control.
         auto& p = static_cast<CScrollBarProps&>(r);
         p.m_minimum = 10, p.m_maximum = 5, p.m_pageChange = 3, p.m_lineChange = 2, p.m_position = 7, p.m_track = 0;
       },
       Words({1, 10, 5, 3, 2, 7, 0}), HScrollBarCreate},
      {"progress bar", [] { return new CProcessBarProps; }, Words({1, 3, 0, 0, 0, 100, 0}),
       [](CUnitProps& r) {
         auto& p = static_cast<CProcessBarProps&>(r);
         p.m_border = 5, p.m_vertical = 1, p.m_smooth = 1, p.m_minimum = 4, p.m_maximum = 40, p.m_position = 9;
       },
       Words({1, 5, 1, 1, 4, 40, 9}), ProcessBarCreate},
      {"slider", [] { return new CSliderBarProps; }, Words({1, 0, 0, 2, 1, 0, 0, 0, 5, 1, 1, 10, 1}),
       [](CUnitProps& r) {
         // Each field that can be told apart gets its own value where possible, so two fields
         // written in the wrong order show up as a byte difference.
         auto& p = static_cast<CSliderBarProps&>(r);
         p.m_border = 1, p.m_vertical = 1, p.m_ticks = 3, p.m_tickFrequency = 2, p.m_showSelection = 1;
         p.m_selectionStart = 3, p.m_selectionLength = 4, p.m_pageSize = 6, p.m_lineSize = 2;
         p.m_minimum = 0, p.m_maximum = 20, p.m_position = 8;
       },
       Words({1, 1, 1, 3, 2, 1, 3, 4, 6, 2, 0, 20, 8}), SliderBarCreate},
      {"spin", [] { return new CSpinProps; }, Words({1, 1, 0}),
       [](CUnitProps& r) {
         auto& p = static_cast<CSpinProps&>(r);
         p.m_orientation = 0, p.m_hotTrack = 1;
       },
       Words({1, 0, 1}), SpinCreate},
      {"timer", [] { return new CTimerProps; }, Words({1, 0}),
       [](CUnitProps& r) { static_cast<CTimerProps&>(r).m_period = 250; }, Words({1, 250}), TimerCreate},
  };
  Host host;
  for (ArchiveCase& c : cases) {
    std::unique_ptr<CUnitProps> p(c.make());
    EXPECT_EQ(SaveRecord(*p), c.defaults) << c.name;
    c.change(*p);
    std::vector<uint8_t> bytes = SaveRecord(*p);
    EXPECT_EQ(bytes, c.changed) << c.name;
    std::unique_ptr<CUnitProps> back(c.make());
    // Stops the test on failure, since comparing an object that did not load would say nothing.
    ASSERT_EQ(LoadUnitProps(back.get(), bytes.data(), static_cast<int>(bytes.size())), 1) << c.name;
    EXPECT_EQ(SaveRecord(*back), bytes) << c.name << ": field for field";

    std::vector<uint8_t> newer = bytes;
    // Changes the low byte of the first word, which turns version 1 into version 2 and leaves the
    // rest of the record valid. A refusal can therefore come only from the version.
    newer[0] = 2;
    EXPECT_EQ(c.create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 10, 10, 1, 1,
                       nullptr, 0),
              nullptr)
        << c.name << ": a later version";
    // Tries each length from one byte to one short of the whole, including cuts that fall between
    // two fields. The scroll bar's seven words make 28 bytes, so its cuts run from 1 to 27.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
      EXPECT_EQ(c.create(bytes.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 10, 10, 1, 1, nullptr,
                         0),
                nullptr)
          << c.name << ": cut at " << cut;
  }
}

TEST(ScrollBarUnit, SettersClampStepsAndShowThePositionInTheRange) {
  Host host;
  CScrollBarProps props;
  props.m_minimum = 10, props.m_maximum = 5, props.m_position = 7;
  void* unit = CreateUnit(VScrollBarCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND bar = HandleOf(unit);
  EXPECT_TRUE(StyleOf(unit) & SBS_VERT);
  PropertyValue none{};
  EXPECT_EQ(ScrollBarGetProperty(unit, SCROLL_MINIMUM, &none), 0) << "the horizontal bar's entry refuses a vertical bar";
  int low = 0, high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 10) << "a reversed range is set as (smaller, larger)";
  // The minimum is applied first, max(7, 10) = 10, and then the maximum, min(10, 5) = 5. The
  // opposite order would end at 10.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5) << "the larger of 7 and 10 exceeds the maximum 5";

  // Each property is limited by itself: minimum, maximum and position to 0..32767, page and line
  // to 1..32767. The stored position is not held to the bar's range, as 32767 is kept while the
  // maximum is 50. The last row of each property leaves 1..50 and position 20, which the control
  // is asked for next.
  ExpectSetters(VScrollBarSetProperty, VScrollBarGetProperty, unit, {
      {SCROLL_MINIMUM, -3, 0},           {SCROLL_MINIMUM, 1, 1},         {SCROLL_MAXIMUM, 40000, 32767},
      {SCROLL_MAXIMUM, 50, 50},          {SCROLL_PAGE_CHANGE, 0, 1},     {SCROLL_PAGE_CHANGE, -9, 1},
      {SCROLL_PAGE_CHANGE, 99999, 32767}, {SCROLL_PAGE_CHANGE, 10, 10},  {SCROLL_LINE_CHANGE, 0, 1},
      {SCROLL_LINE_CHANGE, 40000, 32767}, {SCROLL_LINE_CHANGE, 2, 2},    {SCROLL_POSITION, 40000, 32767},
      {SCROLL_POSITION, -1, 0},          {SCROLL_POSITION, 20, 20},      {SCROLL_TRACK, 0, 0},
  });
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  EnableWindow(bar, FALSE);
  Set(VScrollBarSetProperty, unit, SCROLL_POSITION, 30);
  EXPECT_FALSE(IsWindowEnabled(bar)) << "a disabled bar stays disabled after the move";
  DestroyWindow(bar);
}

TEST(ScrollBarUnit, ScrollCodesMoveWithinTheControlRange) {
  Host host;
  CScrollBarProps props;  // 1..100, page 10, line 1, position 1
  props.m_track = 0;
  void* unit = CreateUnit(HScrollBarCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND bar = HandleOf(unit);
  // Sends the scroll message to the bar itself in its reflected form, the way a parent would pass
  // it back. The code goes in the low word and the thumb position in the high word. SendMessage
  // returns after the handler has run, so the new position can be read at once.
  auto scroll = [&](int code, int thumb = 0) {
    SendMessageA(bar, WM_REFLECT_BASE + WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(bar));
    return Get(ScrollBarGetProperty, unit, SCROLL_POSITION);
  };
  EXPECT_EQ(scroll(SB_LINEUP), 1) << "held at the minimum";
  EXPECT_EQ(scroll(SB_LINEDOWN), 2);
  // One page is 10, so 2 becomes 12, and the page up that follows returns to 2.
  EXPECT_EQ(scroll(SB_PAGEDOWN), 12);
  EXPECT_EQ(scroll(SB_PAGEUP), 2);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 60), 2) << "tracking is off";
  EXPECT_EQ(scroll(SB_THUMBPOSITION, 60), 60);
  EXPECT_EQ(scroll(SB_BOTTOM), 100);
  EXPECT_EQ(scroll(SB_LINEDOWN), 100) << "held at the maximum";
  EXPECT_EQ(scroll(SB_ENDSCROLL), 100);
  EXPECT_EQ(scroll(SB_TOP), 1);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
  Set(ScrollBarSetProperty, unit, SCROLL_TRACK, 1);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 33), 33) << "tracking follows the drag";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 33);
  EXPECT_EQ(SendMessageA(bar, 0x8002, 0, 0), reinterpret_cast<LRESULT>(unit)) << "answers its own object";
  DestroyWindow(bar);
}

TEST(ProcessBarUnit, SettersRangeAndRecreationOnlyOnChange) {
  Host host;
  CProcessBarProps props;
  void* unit = CreateUnit(ProcessBarCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND bar = HandleOf(unit);
  EXPECT_TRUE(GetWindowLongA(bar, GWL_EXSTYLE) & WS_EX_STATICEDGE) << "border 3";
  // Smooth and vertical are reduced to 0 or 1 first (7 gives 1, -2 gives 0) and the answer is 1
  // only if that result differs from the current value. This is why writing 1 after 7 answers 0.
  // The border is limited to 5 and changes without a new window.
  ExpectSetters(ProcessBarSetProperty, ProcessBarGetProperty, unit, {
      {PROCESS_SMOOTH, 0, 0, 0},     {PROCESS_SMOOTH, 7, 1, 1},     {PROCESS_SMOOTH, 1, 1, 0},
      {PROCESS_VERTICAL, -2, 0, 0},  {PROCESS_VERTICAL, 1, 1, 1},   {PROCESS_BORDER, 9, 5, 0},
      {PROCESS_MAXIMUM, 40000, 32767, 0}, {PROCESS_MAXIMUM, 50, 50, 0}, {PROCESS_MINIMUM, 60, 60, 0},
      {PROCESS_POSITION, 40000, 32767, 0},
  });
  // TRUE asks for the low limit. The record now holds minimum 60 and maximum 50, and the control
  // has them in ascending order.
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 50);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 60);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50) << "the position pulled into the (reversed) range";
  DestroyWindow(bar);
}

TEST(SliderBarUnit, SettersSizesWithinSpanSelectionAndScrolling) {
  Host host;
  CSliderBarProps props;  // 1..10
  props.m_showSelection = 1;
  void* unit = CreateUnit(SliderBarCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND bar = HandleOf(unit);
  EXPECT_TRUE(StyleOf(unit) & TBS_ENABLESELRANGE);
  EXPECT_TRUE(StyleOf(unit) & TBS_AUTOTICKS);
  ExpectSetters(SliderBarSetProperty, SliderBarGetProperty, unit, {
      {SLIDER_PAGE_SIZE, 50, 50, 0},   {SLIDER_PAGE_SIZE, 0, 1, 0},     {SLIDER_LINE_SIZE, 40000, 32767, 0},
      {SLIDER_TICKS, 9, 3, 1},         {SLIDER_TICKS, 3, 3, 0},         {SLIDER_VERTICAL, 0, 0, 0},
      {SLIDER_SHOW_SELECTION, 1, 1, 0}, {SLIDER_SHOW_SELECTION, 0, 0, 1}, {SLIDER_SHOW_SELECTION, 1, 1, 1},
      {SLIDER_TICK_FREQUENCY, -4, 0, 0}, {SLIDER_POSITION, 40000, 32767, 0},
  });
  // The rows above left the page at 1, so it is set again. The control gets at most the span of
  // its range, 10 - 1 = 9, while the record keeps 50.
  Set(SliderBarSetProperty, unit, SLIDER_PAGE_SIZE, 50);
  EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 9) << "range 1..10: the span";
  EXPECT_EQ(SendMessageA(bar, TBM_GETLINESIZE, 0, 0), 9);
  EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 10);

  Set(SliderBarSetProperty, unit, SLIDER_SELECTION_START, 4);
  Set(SliderBarSetProperty, unit, SLIDER_SELECTION_LENGTH, 20);
  EXPECT_EQ(SendMessageA(bar, TBM_GETSELSTART, 0, 0), 4);
  EXPECT_EQ(SendMessageA(bar, TBM_GETSELEND, 0, 0), 10) << "the end pulled into the range";
  // Start 4 plus length 20 would end at 24, which is cut to 10, so the length read back is 10 - 4
  // = 6 and not the 20 that was written.
  EXPECT_EQ(Get(SliderBarGetProperty, unit, SLIDER_SELECTION_LENGTH), 6) << "read from the control";

  // Moves the thumb without any scroll message, so the unit still holds 32767 while the control
  // stands at 3. Only a scroll code that the unit acts on brings the two together.
  SendMessageA(bar, TBM_SETPOS, TRUE, 3);
  SendMessageA(bar, WM_REFLECT_BASE + WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(Get(SliderBarGetProperty, unit, SLIDER_POSITION), 32767) << "the end of a drag is ignored";
  SendMessageA(bar, WM_REFLECT_BASE + WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(Get(SliderBarGetProperty, unit, SLIDER_POSITION), 3) << "the control's position";
  DestroyWindow(bar);

  // In design mode the selection read back is the record's, whatever the control holds.
  props.m_selectionStart = 2;
  props.m_selectionLength = 3;
  void* design = CreateUnit(SliderBarCreate, host.window, props, 1);
  ASSERT_NE(design, nullptr);
  bar = HandleOf(design);
  EXPECT_EQ(SendMessageA(bar, TBM_GETSELSTART, 0, 0), 2);
  // Moves the control's selection behind the unit's back. Reading the control would now give a
  // start of 6, whereas the record still says 2.
  SendMessageA(bar, TBM_SETSEL, TRUE, MAKELPARAM(6, 9));
  EXPECT_EQ(Get(SliderBarGetProperty, design, SLIDER_SELECTION_START), 2);
  EXPECT_EQ(Get(SliderBarGetProperty, design, SLIDER_SELECTION_LENGTH), 3);
  DestroyWindow(bar);
}

TEST(SpinUnit, StylesRecreationOnChangeAndStepNotice) {
  Host host;
  CSpinProps props;
  void* unit = CreateUnit(SpinCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND spin = HandleOf(unit);
  EXPECT_FALSE(StyleOf(unit) & UDS_HORZ);
  RECT r{};
  GetWindowRect(spin, &r);
  EXPECT_EQ(r.right - r.left, 160) << "moved to exactly the given rectangle";
  // The default orientation is 1 and positive values are reduced to 1, so 3 changes nothing. The
  // -1 in the next call becomes 0, which is a change and therefore answers 1.
  EXPECT_EQ(Set(SpinSetProperty, unit, SPIN_ORIENTATION, 3), 0) << "3 is 1, as it was";
  EXPECT_EQ(Set(SpinSetProperty, unit, SPIN_ORIENTATION, -1), 1);
  EXPECT_EQ(Set(SpinSetProperty, unit, SPIN_HOT_TRACK, 1), 1);
  EXPECT_EQ(Set(SpinSetProperty, unit, SPIN_HOT_TRACK, 1), 0);
  // A step notice with position 0 and change -5, sent straight to the spin in reflected form. For
  // this notice a zero result lets the control carry out the step, and a nonzero one would cancel
  // it.
  NMUPDOWN change{{spin, 100, UDN_DELTAPOS}, 0, -5};
  EXPECT_EQ(SendMessageA(spin, WM_REFLECT_BASE + WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&change)), 0)
      << "the control applies the change";
  DestroyWindow(spin);

  CSpinProps horizontal;
  horizontal.m_orientation = SPIN_HORIZONTAL;
  horizontal.m_hotTrack = 1;
  unit = CreateUnit(SpinCreate, host.window, horizontal);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(StyleOf(unit) & (UDS_HORZ | UDS_HOTTRACK), DWORD(UDS_HORZ | UDS_HOTTRACK));
  DestroyWindow(HandleOf(unit));
}

TEST(TimerUnit, PeriodSetsAndStopsTheSystemTimer) {
  Host host;
  CTimerProps props;
  props.m_period = 20;
  // Goes through CWnd first, because that is the type the void pointer stands for.
  auto* timer = static_cast<CTimerUnit*>(static_cast<CWnd*>(CreateUnit(TimerCreate, host.window, props)));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->m_running);
  HWND window = timer->m_hWnd;
  MSG msg;
  DWORD until = GetTickCount() + 2000;
  bool ticked = false;
  while (!ticked && GetTickCount() < until) {
    // The message is taken off the queue but not dispatched, so the unit's own timer handler does
    // not run here. The loop gives up after two seconds, ample time for a 20 ms period.
    if (PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ticked = msg.wParam == kUnitTimerId;
    else Sleep(5);
  }
  EXPECT_TRUE(ticked) << "timer 1000 on the unit's own window";
  // A negative period is stored as 0 and needs no new window. Setting 30 afterwards has to start
  // the timer again on the same window.
  EXPECT_EQ(Set(TimerSetProperty, timer, TIMER_PERIOD, -5), 0);
  EXPECT_EQ(Get(TimerGetProperty, timer, TIMER_PERIOD), 0);
  EXPECT_FALSE(timer->m_running) << "a negative period stops it";
  Set(TimerSetProperty, timer, TIMER_PERIOD, 30);
  EXPECT_TRUE(timer->m_running);
  DestroyWindow(window);

  CTimerProps design;
  design.m_period = 20;
  timer = static_cast<CTimerUnit*>(static_cast<CWnd*>(CreateUnit(TimerCreate, host.window, design, 1)));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->m_running) << "no timer in design mode";
  EXPECT_TRUE(GetWindowLongA(timer->m_hWnd, GWL_STYLE) & WS_BORDER);
  // Its design-time picture (24 pixels square) centred on the button face.
  RedrawWindow(timer->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  kotest::PumpPaints();
  RECT client;
  GetClientRect(timer->m_hWnd, &client);
  kotest::PixelGrid picture(client.right, client.bottom);
  kotest::CaptureClient(timer->m_hWnd, picture);
  // Repeats the centring of the picture to find its corner. A client area 28 high gives a top of
  // 2, and one lower than 24 is held at 0 instead of going negative.
  int left = (client.right - 24) / 2, top = std::max(0L, (client.bottom - 24) / 2);
  EXPECT_EQ(picture.At(1, 1), GetSysColor(COLOR_BTNFACE));
  // Colours are compared as COLORREF values, with red in the lowest byte, so 0x0000C0 is a dark
  // red.
  EXPECT_EQ(picture.At(left + 11, top + 8), 0x0000C0u) << "the clock's red hand";
  EXPECT_EQ(picture.At(left + 15, top + 14), 0xFFFFFFu) << "its white face";
  // Setting a period in design mode must not start the timer either, not just creating the unit
  // with one.
  Set(TimerSetProperty, timer, TIMER_PERIOD, 50);
  EXPECT_FALSE(timer->m_running);
  DestroyWindow(timer->m_hWnd);
}
