// The grid's in-place editor, its clipboard blocks and what it does on its
// table's notices, on a loaded program's form under Xvfb: posted characters
// open the editor, its keys and focus loss end it, the cell-block format
// "DAvozAreva" goes through the clipboard within one process and between
// two, damaged blocks change nothing, and inserted or removed rows carry the
// caret along.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_buffer.h"
#include "cell_flags.h"
#include "grid_program.h"
#include "inplace_edit.h"
#include "scenario.h"
#include "screenshot.h"
#include "table_store_bytes.h"

using namespace kotest::grid;

namespace {
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam = 0) {
  PostMessageA(window, message, wParam, lParam);
  kotest::PumpAppFor(20);
}
void Type(const char* text) {
  for (const char* c = text; *c; ++c) Post(GridWindow(), WM_CHAR, static_cast<uint8_t>(*c));
}
void SetCtrl(bool held) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = held ? 0x80 : 0;
  SetKeyboardState(keys);
}
HWND Editor() { return Grid().LiveEditor(); }
// Characters typed while the editor has the focus.
void TypeInEditor(const char* text) {
  for (const char* c = text; *c; ++c) Post(Editor(), WM_CHAR, static_cast<uint8_t>(*c));
}
std::string TextOf(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}
std::string Cell(int row, int col) {
  CString text;
  Model().GetCellText(row, col, text);
  return static_cast<const char*>(text);
}
RECT EditorRect() {
  RECT r{};
  GetWindowRect(Editor(), &r);
  MapWindowPoints(nullptr, GridWindow(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
using Calls = std::vector<std::vector<uint32_t>>;
}  // namespace

// A typed character opens the editor holding it with the caret after it;
// the cell changes only when the editor ends: Esc discards, Enter and focus
// loss store (event 2 with the 1-based cell), Ctrl+Enter breaks the line,
// an unchanged text raises nothing.
SCENARIO(GridEditing, TypingOpensTheEditorAndItsEndStores) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  ASSERT_EQ(Model().SetCellText(2, 1, "旧"), 1);
  Grid().MoveCaret(2, 1);
  Type("a");
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(TextOf(Editor()), "a");
  DWORD start = 0, end = 0;
  SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 1u);
  EXPECT_EQ(GetFocus(), Editor());
  Type("b");
  EXPECT_EQ(TextOf(Editor()), "ab") << "a character typed while it is open goes to its end";
  EXPECT_EQ(Cell(2, 1), "旧");

  HWND editor = Editor();
  Post(editor, WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Grid().LiveEditor(), nullptr);
  EXPECT_EQ(Cell(2, 1), "旧");
  EXPECT_TRUE(EventCalls(GRID_EVENT_CELLS_CHANGED).empty());

  Type("c");
  Post(Editor(), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(Grid().m_editor, nullptr);
  EXPECT_EQ(Cell(2, 1), "c");
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{3, 2, 1, 1}}));
  EXPECT_EQ(GetFocus(), GridWindow());

  // Ctrl+Enter breaks the line; the focus going elsewhere stores.
  kotest::HandlerCalls().Clear();
  Grid().MoveCaret(4, 2);
  Type("d");
  SetCtrl(true);
  Post(Editor(), WM_KEYDOWN, VK_RETURN);
  SetCtrl(false);
  ASSERT_NE(Editor(), nullptr) << "Ctrl+Enter does not end it";
  Post(Editor(), WM_CHAR, 'e');
  SetFocus(kotest::UnitWindowOf(kWindow, kSource));
  kotest::PumpAppFor(20);
  EXPECT_EQ(Grid().m_editor, nullptr);
  EXPECT_EQ(Cell(4, 2), "d\r\ne");
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{5, 3, 1, 1}}));

  // The caret clicked again opens the editor on the cell's own text: ended
  // unchanged, nothing is raised.
  kotest::HandlerCalls().Clear();
  Grid().MoveCaret(2, 1);
  Grid().StartEdit(nullptr);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(TextOf(Editor()), "c");
  Post(Editor(), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(Grid().m_editor, nullptr);
  EXPECT_TRUE(EventCalls(GRID_EVENT_CELLS_CHANGED).empty());
}

