// The picture button: its archive, its setters on a live unit, and a program
// whose form holds a push button and a toggle, driven by posted mouse input:
// the four looks by pixel probes, the clicks recorded by compiled handlers,
// and the clickable area equal to the picture's region.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "core_data_types.h"
#include "description.h"
#include "description_errors.h"
#include "pic_btn_unit.h"
#include "raw_files.h"
#include "temp_dir.h"
#include "event_names.h"
#include "pic_btn_unit.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_archive_bytes.h"
#include "unit_common.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_record.h"
#include "win_form_unit.h"

namespace {
// A COLORREF holds red in its low byte and blue in its third, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0x808080,
                   kBlack = 0;

// The unit is driven through the function pointers its interface hands out. The casts are
// unchecked, so each type has to match the id asked for.
const auto Create = reinterpret_cast<UnitCreateFn>(PicBtnGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(PicBtnGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(PicBtnGetInterface(UNIT_GET_PROPERTY));

using kotest::SaveRecord;
void Word(std::vector<uint8_t>& out, uint32_t w) { kotest::Put(out, &w, 4); }
// A length word, then the bytes. An empty picture is therefore a single zero word, as in the last
// four words of the default record.
void Counted(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  Word(out, static_cast<uint32_t>(bytes.size()));
  kotest::Put(out, bytes.data(), bytes.size());
}
// Replaces the contents: the old bytes are freed before the new ones are appended.
void SetBytes(CByteBuffer& buffer, const std::vector<uint8_t>& bytes) {
  buffer.Free();
  buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
}

// A picture of one colour with a white right half: with white transparent,
// the button's shape is the left half.
std::vector<uint8_t> HalfBmp(COLORREF left) {
  // Every picture made here is 40 by 20, so columns 0-19 keep the colour and columns 20-39 turn
  // white. Probes at x = 5 and x = 30 rely on that split.
  std::vector<uint8_t> bmp = kotest::SolidBmp(40, 20, left);
  uint32_t offset;
  // The word at byte 10 of a BMP file is the offset of its pixel data. It is copied out because
  // that position is not aligned for a direct 32-bit read.
  std::memcpy(&offset, &bmp[10], 4);
  // BMP rows are padded to a multiple of four bytes. Here 40 * 3 = 120 needs no padding: (120 + 3)
  // & ~3 is still 120.
  int stride = (40 * 3 + 3) & ~3;
  // Each row gets the same change, so it does not matter that BMP rows usually run bottom to top.
  // In row 0 the white starts 60 bytes after the offset.
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) std::memset(&bmp[offset + y * stride + x * 3], 0xFF, 3);
  return bmp;
}

// A plain parent window for units created directly, without a loaded program. It lives as long as
// the object does.
struct Host {
  HWND window;
  Host() {
    kotest::ParkPointer();  // a button under the pointer would take the hover look
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 30, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
  }
  // Destroying the parent destroys its child windows too, so a unit still alive at the end of a
  // test goes with it.
  ~Host() { DestroyWindow(window); }
};
}  // namespace

TEST(PicBtnProps, ArchiveInItsOrder) {
  CPicBtnProps p;
  std::vector<uint8_t> defaults;
  // Eight words: version 1, mode 0, pushed 0, the default transparent colour, then four zero
  // lengths for the absent pictures.
  for (uint32_t w : {1u, 0u, 0u, static_cast<uint32_t>(COLOUR_DEFAULT), 0u, 0u, 0u, 0u}) Word(defaults, w);
  EXPECT_EQ(SaveRecord(p), defaults);

  p.m_mode = 1;
  p.m_pushed = 1;
  p.m_transparent = 0x123456;
  // The four pictures differ in content, so two fields written in the wrong order would change the
  // bytes. The whole record is 39 bytes: 16 for the first four words, then 5, 6, 7 and 5 for the
  // counted pictures.
  SetBytes(p.m_normal, {1});
  SetBytes(p.m_hover, {2, 2});
  SetBytes(p.m_pressed, {3, 3, 3});
  SetBytes(p.m_disabled, {4});
  std::vector<uint8_t> all;
  for (uint32_t w : {1u, 1u, 1u, 0x123456u}) Word(all, w);
  Counted(all, {1});
  Counted(all, {2, 2});
  Counted(all, {3, 3, 3});
  Counted(all, {4});
  EXPECT_EQ(SaveRecord(p), all) << "version; mode, pushed, transparent; normal, hover, pressed, disabled";
  CPicBtnProps back;
  // Loading and saving again must give back the same bytes, which checks each field without
  // comparing them one by one.
  ASSERT_EQ(LoadUnitProps(&back, all.data(), static_cast<int>(all.size())), 1);
  EXPECT_EQ(SaveRecord(back), all);

  Host host;
  std::vector<uint8_t> newer = all;
  // The first byte is the low byte of the version word, so this makes it version 2, which Create
  // has to refuse.
  newer[0] = 2;
  EXPECT_EQ(Create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2,
                   nullptr, 0),
            nullptr);
  // Tries each proper prefix, 1 to 38 bytes, so the cuts fall inside the fixed words, the lengths
  // and the picture bytes alike.
  for (size_t cut = 1; cut < all.size(); ++cut)
    EXPECT_EQ(Create(all.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
              nullptr)
        << "cut at " << cut;
}

TEST(PicBtn, SettersOnALiveUnit) {
  Host host;
  CPicBtnProps p;
  SetBytes(p.m_normal, kotest::SolidBmp(40, 20, kRed));
  // Only the normal picture is set, so the unit starts as a push button (mode 0) with no hover,
  // pressed or disabled picture.
  std::vector<uint8_t> data = SaveRecord(p);
  auto* unit = static_cast<CPicBtnUnit*>(static_cast<CWnd*>(Create(data.data(), static_cast<int>(data.size()),
                                                                   WS_VISIBLE, host.window, 1, nullptr, 10, 10, 40,
                                                                   20, 1, 2, nullptr, 0)));
  ASSERT_NE(unit, nullptr);
  HWND w = unit->m_hWnd;
  char className[64] = {};
  GetClassNameA(w, className, sizeof className);
  EXPECT_STREQ(className, "_OV_RgnButton");

  PropertyValue one{1, 0}, read{};
  SetProperty(unit, PICBTN_PUSHED, &one, nullptr);
  GetProperty(unit, PICBTN_PUSHED, &read);
  EXPECT_EQ(read.value, 0u) << "pushed means nothing to a push button";
  EXPECT_EQ(unit->m_displayState, RGN_NORMAL);

  kotest::PumpPaints(w);
  // Empties the update region, so that if it is not empty later, the setter called in between
  // caused it. The same preparation comes before the hover check below.
  ValidateRect(w, nullptr);
  PropertyValue five{5, 0};
  // The mode is normalised when stored: 5 goes in, 1 comes back, and the unit now counts as a
  // toggle.
  EXPECT_EQ(SetProperty(unit, PICBTN_MODE, &five, nullptr), 0);
  GetProperty(unit, PICBTN_MODE, &read);
  EXPECT_EQ(read.value, 1u);
  EXPECT_EQ(unit->m_toggle, 1);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE)) << "mode 5 stores 1 without redrawing";

  // The same call that had no effect on the push button now sticks, because the unit has become a
  // toggle: it reads back 1 and the state becomes pressed.
  SetProperty(unit, PICBTN_PUSHED, &one, nullptr);
  GetProperty(unit, PICBTN_PUSHED, &read);
  EXPECT_EQ(read.value, 1u);
  EXPECT_EQ(unit->m_displayState, RGN_PRESSED);

  // A hover picture set while not hovered does not repaint.
  kotest::PumpPaints(w);
  ValidateRect(w, nullptr);
  // The pushed toggle stands at RGN_PRESSED, so the state is put back by hand to one that does not
  // show the hover picture.
  unit->m_displayState = RGN_NORMAL;
  std::vector<uint8_t> green = kotest::SolidBmp(40, 20, kGreen);
  // A picture travels as its address in value and its byte count in extra. The address is cast to
  // 32 bits, so this code assumes a 32-bit build.
  PropertyValue hover{reinterpret_cast<uint32_t>(green.data()), static_cast<uint32_t>(green.size())};
  EXPECT_EQ(SetProperty(unit, PICBTN_HOVER, &hover, nullptr), 0);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  ASSERT_EQ(GetProperty(unit, PICBTN_HOVER, &read), 1);
  EXPECT_EQ(read.extra, green.size());
  // The bitmap slots follow the picture order: index 1 is hover and index 2 is pressed.
  EXPECT_NE(unit->m_bitmaps[1].m_hObject, nullptr);
  // Four bytes that are no picture format leave the pressed slot without a bitmap.
  PropertyValue junk{reinterpret_cast<uint32_t>("junk"), 4};
  SetProperty(unit, PICBTN_PRESSED, &junk, nullptr);
  EXPECT_EQ(unit->m_bitmaps[2].m_hObject, nullptr) << "no picture: no bitmap";
  // The count is one past the last property index, so reading it must report failure with 0.
  EXPECT_EQ(GetProperty(unit, kPicBtnPropertyCount, &read), 0);
  EXPECT_EQ(PicBtnGetInterface(UNIT_CONVERT_TEXTS), nullptr);
  DestroyWindow(w);
}

