// The colour picker button and its popup, checked by the messages the
// picker's parent receives: opening, the keyboard, the end of a choice by
// key or click, placement at the screen's edges; then the colour picker
// unit in a program loaded by the runtime.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "colour_picker.h"
#include "colour_picker_unit.h"
#include "core_data_types.h"
#include "description_errors.h"
#include "event_names.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "thread_dialog.h"
#include "unit_archive_bytes.h"
#include "unit_pixels.h"

namespace {
// The picker is created with this as its child id, and the rows the tests expect carry it as the
// message's second parameter, which tells the parent which control is speaking.
constexpr int kPickerId = 77;

// Passed to the log as its naming function, so a mismatch in a test reads as message names rather
// than numbers.
std::string ColourMessageName(uint32_t message) {
  switch (message) {
    case UWM_COLOUR_PREVIEW: return "PREVIEW";
    case UWM_COLOUR_DROPDOWN: return "DROPDOWN";
    case UWM_COLOUR_CLOSEUP: return "CLOSEUP";
    case UWM_COLOUR_SELECTED: return "SELECTED";
    case UWM_COLOUR_CANCELLED: return "CANCELLED";
    default: return "";
  }
}

// The picker's parent: logs the colour messages, reflects the rest to the picker.
class Host : public CWnd {
public:
  // The order matters: the pointer leaves before any window exists, the parent exists before its
  // child, and the log is cleared last, so that whatever arrives during creation and the first
  // paints is not counted as part of a test. The window is topmost and in the foreground because
  // real clicks must reach it and a popup ends as cancelled when the foreground goes elsewhere.
  Host(int x, int y, int width = 200, int height = 80) {
    kotest::MovePointerTo({0, 0});  // away from where popups open: the pointer would preview its cell
    CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
             "picker host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr);
    picker.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, m_hWnd,
                    reinterpret_cast<HMENU>(kPickerId));
    SetForegroundWindow(m_hWnd);
    kotest::PumpPaintsFor(50);
    log.Clear();
  }
  // A popup still open goes first, while its parent window can still receive what it sends. Left
  // behind, it would also be found by the next Host, since the lookup goes by class name alone.
  // Both windows are destroyed in the body, when picker and log are still alive for late messages.
  ~Host() override {
    if (HWND popup = Popup()) ::DestroyWindow(popup);
    ::DestroyWindow(m_hWnd);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The range test takes PREVIEW as the lowest and CANCELLED as the highest of the colour
    // message numbers. A message is logged before the base class handles it, so the log keeps the
    // order of arrival.
    if (message >= UWM_COLOUR_PREVIEW && message <= UWM_COLOUR_CANCELLED)
      log.Add(0, 0, message, {static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Searches the top-level windows by class, so it needs no help from the picker and gives null
  // once the popup is gone.
  static HWND Popup() { return FindWindowA("_OV_ColourPopup", nullptr); }
  // The picker's click handling, as a release on the button gives it.
  HWND Open() {
    ::PostMessageA(picker.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The release was only posted; nothing opens until the queue is pumped. Callers check the
    // result for null.
    kotest::PumpPaintsFor(60);
    return Popup();
  }
  // If the popup has already ended, the handle is null and the key becomes a thread message
  // without a window, so it has no effect and the test fails later on the log instead of here.
  void Key(UINT key) {
    ::PostMessageA(Popup(), WM_KEYDOWN, key, 1);
    kotest::PumpPaintsFor(30);
  }

  CColourPicker picker;
  kotest::Sequence log{ColourMessageName};
};

// An expected log row: the colour is the message's first parameter and the picker's id the second,
// as WindowProc records them.
kotest::Row Msg(UINT message, COLORREF colour) { return {message, kotest::kArgs, {colour, kPickerId}}; }

// The rows that end a choice of `colour` from `initial`: the change notice only for a new colour.
std::vector<kotest::Row> Chosen(COLORREF initial, COLORREF colour) {
  // The order is part of the check. From Cell(0) to Cell(12) this gives CLOSEUP, SELECTED,
  // PREVIEW, all with Cell(12); from Cell(0) to Cell(0) it stops after SELECTED.
  std::vector<kotest::Row> rows{Msg(UWM_COLOUR_CLOSEUP, colour), Msg(UWM_COLOUR_SELECTED, colour)};
  if (colour != initial) rows.push_back(Msg(UWM_COLOUR_PREVIEW, colour));
  return rows;
}

// Answers the colour dialog the popup shows on this thread, from a thread of its own.
std::thread AnswerColourDialog(DWORD thread, HWND* shown, WPARAM answer) {
  // The dialog keeps the test's thread busy in its own message loop, so the answer has to come
  // from elsewhere. The lambda copies the pointer `shown`, not its target: the caller's variable
  // must live until the join, and its value is final only after it.
  return std::thread([=] {
    // When no dialog turns up, null is stored and nothing is posted, which lets the caller tell
    // the two outcomes apart.
    HWND dialog = kotest::WaitForThreadDialog(thread, 10000);
    *shown = dialog;
    if (dialog) PostMessageA(dialog, WM_COMMAND, answer, 0);
  });
}

COLORREF Cell(int index) { return ColourNameTable[index].colour; }
// Moves the pointer there and clicks, with the pump running between the steps.
void ClickAt(POINT screen) {
  // A failed move is reported but does not stop the click. The buttons carry no position and act
  // wherever the pointer is, so the move has to come first.
  EXPECT_TRUE(kotest::MovePointerTo(screen)) << screen.x << "," << screen.y;
  kotest::PostButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  kotest::PumpPaintsFor(150);
}
}  // namespace

TEST(ColourNames, TheGridsColoursAndNames) {
  EXPECT_STREQ(ColourNameTable[0].name, "黑色");
  EXPECT_EQ(ColourNameTable[17].colour, RGB(88, 48, 224));
  EXPECT_STREQ(ColourNameTable[31].name, "深灰");
  EXPECT_EQ(ColourNameTable[31].colour, RGB(96, 96, 96));
  // The other tests depend on this: they put the popup on a cell by setting its colour, and they
  // recognise a cell in the log by its colour. Two equal entries would make both ambiguous. Each
  // pair is compared once, with j below i.
  for (int i = 0; i < kColourCount; ++i)
    for (int j = 0; j < i; ++j) EXPECT_NE(Cell(i), Cell(j)) << i << " " << j << ": a colour names one cell";
}

// From the hot item the initial colour makes, one arrow key, then Enter:
// a cell or the transparent box is chosen; the other-colours box opens the
// colour dialog, which is cancelled here, so the popup ends as cancelled.
TEST(ColourPopup, ArrowKeysStepThroughCellsAndBoxes) {
  // Both are negative, so that `>= 0` separates the grid's cells from the two boxes.
  constexpr int T = -3, O = -2;
  // No cell has this colour, so a popup opened on it starts at the other-colours box.
  constexpr COLORREF kNotInGrid = RGB(1, 2, 3);
  // The grid is 7 cells wide, so up and down change the index by 7: 9 goes to 2 and back. The last
  // row holds only 28 to 31, so down from 28 would be 35 and leaves the grid. Going right, the
  // items form a ring: cells 0 to 31, other colours, transparent, then cell 0 again; left runs it
  // backwards, and a box that is absent is stepped over.
  struct Case {
    const char* name;
    int from;  // a cell, T or O
    bool transparent, other;
    UINT key;
    int to;
  } cases[] = {
      {"left from the first cell", 0, true, true, VK_LEFT, T},
      {"left from the first cell, no transparent box", 0, false, true, VK_LEFT, O},
      {"left from the first cell, no boxes", 0, false, false, VK_LEFT, 31},
      {"left wraps to the previous row", 7, true, true, VK_LEFT, 6},
      {"left from transparent", T, true, true, VK_LEFT, O},
      {"left from transparent, no other box", T, true, false, VK_LEFT, 31},
      {"left from other", O, false, true, VK_LEFT, 31},
      {"up to the row above", 9, true, true, VK_UP, 2},
      {"up from the first row", 3, true, true, VK_UP, T},
      {"up from the first row, no transparent box", 3, false, true, VK_UP, O},
      {"up from transparent", T, true, true, VK_UP, O},
      {"right wraps to the next row", 6, true, true, VK_RIGHT, 7},
      {"right from the last cell", 31, true, true, VK_RIGHT, O},
      {"right from the last cell, no other box", 31, true, false, VK_RIGHT, T},
      {"right from the last cell, no boxes", 31, false, false, VK_RIGHT, 0},
      {"right from transparent", T, true, true, VK_RIGHT, 0},
      {"right from other", O, true, true, VK_RIGHT, T},
      {"right from other, no transparent box", O, false, true, VK_RIGHT, 0},
      {"down to the row below", 2, true, true, VK_DOWN, 9},
      {"down past the last row", 28, true, true, VK_DOWN, O},
      {"down past the last row, no other box", 28, true, false, VK_DOWN, T},
      {"down past the last row, no boxes", 28, false, false, VK_DOWN, 0},
      {"down from other", O, true, true, VK_DOWN, T},
      {"down from transparent", T, true, true, VK_DOWN, 0},
  };
  // Another program of the run taking the foreground ends a popup as
  // cancelled, as it should: such a run of a case is tried again.
  auto run = [&](const Case& c) -> testing::AssertionResult {
    // Each run gets new windows and an empty log, so a repeated run carries nothing over from the
    // failed one.
    Host host(100, 100);
    host.picker.m_transparentText = c.transparent ? "透明" : "";
    host.picker.m_otherText = c.other ? "其它颜色..." : "";
    // The starting item can't be set directly; it follows from the colour. 7 gives Cell(7), T
    // gives the transparent colour and O the colour outside the grid.
    COLORREF initial = c.from >= 0 ? Cell(c.from) : c.from == T ? kTransparentColour : kNotInGrid;
    host.picker.SetColour(initial);
    if (!host.Open()) return testing::AssertionFailure() << "no popup";
    host.Key(c.key);
    HWND dialog = nullptr;
    std::thread answer;
    // Started before Enter is sent, because the dialog may take over this thread while Enter is
    // still being pumped, and then nobody here could answer it.
    if (c.to == O) answer = AnswerColourDialog(GetCurrentThreadId(), &dialog, IDCANCEL);
    host.Key(VK_RETURN);
    // The wait ends when the dialog has been seen or the popup is gone, since a popup cancelled
    // early will not show one. The join then makes `dialog` final for the checks below, and must
    // happen on this path because destroying a joinable thread ends the program.
    if (c.to == O) {
      while (!dialog && Host::Popup()) kotest::PumpPaintsFor(20);
      answer.join();
      kotest::PumpPaintsFor(50);
    }
    // Stepping onto the other-colours box previews the initial colour, as that box has no colour
    // of its own yet.
    COLORREF preview = c.to >= 0 ? Cell(c.to) : c.to == T ? kTransparentColour : initial;
    // For "left wraps to the previous row" the full list is DROPDOWN Cell(7), PREVIEW Cell(6),
    // CLOSEUP Cell(6), SELECTED Cell(6), PREVIEW Cell(6). A case that ends at O has four rows, all
    // with the initial colour.
    std::vector<kotest::Row> expected{Msg(UWM_COLOUR_DROPDOWN, initial), Msg(UWM_COLOUR_PREVIEW, preview)};
    std::vector<kotest::Row> end = c.to == O ? std::vector<kotest::Row>{Msg(UWM_COLOUR_CLOSEUP, initial),
                                                                        Msg(UWM_COLOUR_CANCELLED, initial)}
                                             : Chosen(initial, preview);
    expected.insert(expected.end(), end.begin(), end.end());
    testing::AssertionResult matched = kotest::Matches(expected, host.log);
    if (!matched) return matched;
    // Checked in both directions: a dialog missing for O fails, and so does one that appears for a
    // cell or the transparent box.
    if ((dialog != nullptr) != (c.to == O))
      return testing::AssertionFailure() << "the colour dialog runs for the other-colours box only";
    // The window and the picker's own idea of it must agree that the popup is over.
    if (Host::Popup() || host.picker.PopupOpen()) return testing::AssertionFailure() << "the popup has not ended";
    return testing::AssertionSuccess();
  };
  for (const Case& c : cases) {
    testing::AssertionResult result = run(c);
    // Up to three runs in all, stopping at the first success; a case that keeps failing reports
    // the result of its last run.
    for (int again = 0; again < 2 && !result; ++again) result = run(c);
    EXPECT_TRUE(result) << c.name;
  }
}

// The popup opened on a colour outside the grid marks the other-colours box,
// so Enter runs the dialog; its OK gives the dialog's colour.
TEST(ColourPopup, OtherColoursDialogOkChoosesItsColour) {
  Host host(100, 100);
  // Stands in no cell, so the popup opens on the other-colours box and Enter needs no arrow key
  // before it.
  constexpr COLORREF kOdd = RGB(10, 20, 30);
  host.picker.SetColour(kOdd);
  ASSERT_NE(host.Open(), nullptr);
  HWND dialog = nullptr;
  std::thread answer = AnswerColourDialog(GetCurrentThreadId(), &dialog, IDOK);
  host.Key(VK_RETURN);
  while (!dialog && Host::Popup()) kotest::PumpPaintsFor(20);
  // The join precedes the fatal check on `dialog`: an assertion that left the test with the thread
  // still joinable would end the whole program.
  answer.join();
  kotest::PumpPaintsFor(50);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, kOdd), Msg(UWM_COLOUR_CLOSEUP, kOdd),
                               Msg(UWM_COLOUR_SELECTED, kOdd)},
                              host.log))
      << "the dialog starts at the initial colour; the same colour sends no change notice";
  EXPECT_EQ(host.picker.GetColour(), kOdd);
}