// Two character bytes 0xB0 0xA1 open the editor with the one character they
// form; read-only cells, fixed cells and a read-only table never open it.
SCENARIO(GridEditing, TwoBytesFormOneCharacterAndReadOnlyCellsStayClosed) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  Grid().MoveCaret(1, 1);
  Post(GridWindow(), WM_CHAR, 0xB0);
  EXPECT_EQ(Editor(), nullptr) << "a lead byte waits for its second byte";
  Post(GridWindow(), WM_CHAR, 0xA1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(TextOf(Editor()), "\xB0\xA1");  // 啊
  Post(Editor(), WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(Cell(1, 1), "\xB0\xA1");

  ASSERT_EQ(Model().SetCellFlagsMasked(3, 1, 1, 1, CELL_READONLY, CELL_READONLY), 1);
  Grid().MoveCaret(3, 1);
  Type("x");
  EXPECT_EQ(Editor(), nullptr);
  Grid().MoveCaret(4, 1);
  Model().AddFlags(TABLE_READONLY);
  Type("x");
  EXPECT_EQ(Editor(), nullptr);
  Model().RemoveFlags(TABLE_READONLY);
  ASSERT_EQ(Model().SetFixedRows(5), 1);
  Grid().SelectRange(6, 1, 6, 1);
  Grid().m_anchorRow = Grid().m_endRow = 2;  // a fixed cell, as no setter would leave it
  Type("x");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_TRUE(EventCalls(GRID_EVENT_CELLS_CHANGED).size() == 1) << "only the first store";
}

// A long text widens the editor in steps of eight characters, then wraps
// and grows downward, and never leaves the grid's client area.
SCENARIO(GridEditing, TheEditorGrowsWithItsTextWithinTheGrid) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}});
  Grid().MoveCaret(3, 2);
  Type("w");
  ASSERT_NE(Editor(), nullptr);
  const RECT first = EditorRect();
  std::vector<LONG> widths{first.right - first.left};
  for (int i = 0; i < 40; ++i) {
    TypeInEditor("w");
    const RECT r = EditorRect();
    if (r.right - r.left != widths.back()) widths.push_back(r.right - r.left);
  }
  ASSERT_GE(widths.size(), 3u) << "it widened";
  for (size_t i = 2; i < widths.size(); ++i) EXPECT_EQ(widths[i] - widths[i - 1], widths[2] - widths[1]) << "equal steps";
  const LONG oneLine = EditorRect().bottom - EditorRect().top;
  for (int i = 0; i < 200; ++i) TypeInEditor(i % 6 == 5 ? " " : "w");
  RECT client{};
  GetClientRect(GridWindow(), &client);
  const RECT r = EditorRect();
  kotest::SaveScreenshot(GridWindow(), "grid_editor.bmp");
  EXPECT_GT(r.bottom - r.top, oneLine) << "wrapped and grew down";
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, client.right);
  EXPECT_LE(r.bottom, client.bottom);
}

// Scrolling by the scroll bar and the data source's commit store an open
// edit, the commit without an event; a caret moved by the program discards
// it.
SCENARIO(GridEditing, ScrollBarsAndCommitsStoreCommandsDiscard) {
  LoadGridProgram({.rows = 40, .cols = 3, .props = {}});
  Grid().MoveCaret(1, 1);
  Type("s");
  Post(GridWindow(), WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Grid().m_editor, nullptr);
  EXPECT_EQ(Cell(1, 1), "s");
  Grid().MoveCaret(2, 1);
  Type("t");
  kotest::HandlerCalls().Clear();
  Model().CommitEdits();
  EXPECT_EQ(Cell(2, 1), "t");
  EXPECT_TRUE(kotest::HandlerCalls().empty()) << "the model's notice raises nothing";
  Grid().MoveCaret(3, 1);
  Type("u");
  HWND editor = Editor();
  Grid().MoveCaret(30, 1);
  kotest::PumpAppFor(20);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Cell(3, 1), "");
}

