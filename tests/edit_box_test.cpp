// The edit box and ko_AddText: the archive, the setters on a live box, the
// single-line look, the selection counted in bytes of a Chinese text, the key
// filter and text conversion; then, in a program's form, the typed input
// modes (refused characters, the text normalised on leaving the box), the
// spin buddy in both modes, Enter kept by a multi-line box or taken by the
// form, and adding text from a program.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "button_props.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "edit_box_unit.h"
#include "edit_positions.h"
#include "event_names.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_archive_bytes.h"
#include "unit_common.h"
#include "unit_pixels.h"
#include "unit_props.h"

using namespace kotest::slots;
using kotest::Layout;

namespace {
// Looks up one library entry point by its service number and casts it to the type the caller
// names. The cast is unchecked, so the number and the function type in each of the lines below
// must agree.
template <class Fn>
Fn Entry(int service) {
  return reinterpret_cast<Fn>(EditBoxGetInterface(service));
}
// These pointers are filled during static initialisation, before a test body runs, so
// EditBoxGetInterface has to answer without any set-up by a test.
const auto Create = Entry<UnitCreateFn>(UNIT_CREATE);
const auto SetProperty = Entry<UnitSetPropertyFn>(UNIT_SET_PROPERTY);
const auto GetProperty = Entry<UnitGetPropertyFn>(UNIT_GET_PROPERTY);
const auto KeyFilter = Entry<UnitKeyFilterFn>(UNIT_KEY_FILTER);
const auto ConvertTexts = Entry<UnitConvertTextsFn>(UNIT_CONVERT_TEXTS);

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }

// A bare popup that parents the boxes made without the runtime. Its destructor takes any child
// windows with it, so a box left behind by a failed ASSERT goes when the test returns. Being
// topmost keeps other ordinary windows from covering the boxes whose pixels are read.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 360, 240,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};

// Returns null when the library refuses the record, which the archive test relies on. A designFlag
// of 1 makes the box as a design host would.
CEditBoxUnit* CreateFromBytes(HWND parent, const std::vector<uint8_t>& data, int height = 24, int designFlag = 0) {
  void* unit = Create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 160,
                      height, 0x01000001, 0x02000003, nullptr, designFlag);
  // The void pointer is read as a CWnd first and then cast down. A direct cast from void* to
  // CEditBoxUnit would not adjust the address if the CWnd part did not lie at the start of the
  // object.
  return unit ? static_cast<CEditBoxUnit*>(static_cast<CWnd*>(unit)) : nullptr;
}
// Goes through the saved bytes instead of handing over the props, so every box made this way also
// exercises the loader. The bytes live until CreateFromBytes returns.
CEditBoxUnit* CreateBox(HWND parent, CEditBoxProps& props, int height = 24, int designFlag = 0) {
  return CreateFromBytes(parent, Save(props), height, designFlag);
}

// Hands back the setter's answer, where 1 asks for a new window. The call goes straight to the
// unit and nobody acts on that answer here, so the window and the unit pointer stay the same,
// unlike a write through kotest::SetOwnWord.
int SetWord(void* unit, int index, uint32_t value) {
  PropertyValue v{value, 0};
  return SetProperty(unit, index, &v, nullptr);
}
// The text pointer travels in the same 32-bit word as a number, so this works only in a build with
// 32-bit pointers.
int SetText(void* unit, int index, const char* text) {
  PropertyValue v{reinterpret_cast<uint32_t>(text), 0};
  return SetProperty(unit, index, &v, nullptr);
}
// The cast to signed makes stored negatives compare as written: a lower bound of -7 reads back as
// -7 and not as 4294967289.
int32_t GetWord(void* unit, int index) {
  PropertyValue v{};
  GetProperty(unit, index, &v);
  return static_cast<int32_t>(v.value);
}
// Copies the text at once, so the result does not depend on how long the unit keeps its pointer
// valid. A null pointer becomes a visible "<null>", which fails a comparison instead of crashing
// it.
std::string GetText(void* unit, int index) {
  PropertyValue v{};
  GetProperty(unit, index, &v);
  const char* text = reinterpret_cast<const char*>(v.value);
  return text ? text : "<null>";
}
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// Gives the fields values that differ from their defaults, so a field that is skipped or swapped
// in the archive shows up in the bytes. The archive, conversion and kobuild tests all depend on
// these exact values; a change here has to be matched there.
void ChangedProps(CEditBoxProps& p) {
  p.m_content = "内容";
  p.m_border = 3;
  p.m_textColour = 0x010203;
  p.m_backColour = 0x040506;
  std::string font = kotest::FontBytes("宋体", -14);
  p.m_font.Append(font.data(), static_cast<int>(font.size()));
  p.m_hideSelection = 0;
  p.m_maxLength = 40;
  p.m_multiLine = 1;
  p.m_scrollBars = 3;
  p.m_alignment = 2;
  p.m_inputMode = EDIT_MODE_PASSWORD;
  p.m_passwordChar[0] = '#';
  p.m_case = 1;
  p.m_spinMode = EDIT_SPIN_EVENT;
  p.m_spinLower = -5;
  p.m_spinUpper = 50;
  p.m_selectionStart = 1;
  p.m_selectionLength = 2;
  p.m_dataSource = "源";
  p.m_dataColumn = "列";
}

// The fields before the font, in archive order.
Layout FixedFields(uint32_t version, const std::vector<uint32_t>& before, uint16_t password,
                   const std::vector<uint32_t>& after) {
  Layout l;
  l.Word(version);
  for (uint32_t w : before) l.Word(w);
  // The password character is a 16-bit value between the nine words before it and the six after
  // it.
  l.Half(password);
  for (uint32_t w : after) l.Word(w);
  return l;
}
}  // namespace