// kobuild's picbutton statement: the image holds the very bytes the unit's
// own record saves, pictures read from their files, unset keys at the defaults.
TEST(PicBtnProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir dir;
  const std::vector<uint8_t> normal = kotest::SolidBmp(8, 4, kRed), hover = kotest::SolidBmp(8, 4, kGreen),
                             pressed = {3, 3, 3}, disabled = {4};
  // The pressed and disabled files hold 3 bytes and 1 byte that are not pictures. The record is
  // still expected to carry them, so the builder has to copy file contents as they are.
  for (auto [leaf, bytes] : {std::pair{"n.bmp", &normal}, std::pair{"h.bmp", &hover}, std::pair{"p.bmp", &pressed},
                             std::pair{"d.bmp", &disabled}})
    ASSERT_TRUE(WriteRawFile(dir.Path(leaf), *bytes));
  std::string absolute;  // a path in a description's text doubles its backslashes
  for (char c : dir.Path("d.bmp")) absolute += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // Unit 3 spreads its keys over two picbutton statements, which must add up to one record. Three
  // names are relative and one is absolute, so both kinds of path are resolved.
  const std::string description =
      "window 1 2 0 0 300 200\n"
      "unit 3 45 \"图\" 0 0 40 20\n"
      "picbutton mode 1 pushed 1 transparent 0x123456 normal file \"n.bmp\"\n"
      "picbutton hover file \"h.bmp\" pressed file \"p.bmp\" disabled file \"" + absolute + "\"\n"
      "unit 4 45 \"默认\" 0 30 40 20\n"
      "picbutton hover file \"h.bmp\"\n";
  // The second argument is the description's own path. Its folder is where the relative picture
  // names are found.
  kobuild::Bytes image = kobuild::ParseDescription(description, dir.Path("buttons.kod")).build().bytes;
  // Looks for the record as one unbroken run of bytes anywhere in the image, so the test does not
  // depend on where the builder places it.
  auto holds = [&](const std::vector<uint8_t>& record) {
    return std::search(image.begin(), image.end(), record.begin(), record.end()) != image.end();
  };
  CPicBtnProps every;
  every.m_mode = 1;
  every.m_pushed = 1;
  every.m_transparent = 0x123456;
  SetBytes(every.m_normal, normal);
  SetBytes(every.m_hover, hover);
  SetBytes(every.m_pressed, pressed);
  SetBytes(every.m_disabled, disabled);
  EXPECT_TRUE(holds(SaveRecord(every))) << "every key, over two statements";
  CPicBtnProps one;
  SetBytes(one.m_hover, hover);
  EXPECT_TRUE(holds(SaveRecord(one))) << "one key, the rest at the defaults";

  // Two valid lines that end with a picture button, so the statement added after them is the one
  // to be refused.
  const std::string head = "window 1 2 0 0 10 10\nunit 3 45 \"b\" 0 0 10 10\n";
  // Each pair is a description and the message expected for it. The last one uses unit type 11
  // instead of 45, so its picbutton statement has no picture button to apply to.
  kotest::ExpectRefused({
      {head + "picbutton mode 2\n", "mode is 0-1"},
      {head + "picbutton pushed -1\n", "pushed is 0-1"},
      {head + "picbutton normal \"n.bmp\"\n", "normal takes file"},
      {head + "picbutton hover file \"no-such.bmp\"\n", "cannot read no-such.bmp"},
      {head + "picbutton size 3\n",
       "unknown picbutton property size (mode, pushed, transparent, normal, hover, pressed, disabled)"},
      {head + "picbutton\n", "expected: picbutton KEY VALUE"},
      {"window 1 2 0 0 10 10\nunit 3 11 \"b\" 0 0 10 10\npicbutton mode 1\n", "the picbutton unit just written"},
  }, dir.Path("bad.kod"));
}

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kPush = UnitId(3);
constexpr uint32_t kToggle = UnitId(4);
constexpr uint32_t kClick = EVENT_PICBTN_CLICKED;