namespace {
UINT BlockFormat() { return RegisterClipboardFormatA("DAvozAreva"); }
void PutOnClipboard(UINT format, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (format) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(format, block);
  }
  CloseClipboard();
}
std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> formats;
  if (!OpenClipboard(nullptr)) return formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  CloseClipboard();
  return formats;
}
void CtrlKey(char key) {
  SetCtrl(true);
  Post(GridWindow(), WM_KEYDOWN, static_cast<WPARAM>(key));
  SetCtrl(false);
}
// Every cell's text, row by row, with the table's shape.
std::string Snapshot() {
  std::string all = std::to_string(Model().GetRowCount()) + "x" + std::to_string(Model().GetColCount()) + ":";
  for (int r = 0; r < Model().GetRowCount(); ++r)
    for (int c = 0; c < Model().GetColCount(); ++c) all += Cell(r, c) + "|";
  return all;
}
void FillBlock() {
  ASSERT_EQ(Model().SetCellText(1, 1, "甲"), 1);
  ASSERT_EQ(Model().SetCellFlagsMasked(1, 1, 1, 1, CELL_BOLD, CELL_BOLD), 1);
  ASSERT_EQ(Model().SetCellText(1, 2, "乙"), 1);
  ASSERT_EQ(Model().SetCellText(2, 1, "丙"), 1);
  ASSERT_EQ(Model().MergeCells(3, 1, 1, 2), 1);
  ASSERT_EQ(Model().SetCellText(3, 1, "合"), 1);
}
}  // namespace

// Ctrl+C puts the selected block, widened to whole merged ranges, on the
// clipboard in "DAvozAreva" alone; Ctrl+V pastes it at the selection and
// raises event 2 with its place and size; with growth allowed a block past
// the end grows the table and raises event 5 first.
SCENARIO(GridClipboard, CopyAndPasteInOneProcess) {
  LoadGridProgram({.rows = 10, .cols = 4, .props = {}});
  FillBlock();
  Grid().SelectRange(1, 1, 3, 2);
  CtrlKey('C');
  EXPECT_EQ(ClipboardFormats(), std::vector<UINT>{BlockFormat()});
  Grid().MoveCaret(6, 0);
  CtrlKey('V');
  EXPECT_EQ(Cell(6, 0), "甲");
  EXPECT_EQ(Cell(6, 1), "乙");
  EXPECT_EQ(Cell(7, 0), "丙");
  EXPECT_EQ(Cell(8, 0), "合");
  EXPECT_NE(Model().GetCellFlags(6, 0) & CELL_BOLD, 0u);
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{7, 1, 3, 2}}));

  // One cell of a merged range copies the range.
  kotest::HandlerCalls().Clear();
  Grid().MoveCaret(3, 2);
  CtrlKey('C');
  Grid().MoveCaret(0, 0);
  CtrlKey('V');
  EXPECT_EQ(Cell(0, 0), "合");
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{1, 1, 1, 2}}));

  // Past the end: nothing without growth; with it the table grows.
  kotest::HandlerCalls().Clear();
  Grid().SelectRange(1, 1, 3, 2);
  CtrlKey('C');
  kotest::SetOwnWord(kWindow, kGrid, GRID_PASTE_GROWS_SWITCH, 0);
  Grid().MoveCaret(8, 3);
  const std::string before = Snapshot();
  CtrlKey('V');
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(kotest::HandlerCalls().empty());
  kotest::SetOwnWord(kWindow, kGrid, GRID_PASTE_GROWS_SWITCH, 1);
  CtrlKey('V');
  EXPECT_EQ(Model().GetRowCount(), 11);
  EXPECT_EQ(Model().GetColCount(), 5);
  EXPECT_EQ(Cell(10, 3), "合");
  const auto& steps = kotest::HandlerCalls().steps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].what, static_cast<uint32_t>(GRID_EVENT_TABLE_GROWN));
  EXPECT_EQ(steps[1].what, static_cast<uint32_t>(GRID_EVENT_CELLS_CHANGED));
  EXPECT_EQ(steps[1].args, (std::vector<uint32_t>{9, 4, 3, 2}));
}