TEST(ColourPopup, EscAndTheSameColourEndAsThePartSays) {
  Host host(100, 100);
  host.picker.SetColour(Cell(0));
  ASSERT_NE(host.Open(), nullptr);
  EXPECT_TRUE(host.picker.PopupOpen());
  // Two steps, from cell 0 to 1 to 2, so that the colour reported by Esc differs from the one last
  // previewed and the two can't be confused.
  host.Key(VK_RIGHT);
  host.Key(VK_RIGHT);
  host.Key(VK_ESCAPE);
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, Cell(0)), Msg(UWM_COLOUR_PREVIEW, Cell(1)),
                               Msg(UWM_COLOUR_PREVIEW, Cell(2)), Msg(UWM_COLOUR_CLOSEUP, Cell(0)),
                               Msg(UWM_COLOUR_CANCELLED, Cell(0))},
                              host.log))
      << "Esc reports the initial colour after moving over other cells";
  EXPECT_EQ(host.picker.GetColour(), Cell(0));
  EXPECT_EQ(Host::Popup(), nullptr);

  // The second opening is judged on its own rows, and also shows that the picker opens again after
  // Esc. Space ends the choice here just as Enter does elsewhere.
  host.log.Clear();
  ASSERT_NE(host.Open(), nullptr);
  host.Key(VK_SPACE);
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, Cell(0)), Msg(UWM_COLOUR_CLOSEUP, Cell(0)),
                               Msg(UWM_COLOUR_SELECTED, Cell(0))},
                              host.log))
      << "the colour the picker had: no change notice";
}