// The expected bytes are built by hand and not by Save. A round trip alone would still pass if the
// saving and the loading changed order together, and records already stored would then be misread.
TEST(EditBoxProps, GoldenBytesRoundTripAndRefusals) {
  Host host;
  CEditBoxProps defaults;
  // The four empty runs are the font, the content, the data source and the data column, in that
  // order, as the filled record below shows.
  EXPECT_EQ(Save(defaults), FixedFields(2, {1, 0, 0xFFFFFF, 1, 0, 0, 0, 0, 0}, '*', {0, 0, 0, 100, 0, 0})
                                .Run("").Run("").Run("").Run("").bytes);
  CEditBoxProps changed;
  ChangedProps(changed);
  std::vector<uint8_t> changedBytes =
      FixedFields(2, {3, 0x010203, 0x040506, 0, 40, 1, 3, 2, 2}, '#', {1, 2, uint32_t(-5), 50, 1, 2})
          .Run(kotest::FontBytes("宋体", -14)).Run("内容").Run("源").Run("列").bytes;
  ASSERT_EQ(Save(changed), changedBytes);

  CEditBoxUnit* unit = CreateFromBytes(host.window, changedBytes);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(Save(unit->m_props), changedBytes) << "round trip through a live box";
  DestroyWindow(unit->m_hWnd);

  // The version word is stored low byte first, so changing byte 0 from 2 to 3 turns the record
  // into version 3 and leaves the rest intact.
  std::vector<uint8_t> newer = changedBytes;
  newer[0] = 3;
  EXPECT_EQ(CreateFromBytes(host.window, newer), nullptr) << "version + 1";
  // Tries each length from one byte up to one byte short of the whole record, so every field and
  // every run is cut somewhere. The ASSERT stops at the first cut that is accepted.
  for (size_t cut = 1; cut < changedBytes.size(); ++cut) {
    std::vector<uint8_t> part(changedBytes.begin(), changedBytes.begin() + cut);
    ASSERT_EQ(CreateFromBytes(host.window, part), nullptr) << "cut at " << cut;
  }
  // The one box that was created has been destroyed above, so a child found here could come only
  // from a refused creation.
  EXPECT_EQ(GetWindow(host.window, GW_CHILD), nullptr) << "failed creations leave no window";

  // Version 1 ends after the content: the binding loads empty.
  std::vector<uint8_t> v1 = FixedFields(1, {5, 7, 8, 1, 9, 0, 0, 1, 7}, '*', {2, 1, 3, 4, 0, 0})
                                .Run("").Run("旧").bytes;
  CEditBoxProps old;
  // A leftover value is planted so that the load has to clear it. With a fresh object the later
  // check for an empty source would pass even if the loader left the field alone.
  old.m_dataSource = "残留";
  // The values can be traced in the bytes above: the first word after the version is the border 5,
  // the ninth is the input mode 7, and the fourth word after the password character is the upper
  // bound 4.
  ASSERT_EQ(LoadUnitProps(&old, v1.data(), static_cast<int>(v1.size())), 1);
  EXPECT_EQ(old.m_border, 5);
  EXPECT_EQ(old.m_inputMode, EDIT_MODE_INT);
  EXPECT_EQ(old.m_spinUpper, 4);
  EXPECT_STREQ(old.m_content, "旧");
  EXPECT_TRUE(old.m_dataSource.IsEmpty());
  EXPECT_TRUE(old.m_dataColumn.IsEmpty());
}

TEST(EditBoxUnit, CreationStylesFollowTheRecord) {
  Host host;
  struct Case {
    const char* what;
    // Changes a default record in place. The lambdas in the table capture nothing, which lets them
    // convert to this plain function pointer.
    void (*change)(CEditBoxProps&);
    // Every bit in set must be present and every bit in clear absent. A bit named in neither goes
    // unchecked, so a new style needs adding to a row before it is covered.
    DWORD set, clear;
  } cases[] = {
      {"defaults: one line, hidden selection", [](CEditBoxProps&) {}, ES_AUTOHSCROLL,
       ES_MULTILINE | ES_NOHIDESEL | ES_READONLY | ES_PASSWORD | WS_HSCROLL | WS_VSCROLL},
      {"multi-line, vertical bar", [](CEditBoxProps& p) { p.m_multiLine = 1; p.m_scrollBars = 2; },
       ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, ES_AUTOHSCROLL | WS_HSCROLL},
      {"multi-line, both bars", [](CEditBoxProps& p) { p.m_multiLine = 1; p.m_scrollBars = 3; },
       ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL, 0},
      {"read-only, centred, kept selection",
       [](CEditBoxProps& p) { p.m_inputMode = EDIT_MODE_READ_ONLY; p.m_alignment = 1; p.m_hideSelection = 0; },
       ES_READONLY | ES_CENTER | ES_NOHIDESEL, ES_RIGHT},
      {"password, upper case", [](CEditBoxProps& p) { p.m_inputMode = EDIT_MODE_PASSWORD; p.m_case = 2; },
       ES_PASSWORD | ES_UPPERCASE, ES_LOWERCASE},
  };
  for (const Case& c : cases) {
    CEditBoxProps p;
    c.change(p);
    CEditBoxUnit* unit = CreateBox(host.window, p, 60);
    ASSERT_NE(unit, nullptr) << c.what;
    DWORD style = StyleOf(unit->m_hWnd);
    EXPECT_EQ(style & c.set, c.set) << c.what;
    EXPECT_EQ(style & c.clear, 0u) << c.what;
    DestroyWindow(unit->m_hWnd);
  }
}