// Nothing changes, and nothing is raised, for a clipboard without a block,
// a read-only table, or any damaged or empty block; read-only target cells
// keep their texts.
SCENARIO(GridClipboard, PasteRefusesWhatItCannotTakeWhole) {
  LoadGridProgram({.rows = 6, .cols = 4, .props = {}});
  FillBlock();
  CByteBuffer saved;
  ASSERT_EQ(Model().SaveRangeToBuffer(saved, 1, 1, 3, 2), 1);
  const std::vector<uint8_t> good(saved.GetData(), saved.GetData() + saved.GetSize());
  auto with = [&](size_t at, int32_t value) {
    std::vector<uint8_t> bytes = good;
    kotest::Put32(bytes, at, value);
    return bytes;
  };
  auto shaped = [&](int32_t rows, int32_t cols) {
    std::vector<uint8_t> bytes = with(4, rows);
    kotest::Put32(bytes, 8, cols);
    return bytes;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  // Magic 0, rows 4, columns 8, then the first cell: flags 12 ... name length 28.
  std::vector<uint8_t> longName = with(28, 40);
  longName.insert(longName.begin() + 32, 40, 'A');
  const struct {
    const char* what;
    UINT format;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"an empty clipboard", 0, {}},
      {"text only", CF_TEXT, {'a', 'b', 0}},
      {"an empty block", BlockFormat(), {}},
      {"another magic", BlockFormat(), with(0, 0x12345678)},
      {"negative rows", BlockFormat(), with(4, -1)},
      {"negative columns", BlockFormat(), with(8, -3)},
      {"huge rows", BlockFormat(), with(4, 0x7FFFFFFF)},
      {"huge rows and columns", BlockFormat(), shaped(0x10000, 0x10000)},
      {"no rows, huge columns", BlockFormat(), shaped(0, 0x7FFFFFFF)},
      {"no columns", BlockFormat(), shaped(3, 0)},
      {"a long font name", BlockFormat(), longName},
      {"a huge text length", BlockFormat(), with(32, 0x7FFFFFF0)},
      {"a negative text length", BlockFormat(), with(32, -5)},
      {"cut in the first cell", BlockFormat(), cut(30)},
      {"cut in the last cell", BlockFormat(), cut(good.size() - 2)},
  };
  Grid().MoveCaret(0, 0);
  kotest::HandlerCalls().Clear();
  const std::string before = Snapshot();
  for (const auto& c : cases) {
    PutOnClipboard(c.format, c.bytes);
    CtrlKey('V');
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  EXPECT_TRUE(kotest::HandlerCalls().empty());

  PutOnClipboard(BlockFormat(), good);
  Model().AddFlags(TABLE_READONLY);
  CtrlKey('V');
  EXPECT_EQ(Snapshot(), before) << "a read-only table";
  Model().RemoveFlags(TABLE_READONLY);
  ASSERT_EQ(Model().SetCellText(0, 1, "留"), 1);
  ASSERT_EQ(Model().SetCellFlagsMasked(0, 1, 1, 1, CELL_READONLY, CELL_READONLY), 1);
  CtrlKey('V');
  EXPECT_EQ(Cell(0, 0), "甲");
  EXPECT_EQ(Cell(0, 1), "留");
  EXPECT_EQ(Cell(1, 0), "丙");
}

// A block copied in one process pastes in another, and back.
SCENARIO(GridClipboard, BlocksGoBetweenTwoProcesses) {
  LoadGridProgram({.rows = 6, .cols = 4, .props = {}});
  FillBlock();
  Grid().SelectRange(1, 1, 3, 2);
  CtrlKey('C');
  kotest::ExpectScenarioPasses("PeerPastesAndCopiesBack");
  Grid().MoveCaret(4, 0);
  CtrlKey('V');
  EXPECT_EQ(Cell(4, 0), "对方");
  EXPECT_EQ(Cell(4, 1), "乙");
}

TEST(Scenario, PeerPastesAndCopiesBack) {
  LoadGridProgram({.rows = 6, .cols = 4, .props = {}});
  Grid().MoveCaret(2, 2);
  CtrlKey('V');
  EXPECT_EQ(Cell(2, 2), "甲");
  EXPECT_NE(Model().GetCellFlags(2, 2) & CELL_BOLD, 0u);
  EXPECT_EQ(Cell(4, 2), "合");
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{3, 3, 3, 2}}));
  ASSERT_EQ(Model().SetCellText(2, 2, "对方"), 1);
  Grid().SelectRange(2, 2, 2, 3);
  CtrlKey('C');
}

