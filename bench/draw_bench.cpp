// What drawing on an auto-redraw panel through the drawing commands costs
// against the same GDI calls a program would make by hand on the same
// window and off-screen bitmap, with its tools selected once: 100,000 each
// of ko_LineTo, ko_FillRect and ko_Say. Command and hand-made loops take
// turns within each round so that a change in the machine's load falls on
// both; the best round of each counts.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_clock.h"
#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "draw_panel_unit.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "unit_archive_bytes.h"

namespace {
using bench::Timed;
using namespace kotest::slots;

constexpr int kCalls = 100000;
constexpr int kRounds = 3;
constexpr int kLineTo = 284, kFillRect = 291, kSay = 299;
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kPanel = UnitId(3);
// X and Y subtract 20 from these, so the 15 by 9 shapes stay inside the panel.
constexpr int kWidth = 200, kHeight = 150;
constexpr char kText[] = "画板 W";

// Builds an image whose entry code only returns, with a template of one window holding one draw
// panel, and loads it. True only if the window is found and its creation returns 1; main calls
// Panel() only after that.
bool LoadProgram() {
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), kotest::FormRecord("画板", 40, 40, 260, 220));
  CDrawPanelProps props;
  // The hand-made side draws into the panel's bitmap as well as its window, so main refuses to run
  // when the panel has no bitmap.
  props.m_autoRedraw = 1;
  props.m_backColour = 0xFFFFFF;
  // The same red as ByHand's m_brush, so both fill loops paint with one colour.
  props.m_brushColour = 0x0000FF;
  std::vector<uint8_t> data = kotest::SaveRecord(props);
  w.records.addUnit(kPanel, kotest::UnitRecord(CORE_DRAW_PANEL, "画板1", 10, 10, kWidth, kHeight,
                                               Bytes(data.begin(), data.end())));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  WindowRecord* window = kotest::LoadedWindow(kWindow);
  return window && theApp.CreateWindowAndUnits(window, 0, nullptr) == 1;
}

// The casts are unchecked: kPanel must name the draw panel that LoadProgram put in the template.
CDrawPanelUnit* Panel() {
  return static_cast<CDrawPanelUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kPanel)));
}

// The i-th call's coordinates, spread over the panel.
int X(int i) { return (i * 7) % (kWidth - 20); }
// With a height of 150 this gives 0 to 129, and X gives 0 to 179 for a width of 200. For i = 20, X
// is 140 and Y is 260 % 130 = 0.
int Y(int i) { return (i * 13) % (kHeight - 20); }

// ---- through the commands ----

void Command(int number, ValueSlot* args, int count) {
  ValueSlot result{};
  CoreCommandTable[number](&result, count, args);
}
void CommandLines() {
  for (int i = 0; i < kCalls; ++i) {
    // The slots are built anew for each call, so their cost is part of the command's time.
    ValueSlot args[] = {UnitRef(kWindow, kPanel, CORE_DRAW_PANEL), Int(X(i)), Int(Y(i)), Int(X(i) + 15), Int(Y(i) + 9)};
    Command(kLineTo, args, 5);
  }
}
void CommandFills() {
  for (int i = 0; i < kCalls; ++i) {
    ValueSlot args[] = {UnitRef(kWindow, kPanel, CORE_DRAW_PANEL), Int(X(i)), Int(Y(i)), Int(X(i) + 15), Int(Y(i) + 9)};
    Command(kFillRect, args, 5);
  }
}
void CommandTexts() {
  for (int i = 0; i < kCalls; ++i) {
    ValueSlot args[] = {UnitRef(kWindow, kPanel, CORE_DRAW_PANEL), Int(X(i)), Int(Y(i)), Text(kText)};
    Command(kSay, args, 4);
  }
}

// ---- by hand: the window's device context and the bitmap's, tools selected once ----