// Real pointer input: the click on the picker opens the popup below it, the
// pointer over a cell previews it, a click inside chooses and a click
// outside cancels.
TEST(ColourPopup, ClicksInsideChooseAndOutsideCancel) {
  Host host(100, 100, 300, 300);
  host.picker.SetColour(Cell(0));
  RECT picker;
  GetWindowRect(host.picker.m_hWnd, &picker);
  // Unlike Host::Open, this sends a press and a release through the system's input, so the popup
  // has to cope with the pointer and the button state as a user would leave them.
  ClickAt({(picker.left + picker.right) / 2, (picker.top + picker.bottom) / 2});
  HWND popup = Host::Popup();
  ASSERT_NE(popup, nullptr);
  RECT at;
  GetWindowRect(popup, &at);
  EXPECT_EQ(at.left, picker.left) << "at the picker's bottom-left corner";
  EXPECT_EQ(at.top, picker.bottom);
  // Had the popup taken the release that opened it for a click outside, CLOSEUP and CANCELLED
  // would already be in the log.
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, Cell(0))}, host.log)) << "the opening release ends nothing";
  kotest::SaveScreenshot(popup, "colour_popup.bmp");

  // Beyond the popup's bottom-right corner by 40 pixels both ways, so the click can't touch its
  // border. The answer carries the initial colour.
  ClickAt({at.right + 40, at.bottom + 40});
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, Cell(0)), Msg(UWM_COLOUR_CLOSEUP, Cell(0)),
                               Msg(UWM_COLOUR_CANCELLED, Cell(0))},
                              host.log));
  EXPECT_EQ(Host::Popup(), nullptr);

  host.log.Clear();
  ClickAt({(picker.left + picker.right) / 2, (picker.top + picker.bottom) / 2});
  popup = Host::Popup();
  ASSERT_NE(popup, nullptr);
  // Red is cell 12: row 1, column 5; the transparent box lies above the grid.
  int margin = GetSystemMetrics(SM_CXEDGE), cell = std::max(18, 2 * margin + 7);
  kotest::PixelGrid grid(7 * cell + 2 * margin, 200);
  kotest::CaptureClient(popup, grid);
  POINT red{margin + 5 * cell + cell / 2, 0};
  // The height of the box above the grid isn't known here, so the row is searched for from the
  // top. A hit needs red in column 5 and, one cell higher, the black of cell 0 in column 0; the
  // second condition keeps a stray red pixel from counting. A y of 0 means not found, and the
  // first hit stops the loop.
  for (int y = 0; y < grid.height() && !red.y; ++y)
    if (grid.At(red.x, y) == Cell(12) && grid.At(margin + cell / 2, y - cell) == Cell(0)) red.y = y;
  ASSERT_NE(red.y, 0) << "the grid paints the table's colours";
  // The capture is in client coordinates, while the pointer moves in screen coordinates.
  ClientToScreen(popup, &red);
  ClickAt(red);
  // The first PREVIEW comes from the pointer arriving over the cell, before any button is pressed;
  // the last one is the change notice after the choice.
  EXPECT_TRUE(kotest::Matches({Msg(UWM_COLOUR_DROPDOWN, Cell(0)), Msg(UWM_COLOUR_PREVIEW, Cell(12)),
                               Msg(UWM_COLOUR_CLOSEUP, Cell(12)), Msg(UWM_COLOUR_SELECTED, Cell(12)),
                               Msg(UWM_COLOUR_PREVIEW, Cell(12))},
                              host.log));
  EXPECT_EQ(host.picker.GetColour(), Cell(12));
  // The picker's repaint may still be pending after the click, and the capture would then show the
  // old colour.
  kotest::PumpPaints(host.picker.m_hWnd);
  kotest::PixelGrid swatch(80, 24);
  kotest::CaptureClient(host.picker.m_hWnd, swatch);
  EXPECT_EQ(swatch.At(20, 12), Cell(12)) << "the swatch shows the chosen colour";
  kotest::MovePointerTo({0, 0});
}