TEST(EditBoxUnit, SettersOnALiveBox) {
  Host host;
  // CreateBox takes a non-const reference, which a temporary object cannot bind to. Dereferencing
  // the unique_ptr gives an lvalue that lives until the end of the statement, long enough for the
  // record to be saved.
  CEditBoxUnit* unit = CreateBox(host.window, *std::make_unique<CEditBoxProps>());
  ASSERT_NE(unit, nullptr);
  HWND box = unit->m_hWnd;
  // The rows run in order on one box, so each starts from what earlier rows stored. Values are
  // clamped before they are compared with the stored one: spin mode 9 becomes 2 and answers 1
  // because the mode was 0, and writing 2 next answers 0 because nothing changes. Moving a row can
  // change the expected answers.
  struct Case {
    int index;
    uint32_t written;
    int32_t stored;
    int answer;  // 1: the runtime makes a new window
  } cases[] = {
      {EDIT_BORDER, 9, 5, 0},           {EDIT_BORDER, uint32_t(-1), 0, 0},
      {EDIT_HIDE_SELECTION, 1, 1, 0},   {EDIT_HIDE_SELECTION, 0, 0, 1},
      {EDIT_MAX_LENGTH, uint32_t(-5), 0, 0}, {EDIT_MAX_LENGTH, 12, 12, 0},
      {EDIT_MULTI_LINE, 0, 0, 0},       {EDIT_MULTI_LINE, 1, 1, 1},
      {EDIT_SCROLL_BARS, 7, 3, 1},      {EDIT_SCROLL_BARS, 3, 3, 0},
      {EDIT_ALIGNMENT, 5, 2, 1},        {EDIT_CASE, uint32_t(-3), 0, 0},
      {EDIT_CASE, 2, 2, 1},             {EDIT_SPIN_MODE, 9, 2, 1},
      {EDIT_SPIN_MODE, 2, 2, 0},        {EDIT_INPUT_MODE, 30, 11, 0},
      {EDIT_SPIN_LOWER, uint32_t(-7), -7, 0}, {EDIT_SPIN_UPPER, 70, 70, 0},
      {EDIT_TEXT_COLOUR, 0x123456, 0x123456, 0}, {EDIT_BACK_COLOUR, COLOUR_DEFAULT, int32_t(COLOUR_DEFAULT), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetWord(unit, c.index, c.written), c.answer) << c.index << " " << c.written;
    EXPECT_EQ(GetWord(unit, c.index), c.stored) << c.index << " " << c.written;
  }
  // The limit of 12 written in the table has reached the control itself and not just the record.
  EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 12);

  // Read-only and password modes reach the live box; the password character is one byte.
  SetWord(unit, EDIT_INPUT_MODE, EDIT_MODE_READ_ONLY);
  EXPECT_NE(StyleOf(box) & ES_READONLY, 0u);
  SetText(unit, EDIT_PASSWORD_CHAR, "#ab");
  EXPECT_EQ(GetText(unit, EDIT_PASSWORD_CHAR), "#");
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), 0) << "not shown outside password mode";
  SetWord(unit, EDIT_INPUT_MODE, EDIT_MODE_PASSWORD);
  EXPECT_EQ(StyleOf(box) & ES_READONLY, 0u);
  // The character stored while the box was read-only is applied once the mode turns to password,
  // without being written again.
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '#');

  // The content is the box's own text once it is read.
  SetText(unit, EDIT_CONTENT, "程序");
  // Changes the window directly, as typing would, without passing through the setter. The order of
  // the two checks below matters: it is the property read that copies the window's text into the
  // record.
  SetWindowTextA(box, "用户");
  EXPECT_EQ(GetText(unit, EDIT_CONTENT), "用户");
  EXPECT_STREQ(unit->m_props.m_content, "用户");
  DestroyWindow(box);

  // In a design host the selection look is stored without a new window.
  unit = CreateBox(host.window, *std::make_unique<CEditBoxProps>(), 24, 1);
  ASSERT_NE(unit, nullptr);
  // The same write answered 1 in the table above, on a box made outside a design host.
  EXPECT_EQ(SetWord(unit, EDIT_HIDE_SELECTION, 0), 0);
  EXPECT_EQ(GetWord(unit, EDIT_HIDE_SELECTION), 0);
  DestroyWindow(unit->m_hWnd);
}

