// The check box and the radio box: their archives and setters on their own,
// then a program whose form holds both, driven by real input: clicks, the
// arrow keys of a radio group, the system's focus click and the colours.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "check_box_unit.h"
#include "core_data_types.h"
#include "description_errors.h"
#include "event_names.h"
#include "group_box_props.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "raw_files.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_pixels.h"

namespace {
// A COLORREF holds red in its lowest byte and blue in its third, so these look reversed to anyone
// used to RRGGBB.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;
using kotest::Layout;

const auto CheckBoxCreate = UnitEntry<UnitCreateFn>(CheckBoxGetInterface, UNIT_CREATE);
const auto CheckBoxSet = UnitEntry<UnitSetPropertyFn>(CheckBoxGetInterface, UNIT_SET_PROPERTY);
const auto CheckBoxGet = UnitEntry<UnitGetPropertyFn>(CheckBoxGetInterface, UNIT_GET_PROPERTY);
const auto RadioBoxCreate = UnitEntry<UnitCreateFn>(RadioBoxGetInterface, UNIT_CREATE);

// The unit is built from the saved bytes of the record, as from a program's image, not from the
// object itself. The bytes live only until this function returns, and later changes to props do
// not reach the unit.
void* Create(UnitCreateFn create, HWND parent, CUnitProps& props) {
  std::vector<uint8_t> data = kotest::SaveRecord(props);
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 120, 30,
                0x01000001, 0x02000003, nullptr, 0);
}
// The pointer a unit hands out stands for its CWnd, so it has to be turned back into exactly that
// type first.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
DWORD StyleOf(void* unit) { return static_cast<DWORD>(GetWindowLongA(HandleOf(unit), GWL_STYLE)); }

// A parent window for units created without a program. Destroying it also destroys child windows a
// test has left behind.
struct Host {
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ~Host() { DestroyWindow(window); }
};
}  // namespace