// Each host is put where a popup at the picker's bottom-left corner would leave the screen. At the
// right edge the picker starts 85 pixels from the border, less than seven cells of at least 18
// pixels need; at the bottom only 6 pixels remain below it; at the left it starts at -50.
TEST(ColourPopup, PlacedFullyOnTheScreen) {
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* name;
    int x, y;
  } cases[] = {{"right edge", width - 95, 100}, {"bottom edge", 100, height - 40}, {"left edge", -60, 100},
               {"bottom-right corner", width - 95, height - 40}};
  for (const Case& c : cases) {
    Host host(c.x, c.y, 100, 40);
    HWND popup = host.Open();
    ASSERT_NE(popup, nullptr) << c.name;
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_GE(r.left, 0) << c.name;
    EXPECT_GE(r.top, 0) << c.name;
    EXPECT_LE(r.right, width) << c.name;
    EXPECT_LE(r.bottom, height) << c.name;
    // Touching an edge shows that the popup was pushed back just to the border and not to some
    // other place that also fits. One touching edge is enough, in the corner case too.
    EXPECT_TRUE(r.left == 0 || r.right == width || r.bottom == height) << c.name << ": moved no further than needed";
  }
}

TEST(ColourPopup, ToolTipsNameTheCells) {
  Host host(100, 100);
  HWND popup = host.Open();
  ASSERT_NE(popup, nullptr);
  HWND tips = nullptr;
  // A tooltip window is a top-level window owned by the popup, not its child, so it has to be
  // picked out among the desktop's children by owner and class. The class name is compared without
  // regard to case.
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (GetWindow(w, GW_OWNER) == popup && lstrcmpiA(cls, "tooltips_class32") == 0) tips = w;
  }
  ASSERT_NE(tips, nullptr);
  // One tool for each cell and none for the two boxes.
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), kColourCount);
  char text[80] = {};
  TTTOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = popup;
  // Tool ids start at 1, so 13 is cell 12, the red one. The window and the id together select the
  // tool, and its text is copied into the buffer given in lpszText.
  tool.uId = 13;
  tool.lpszText = text;
  SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, "红色");
}