// Builds a program image in memory, loads it and opens its window with both buttons. An ASSERT
// that fails here leaves only this function, so the scenarios check the unit pointer themselves
// before using it.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  // Both buttons share this one handler. The recorded calls are told apart by unit id, which is
  // what Clicked compares.
  int32_t click = kotest::EmitRecordingHandler(code, kClick);
  // The entry point only returns, so the program does nothing of its own at start.
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  kobuild::FormProperties form;
  form.topmost = 1;
  form.borderStyle = 0;
  // Grey is none of the picture colours, so a probe that hit the form could not pass for a button
  // look.
  form.backColour = kGrey;
  w.records.addUnit(kOwn, kotest::FormRecord("图形按钮", 40, 40, 200, 100, form));

  // Builds one button's record. No disabled picture is given, and the push button scenario depends
  // on that when it first disables the button.
  auto button = [&](int32_t mode, int x) {
    CPicBtnProps p;
    p.m_mode = mode;
    p.m_transparent = kWhite;
    SetBytes(p.m_normal, HalfBmp(kRed));
    SetBytes(p.m_hover, HalfBmp(kGreen));
    SetBytes(p.m_pressed, HalfBmp(kBlue));
    return kotest::UnitRecord(CORE_PIC_BUTTON, mode ? "开关" : "按钮", x, 10, 60, 30, SaveRecord(p), {{kClick, click}});
  };
  // The push button starts at x = 10 and the toggle at x = 100, both 60 wide, so the point 190,90
  // used below is on the form and clear of both.
  w.records.addUnit(kPush, button(PICBTN_PUSH, 10));
  w.records.addUnit(kToggle, button(PICBTN_TOGGLE, 100));
  // The template bytes are taken only after the form and both buttons have been added.
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  ASSERT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  SetForegroundWindow(FormFromObject(theApp.FindLiveUnit(kWindow, 0, false))->m_hWnd);
}