// Rows inserted above the caret carry it down; removing its row leaves it
// on the row after the removed ones, or the last; the data source's current
// row moves it, keeping the column. None of this raises events.
SCENARIO(GridNotices, TheCaretFollowsTheTablesRows) {
  LoadGridProgram({.rows = 10, .cols = 4, .props = {}});
  Grid().MoveCaret(4, 2);
  ASSERT_EQ(Model().InsertRows(1, 2), 1);
  EXPECT_EQ(Grid().m_anchorRow, 6);
  EXPECT_EQ(Grid().m_anchorCol, 2);
  ASSERT_EQ(Model().InsertRows(8, 1), 1);
  EXPECT_EQ(Grid().m_anchorRow, 6) << "rows below leave it";
  ASSERT_EQ(Model().RemoveRows(5, 3), 1);
  EXPECT_EQ(Grid().m_anchorRow, 5) << "the row after the removed ones";
  ASSERT_EQ(Model().RemoveRows(5, Model().GetRowCount() - 5), 1);
  EXPECT_EQ(Grid().m_anchorRow, 4) << "the last row";
  ASSERT_EQ(Model().InsertCols(0, 1), 1);
  EXPECT_EQ(Grid().m_anchorCol, 3);
  Model().SetCurrentRow(1);
  EXPECT_EQ(Grid().m_anchorRow, 1);
  EXPECT_EQ(Grid().m_anchorCol, 3);
  EXPECT_EQ(Grid().m_endRow, 1);
  kotest::PumpAppFor(30);
  EXPECT_TRUE(kotest::HandlerCalls().empty());
}