// ---- the unit ----

TEST(ColorPickerProps, ArchiveLayoutRoundTripAndRefusals) {
  // The record is three words: a leading 1, the colour, and the transparency switch. The values
  // are first compared as saved and then loaded into a second object, so an error made alike in
  // saving and loading still shows in the bytes.
  CColorPickerProps p;
  std::vector<uint8_t> defaults = kotest::SaveRecord(p);
  kotest::Layout expected;
  expected.Word(1).Word(0).Word(0);
  EXPECT_EQ(defaults, expected.bytes);
  p.m_colour = 0x123456;
  p.m_transparentAllowed = 1;
  std::vector<uint8_t> bytes = kotest::SaveRecord(p);
  kotest::Layout changed;
  changed.Word(1).Word(0x123456).Word(1);
  EXPECT_EQ(bytes, changed.bytes);
  CColorPickerProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.m_colour, 0x123456u);
  EXPECT_EQ(back.m_transparentAllowed, 1);
  std::vector<uint8_t> newer = bytes;
  // Turns the leading word from 1 into 2. Loading refuses it with 0, and the unit's create
  // function, given the same data, makes no window and returns null.
  newer[0] = 2;
  EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0);
  auto create = reinterpret_cast<UnitCreateFn>(ColorPickerGetInterface(UNIT_CREATE));
  EXPECT_EQ(create(newer.data(), static_cast<int>(newer.size()), 0, GetDesktopWindow(), 1, nullptr, 0, 0, 50, 20, 1,
                   2, nullptr, 0),
            nullptr);
  // A record cut short at any byte, even in the middle of a word, is refused as a whole.
  for (size_t cut = 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(cut)), 0) << "cut at " << cut;
  EXPECT_EQ(ColorPickerGetInterface(UNIT_CONVERT_TEXTS), nullptr) << "no texts";
  EXPECT_NE(ColorPickerGetInterface(UNIT_GET_ALL_DATA), nullptr);
}

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kPlain = UnitId(3);        // transparent not allowed, template colour transparent
constexpr uint32_t kTransparent = UnitId(4);  // transparent allowed
constexpr uint32_t kChosen = EVENT_COLOUR_CHOSEN;