// One table over both records: golden bytes of the defaults and of every
// field changed, the round trip, the check box's version 1 and refusals.
TEST(TwoStateProps, ArchivesOfBothRecords) {
  CCheckBoxProps check;
  CRadioBoxProps radio;
  EXPECT_EQ(check.m_caption, "选择框");
  EXPECT_EQ(radio.m_caption, "单选框");
  Layout checkDefaults, radioDefaults;
  // After the version come push-like, flat, left-text, the two alignments, text colour, back
  // colour and checked, then picture, font and caption. The 1 among the zeros is the vertical
  // alignment, centred. The check box has version 2 and two more texts for its binding.
  checkDefaults.Word(2).Word(0).Word(0).Word(0).Word(0).Word(1).Word(0).Word(COLOUR_DEFAULT).Word(0);
  checkDefaults.Run("").Run("").Run("选择框").Run("").Run("");
  radioDefaults.Word(1).Word(0).Word(0).Word(0).Word(0).Word(1).Word(0).Word(COLOUR_DEFAULT).Word(0);
  radioDefaults.Run("").Run("").Run("单选框");
  EXPECT_EQ(kotest::SaveRecord(check), checkDefaults.bytes);
  EXPECT_EQ(kotest::SaveRecord(radio), radioDefaults.bytes);

  // Laid out like a LOGFONTA: 60 bytes, with the face name from byte 28, after five longs and
  // eight single bytes.
  std::string font(60, '\0');
  std::memcpy(&font[28], "Arial", 5);
  // Each value differs from its default, and so the vertical alignment, which starts at 1, is set
  // to 0. A field left out of the archive would show.
  for (CTwoStateProps* p : {static_cast<CTwoStateProps*>(&check), static_cast<CTwoStateProps*>(&radio)}) {
    p->m_pushLike = 1, p->m_flat = 1, p->m_leftText = 1, p->m_hAlign = 2, p->m_vAlign = 0;
    p->m_textColour = 0x112233, p->m_backColour = 0x445566, p->m_checked = 1;
    p->m_picture.Append("PICT", 4);
    p->m_font.Append(font.data(), 60);
    p->m_caption = "同意";
  }
  check.m_dataSource = "源";
  check.m_dataColumn = "列";
  // The part both records have in common, everything between the version and the check box's
  // binding.
  Layout shared;
  shared.Word(1).Word(1).Word(1).Word(2).Word(0).Word(0x112233).Word(0x445566).Word(1);
  shared.Run("PICT").Run(font).Run("同意");
  Layout checkAll, radioAll;
  checkAll.Word(2).bytes.insert(checkAll.bytes.end(), shared.bytes.begin(), shared.bytes.end());
  checkAll.Run("源").Run("列");
  radioAll.Word(1).bytes.insert(radioAll.bytes.end(), shared.bytes.begin(), shared.bytes.end());

  struct Case {
    const char* name;
    CTwoStateProps& props;
    std::vector<uint8_t> expected;
    UnitCreateFn create;
  } cases[] = {{"check box", check, checkAll.bytes, CheckBoxCreate}, {"radio box", radio, radioAll.bytes, RadioBoxCreate}};
  Host host;
  for (Case& c : cases) {
    std::vector<uint8_t> bytes = kotest::SaveRecord(c.props);
    EXPECT_EQ(bytes, c.expected) << c.name;
    CCheckBoxProps checkBack;
    CRadioBoxProps radioBack;
    // Loads into an object of the same kind as the one saved, told apart by address. It is fresh
    // for each case, so nothing can be left over from the one before.
    CTwoStateProps& back = &c.props == &check ? static_cast<CTwoStateProps&>(checkBack) : radioBack;
    ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1) << c.name;
    EXPECT_EQ(kotest::SaveRecord(back), bytes) << c.name << ": round trip";
    // The first byte is the low byte of the version: 2 becomes 3 for the check box and 1 becomes 2
    // for the radio box. A version too new is refused by the loader, and creation with it gives no
    // unit.
    std::vector<uint8_t> newer = bytes;
    newer[0] += 1;
    EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0) << c.name;
    EXPECT_EQ(c.create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 50, 20, 1, 2,
                       nullptr, 0),
              nullptr)
        << c.name;
    // Every shorter length has to fail, so the loader must check the remaining bytes at each
    // field. For the check box this includes the length that ends right after the caption: with
    // version 2 written in front, that is a cut record and not an old one.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
      EXPECT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(cut)), 0) << c.name << " cut at " << cut;
  }
  // Version 1 of the check box ends at the caption: no binding yet.
  std::vector<uint8_t> v1 = radioAll.bytes;
  CCheckBoxProps old;
  ASSERT_EQ(LoadUnitProps(&old, v1.data(), static_cast<int>(v1.size())), 1);
  EXPECT_EQ(old.m_caption, "同意");
  EXPECT_EQ(old.m_checked, 1);
  EXPECT_EQ(old.m_dataSource, "");
  EXPECT_EQ(old.m_dataColumn, "");
}