// A single line shows one line of its font, centred, the rest of the box in
// its background colour; a box too low for the line grows to it.
TEST(EditBoxUnit, ASingleLineGrowsToItsFontAndIsCentred) {
  Host host;
  CEditBoxProps p;
  std::string font = kotest::FontBytes("宋体", -20);
  p.m_font.Append(font.data(), static_cast<int>(font.size()));
  p.m_backColour = 0x00FF00;
  p.m_content = "居中";
  // A height of 8 cannot hold a line of the 20-pixel font, so the box has to grow.
  CEditBoxUnit* low = CreateBox(host.window, p, 8);
  ASSERT_NE(low, nullptr);
  HDC screen = GetDC(nullptr);
  // The expected heights are measured with the unit's own font, so they hold whatever font the
  // system really supplies. The old font is put back before the DC is released, because a font
  // should not be left selected when its owner deletes it.
  HGDIOBJ old = SelectObject(screen, low->m_font);
  SIZE wide{}, w{};
  // The length is 2 because the call counts bytes and the character takes two. This height is
  // compared with the low box, and the height of W with the client area of the tall one.
  GetTextExtentPoint32A(screen, "中", 2, &wide);
  GetTextExtentPoint32A(screen, "W", 1, &w);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  RECT r;
  GetWindowRect(low->m_hWnd, &r);
  // The default border adds one edge above and one below. With a 20-pixel line and 2-pixel edges,
  // for example, the window would be 24 high.
  EXPECT_EQ(r.bottom - r.top, wide.cy + 2 * GetSystemMetrics(SM_CYEDGE)) << "one line plus two edges";
  EXPECT_EQ(r.right - r.left, 160) << "the width is kept";
  DestroyWindow(low->m_hWnd);

  CEditBoxUnit* tall = CreateBox(host.window, p, 80);
  ASSERT_NE(tall, nullptr);
  RECT client, window;
  GetClientRect(tall->m_hWnd, &client);
  EXPECT_EQ(client.bottom, w.cy) << "the client area is one line";
  GetWindowRect(tall->m_hWnd, &window);
  POINT origin{0, 0};
  ClientToScreen(tall->m_hWnd, &origin);
  // Both distances are in screen coordinates, from the window's outer edge to the client area. In
  // a window 80 high with a 21-pixel line, 59 pixels are left over and split as 29 and 30, which
  // is why the check below allows a difference of one.
  int above = origin.y - window.top, below = window.bottom - (origin.y + w.cy);
  EXPECT_LE(std::abs(above - below), 1) << "centred: " << above << " above, " << below << " below";
  // The strips above and below the line lie outside the client area, so the frame must be redrawn
  // too; invalidating the client area alone would leave them as they were.
  RedrawWindow(tall->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  kotest::PumpPaints(tall->m_hWnd);
  kotest::PixelGrid grid(window.right - window.left, window.bottom - window.top);
  // A window DC starts at the window's own corner and covers the area around the client, so grid
  // coordinates are window coordinates and the strips can be sampled.
  HDC windowDc = GetWindowDC(tall->m_hWnd);
  BitBlt(grid.dc(), 0, 0, grid.width(), grid.height(), windowDc, 0, 0, SRCCOPY);
  ReleaseDC(tall->m_hWnd, windowDc);
  // Samples halfway into the strip, away from the edge and from the text. Green is the middle byte
  // of the colour, so the expected value reads the same in either byte order.
  EXPECT_EQ(grid.At(20, above / 2), 0x00FF00u) << "above the line: the background colour";
  EXPECT_EQ(grid.At(20, (window.bottom - window.top) - below / 2), 0x00FF00u) << "below it too";
  kotest::SaveScreenshot(host.window, "edit_box_centred.bmp");
  DestroyWindow(tall->m_hWnd);

  // The record still carries the large font, so the height of 8 is kept because of the multi-line
  // setting and not because the line would fit.
  p.m_multiLine = 1;
  CEditBoxUnit* multi = CreateBox(host.window, p, 8);
  ASSERT_NE(multi, nullptr);
  GetWindowRect(multi->m_hWnd, &r);
  EXPECT_EQ(r.bottom - r.top, 8) << "a multi-line box keeps its height";
  DestroyWindow(multi->m_hWnd);
}

// The program counts positions in bytes of its text; the control may count
// characters. Either way a selection never cuts a double-byte character.
TEST(EditBoxUnit, SelectionInBytesOfAChineseText) {
  Host host;
  CEditBoxProps p;
  p.m_content = "中文abc";  // bytes: 中 0-1, 文 2-3, a 4, b 5, c 6
  p.m_selectionStart = 2;
  p.m_selectionLength = 2;
  CEditBoxUnit* unit = CreateBox(host.window, p);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(GetText(unit, EDIT_SELECTED_TEXT), "文") << "the record's selection at creation";
  DWORD from = 0, to = 0;
  // Asks the control directly, in its own units. The difference is 1 where it counts characters
  // and 2 where it counts bytes, while the unit's properties report bytes in both cases.
  SendMessageA(unit->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  std::printf("this system's edit control counts %s\n", EditCountsCharacters() ? "characters" : "bytes");
  EXPECT_EQ(to - from, EditCountsCharacters() ? 1u : 2u) << "the control's own count of one character";

  struct Case {
    int start, length;  // written: the length first, then the start
    // What reads back is the range after rounding outwards. Start 1 with length 2 covers bytes 1
    // to 3; both ends fall inside a character, so the start moves back to 0 and the end on to 4.
    // Start 6 with length 10 would end at 16 and is cut at 7, leaving 1.
    int readStart, readLength;
    const char* selected;
  } cases[] = {
      {4, 2, 4, 2, "ab"},
      {1, 2, 0, 4, "中文"},   // both ends inside a character: the start back, the end on
      {3, 1, 2, 2, "文"},
      {6, 10, 6, 1, "c"},    // past the end: up to the end
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // The length is written while the previous row's start still holds, so the start written next
    // must apply that length at the new place. This is the order a program uses when it sets both.
    SetWord(unit, EDIT_SELECTION_LENGTH, static_cast<uint32_t>(c.length));
    SetWord(unit, EDIT_SELECTION_START, static_cast<uint32_t>(c.start));
    EXPECT_EQ(GetWord(unit, EDIT_SELECTION_START), c.readStart) << c.start << "+" << c.length;
    EXPECT_EQ(GetWord(unit, EDIT_SELECTION_LENGTH), c.readLength) << c.start << "+" << c.length;
    EXPECT_EQ(GetText(unit, EDIT_SELECTED_TEXT), c.selected) << c.start << "+" << c.length;
  }
  SetWord(unit, EDIT_SELECTION_START, uint32_t(-1));
  // The text takes 7 bytes: two characters of two bytes each and three letters. The selection
  // collapses there, so the length reads 0.
  EXPECT_EQ(GetWord(unit, EDIT_SELECTION_START), 7) << "-1: the caret after the last character";
  EXPECT_EQ(GetWord(unit, EDIT_SELECTION_LENGTH), 0);
  // The start is 7 at this point, so selecting all must reset it to the beginning and not extend
  // from the caret.
  SetWord(unit, EDIT_SELECTION_LENGTH, uint32_t(-1));
  EXPECT_EQ(GetText(unit, EDIT_SELECTED_TEXT), "中文abc") << "length -1 selects all";

  // The selected text replaced in the live box.
  SetWord(unit, EDIT_SELECTION_LENGTH, 2);
  SetWord(unit, EDIT_SELECTION_START, 2);
  SetText(unit, EDIT_SELECTED_TEXT, "字");
  EXPECT_EQ(EditText(unit->m_hWnd), "中字abc");
  // The replacement takes bytes 2 and 3, which puts the caret at 4, with nothing selected.
  EXPECT_EQ(GetWord(unit, EDIT_SELECTION_START), 4) << "the caret after the inserted text";
  DestroyWindow(unit->m_hWnd);
}

TEST(EditBoxUnit, KeyFilterWantsEnterOnlyInAWritableMultiLineBox) {
  Host host;
  struct Case {
    int multiLine, mode;
    uint32_t key;
    int wants;
  } cases[] = {
      {1, EDIT_MODE_NORMAL, VK_RETURN, 1},          {1, EDIT_MODE_INT, VK_RETURN, 1},
      {1, EDIT_MODE_READ_ONLY, VK_RETURN, 0},       {0, EDIT_MODE_NORMAL, VK_RETURN, 0},
      {1, EDIT_MODE_NORMAL, 0x2000 | VK_RETURN, 0}, {1, EDIT_MODE_NORMAL, VK_TAB, 0},
      {1, EDIT_MODE_NORMAL, 0x10000 | VK_RETURN, 1},  // only the low 16 bits count
  };
  // The filter is asked directly, with no key message sent, so the rows test the decision alone.
  // The key is compared whole within its low 16 bits: 0x2000 added to Enter is refused, whereas
  // 0x10000 lies above those bits and is ignored.
  for (const Case& c : cases) {
    CEditBoxProps p;
    p.m_multiLine = c.multiLine;
    p.m_inputMode = c.mode;
    CEditBoxUnit* unit = CreateBox(host.window, p, 60);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(KeyFilter(unit, c.key), c.wants) << c.multiLine << " " << c.mode << " " << c.key;
    DestroyWindow(unit->m_hWnd);
  }
  EXPECT_EQ(KeyFilter(nullptr, VK_RETURN), 0);
  EXPECT_EQ(KeyFilter(host.window, VK_RETURN), 0) << "no unit object";
}

namespace {
// The conversion callback is a plain function pointer and cannot capture a list, so it collects
// here. The list is not cleared, so a second test using it would have to empty it first.
std::vector<std::string>& Converted() {
  static std::vector<std::string> texts;
  return texts;
}
void __stdcall RecordConversion(char* text, int isFontFace, uint32_t) {
  // The text is recorded before it is altered, so the list shows what was passed in and the
  // returned block shows what became of the change.
  Converted().push_back(std::string(isFontFace ? "face " : "") + text);
  // Overwrites the first byte in place to see whether the edit reaches the new record. An empty
  // text is left alone, because its first byte is the terminator.
  if (*text) text[0] = 'X';
}
}  // namespace

TEST(EditBoxProps, ConvertTextsSeesContentFaceAndBindingOnly) {
  CEditBoxProps p;
  ChangedProps(p);
  // Plain letters, so that replacing one byte gives a readable text to compare; in a Chinese text
  // the write would hit half a character.
  p.m_content = "content";
  std::vector<uint8_t> bytes = Save(p);
  int length = static_cast<int>(bytes.size());
  // The length goes both ways: it holds the size of the input here, and the load below takes it as
  // the size of the returned block.
  HGLOBAL block = ConvertTexts(bytes.data(), &length, &RecordConversion, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Converted(), (std::vector<std::string>{"content", "face 宋体", "源", "列"}));
  CEditBoxProps back;
  ASSERT_EQ(LoadUnitProps(&back, GlobalLock(block), length), 1);
  GlobalUnlock(block);
  // The block is freed before the fields are checked, so the loaded props must hold their own
  // copies of the texts.
  GlobalFree(block);
  EXPECT_STREQ(back.m_content, "Xontent");
  EXPECT_EQ(back.m_passwordChar[0], '#') << "the password character is no text";
}

// ---- a program with edit boxes, loaded by the runtime ----

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kBox = UnitId(3);    // single line, its mode set by each test
constexpr uint32_t kButton = UnitId(4); // the default button: takes the focus and Enter
constexpr uint32_t kMulti = UnitId(5);  // multi-line
constexpr uint32_t kStep = UnitId(6);   // spin buddy in step mode, bounds 10 and 0 given backwards
constexpr uint32_t kEvent = UnitId(7);  // spin buddy raising event 1
// LoadProgram gives no unit this id.
constexpr uint32_t kMissing = UnitId(9);
constexpr int kAddText = 332;
// Recorded in place of the button's real event number 0, which is also the number of the edit
// box's change event. A distinct value lets the Enter test count clicks by filtering on it.
constexpr uint32_t kClicked = 100;  // the button's click handler

// Builds a small program in memory, loads it and brings its form to the front: first the handlers,
// whose offsets the unit records need, then the entry, then the template. A failed ASSERT returns
// from this function only, not from the calling test, so callers check the units they look up
// before using them.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  code.ret();
  int32_t changed = kotest::EmitRecordingHandler(code, EVENT_EDIT_CHANGED);
  // The extra 1 makes this handler record one argument, the direction that the spin event carries.
  int32_t spin = kotest::EmitRecordingHandler(code, EVENT_EDIT_SPIN, 1);
  int32_t gotFocus = kotest::EmitRecordingHandler(code, EVENT_GOT_FOCUS);
  int32_t lostFocus = kotest::EmitRecordingHandler(code, EVENT_LOST_FOCUS);
  int32_t clicked = kotest::EmitRecordingHandler(code, kClicked);
  // The program's entry returns at once, so the events a test sees come from what the test does
  // and not from start-up code.
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("编辑", 40, 40, 400, 300));
  // Fills a record with the placing, the flags and the four event handlers shared by the boxes.
  // The button starts from the same record, then replaces its left edge and its events.
  auto unit = [&](uint32_t type, int y, int height, const std::vector<uint8_t>& data) {
    UnitRecordSpec s;
    s.typeCode = type;
    s.name = "编辑框";
    s.left = 10;
    s.top = y;
    s.width = 160;
    s.height = height;
    s.flags = kUnitVisible | kobuild::kUnitTabStop;
    s.events = {{EVENT_EDIT_CHANGED, changed}, {EVENT_EDIT_SPIN, spin}, {EVENT_GOT_FOCUS, gotFocus},
                {EVENT_LOST_FOCUS, lostFocus}};
    s.propertyData = kobuild::Bytes(data.begin(), data.end());
    return s;
  };
  CEditBoxProps plain;
  w.records.addUnit(kBox, unit(CORE_EDIT_BOX, 10, 24, Save(plain)));
  CButtonProps button;
  button.m_caption = "确定";
  button.m_default = 1;
  UnitRecordSpec buttonRecord = unit(CORE_BUTTON, 40, 26, Save(button));
  buttonRecord.left = 200;
  buttonRecord.events = {{0, clicked}};
  w.records.addUnit(kButton, buttonRecord);
  CEditBoxProps multi;
  multi.m_multiLine = 1;
  w.records.addUnit(kMulti, unit(CORE_EDIT_BOX, 40, 60, Save(multi)));
  CEditBoxProps step;
  step.m_spinMode = EDIT_SPIN_STEP;
  step.m_spinLower = 10;
  step.m_spinUpper = 0;
  w.records.addUnit(kStep, unit(CORE_EDIT_BOX, 110, 24, Save(step)));
  CEditBoxProps event;
  event.m_spinMode = EDIT_SPIN_EVENT;
  w.records.addUnit(kEvent, unit(CORE_EDIT_BOX, 150, 24, Save(event)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "编辑");
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  theApp.PumpPendingMessages();
  // Showing and activating the form can raise focus events. Clearing after the pump lets each test
  // begin with an empty list.
  kotest::HandlerCalls().Clear();
}
CEditBoxUnit* Box(uint32_t unit) {
  return LiveUnitOf<CEditBoxUnit>(kotest::UnitObjectOf(kWindow, unit));
}
// Looks the window up at each call. After the runtime has made a new window for a unit, a handle
// fetched earlier is stale and this must be called again.
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// The events the program's handlers recorded from the unit, and their arguments.
std::vector<std::pair<uint32_t, std::vector<uint32_t>>> EventsFrom(uint32_t unit) {
  // Keeps the order in which the handlers ran and drops the rows of other units, so a button's
  // focus events do not disturb the comparison.
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> events;
  for (const auto& row : kotest::HandlerCalls().steps())
    if (row.unit == unit) events.push_back({row.what, row.args});
  return events;
}
using Events = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;

// Input from another thread while this one pumps, as the user's would arrive.
template <class Fn>
void Drive(Fn input) {
  // Written by the driver thread and read by this one, hence atomic. This thread goes on pumping
  // until the flag is set, so an input step that waits for a window to respond is not left
  // hanging.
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
  // The input may have finished before its last messages were handled, so the pump runs a little
  // longer before results are checked.
  kotest::PumpAppFor(100);
}
// A press and release at a client point of the window.
void Click(HWND window, POINT at) {
  // Filled on the driver thread through a reference. Drive joins that thread before it returns, so
  // the value is settled when it is read, and the check itself stays on the test's thread.
  bool stayed = false;
  Drive([&] { stayed = kotest::ClickPointer(window, at); });
  EXPECT_TRUE(stayed) << at.x << "," << at.y;
}
// The form in front, so that focus changes land (other programs may have
// taken the foreground meanwhile).
void Activate() {
  SetForegroundWindow(FindWindowA("QZWindow", "编辑"));
  theApp.PumpPendingMessages();
}
// The up or down arrow of the box's buddy, by where the pointer lands.
void PressArrow(CEditBoxUnit* box, bool up) {
  RECT r;
  GetClientRect(box->m_spin.m_hWnd, &r);
  // The upper half of the buddy is the up arrow and the lower half the down arrow. In a buddy 24
  // high the presses land at y 6 and y 18, in the middle of each half.
  Click(box->m_spin.m_hWnd, POINT{r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4});
}

ValueSlot Ref(uint32_t unit, TypeCode type = CORE_EDIT_BOX) { return UnitRef(kWindow, unit, type); }
}  // namespace