// Builds a program with one window and two pickers and loads it; no window exists until
// CreateWindowAndUnits is called. The handler is emitted before the units because their event
// entries need its position in the code.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t chosen = kotest::EmitRecordingHandler(code, kChosen);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("颜色", 40, 40, 300, 200));
  // The properties go through the same saving code as the archive test, so the unit reads its
  // template colour and switch from that layout.
  auto unit = [&](uint32_t id, int y, COLORREF colour, int32_t allowed) {
    CColorPickerProps props;
    props.m_colour = colour;
    props.m_transparentAllowed = allowed;
    std::vector<uint8_t> bytes = kotest::SaveRecord(props);
    kobuild::UnitRecordSpec s;
    s.typeCode = CORE_COLOR_PICKER;
    s.name = "单元" + std::to_string(id & 0xFF);
    s.left = 10, s.top = y, s.width = 100, s.height = 24;
    s.flags = kobuild::kUnitVisible | kobuild::kUnitTabStop;
    s.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
    s.events = {{kChosen, chosen}};
    w.records.addUnit(id, s);
  };
  // The two units differ on purpose: one has a transparent colour it is not allowed to keep, the
  // other may be transparent but starts black, which is cell 0, next to the transparent box.
  unit(kPlain, 10, kTransparentColour, 0);
  unit(kTransparent, 60, 0, 1);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// Reads the property as a program would, so it gives the stored value, which can differ from what