// Finds the live unit by id in the loaded program's window. The scenarios test the result for null
// before reading its members.
CPicBtnUnit* Unit(uint32_t id) {
  return LiveUnitOf<CPicBtnUnit>(reinterpret_cast<void*>(theApp.FindLiveUnit(kWindow, id, false)));
}

using kotest::PumpUntil;
// Coordinates are relative to the given window. A failed ASSERT ends only this helper; the
// scenario is marked failed but goes on.
void MoveTo(HWND window, int x, int y) { ASSERT_TRUE(kotest::MovePointer(window, {x, y})) << x << "," << y; }
// Posts a press or a release without moving the pointer, so it lands where the last MoveTo left
// it.
void Button(bool down) { kotest::PostButtons({down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP}); }

// Names the current look by one pixel. The point 5,5 lies in the coloured left half, so its colour
// tells which picture is drawn. Pending paints are handled first, or the capture could show the
// previous look.
COLORREF Look(HWND window) {
  kotest::PixelGrid grid(40, 20);
  kotest::PumpPaints(window);
  kotest::CaptureClient(window, grid);
  return grid.At(5, 5);
}

// Compares the clicks recorded since the last Clear with the given units. The list adds up: after
// two clicks on the toggle it has to name it twice, and an empty list means no click at all.
testing::AssertionResult Clicked(std::initializer_list<uint32_t> units) {
  return kotest::Matches(kotest::EventsOf(kClick, kWindow, units), kotest::HandlerCalls().Only({kClick}));
}
}  // namespace