// Leaving the box normalises its text by the input mode, saturating at each
// type's limits; a changed text raises event 0 before the lost focus.
SCENARIO(EditBoxProgram, LeavingTheBoxNormalisesItsText) {
  LoadProgram();
  CEditBoxUnit* box = Box(kBox);
  ASSERT_NE(box, nullptr);
  HWND button = UnitWindow(kButton);
  // A number is read as far as it goes, then held within the type, and a zero is shown as an empty
  // text. So " 42x" gives 42 and 300 gives 255 in byte mode, while "-7" is held at 0 and, like
  // "abc" and "0", leaves the box empty. Dates that cannot be read also leave it empty, and the
  // text modes keep what was there.
  struct Case {
    int mode;
    const char* text;
    const char* result;
  } cases[] = {
      {EDIT_MODE_BYTE, "300", "255"},
      {EDIT_MODE_BYTE, "0", ""},
      {EDIT_MODE_BYTE, "abc", ""},
      {EDIT_MODE_BYTE, "-7", ""},
      {EDIT_MODE_BYTE, " 42x", "42"},
      {EDIT_MODE_SHORT, "40000", "32767"},
      {EDIT_MODE_SHORT, "-40000", "-32768"},
      {EDIT_MODE_INT, "99999999999", "2147483647"},
      {EDIT_MODE_INT, "-99999999999", "-2147483648"},
      {EDIT_MODE_INT64, "99999999999", "99999999999"},
      {EDIT_MODE_INT64, "99999999999999999999", "9223372036854775807"},
      {EDIT_MODE_INT64, "-9223372036854775808", "-9223372036854775808"},
      {EDIT_MODE_INT64, "-99999999999999999999", "-9223372036854775808"},
      {EDIT_MODE_FLOAT, "1.1", "1.1"},
      {EDIT_MODE_FLOAT, "1e39", "3.40282e+038"},
      {EDIT_MODE_FLOAT, "-1e39", "-3.40282e+038"},
      {EDIT_MODE_DOUBLE, "2.5abc", "2.5"},
      {EDIT_MODE_DOUBLE, "1e999", "1.797693134862e+308"},
      {EDIT_MODE_DOUBLE, "0.0", ""},
      {EDIT_MODE_DOUBLE, "inf", ""},
      {EDIT_MODE_DATE_TIME, "2003-5-7", "2003年5月7日"},
      {EDIT_MODE_DATE_TIME, "2003-5-7 8:30:15", "2003年5月7日8时30分15秒"},
      {EDIT_MODE_DATE_TIME, "明天", ""},
      {EDIT_MODE_DATE_TIME, "2003-2-30", ""},
      {EDIT_MODE_NORMAL, "abc", "abc"},
      {EDIT_MODE_WHOLE_TEXT, "x12", "x12"},
      {EDIT_MODE_DECIMAL_TEXT, "1e999", "1e999"},
  };
  for (const Case& c : cases) {
    Activate();
    SetWord(box, EDIT_INPUT_MODE, static_cast<uint32_t>(c.mode));
    // Sets the text without typing it, so letters get past the key filter and the normalising on
    // leaving can be tested by itself.
    SetWindowTextA(box->m_hWnd, c.text);
    SetFocus(box->m_hWnd);
    kotest::PumpAppFor(0);
    // Clears what setting the text and taking the focus have raised, so the list holds just the
    // events of leaving the box.
    kotest::HandlerCalls().Clear();
    SetFocus(button);
    kotest::PumpAppFor(0);
    EXPECT_EQ(EditText(box->m_hWnd), c.result) << c.mode << " \"" << c.text << "\"";
    Events expected;
    // A text already in its normal form, such as "1.1" in float mode, raises no change and the
    // lost focus stands alone.
    if (std::strcmp(c.text, c.result) != 0) expected.push_back({EVENT_EDIT_CHANGED, {}});
    expected.push_back({static_cast<uint32_t>(EVENT_LOST_FOCUS), {}});
    EXPECT_EQ(EventsFrom(kBox), expected) << c.mode << " \"" << c.text << "\"";
  }
}