// the swatch shows.
uint32_t Colour(uint32_t unit) { return static_cast<uint32_t>(kotest::GetOwnWord(kWindow, unit, PICKER_COLOUR)); }
// The counterpart of Host::Open for a unit in the loaded program; the app's own pump runs here so
// that its events are handled too.
HWND OpenPopup(uint32_t unit) {
  kotest::MovePointerTo({0, 0});
  PostMessageA(UnitWindow(unit), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  kotest::PumpAppFor(80);
  return Host::Popup();
}
void PopupKey(UINT key) {
  PostMessageA(Host::Popup(), WM_KEYDOWN, key, 1);
  kotest::PumpAppFor(60);
}
// Counts from the start of the scenario and is not reset, so each expected number includes the
// earlier choices.
int Choices(uint32_t unit) { return kotest::HandlerCalls().From(kWindow, unit).Count(kChosen); }
// Pending paints are finished first, and the grid has the 100 by 24 size given in the template.
COLORREF SwatchAt(uint32_t unit, int x, int y) {
  kotest::PumpPaints(UnitWindow(unit));
  kotest::PixelGrid grid(100, 24);
  kotest::CaptureClient(UnitWindow(unit), grid);
  return grid.At(x, y);
}
}  // namespace

// kobuild's colourpicker statement: both keys land in their fields, over two
// statements that add up; one key alone leaves the other at its default.
TEST(ColorPickerProps, KobuildWritesTheRecordFieldForField) {
  // Type 28 is the colour picker. The first unit spreads its keys over two statements, the second
  // gives the colour only, and the expected record for it keeps transparency at its default of 0.
  kobuild::Bytes image = kotest::DescribedImage(
      "window 1 2 0 0 300 200\n"
      "unit 3 28 \"全部\" 0 0 80 24\n"
      "colourpicker colour 0x123456\n"
      "colourpicker transparent 1\n"
      "unit 4 28 \"一项\" 0 30 80 24\n"
      "colourpicker colour 0xFF000000\n");
  CColorPickerProps every;
  every.m_colour = 0x123456;
  every.m_transparentAllowed = 1;
  EXPECT_TRUE(kotest::HoldsRecord(image, every)) << "both keys";
  CColorPickerProps one;
  one.m_colour = kTransparentColour;
  EXPECT_TRUE(kotest::HoldsRecord(image, one)) << "the colour alone";
}

TEST(ColorPickerProps, KobuildRefusesBadKeysAndValues) {
  // A valid window and picker, so that each refusal can come only from the statement added after
  // it. The last case uses a unit of another type instead.
  const std::string head = "window 1 2 0 0 300 200\nunit 3 28 \"x\" 0 0 10 10\n";
  kotest::ExpectRefused({
      {head + "colourpicker color 1\n", "unknown colourpicker property color (colour, transparent)"},
      {head + "colourpicker transparent 2\n", "transparent is 0-1"},
      {head + "colourpicker colour red\n", "not a number"},
      {head + "colourpicker\n", "expected: colourpicker KEY VALUE"},
      {"window 1 2 0 0 300 200\nunit 3 12 \"x\" 0 0 10 10\ncolourpicker transparent 1\n",
       "colourpicker describes the colourpicker unit just written"},
  });
}