// kobuild's checkbox and radio statements: every key lands in its field (the
// check box's over two statements, which add up), one key alone leaves the
// rest at the unit's defaults.
TEST(TwoStateProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir dir;
  const std::vector<uint8_t> picture = kotest::SolidBmp(8, 8, kRed), font(60, 9);
  // The description names both files without a folder; they lie in the same folder as boxes.kod.
  ASSERT_TRUE(WriteRawFile(dir.Path("p.bmp"), picture));
  ASSERT_TRUE(WriteRawFile(dir.Path("f.bin"), font));
  // Both kinds of box get the same keys. The caption stands before left-text here but after the
  // colours in the record, so a key must find its field by name, not by position.
  const std::string keys =
      " picture file \"p.bmp\" push-like 1 flat 1 caption \"同意\" left-text 1 align 2 valign 0"
      " text-colour 0x112233 back 0x445566 font file \"f.bin\" checked 1";
  // Type 12 is the check box and 13 the radio box. Units 3 and 4 get all keys, units 5 and 6 a
  // single one.
  kobuild::Bytes image = kotest::DescribedImage("window 1 2 0 0 300 200\n"
                                                "unit 3 12 \"全部\" 0 0 80 20\n"
                                                "checkbox" + keys + "\n"
                                                "checkbox data-source \"源\" data-column \"列\"\n"
                                                "unit 4 13 \"全部\" 0 30 80 20\n"
                                                "radio" + keys + "\n"
                                                "unit 5 12 \"一项\" 0 60 80 20\n"
                                                "checkbox checked 1\n"
                                                "unit 6 13 \"一项\" 0 90 80 20\n"
                                                "radio valign 2\n",
                                                dir.Path("boxes.kod"));
  CCheckBoxProps check;
  CRadioBoxProps radio;
  for (CTwoStateProps* p : {static_cast<CTwoStateProps*>(&check), static_cast<CTwoStateProps*>(&radio)}) {
    p->m_picture.Append(picture.data(), static_cast<int>(picture.size()));
    p->m_pushLike = 1, p->m_flat = 1, p->m_leftText = 1, p->m_hAlign = 2, p->m_vAlign = 0;
    p->m_caption = "同意";
    p->m_textColour = 0x112233, p->m_backColour = 0x445566, p->m_checked = 1;
    p->m_font.Append(font.data(), static_cast<int>(font.size()));
  }
  check.m_dataSource = "源";
  check.m_dataColumn = "列";
  // HoldsRecord is not told which unit to look at. The test relies on the four records being
  // different from one another.
  EXPECT_TRUE(kotest::HoldsRecord(image, check)) << "every check box key";
  EXPECT_TRUE(kotest::HoldsRecord(image, radio)) << "every radio box key";
  CCheckBoxProps checkOne;
  checkOne.m_checked = 1;
  EXPECT_TRUE(kotest::HoldsRecord(image, checkOne)) << "checked alone";
  CRadioBoxProps radioOne;
  radioOne.m_vAlign = 2;
  EXPECT_TRUE(kotest::HoldsRecord(image, radioOne)) << "valign alone";
}

TEST(TwoStateProps, KobuildRefusesBadKeysAndValues) {
  // Each faulty statement needs a unit written just before it, so these two openings supply a
  // check box and a radio box.
  const std::string check = "window 1 2 0 0 300 200\nunit 3 12 \"x\" 0 0 10 10\n";
  const std::string radio = "window 1 2 0 0 300 200\nunit 3 13 \"x\" 0 0 10 10\n";
  // Each pair is a description and a part of the message expected for it. The builder refuses
  // numbers out of range, whereas the setters of a live unit clamp an alignment of 7 to 2 and
  // store a checked value of 2.
  kotest::ExpectRefused({
      {check + "checkbox colour 1\n", "unknown checkbox property colour (picture, push-like, flat, caption"},
      {radio + "radio data-source \"表\"\n", "unknown radio property data-source"},
      {check + "checkbox align 3\n", "align is 0-2"},
      {radio + "radio valign -1\n", "valign is 0-2"},
      {check + "checkbox checked 2\n", "checked is 0-1"},
      {radio + "radio caption 5\n", "expected a quoted text"},
      {check + "checkbox picture \"p.bmp\"\n", "picture takes file"},
      {radio + "radio back red\n", "not a number"},
      {check + "checkbox\n", "expected: checkbox KEY VALUE"},
      {check + "radio checked 1\n", "radio describes the radio unit just written"},
  });
}