// Typed characters the mode refuses are dropped; control characters pass.
SCENARIO(EditBoxProgram, TypedCharactersTheModeRefusesAreDropped) {
  LoadProgram();
  CEditBoxUnit* box = Box(kBox);
  ASSERT_NE(box, nullptr);
  struct Case {
    int mode;
    const char* kept;
  } cases[] = {
      {EDIT_MODE_BYTE, "5"},           {EDIT_MODE_SHORT, "-5"},      {EDIT_MODE_INT, "-5"},
      {EDIT_MODE_INT64, "-5"},         {EDIT_MODE_WHOLE_TEXT, "-5"}, {EDIT_MODE_DECIMAL_TEXT, "-.5"},
      {EDIT_MODE_FLOAT, "-.5"},        {EDIT_MODE_DOUBLE, "-.5"},    {EDIT_MODE_NORMAL, "-.5a+"},
      {EDIT_MODE_DATE_TIME, "-.5a+"},
  };
  for (const Case& c : cases) {
    Activate();
    SetWord(box, EDIT_INPUT_MODE, static_cast<uint32_t>(c.mode));
    SetWindowTextA(box->m_hWnd, "");
    SetFocus(box->m_hWnd);
    // Each character is posted as its own message, so the filter judges them one at a time: in int
    // mode "-" is kept, "." dropped, "5" kept, "a" and "+" dropped, leaving "-5". The cast to BYTE
    // prevents sign extension in the message parameter.
    for (char ch : std::string("-.5a+")) PostMessageA(box->m_hWnd, WM_CHAR, static_cast<BYTE>(ch), 1);
    kotest::PumpAppFor(0);
    EXPECT_EQ(EditText(box->m_hWnd), c.kept) << c.mode;
    int end = static_cast<int>(std::strlen(c.kept));
    // The caret is moved to the end so that the backspace removes the last kept character: "-5"
    // becomes "-".
    SendMessageA(box->m_hWnd, EM_SETSEL, end, end);
    PostMessageA(box->m_hWnd, WM_CHAR, VK_BACK, 1);
    kotest::PumpAppFor(0);
    EXPECT_EQ(EditText(box->m_hWnd), std::string(c.kept).substr(0, std::strlen(c.kept) - 1))
        << "backspace passes in mode " << c.mode;
  }
}