SCENARIO(PicBtn, PushButtonLooksAndClicks) {
  LoadProgram();
  CPicBtnUnit* push = Unit(kPush);
  ASSERT_NE(push, nullptr);
  HWND w = push->m_hWnd;
  HWND form = GetParent(w);
  // Starts away from the button, so the first look is the normal one and not hover.
  MoveTo(form, 190, 90);
  EXPECT_EQ(Look(w), kRed) << "normal";
  MoveTo(w, 5, 5);
  // The state changes only when the mouse messages are handled, so the test pumps until it does
  // instead of checking at once.
  EXPECT_TRUE(PumpUntil([&] { return push->m_displayState == RGN_HOVER; }));
  EXPECT_EQ(Look(w), kGreen) << "hover";
  kotest::SaveScreenshot(form, "picture_button_hover.bmp");
  // The button stays down from here until the release over the form, through the moves out, in and
  // out again.
  Button(true);
  EXPECT_EQ(Look(w), kBlue) << "pressed";
  // Out with the button held: normal at once; back in: pressed again; released outside: no event.
  MoveTo(form, 190, 90);
  EXPECT_TRUE(PumpUntil([&] { return push->m_displayState == RGN_NORMAL; }));
  MoveTo(w, 6, 6);
  EXPECT_TRUE(PumpUntil([&] { return push->m_displayState == RGN_PRESSED; }));
  MoveTo(form, 190, 90);
  Button(false);
  EXPECT_TRUE(Clicked({}));
  // Pressed and released inside: one click.
  MoveTo(w, 5, 5);
  Button(true);
  Button(false);
  EXPECT_TRUE(Clicked({kPush}));
  // The pointer is still over the button after the release, so the state returns to hover and not
  // to normal.
  EXPECT_TRUE(PumpUntil([&] { return push->m_displayState == RGN_HOVER; }));

  // The white half is cut away: the window under it is the form, and the
  // hover ends where the shape ends.
  POINT inside{5, 5}, cut{30, 5};
  // WindowFromPoint takes screen coordinates, so both client points are converted first.
  ClientToScreen(w, &inside);
  ClientToScreen(w, &cut);
  EXPECT_EQ(WindowFromPoint(inside), w);
  EXPECT_EQ(WindowFromPoint(cut), form);
  // This point is within the picture's 40 columns but in its white half, so moving there counts as
  // leaving the button.
  MoveTo(w, 30, 5);
  EXPECT_TRUE(PumpUntil([&] { return push->m_displayState == RGN_NORMAL; }));
  // Drops the click recorded above, which would otherwise still be in the list when none is
  // expected.
  kotest::HandlerCalls().Clear();
  Button(true);
  Button(false);
  EXPECT_TRUE(Clicked({})) << "a click where the picture is transparent is not the button's";

  // Disabled without a disabled picture: the picture of the current state.
  MoveTo(form, 190, 90);
  EnableWindow(w, FALSE);
  // The pointer is off the button, so the current state is normal and the red picture stays.
  EXPECT_EQ(Look(w), kRed);
  std::vector<uint8_t> grey = HalfBmp(kBlack);
  PropertyValue disabled{reinterpret_cast<uint32_t>(grey.data()), static_cast<uint32_t>(grey.size())};
  SetProperty(push, PICBTN_DISABLED, &disabled, nullptr);
  EXPECT_EQ(Look(w), kBlack) << "the disabled picture";
  // The disabled picture remains set but must no longer be drawn once the window is enabled.
  EnableWindow(w, TRUE);
  EXPECT_EQ(Look(w), kRed);
  // Leaves the pointer away from the buttons, so that a later test does not start with one
  // hovered.
  kotest::ParkPointer();
}

// Two full clicks take the toggle from 0 to 1 and back to 0. After that, a release without a press
// on the toggle must neither flip it nor record a click.
SCENARIO(PicBtn, ToggleFlipsOnClicksOnlyAfterAPressOnIt) {
  LoadProgram();
  CPicBtnUnit* toggle = Unit(kToggle);
  ASSERT_NE(toggle, nullptr);
  HWND w = toggle->m_hWnd;
  HWND form = GetParent(w);
  MoveTo(w, 5, 5);
  // The toggle was given a green hover picture as well, so red here shows that the picture is
  // ignored and not merely absent.
  EXPECT_EQ(Look(w), kRed) << "hovering never changes a toggle's look";
  Button(true);
  Button(false);
  EXPECT_TRUE(Clicked({kToggle}));
  EXPECT_TRUE(PumpUntil([&] { return toggle->m_pushed == 1; }));
  // The mouse button is up again, yet the pressed picture stays: a pushed toggle shows it until
  // the next click.
  EXPECT_EQ(Look(w), kBlue);
  PropertyValue read{};
  GetProperty(toggle, PICBTN_PUSHED, &read);
  EXPECT_EQ(read.value, 1u);
  Sleep(GetDoubleClickTime() + 50);  // a second press soon after would be a double click
  Button(true);
  Button(false);
  EXPECT_TRUE(PumpUntil([&] { return toggle->m_pushed == 0; }));
  EXPECT_EQ(Look(w), kRed);
  // The first click has not been cleared, so both are expected.
  EXPECT_TRUE(Clicked({kToggle, kToggle}));

  // A drag from the form released over the toggle changes nothing.
  kotest::HandlerCalls().Clear();
  MoveTo(form, 190, 90);
  // This press goes to the form, so the toggle sees only the release that follows the move.
  Button(true);
  MoveTo(w, 5, 5);
  Button(false);
  EXPECT_TRUE(PumpUntil([&] { return toggle->m_pushed == 0; }));
  EXPECT_TRUE(Clicked({}));
  kotest::ParkPointer();
}