SCENARIO(ColorPickerUnit, ChoicesRaiseTheEventOnceAndTransparencyFollowsTheSwitch) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "颜色");
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  kotest::PumpAppFor(100);
  EXPECT_EQ(Colour(kPlain), 0u) << "a transparent template colour is not kept where it is not allowed";
  EXPECT_EQ(SwatchAt(kPlain, 20, 12), 0u);

  // Without transparency the popup has no transparent box: it is shorter.
  RECT plain, withBox;
  // Kept until the end, where the height of this popup is compared with the other unit's after its
  // switch is turned off.
  GetWindowRect(OpenPopup(kPlain), &plain);
  PopupKey(VK_ESCAPE);
  GetWindowRect(OpenPopup(kTransparent), &withBox);
  PopupKey(VK_ESCAPE);
  EXPECT_GT(withBox.bottom - withBox.top, plain.bottom - plain.top);
  EXPECT_EQ(Choices(kPlain) + Choices(kTransparent), 0) << "Esc raises nothing";

  ASSERT_NE(OpenPopup(kPlain), nullptr);
  // The unit is black, so Right leads from cell 0 to cell 1 and Enter chooses it.
  PopupKey(VK_RIGHT);
  PopupKey(VK_RETURN);
  EXPECT_EQ(Choices(kPlain), 1);
  EXPECT_EQ(Colour(kPlain), Cell(1)) << "the record follows the choice";
  ASSERT_NE(OpenPopup(kPlain), nullptr);
  PopupKey(VK_RETURN);
  // The picker sends no change notice for an unchanged colour, yet the event is raised, so it
  // follows the choice and not the change.
  EXPECT_EQ(Choices(kPlain), 2) << "the same colour again is a choice too";
  ASSERT_NE(OpenPopup(kPlain), nullptr);
  RECT r;
  GetWindowRect(Host::Popup(), &r);
  ClickAt({r.right + 30, r.bottom + 30});
  EXPECT_EQ(Host::Popup(), nullptr);
  EXPECT_EQ(Choices(kPlain), 2) << "a click outside cancels and raises nothing";

  // In a COLORREF the low byte is red, so this is pure red. Setting the property repaints the
  // swatch without going through a choice.
  kotest::SetOwnWord(kWindow, kPlain, PICKER_COLOUR, 0x0000FF);
  EXPECT_EQ(Choices(kPlain), 2) << "a program's colour raises nothing";
  EXPECT_EQ(SwatchAt(kPlain, 20, 12), 0x0000FFu);
  kotest::SetOwnWord(kWindow, kPlain, PICKER_COLOUR, kTransparentColour);
  // Unlike the template's colour at creation, which became 0, a transparent colour set while
  // running stays in the record and only the display falls back to black.
  EXPECT_EQ(Colour(kPlain), kTransparentColour) << "the record keeps what was set";
  EXPECT_EQ(SwatchAt(kPlain, 20, 12), 0u) << "shown as black while not allowed";

  // With transparency: Left from black (the first cell) is the transparent box.
  ASSERT_NE(OpenPopup(kTransparent), nullptr);
  PopupKey(VK_LEFT);
  PopupKey(VK_RETURN);
  EXPECT_EQ(Choices(kTransparent), 1);
  EXPECT_EQ(Colour(kTransparent), kTransparentColour);
  kotest::PumpPaints(UnitWindow(kTransparent));
  kotest::PixelGrid swatch(100, 24);
  kotest::CaptureClient(UnitWindow(kTransparent), swatch);
  // Read near the upper left, outside the area searched for the text below.
  EXPECT_EQ(swatch.At(12, 6), 0xFFFFFFu) << "a transparent swatch is white";
  // Smoothed glyphs have few fully black pixels, so anything with red and green below 0xA0 counts.
  // The area is 45 by 9, 405 pixels, and more than 10 dark ones are taken as text on the white
  // ground.
  int dark = 0;  // the text's glyphs, smoothed
  for (int y = 8; y < 17; ++y)
    for (int x = 20; x < 65; ++x) dark += GetRValue(swatch.At(x, y)) < 0xA0 && GetGValue(swatch.At(x, y)) < 0xA0;
  EXPECT_GT(dark, 10) << "with the transparent text on it";
  kotest::SaveScreenshot(form, "colour_picker_units.bmp");

  // Switching transparency off empties the popup's box again.
  kotest::SetOwnWord(kWindow, kTransparent, PICKER_TRANSPARENT_ALLOWED, 0);
  RECT after;
  GetWindowRect(OpenPopup(kTransparent), &after);
  PopupKey(VK_ESCAPE);
  // Equal heights show that the box is gone, even though the unit's colour was transparent when
  // the switch was turned off.
  EXPECT_EQ(after.bottom - after.top, plain.bottom - plain.top);
  DestroyWindow(form);
}