class ByHand {
public:
  // m_pen and m_brush already exist here, because member initializers run before the constructor's
  // body.
  explicit ByHand(CDrawPanelUnit* panel) : m_window(panel->m_hWnd) {
    panel->ReleaseBitmapDC();  // a bitmap is selected into one context at a time
    m_dcs[0] = ::CreateCompatibleDC(nullptr);
    // The context's initial bitmap is kept, so that the destructor can put it back and free the
    // panel's bitmap for another context.
    m_oldBitmap = ::SelectObject(m_dcs[0], panel->m_bitmap.m_hObject);
    m_dcs[1] = ::GetDC(m_window);
    for (HDC dc : m_dcs) {
      ::SelectObject(dc, m_pen);
      ::SelectObject(dc, m_brush);
      ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, 0);
    }
  }
  // A pen, brush or bitmap should not be deleted or reused while a context holds it, so stock
  // tools and the old bitmap are selected first, and only then are the contexts and tools given
  // up.
  ~ByHand() {
    for (HDC dc : m_dcs) {
      ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
      ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    }
    ::SelectObject(m_dcs[0], m_oldBitmap);
    ::DeleteDC(m_dcs[0]);
    ::ReleaseDC(m_window, m_dcs[1]);
    ::DeleteObject(m_pen);
    ::DeleteObject(m_brush);
  }
  // Each step draws twice, to the bitmap and to the window. LineTo starts at the current position
  // and moves it, hence the MoveToEx before every line.
  void Lines() {
    for (int i = 0; i < kCalls; ++i)
      for (HDC dc : m_dcs) {
        ::MoveToEx(dc, X(i), Y(i), nullptr);
        ::LineTo(dc, X(i) + 15, Y(i) + 9);
      }
  }
  void Fills() {
    for (int i = 0; i < kCalls; ++i) {
      // FillRect leaves out the right and bottom edges, so this covers 15 by 9 pixels.
      const RECT r{X(i), Y(i), X(i) + 15, Y(i) + 9};
      for (HDC dc : m_dcs) ::FillRect(dc, &r, m_brush);
    }
  }
  void Texts() {
    // TextOutA takes a length in bytes for a multi-byte text, which is what strlen gives; it is
    // measured once, outside the loop.
    const int length = static_cast<int>(std::strlen(kText));
    for (int i = 0; i < kCalls; ++i)
      for (HDC dc : m_dcs) ::TextOutA(dc, X(i), Y(i), kText, length);
  }

private:
  HWND m_window;
  // Index 0 is the memory context holding the panel's bitmap, index 1 the window's own context.
  HDC m_dcs[2];
  HGDIOBJ m_oldBitmap;
  // A width of 0 gives a pen one pixel wide.
  HPEN m_pen = ::CreatePen(PS_SOLID, 0, 0);
  HBRUSH m_brush = ::CreateSolidBrush(0x0000FF);
};
}  // namespace

int main() {
  // The order matters: the panel is looked up only once the program has loaded, and asked for its
  // bitmap only if it was found.
  if (!LoadProgram() || !Panel() || !Panel()->HasBitmap()) {
    std::printf("draw_bench: the panel cannot be made\n");
    return 1;
  }
  kotest::PumpAppFor(200);
  struct Figure {
    const char* name;
    void (*command)();
    void (ByHand::*byHand)();
    // Printed beside the measured ratio only; exceeding it does not change the exit code.
    double expected;
    double best[2] = {1e9, 1e9};
  } figures[] = {
      {"draw_lineto_vs_gdi", &CommandLines, &ByHand::Lines, 2},
      {"draw_fillrect_vs_gdi", &CommandFills, &ByHand::Fills, 2},
      {"draw_say_vs_gdi", &CommandTexts, &ByHand::Texts, 3},
  };
  for (int round = 0; round < kRounds; ++round) {
    for (Figure& f : figures) {
      f.best[0] = std::min(f.best[0], Timed(f.command));
      // Made outside the timed call, so creating contexts and selecting tools is not counted. It
      // is destroyed at the end of each pass, which releases the panel's bitmap before the next
      // command loop.
      ByHand hand(Panel());
      f.best[1] = std::min(f.best[1], Timed([&] { (hand.*f.byHand)(); }));
    }
    theApp.PumpPendingMessages();
  }
  std::printf("draw_bench: %d calls each on a %d x %d auto-redraw panel, best of %d rounds\n", kCalls, kWidth,
              kHeight, kRounds);
  for (const Figure& f : figures)
    std::printf("  %-22s command %8.1f ms, by hand %8.1f ms (reference): %.2fx (expected <= %.0fx)\n", f.name,
                f.best[0] * 1e3, f.best[1] * 1e3, f.best[0] / f.best[1], f.expected);
  // Command time over hand-made time: 300 ms against 150 ms prints 2.000.
  for (const Figure& f : figures) std::printf("ratio %s: %.3f\n", f.name, f.best[0] / f.best[1]);
  return 0;
}