// The step buddy counts within its bounds (given here as 10 and 0) and wraps
// to the other bound past an end; the whole text is then selected.
SCENARIO(EditBoxProgram, TheStepBuddyCountsAndWrapsAtEachEnd) {
  LoadProgram();
  CEditBoxUnit* box = Box(kStep);
  ASSERT_TRUE(box && box->m_spin.m_hWnd);
  char cls[32] = {};
  GetClassNameA(box->m_spin.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, UPDOWN_CLASSA);
  EXPECT_EQ(GetDlgCtrlID(box->m_spin.m_hWnd), GetDlgCtrlID(box->m_hWnd) + kEditSpinIdOffset);
  EXPECT_TRUE(IsWindowVisible(box->m_spin.m_hWnd));
  RECT boxRect, spinRect;
  GetWindowRect(box->m_hWnd, &boxRect);
  GetWindowRect(box->m_spin.m_hWnd, &spinRect);
  // The buddy lies within the box's own rectangle, over its last kEditSpinWidth pixels, and does
  // not widen the unit.
  EXPECT_EQ(spinRect.right, boxRect.right);
  EXPECT_EQ(spinRect.right - spinRect.left, kEditSpinWidth);
  EXPECT_EQ(spinRect.top, boxRect.top);
  EXPECT_EQ(spinRect.bottom, boxRect.bottom);
  kotest::SaveScreenshot(GetParent(box->m_hWnd), "edit_box_spin.bmp");

  // A step that lands outside the range goes to the lower bound when counting up and to the upper
  // one when counting down. From 10 up gives 11 and so 0; from 0 down gives -1 and so 10; from
  // "-3" up gives -2, still outside, and so 0. A text that is no number counts as 0, so "abc"
  // steps up to 1.
  struct Case {
    int lower, upper;
    const char* text;
    bool up;
    const char* result;
  } cases[] = {
      {10, 0, "5", true, "6"},       {10, 0, "5", false, "4"},
      {10, 0, "10", true, "0"},      {10, 0, "0", false, "10"},
      {10, 0, "abc", true, "1"},     {10, 0, "-3", true, "0"},  // below the range: back to the bottom
      {0, 2147483647, "2147483647", true, "0"},  // one past the largest int wraps, not overflows
      {0, 2147483647, "99999999999", true, "0"},
      {-2147483647 - 1, 0, "-2147483648", false, "0"},
      {-2147483647 - 1, 2147483647, "2147483647", true, "-2147483648"},
  };
  for (const Case& c : cases) {
    SetWord(box, EDIT_SPIN_LOWER, static_cast<uint32_t>(c.lower));
    SetWord(box, EDIT_SPIN_UPPER, static_cast<uint32_t>(c.upper));
    Activate();
    SetWindowTextA(box->m_hWnd, c.text);
    // The focus is moved away first; otherwise the check that the box takes it would pass without
    // the arrow doing anything.
    SetFocus(UnitWindow(kButton));
    kotest::PumpAppFor(0);
    kotest::HandlerCalls().Clear();
    PressArrow(box, c.up);
    EXPECT_EQ(EditText(box->m_hWnd), c.result) << c.lower << ".." << c.upper << " " << c.text << (c.up ? " up" : " down");
    EXPECT_EQ(GetFocus(), box->m_hWnd) << "the box takes the focus";
    EXPECT_EQ(GetText(box, EDIT_SELECTED_TEXT), c.result) << "the whole text selected";
    Events events = EventsFrom(kStep);
    ASSERT_FALSE(events.empty());
    // Just the first event is compared, because taking the focus adds others from the same box.
    EXPECT_EQ(events[0].first, static_cast<uint32_t>(EVENT_EDIT_CHANGED));
  }

  // A disabled box's buddy does nothing.
  SetWindowTextA(box->m_hWnd, "3");
  EnableWindow(box->m_hWnd, FALSE);
  EXPECT_FALSE(IsWindowEnabled(box->m_spin.m_hWnd)) << "the buddy follows the box";
  // The buddy is enabled on its own so that the press reaches it. The text stays at 3 because the
  // box is still disabled, which shows that the unit looks at the box's state and not just the
  // buddy's.
  EnableWindow(box->m_spin.m_hWnd, TRUE);
  PressArrow(box, true);
  EXPECT_EQ(EditText(box->m_hWnd), "3");
  EnableWindow(box->m_hWnd, TRUE);
  ShowWindow(box->m_hWnd, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(box->m_spin.m_hWnd)) << "and hides with it";
  ShowWindow(box->m_hWnd, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(box->m_spin.m_hWnd));
}

SCENARIO(EditBoxProgram, TheEventBuddyRaisesEventOneWithItsDirection) {
  LoadProgram();
  CEditBoxUnit* box = Box(kEvent);
  ASSERT_TRUE(box && box->m_spin.m_hWnd);
  SetWindowTextA(box->m_hWnd, "7");
  kotest::PumpAppFor(0);
  kotest::HandlerCalls().Clear();
  PressArrow(box, true);
  PressArrow(box, false);
  PressArrow(box, true);
  // Down arrives as -1 in an unsigned word. The exact comparison also rules out change and focus
  // events from this box during the three presses.
  Events expected = {{EVENT_EDIT_SPIN, {1}}, {EVENT_EDIT_SPIN, {uint32_t(-1)}}, {EVENT_EDIT_SPIN, {1}}};
  EXPECT_EQ(EventsFrom(kEvent), expected);
  EXPECT_EQ(EditText(box->m_hWnd), "7") << "the text is the program's to change";
}

// Setting the content raises event 0 once; the runtime's own writes do not.
SCENARIO(EditBoxProgram, SettingTheContentRaisesOneChange) {
  LoadProgram();
  CEditBoxUnit* box = Box(kBox);
  ASSERT_NE(box, nullptr);
  // Goes through the runtime, as a program's own assignment would, in contrast to SetText, which
  // calls the unit directly.
  kotest::SetOwnWord(kWindow, kBox, EDIT_CONTENT, reinterpret_cast<uint32_t>("新的"));
  EXPECT_EQ(EditText(box->m_hWnd), "新的");
  EXPECT_EQ(EventsFrom(kBox), (Events{{EVENT_EDIT_CHANGED, {}}}));
  kotest::HandlerCalls().Clear();
  box->WriteText("内部");
  EXPECT_TRUE(EventsFrom(kBox).empty());
  // The runtime makes a new window for a changed look; it keeps the text read last.
  kotest::SetOwnWord(kWindow, kBox, EDIT_ALIGNMENT, 2);
  // The handle is fetched again because the old window has been replaced.
  HWND again = UnitWindow(kBox);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(StyleOf(again) & ES_RIGHT, 0u);
  // The text written by WriteText was never read back as a property, so the record still held the
  // earlier content, and the new window is filled from the record.
  EXPECT_EQ(EditText(again), "新的") << "the record's content, as last set or read";
}