namespace {
// The form, and the event whose handler destroys it (once); the handler
// that moves the focus away instead when asked.
HWND g_form = nullptr;
uint32_t g_destroyOn = 0;
bool g_moveFocus = false;
uint32_t __stdcall DestroyFormOn(uint32_t label, uint32_t argCount, const uint32_t* args) {
  kotest::RecordHandlerCall(label, argCount, args);
  if (label != g_destroyOn) return 0;
  g_destroyOn = 0x7FFFFFFF;
  if (g_moveFocus) SetFocus(kotest::UnitWindowOf(kWindow, kSource));
  else if (IsWindow(g_form)) DestroyWindow(g_form);
  return 0;
}
void LoadDestroyingProgram(int event, bool focusEvents = false) {
  g_destroyOn = static_cast<uint32_t>(event);
  LoadGridProgram({.rows = 10, .cols = 4, .props = {}, .record = &DestroyFormOn, .focusEvents = focusEvents});
  g_form = kotest::UnitWindowOf(kWindow, kOwn);
}
void ClickCell(int row, int col) {
  const Layout l = LayoutOf(Grid(), Model());
  const LPARAM at = MAKELPARAM(l.x[col] + 5, l.y[row] + 5);
  PostMessageA(GridWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(GridWindow(), WM_LBUTTONUP, 0, at);
  kotest::PumpAppFor(30);
}
}  // namespace

// A handler may destroy the form: the grid stops at once, raising nothing
// more, whether the event came from a key, a stored edit, a paste or focus.
SCENARIO(GridDestroyed, OnTheCaretEventOfAKey) {
  LoadDestroyingProgram(GRID_EVENT_CARET_MOVED);
  Grid().MoveCaret(2, 1);
  Post(GridWindow(), WM_KEYDOWN, VK_DOWN);
  EXPECT_FALSE(IsWindow(g_form));
  EXPECT_EQ(EventCalls(GRID_EVENT_CARET_MOVED).size(), 1u);
  EXPECT_TRUE(EventCalls(GRID_EVENT_SELECTION_CHANGED).empty());
}

SCENARIO(GridDestroyed, OnTheEditStoredByScrolling) {
  LoadDestroyingProgram(GRID_EVENT_CELLS_CHANGED);
  Grid().MoveCaret(2, 1);
  Type("a");
  ASSERT_NE(Editor(), nullptr);
  Post(GridWindow(), WM_VSCROLL, SB_LINEDOWN);
  EXPECT_FALSE(IsWindow(g_form));
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{3, 2, 1, 1}}));
}

SCENARIO(GridDestroyed, OnTheEditStoredByAClick) {
  LoadDestroyingProgram(GRID_EVENT_CELLS_CHANGED);
  Grid().MoveCaret(2, 1);
  Type("a");
  ASSERT_NE(Editor(), nullptr);
  ClickCell(5, 3);
  EXPECT_FALSE(IsWindow(g_form));
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{3, 2, 1, 1}}));
  EXPECT_TRUE(EventCalls(GRID_EVENT_CARET_MOVED).empty());
}

SCENARIO(GridDestroyed, OnTheGrowthOfAPaste) {
  LoadDestroyingProgram(GRID_EVENT_TABLE_GROWN);
  FillBlock();
  Grid().SelectRange(1, 1, 3, 2);
  CtrlKey('C');
  Grid().MoveCaret(9, 3);
  CtrlKey('V');
  EXPECT_FALSE(IsWindow(g_form));
  EXPECT_EQ(EventCalls(GRID_EVENT_TABLE_GROWN).size(), 1u);
  EXPECT_TRUE(EventCalls(GRID_EVENT_CELLS_CHANGED).empty());
}

// The grid's lost-focus event comes while the editor takes the focus: its
// handler destroying the form, or moving the focus on (which ends the edit
// at once), leaves nothing dangling.
SCENARIO(GridDestroyed, OnTheLostFocusOfOpeningTheEditor) {
  LoadDestroyingProgram(EVENT_LOST_FOCUS, true);
  SetFocus(GridWindow());
  Grid().MoveCaret(2, 1);
  Type("a");
  EXPECT_FALSE(IsWindow(g_form));
}

SCENARIO(GridDestroyed, FocusMovedOnWhileTheEditorOpens) {
  g_moveFocus = true;
  LoadDestroyingProgram(EVENT_LOST_FOCUS, true);
  SetFocus(GridWindow());
  Grid().MoveCaret(2, 1);
  Type("a");
  EXPECT_TRUE(IsWindow(g_form));
  EXPECT_EQ(Grid().LiveEditor(), nullptr);
  EXPECT_EQ(Cell(2, 1), "a");
  EXPECT_EQ(EventCalls(GRID_EVENT_CELLS_CHANGED), (Calls{{3, 2, 1, 1}}));
  Type("b");
  ASSERT_NE(Editor(), nullptr) << "the grid edits on";
}