TEST(CheckBoxUnit, CreationStylesAndSetters) {
  Host host;
  CCheckBoxProps props;
  // Set in the record before creation, so the control must come up checked without any setter
  // being called.
  props.m_checked = 1;
  void* unit = Create(CheckBoxCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  HWND h = HandleOf(unit);
  // The low four bits of a button's style are its type, a number and not single flags, so they are
  // compared as a whole.
  EXPECT_EQ(StyleOf(unit) & 0x0F, DWORD(BS_AUTOCHECKBOX));
  // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER likewise BS_TOP and BS_BOTTOM.
  // Masking with the combined value is what tells left, right and centred apart.
  EXPECT_EQ(StyleOf(unit) & (BS_MULTILINE | BS_CENTER | BS_VCENTER), DWORD(BS_MULTILINE | BS_LEFT | BS_VCENTER));
  EXPECT_EQ(SendMessageA(h, BM_GETCHECK, 0, 0), BST_CHECKED);

  // What is stored and what the window shows can differ. Alignments are clamped to 0-2, so 7 is
  // stored as 2 and -3 as 0. Push-like keeps a 2 as written, but only 1 sets the style; that row
  // follows the one with 1, so the style must be taken away again.
  struct Case {
    int index;
    int32_t written, stored;
    DWORD mask, bits;
  } cases[] = {
      {TWO_STATE_HALIGN, 7, 2, BS_CENTER, BS_RIGHT},       {TWO_STATE_HALIGN, -3, 0, BS_CENTER, BS_LEFT},
      {TWO_STATE_HALIGN, 1, 1, BS_CENTER, BS_CENTER},      {TWO_STATE_VALIGN, 9, 2, BS_VCENTER, BS_BOTTOM},
      {TWO_STATE_VALIGN, 0, 0, BS_VCENTER, BS_TOP},        {TWO_STATE_PUSH_LIKE, 1, 1, BS_PUSHLIKE, BS_PUSHLIKE},
      {TWO_STATE_PUSH_LIKE, 2, 2, BS_PUSHLIKE, 0},         {TWO_STATE_FLAT, 1, 1, BS_FLAT, BS_FLAT},
      {TWO_STATE_FLAT, 0, 0, BS_FLAT, 0},                  {TWO_STATE_LEFT_TEXT, 1, 1, BS_LEFTTEXT, BS_LEFTTEXT},
  };
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    // The answer 0 means that the live window took the change; 1, as for the picture further down,
    // means that the unit has to be created anew.
    EXPECT_EQ(CheckBoxSet(unit, c.index, &v, nullptr), 0);
    PropertyValue got{};
    ASSERT_EQ(CheckBoxGet(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
    EXPECT_EQ(StyleOf(unit) & c.mask, c.bits) << c.index << " " << c.written;
  }
  // Two steps, because the untyped pointer stands for the CWnd. From there the compiler can find
  // the whole unit, wherever the CWnd lies in it.
  auto* object = static_cast<CCheckBoxUnit*>(static_cast<CWnd*>(unit));
  // Checked 2 is stored but is no check; reading asks the control and stores its answer.
  PropertyValue two{2, 0}, got{};
  CheckBoxSet(unit, TWO_STATE_CHECKED, &two, nullptr);
  EXPECT_EQ(object->m_props.m_checked, 2);
  EXPECT_EQ(SendMessageA(h, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  CheckBoxGet(unit, TWO_STATE_CHECKED, &got);
  EXPECT_EQ(got.value, 0u);
  EXPECT_EQ(object->m_props.m_checked, 0);
  // Changes the control behind the unit's back, so a getter that answered from its stored value
  // would still say 0.
  SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
  CheckBoxGet(unit, TWO_STATE_CHECKED, &got);
  EXPECT_EQ(got.value, 1u) << "a check nobody set is read from the control";

  // Texts travel as an address in a 32-bit word, which ties this test to a 32-bit build.
  PropertyValue caption{reinterpret_cast<uint32_t>("新的"), 0};
  EXPECT_EQ(CheckBoxSet(unit, TWO_STATE_CAPTION, &caption, nullptr), 0);
  char text[32] = {};
  GetWindowTextA(h, text, sizeof text);
  EXPECT_STREQ(text, "新的");
  PropertyValue source{reinterpret_cast<uint32_t>("表"), 0};
  EXPECT_EQ(CheckBoxSet(unit, CHECK_DATA_SOURCE, &source, nullptr), 0);
  CheckBoxGet(unit, CHECK_DATA_SOURCE, &got);
  EXPECT_STREQ(reinterpret_cast<const char*>(got.value), "表");
  std::vector<uint8_t> icon = kotest::SolidIcon(16, kRed);
  // Binary values need the second word as well: the address comes first, then the number of bytes.
  PropertyValue picture{reinterpret_cast<uint32_t>(icon.data()), static_cast<uint32_t>(icon.size())};
  EXPECT_EQ(CheckBoxSet(unit, TWO_STATE_PICTURE, &picture, nullptr), 1) << "a picture re-creates";
  // The count is one past the last index, the first property that does not exist.
  EXPECT_EQ(CheckBoxGet(unit, kCheckBoxPropertyCount, &got), 0);
  // Hands a live check box to the radio box's getter, which has to notice the wrong kind by itself
  // and answer 0.
  EXPECT_EQ(UnitEntry<UnitGetPropertyFn>(RadioBoxGetInterface, UNIT_GET_PROPERTY)(unit, TWO_STATE_CHECKED, &got), 0)
      << "a check box is no radio box";
  DestroyWindow(h);
}

TEST(TwoStateUnits, PicturesShowOrLeaveTheCaption) {
  Host host;
  // The last field is the picture style expected. It is 0 for the forty letters that are no
  // picture, where the unit is still created but without an image style.
  struct Case {
    const char* name;
    UnitCreateFn create;
    std::vector<uint8_t> data;
    DWORD kind;
  } cases[] = {{"check box icon", CheckBoxCreate, kotest::SolidIcon(16, kRed), BS_ICON},
               {"radio box bitmap", RadioBoxCreate, kotest::SolidBmp(8, 8, kRed), BS_BITMAP},
               {"not a picture", CheckBoxCreate, std::vector<uint8_t>(40, 'x'), 0}};
  for (const Case& c : cases) {
    CCheckBoxProps check;
    CRadioBoxProps radio;
    CTwoStateProps& props = c.create == CheckBoxCreate ? static_cast<CTwoStateProps&>(check) : radio;
    props.m_picture.Append(c.data.data(), static_cast<int>(c.data.size()));
    void* unit = Create(c.create, host.window, props);
    ASSERT_NE(unit, nullptr) << c.name;
    EXPECT_EQ(StyleOf(unit) & (BS_ICON | BS_BITMAP), c.kind) << c.name;
    // BM_GETIMAGE answers for one kind of image at a time, so the question follows the expected
    // style. With no picture it asks for a bitmap and must get none.
    EXPECT_EQ(SendMessageA(HandleOf(unit), BM_GETIMAGE, c.kind == BS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0) != 0,
              c.kind != 0)
        << c.name;
    DestroyWindow(HandleOf(unit));
  }
}

// ---- a program with these units, loaded by the runtime ----
namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kCheck = UnitId(3);
// These three lie directly on the form and make up one radio group.
constexpr uint32_t kR1 = UnitId(4), kR2 = UnitId(5), kR3 = UnitId(6);
constexpr uint32_t kGroup = UnitId(7);
constexpr uint32_t kR4 = UnitId(8);  // in the group box: another radio group
constexpr uint32_t kClick = EVENT_TWO_STATE_CLICKED;

// Builds a small program in memory and loads it. One recording handler serves every unit, and the
// entry code only returns, so the scenario has to create the window itself.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t click = kotest::EmitRecordingHandler(code, kClick);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("选择", 40, 40, 400, 300));
  // Saves the record at once and copies the bytes into the unit's description. The callers can
  // therefore go on changing the same props object for the next unit.
  auto unit = [&](uint32_t id, uint32_t type, int y, CUnitProps& props, int x = 10) {
    std::vector<uint8_t> bytes = kotest::SaveRecord(props);
    kobuild::UnitRecordSpec s;
    s.typeCode = type;
    s.name = "单元" + std::to_string(id & 0xFF);
    s.left = x, s.top = y, s.width = 150, s.height = 30;
    s.flags = kobuild::kUnitVisible | kobuild::kUnitTabStop;
    s.tabOrder = static_cast<int32_t>(id & 0xFF);
    s.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
    s.events = {{kClick, click}};
    return s;
  };
  CCheckBoxProps check;
  check.m_textColour = kBlue;
  check.m_backColour = kRed;
  // Broad letters, so the caption leaves enough pixels in the text colour for the count at the
  // end.
  check.m_caption = "WWWWWW";
  w.records.addUnit(kCheck, unit(kCheck, CORE_CHECK_BOX, 10, check));
  CRadioBoxProps radio;
  radio.m_checked = 1;
  w.records.addUnit(kR1, unit(kR1, CORE_RADIO_BOX, 50, radio));
  // kR1 was already saved with its check; the radio boxes after it start unchecked.
  radio.m_checked = 0;
  w.records.addUnit(kR2, unit(kR2, CORE_RADIO_BOX, 90, radio));
  w.records.addUnit(kR3, unit(kR3, CORE_RADIO_BOX, 130, radio));
  CGroupBoxProps group;
  kobuild::UnitRecordSpec g = unit(kGroup, CORE_GROUP_BOX, 170, group);
  g.height = 80;
  // The tie is written on both sides: the group box lists its child, and the child names the group
  // box as its parent.
  g.children = {kR4};
  w.records.addUnit(kGroup, g);
  kobuild::UnitRecordSpec r4 = unit(kR4, CORE_RADIO_BOX, 20, radio);
  r4.parentId = kGroup;
  w.records.addUnit(kR4, r4);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// Asks the control directly and not the unit's getter, which would also store the answer in the
// unit.
bool Checked(uint32_t unit) { return SendMessageA(UnitWindow(unit), BM_GETCHECK, 0, 0) == BST_CHECKED; }
// Compares event 0 alone, unit by unit in order; other recorded events do not count. An empty list
// means that no click at all may have been reported.
testing::AssertionResult Clicked(std::initializer_list<uint32_t> units) {
  return kotest::Matches(kotest::EventsOf(kClick, kWindow, units), kotest::HandlerCalls().Only({kClick}));
}
void ClickOn(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  // Near the left edge at half the height, where the box or circle is drawn. This is pointer
  // input, so the messages have to be pumped before the result can be read.
  EXPECT_TRUE(kotest::ClickPointer(window, {8, r.bottom / 2}));
  kotest::PumpAppFor(120);
}
// A window procedure gets no context of its own, so the procedure to pass messages on to is kept
// here.
WNDPROC g_system;
// On gaining the focus it checks the button and then reports a click to the parent; on losing it,
// it only reports. The message then goes on to the procedure that was there before, so the button
// still does its normal work.
LRESULT CALLBACK ClickOnFocus(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETFOCUS || m == WM_KILLFOCUS) {
    if (m == WM_SETFOCUS) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
  }
  return CallWindowProcA(g_system, h, m, w, l);
}
void PostKey(HWND window, WPARAM key) {
  // Posted and not sent, so that the key goes through the message loop as one from the keyboard
  // does.
  PostMessageA(window, WM_KEYDOWN, key, 1);
  kotest::PumpAppFor(60);
}
}  // namespace

SCENARIO(TwoStateUnits, ClicksArrowKeysFocusAndColours) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "选择");
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  kotest::PumpAppFor(100);
  EXPECT_TRUE(Checked(kR1) && !Checked(kR2) && !Checked(kR3));

  // Mouse clicks raise event 0 once each.
  kotest::HandlerCalls().Clear();
  ClickOn(UnitWindow(kCheck));
  EXPECT_TRUE(Checked(kCheck));
  // kR1 loses its check to kR2 by this click. That raises nothing: the list below has no entry for
  // it.
  ClickOn(UnitWindow(kR2));
  EXPECT_TRUE(Checked(kR2));
  EXPECT_TRUE(Clicked({kCheck, kR2})) << "a mouse click on an unchecked radio box is the user's";

  // A system button may check an automatic radio button that gets the
  // focus without the mouse and report that as a click. Wine's does not,
  // so a procedure under the unit's object does it here, as such a system
  // would: that report raises nothing, in either focus message.
  HWND r3 = UnitWindow(kR3);
  auto* object = static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kR3));
  // The old procedure is saved before the new one goes in, since the new one passes each message
  // on through g_system.
  g_system = object->m_pfnSuper ? object->m_pfnSuper : DefWindowProcA;
  object->m_pfnSuper = ClickOnFocus;
  kotest::HandlerCalls().Clear();
  SetFocus(r3);
  kotest::PumpAppFor(50);
  EXPECT_TRUE(Checked(kR3));
  // Taking the focus away brings the second false report, the one for WM_KILLFOCUS.
  SetFocus(UnitWindow(kCheck));
  kotest::PumpAppFor(50);
  EXPECT_TRUE(Clicked({})) << "no event 0 for the focus processing's clicks";
  // The records have not been cleared since before the focus moved, so this must be the only event
  // in the whole stretch.
  SendMessageA(r3, BM_CLICK, 0, 0);
  kotest::PumpAppFor(50);
  EXPECT_TRUE(Clicked({kR3})) << "the same notice at any other time is a click";

  // Arrow keys step the check and focus through the form's radio boxes, wrapping.
  SendMessageA(UnitWindow(kR3), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(UnitWindow(kR2), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(UnitWindow(kR1), BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(UnitWindow(kR1));
  kotest::PumpAppFor(50);
  kotest::HandlerCalls().Clear();
  // From kR1 the steps go to kR2 and kR3, wrap down to kR1, wrap up to kR3 and go back to kR2. The
  // procedure from above is still under kR3, so the two steps onto it also show that its false
  // reports add no event.
  struct Step {
    WPARAM key;
    uint32_t to;
  } steps[] = {{VK_DOWN, kR2}, {VK_RIGHT, kR3}, {VK_DOWN, kR1}, {VK_UP, kR3}, {VK_LEFT, kR2}};
  std::vector<uint32_t> expected;
  for (const Step& s : steps) {
    // The key goes to whichever window has the focus, so each step builds on the one before.
    PostKey(GetFocus(), s.key);
    EXPECT_EQ(GetFocus(), UnitWindow(s.to)) << s.key;
    EXPECT_TRUE(Checked(s.to)) << s.key;
    int checkedCount = Checked(kR1) + Checked(kR2) + Checked(kR3);
    EXPECT_EQ(checkedCount, 1) << s.key << ": one check in the group";
    expected.push_back(s.to);
  }
  // Builds the expected rows one by one in the order of the steps, so a repeated or missing event
  // fails as much as one from the wrong unit.
  EXPECT_TRUE(kotest::Matches(
      [&] {
        std::vector<kotest::Row> rows;
        for (uint32_t u : expected) rows.push_back(kotest::EventsOf(kClick, kWindow, {u})[0]);
        return rows;
      }(),
      kotest::HandlerCalls().Only({kClick})))
      << "event 0 once per step";
  EXPECT_FALSE(Checked(kR4)) << "the group box's radio box is another group";
  SetFocus(UnitWindow(kCheck));
  kotest::PumpAppFor(50);
  // The check box is still checked from the mouse click, so its state is compared with what it was
  // and not with a fixed value.
  bool before = Checked(kCheck);
  PostKey(UnitWindow(kCheck), VK_DOWN);
  EXPECT_EQ(GetFocus(), UnitWindow(kCheck)) << "an arrow in a check box moves nothing";
  EXPECT_EQ(Checked(kCheck), before);

  // Colours: the background brush and the caption's text colour.
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kotest::PumpAppFor(100);
  kotest::PixelGrid grid(150, 30);
  kotest::CaptureClient(UnitWindow(kCheck), grid);
  // Near the upper right corner, clear of the box and the caption, where only the background is
  // drawn.
  EXPECT_EQ(grid.At(145, 2), kRed) << "the background colour";
  // The count starts at x = 20 to leave out the box itself. It asks for only a few exact matches,
  // as smoothed letter edges have mixed colours.
  EXPECT_GT(grid.Count({20, 0, 150, 30}, kBlue), 5) << "the caption in the text colour";
  kotest::SetOwnWord(kWindow, kCheck, TWO_STATE_BACK_COLOUR, 0x00FF00);
  kotest::PumpAppFor(100);
  // Captured afresh, because the grid still holds the pixels from before the change of colour.
  kotest::CaptureClient(UnitWindow(kCheck), grid);
  EXPECT_EQ(grid.At(145, 2), 0x00FF00u) << "a new brush, repainted";
  kotest::SaveScreenshot(form, "two_state_units.bmp");
  DestroyWindow(form);
}