// Enter stays in a writable multi-line box; elsewhere the form takes it and
// presses its default button.
SCENARIO(EditBoxProgram, EnterStaysInAMultiLineBoxElseTheFormTakesIt) {
  LoadProgram();
  HWND multi = UnitWindow(kMulti), single = UnitWindow(kBox);
  ASSERT_TRUE(multi && single);
  // A posted key message does not alter the keyboard state, so Ctrl is set by hand in this
  // thread's state, where the high bit means held down. The state is reset only after the pump,
  // because the key is handled during it, and a key left down would spoil the next press.
  auto enter = [](HWND target, bool ctrl) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    PostMessageA(target, WM_KEYDOWN, VK_RETURN, 1);
    kotest::PumpAppFor(0);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
  };
  // Counts every click since LoadProgram cleared the list, so the expected numbers below add up: 1
  // after the single-line box and 2 after the read-only one.
  auto clicks = [] { return kotest::HandlerCalls().Only({kClicked}).steps().size(); };

  SetWindowTextA(multi, "ab");
  SetFocus(multi);
  // Puts the caret after "ab", so the line break comes at the end and not in front of the text.
  SendMessageA(multi, EM_SETSEL, 2, 2);
  enter(multi, false);
  EXPECT_EQ(EditText(multi), "ab\r\n") << "a line break in the box";
  EXPECT_EQ(clicks(), 0u);

  // The box does not ask for Ctrl+Enter, and the form presses its default
  // button for a plain Enter only: the key reaches the box.
  enter(multi, true);
  EXPECT_EQ(clicks(), 0u) << "Ctrl+Enter is no Enter of the form's";

  SetFocus(single);
  enter(single, false);
  EXPECT_EQ(clicks(), 1u) << "a single-line box leaves Enter to the form";

  // The window fetched at the start stays in use after this write, which works because the input
  // mode is changed on the live box without a new window.
  kotest::SetOwnWord(kWindow, kMulti, EDIT_INPUT_MODE, EDIT_MODE_READ_ONLY);
  SetFocus(multi);
  SetWindowTextA(multi, "ab");
  enter(multi, false);
  EXPECT_EQ(clicks(), 2u) << "so does a read-only box";
  EXPECT_EQ(EditText(multi), "ab");
}

SCENARIO(AddText, AppendsEachTextAtTheEndOfTheBox) {
  LoadProgram();
  CEditBoxUnit* box = Box(kBox);
  ASSERT_NE(box, nullptr);
  SetWindowTextA(box->m_hWnd, "中文");
  // The caret is put at the start, so a text inserted at the caret would land in front and fail
  // the check.
  SendMessageA(box->m_hWnd, EM_SETSEL, 0, 0);
  kotest::PumpAppFor(0);
  kotest::HandlerCalls().Clear();
  // The empty text in the middle adds nothing and raises nothing, which leaves two change events
  // for three texts.
  Call(kAddText, {Ref(kBox), Text("ab"), Text(""), Text("字")});
  EXPECT_EQ(EditText(box->m_hWnd), "中文ab字");
  EXPECT_EQ(EventsFrom(kBox), (Events{{EVENT_EDIT_CHANGED, {}}, {EVENT_EDIT_CHANGED, {}}}))
      << "one change for each text that adds something";
  // The old text takes 4 bytes, "ab" takes 2 and the last character 2, so the caret stands at byte
  // 8.
  EXPECT_EQ(GetWord(box, EDIT_SELECTION_START), 8) << "the caret after the added text";

  // A unit of another type gets nothing.
  HWND button = UnitWindow(kButton);
  // The call carries on without an error and leaves the button's caption as it was; a unit that
  // does not exist is treated differently, as the next scenario shows.
  Call(kAddText, {Ref(kButton, CORE_BUTTON), Text("zz")});
  EXPECT_EQ(EditText(button), "确定");
}

FATAL_SCENARIO(AddText, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadProgram();
  Call(kAddText, {Ref(kMissing), Text("x")});
}

// ---- kobuild ----

// The edit statement writes the record the unit loads, field for field; keys
// left out keep the defaults, and a bad key or value names its line.
SCENARIO(EditBoxKobuild, TheStatementWritesTheRecordFieldForField) {
  std::string library;
  // The library text holds carriage returns, which are written as a backslash and an r so that the
  // whole text fits in one quoted string on a single line of the description.
  for (char c : std::string(kobuild::kCoreLibrarySpec)) library += c == '\r' ? std::string("\\r") : std::string(1, c);
  std::string text =
      "helper 56\nlast-id-serial 10\n"
      "library \"" + library + "\"\n"
      "entry start\n"
      "start: ret\n"
      "window 1 2 40 40 300 200 visible\n"
      "unit 3 5 \"甲\" 10 10 160 24 visible\n"
      "edit content \"内容\" border 3 text-colour 66051 back 263430 hide-selection 0 max-length 40\n"
      "edit multi-line 1 scroll-bars 3 align 2 mode 2 password \"#\" case 1 spin 2 spin-lower -5 spin-upper 50\n"
      "edit selection-start 1 selection-length 2 data-source \"源\" data-column \"列\"\n"
      "unit 4 5 \"乙\" 10 50 160 60 visible\n"
      "edit multi-line 1 scroll-bars 2\n";
  theApp.LoadImage(Place(kobuild::ParseDescription(text, "edit.kod").build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  CEditBoxUnit* first = Box(UnitId(3));
  CEditBoxUnit* second = Box(UnitId(4));
  ASSERT_TRUE(first && second);
  // The colours in the statement are decimal forms of those in ChangedProps: 66051 is 0x010203 and
  // 263430 is 0x040506. The statements and that function have to be changed together.
  CEditBoxProps expected;
  ChangedProps(expected);
  // The description above names no font, so the expected record must have an empty one.
  expected.m_font.Free();  // every key but the font file
  EXPECT_EQ(Save(first->m_props), Save(expected));
  CEditBoxProps multi;
  multi.m_multiLine = 1;
  multi.m_scrollBars = 2;
  EXPECT_EQ(Save(second->m_props), Save(multi));

  // Each row fails in its own way: an unknown key, a number out of range, a number where a text
  // belongs, and a key with no value. The mode setter clamps 30 to 11 on a live box, but here 12
  // is refused.
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"edit colour 1", "unknown edit property colour"},
      {"edit mode 12", "mode"},
      {"edit content 5", "expected a quoted text"},
      {"edit spin", "expected"},
  };
  for (const Case& c : cases) {
    std::string bad = "window 1 2 0 0 300 200\nunit 3 5 \"甲\" 0 0 10 10\n" + std::string(c.statement) + "\n";
    try {
      kobuild::ParseDescription(bad, "bad.kod");
      // Reached only when the parser accepts the statement, so a missing exception counts as a
      // failure.
      ADD_FAILURE() << "accepted: " << c.statement;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), 3) << c.statement;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
