// The group box and the button: their archives, setters, texts and pictures
// on their own, then a program whose window holds a form, buttons, a group
// box and a shape box, loaded by the runtime and driven by real messages.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "button_unit.h"
#include "core_data_types.h"
#include "event_names.h"
#include "form_properties.h"
#include "group_box_unit.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "shape_box_unit.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_record.h"
#include "window_objects.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"

namespace {
// COLORREF keeps red in its low byte (0x00BBGGRR), so 0x0000FF is pure red and 0xFF0000 pure blue.
// The same values are stored as properties and compared with captured pixels.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }

// Takes ownership of the block: it is freed before returning, so the caller must not touch the
// handle again. The length comes from GlobalSize, which lets a test compare it with the length a
// convert function reports.
std::vector<uint8_t> Blob(HGLOBAL block) {
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

using kotest::Layout;

// The struct is zeroed first, so the bytes behind the face name are zero and whole-record
// comparisons with memcmp stay repeatable. lfFaceName holds 32 bytes with its terminator and
// strcpy does not check, so a face may have at most 31 bytes.
std::string FontBytes(const char* face) {
  LOGFONTA font{};
  font.lfHeight = -16;
  font.lfWeight = FW_BOLD;
  std::strcpy(font.lfFaceName, face);
  return std::string(reinterpret_cast<const char*>(&font), sizeof font);
}

// A visible parent for units that are created without a program. Declare it before the units:
// destroying it also destroys child windows still open, for example after an ASSERT has left the
// test early.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};

template <typename Props>
void* CreateUnit(UnitCreateFn create, HWND parent, Props& props, int width = 120, int height = 40) {
  // The serialized record lives only until this function returns, so a create function has to take
  // what it needs from it during the call.
  std::vector<uint8_t> data = Save(props);
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, width,
                height, 0x01000001, 0x02000003, nullptr, 0);
}
// The pointer is cast straight to CWnd, so it has to be the address of the unit's CWnd part, which
// is what the create functions are expected to answer. A null unit must be ruled out first,
// because m_hWnd is read through it.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
DWORD StyleOf(void* unit) { return static_cast<DWORD>(GetWindowLongA(HandleOf(unit), GWL_STYLE)); }
}  // namespace

// Checks the defaults, then writes a record with a distinct value in each field, so that two
// swapped fields would show up both in the raw bytes and after loading back.
TEST(GroupBoxProps, ArchiveLayoutRoundTripAndRefusals) {
  CGroupBoxProps p;
  EXPECT_EQ(p.m_caption, "");
  EXPECT_EQ(p.m_alignment, 0);
  EXPECT_EQ(p.m_textColour, 0u);
  EXPECT_EQ(p.m_backColour, COLOUR_DEFAULT);
  EXPECT_TRUE(p.m_font.IsEmpty());
  p.m_caption = "分组";
  p.m_alignment = 2;
  p.m_textColour = 0x112233;
  p.m_backColour = 0x445566;
  std::string font = FontBytes("宋体");
  p.m_font.Append(font.data(), static_cast<int>(font.size()));
  std::vector<uint8_t> bytes = Save(p);
  Layout expected;
  // Written out by hand and not through the props class, so a mistake made alike in saving and
  // loading cannot hide. The leading 1 is the word that the refusal check below raises to 2.
  expected.Word(1).Word(2).Word(0x112233).Word(0x445566).Run(font).Run("分组");
  EXPECT_EQ(bytes, expected.bytes) << "alignment, text colour, background; font; caption";

  CGroupBoxProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.m_caption, "分组");
  EXPECT_EQ(back.m_alignment, 2);
  EXPECT_EQ(back.m_textColour, 0x112233u);
  EXPECT_EQ(back.m_backColour, 0x445566u);
  // 60 is the size of LOGFONTA: five LONGs (20 bytes), eight single bytes and a 32-byte face name.
  ASSERT_EQ(back.m_font.GetSize(), 60);
  EXPECT_EQ(std::memcmp(back.m_font.GetData(), font.data(), 60), 0);

  // Words are little-endian, so changing byte 0 turns the leading 1 into 2. A record with that
  // higher number must be refused with 0, even though the rest of it is well formed.
  std::vector<uint8_t> newer = bytes;
  newer[0] = 2;
  EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0);
  // A step of 7 is no multiple of the 4-byte word, so the cuts (1, 8, 15, ...) fall both inside
  // words and between them. Each shortened record must answer 0 and not load partly.
  for (size_t cut = 1; cut < bytes.size(); cut += 7)
    EXPECT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(cut)), 0) << "cut at " << cut;
}

TEST(ButtonProps, ArchiveLayoutRoundTripAndRefusals) {
  CButtonProps p;
  EXPECT_EQ(p.m_caption, "按钮");
  EXPECT_EQ(p.m_default, 0);
  // Alignment 1 is centred on both axes: the creation test below finds BS_CENTER and BS_VCENTER on
  // a button with these defaults.
  EXPECT_EQ(p.m_hAlign, 1);
  EXPECT_EQ(p.m_vAlign, 1);
  EXPECT_TRUE(p.m_picture.IsEmpty());
  p.m_default = 1;
  p.m_hAlign = 0;
  p.m_vAlign = 2;
  p.m_picture.Append("PICT", 4);
  std::string font = FontBytes("Arial");
  p.m_font.Append(font.data(), 60);
  p.m_caption = "确定";
  std::vector<uint8_t> bytes = Save(p);
  Layout expected;
  // The order is the leading 1, default switch, horizontal and vertical alignment, then picture,
  // font and caption. "PICT" is no real picture, which shows that loading stores the picture bytes
  // without judging them.
  expected.Word(1).Word(1).Word(0).Word(2).Run("PICT").Run(font).Run("确定");
  EXPECT_EQ(bytes, expected.bytes) << "default, alignments; picture; font; caption";

  CButtonProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.m_default, 1);
  EXPECT_EQ(back.m_hAlign, 0);
  EXPECT_EQ(back.m_vAlign, 2);
  EXPECT_EQ(back.m_picture.GetSize(), 4);
  EXPECT_EQ(back.m_font.GetSize(), 60);
  EXPECT_EQ(back.m_caption, "确定");

  // Empty byte runs and an empty caption (length 0) load as empty.
  Layout empty;
  // Seven words: the leading 1, default 0, alignments 1 and 1, then three zero lengths. The target
  // still holds the picture and caption of the load before, so this also shows that loading
  // replaces old contents and does not add to them.
  empty.Word(1).Word(0).Word(1).Word(1).Word(0).Word(0).Word(0);
  ASSERT_EQ(LoadUnitProps(&back, empty.bytes.data(), static_cast<int>(empty.bytes.size())), 1);
  EXPECT_EQ(back.m_caption, "");
  EXPECT_TRUE(back.m_picture.IsEmpty());

  std::vector<uint8_t> newer = bytes;
  newer[0] = 2;
  EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0);
  // A refused record must give no unit at all: create answers null and does not fall back to a
  // button with default properties. The group box gets the same bytes, whose first word is already
  // too high for it.
  Host host;
  EXPECT_EQ(ButtonCreate(newer.data(), static_cast<int>(newer.size()), 0, host.window, 100, nullptr, 0, 0, 50, 20, 1,
                         2, nullptr, 0),
            nullptr);
  EXPECT_EQ(GroupBoxCreate(newer.data(), static_cast<int>(newer.size()), 0, host.window, 100, nullptr, 0, 0, 50, 20,
                           1, 2, nullptr, 0),
            nullptr);
  for (size_t cut = 1; cut < bytes.size(); cut += 5)
    EXPECT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(cut)), 0) << "cut at " << cut;
}

// Font data from a template gets a height and width GDI draws in bounded
// time: a damaged -54286 would block painting for minutes. Values in range
// and the bytes around them stay as stored.
TEST(UnitFontData, SizesAreBoundedWhenLoadedOrSet) {
  // The stored value is used for both height and width. 0x80000000 is the lowest LONG and its
  // negation does not fit in a LONG, so a bound that worked through the absolute value would fail
  // on it.
  struct Case {
    LONG stored;
    LONG loaded;
  } cases[] = {{-54286, -kMaxFontPixels}, {54286, kMaxFontPixels}, {LONG(0x80000000), -kMaxFontPixels},
               {0x7FFFFFFF, kMaxFontPixels},  {-kMaxFontPixels, -kMaxFontPixels}, {kMaxFontPixels, kMaxFontPixels},
               {-16, -16},                     {0, 0}};
  for (const Case& c : cases) {
    LOGFONTA font{};
    font.lfHeight = c.stored;
    font.lfWidth = c.stored;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "宋体");
    std::string bytes(reinterpret_cast<const char*>(&font), sizeof font);
    // The expected font differs from the stored one in height and width alone, so comparing all 60
    // bytes also proves that weight and face name came through unchanged.
    LOGFONTA expected = font;
    expected.lfHeight = expected.lfWidth = c.loaded;
    // The ASSERT leaves only this lambda, not the test. It still has to come first, because the
    // memcmp reads 60 bytes and must not run on a shorter buffer.
    auto check = [&](const CByteBuffer& loaded, const char* record) {
      ASSERT_EQ(loaded.GetSize(), 60) << record << " " << c.stored;
      EXPECT_EQ(std::memcmp(loaded.GetData(), &expected, 60), 0) << record << " " << c.stored;
    };
    // The record is laid out by hand so that the out-of-range sizes reach the loader exactly as
    // stored, with no setter or save step in between that might bound them first.
    Layout group;
    group.Word(1).Word(0).Word(0).Word(0).Run(bytes).Run("");
    CGroupBoxProps g;
    ASSERT_EQ(LoadUnitProps(&g, group.bytes.data(), static_cast<int>(group.bytes.size())), 1);
    check(g.m_font, "group box");
    Layout button;
    button.Word(1).Word(0).Word(1).Word(1).Run("").Run(bytes).Run("");
    CButtonProps b;
    ASSERT_EQ(LoadUnitProps(&b, button.bytes.data(), static_cast<int>(button.bytes.size())), 1);
    check(b.m_font, "button");
    // A font the program sets is held to the same bounds.
    CButtonUnit unit;
    PropertyValue set{reinterpret_cast<uint32_t>(bytes.data()), 60};
    EXPECT_EQ(ButtonSetProperty(&unit, BUTTON_FONT, &set, nullptr), 0);
    check(unit.m_props.m_font, "button font set");
  }
  // Data that is no 60-byte font stays as it is (the unit then uses the default font).
  Layout odd;
  odd.Word(1).Word(0).Word(0).Word(0).Run(std::string(59, '\xFF')).Run("");
  CGroupBoxProps g;
  ASSERT_EQ(LoadUnitProps(&g, odd.bytes.data(), static_cast<int>(odd.bytes.size())), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.m_font.GetData()), 59), std::string(59, '\xFF'));
}

TEST(ButtonUnit, CreationStyleSettersClampAndDefaultQuery) {
  Host host;
  CButtonProps props;
  void* unit = CreateUnit(ButtonCreate, host.window, props);
  ASSERT_NE(unit, nullptr);
  char cls[32] = {}, text[32] = {};
  GetClassNameA(HandleOf(unit), cls, sizeof cls);
  GetWindowTextA(HandleOf(unit), text, sizeof text);
  EXPECT_STREQ(cls, "Button");
  EXPECT_STREQ(text, "按钮");
  // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together.
  // That is why the same two constants serve below as masks for the whole alignment field.
  EXPECT_EQ(StyleOf(unit) & (BS_MULTILINE | BS_CENTER | BS_VCENTER), DWORD(BS_MULTILINE | BS_CENTER | BS_VCENTER));
  EXPECT_EQ(ButtonIsDefault(unit), 0);

  // Out-of-range values are clamped, not refused: 7 becomes 2 and -1 becomes 0. The default switch
  // is clamped too and not tested for non-zero, since -2 gives 0. The cases run in order on one
  // unit, so each starts from the state the one before it left.
  struct Case {
    int index;
    int32_t written, stored;
    DWORD mask, bits;  // style bits that follow
  } cases[] = {
      {BUTTON_DEFAULT, 5, 1, 0x1F, BS_DEFPUSHBUTTON}, {BUTTON_DEFAULT, -2, 0, 0x1F, BS_PUSHBUTTON},
      {BUTTON_DEFAULT, 1, 1, 0x1F, BS_DEFPUSHBUTTON}, {BUTTON_HALIGN, 7, 2, BS_CENTER, BS_RIGHT},
      {BUTTON_HALIGN, 0, 0, BS_CENTER, BS_LEFT},      {BUTTON_VALIGN, -1, 0, BS_VCENTER, BS_TOP},
      {BUTTON_VALIGN, 9, 2, BS_VCENTER, BS_BOTTOM},   {BUTTON_VALIGN, 1, 1, BS_VCENTER, BS_VCENTER},
  };
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    // An answer of 0 means the change was applied in place. The picture further down answers 1,
    // which asks the caller to re-create the unit.
    EXPECT_EQ(ButtonSetProperty(unit, c.index, &v, nullptr), 0);
    PropertyValue got{};
    ASSERT_EQ(ButtonGetProperty(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
    EXPECT_EQ(StyleOf(unit) & c.mask, c.bits) << c.index << " " << c.written;
  }
  // Depends on the table's order: the last write to BUTTON_DEFAULT was 1. A null unit is a valid
  // question and answers 0.
  EXPECT_EQ(ButtonIsDefault(unit), 1);
  EXPECT_EQ(ButtonIsDefault(nullptr), 0);

  PropertyValue caption{reinterpret_cast<uint32_t>("新的"), 0};
  EXPECT_EQ(ButtonSetProperty(unit, BUTTON_CAPTION, &caption, nullptr), 0);
  GetWindowTextA(HandleOf(unit), text, sizeof text);
  EXPECT_STREQ(text, "新的");
  PropertyValue got{};
  ButtonGetProperty(unit, BUTTON_PICTURE, &got);
  EXPECT_EQ(got.value, 0u) << "no picture: null";
  EXPECT_EQ(got.extra, 0u);
  std::string font = FontBytes("Arial");
  PropertyValue fontValue{reinterpret_cast<uint32_t>(font.data()), 60};
  ButtonSetProperty(unit, BUTTON_FONT, &fontValue, nullptr);
  // WM_GETFONT answers the font handle the control really draws with, so the weight read here
  // shows that the setter did more than update the record.
  LOGFONTA live{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(HandleOf(unit), WM_GETFONT, 0, 0)), sizeof live, &live);
  EXPECT_EQ(live.lfWeight, FW_BOLD) << "the font reaches the control";
  std::vector<uint8_t> bmp = kotest::SolidBmp(4, 4, kRed);
  PropertyValue picture{reinterpret_cast<uint32_t>(bmp.data()), static_cast<uint32_t>(bmp.size())};
  // Nobody re-creates the window here, yet the query right after it reports the new length: the
  // setter stores the bytes before it asks for re-creation.
  EXPECT_EQ(ButtonSetProperty(unit, BUTTON_PICTURE, &picture, nullptr), 1) << "the picture needs re-creation";
  ButtonGetProperty(unit, BUTTON_PICTURE, &got);
  EXPECT_EQ(got.extra, bmp.size());
  // The count is one past the last valid index, so the query answers 0.
  EXPECT_EQ(ButtonGetProperty(unit, kButtonPropertyCount, &got), 0);
  DestroyWindow(HandleOf(unit));
}

TEST(ButtonUnit, PictureKindsGiveIconBitmapOrTextButtons) {
  Host host;
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    DWORD kind;  // BS_ICON, BS_BITMAP or 0
  } cases[] = {
      {"icon", kotest::SolidIcon(16, kRed), BS_ICON},
      {"bmp", kotest::SolidBmp(8, 8, kRed), BS_BITMAP},
      {"not a picture", std::vector<uint8_t>(40, 'x'), 0},
  };
  // The kind is chosen from the picture bytes alone. Data that is neither icon nor bitmap still
  // makes a button, with neither image style set and no image attached.
  for (const Case& c : cases) {
    CButtonProps props;
    props.m_picture.Append(c.data.data(), static_cast<int>(c.data.size()));
    void* unit = CreateUnit(ButtonCreate, host.window, props, 60, 40);
    ASSERT_NE(unit, nullptr) << c.name;
    HWND h = HandleOf(unit);
    EXPECT_EQ(StyleOf(unit) & (BS_ICON | BS_BITMAP), c.kind) << c.name;
    // The control keeps one image whichever type is asked for: tell them apart by the handle.
    HANDLE image = reinterpret_cast<HANDLE>(SendMessageA(h, BM_GETIMAGE, c.kind == BS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0));
    EXPECT_EQ(image != nullptr, c.kind != 0) << c.name;
    ICONINFO info{};
    bool isIcon = image && GetIconInfo(static_cast<HICON>(image), &info);
    // GetIconInfo hands out copies of the colour and mask bitmaps, and the caller must delete
    // both.
    if (isIcon) {
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
    }
    EXPECT_EQ(isIcon, c.kind == BS_ICON) << c.name;
    // An icon is not a GDI object, so GetObjectType tells a bitmap handle apart even though the
    // button answers the same handle for either image type.
    EXPECT_EQ(image && GetObjectType(image) == OBJ_BITMAP, c.kind == BS_BITMAP) << c.name;
    if (c.kind) {
      kotest::PumpPaints(h);
      Sleep(50);
      // The grid matches the 60 by 40 button, so (30, 20) is its centre. Centred there, even the 8
      // by 8 bitmap covers x 26 to 33 and y 16 to 23, which keeps the sampled pixel inside the
      // picture.
      kotest::PixelGrid grid(60, 40);
      kotest::CaptureClient(h, grid);
      EXPECT_EQ(grid.At(30, 20), kRed) << c.name << ": the picture shows in colour";
    }
    // The void pointer goes back through CWnd before the cast down to CButtonUnit, the same route
    // HandleOf takes. The 40 bytes that are no picture must also still be there, so showing a text
    // button loses no data.
    EXPECT_EQ(static_cast<CButtonProps*>(static_cast<CButtonUnit*>(static_cast<CWnd*>(unit))->GetUnitProps())
                  ->m_picture.GetSize(),
              static_cast<int>(c.data.size()))
        << "the data stays in the record";
    DestroyWindow(h);
  }
}

namespace {
// Filled by the callback and read by the test, so it must be cleared before each conversion whose
// calls are counted.
std::vector<std::pair<std::string, int>> g_converted;
// Records the text before changing it, so the list holds the originals while the output holds the
// capitals. The text is edited in place and keeps its length. The user value must arrive just as
// it was passed to the convert function.
void __stdcall Upper(char* text, int isFace, uint32_t user) {
  g_converted.emplace_back(text, isFace);
  EXPECT_EQ(user, 0x5Au);
  for (char* c = text; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
}
}  // namespace

TEST(ButtonUnits, ConvertTextsCaptionThenFontFace) {
  struct Case {
    const char* name;
    UnitConvertTextsFn convert;
    std::vector<uint8_t> data;
  };
  CButtonProps button;
  button.m_caption = "ok";
  std::string face = FontBytes("arial");
  button.m_font.Append(face.data(), 60);
  CGroupBoxProps group;
  group.m_caption = "frame";
  group.m_font.Append(face.data(), 60);
  Case cases[] = {{"button", ButtonConvertTexts, Save(button)}, {"group", GroupBoxConvertTexts, Save(group)}};
  for (Case& c : cases) {
    g_converted.clear();
    // Goes in as the record's size and comes back as the size of the new block. That is why it is
    // set again before the refused record is tried.
    int length = static_cast<int>(c.data.size());
    HGLOBAL block = c.convert(c.data.data(), &length, &Upper, 0x5A);
    ASSERT_NE(block, nullptr) << c.name;
    ASSERT_EQ(g_converted.size(), 2u) << c.name;
    // The caption comes first with flag 0, then the face name with flag 1. The list shows "arial"
    // in small letters because it was recorded before the conversion.
    EXPECT_EQ(g_converted[1], (std::pair<std::string, int>("arial", 1))) << c.name;
    EXPECT_EQ(g_converted[0].second, 0) << c.name;
    std::vector<uint8_t> out = Blob(block);
    EXPECT_EQ(length, static_cast<int>(out.size()));
    // Searching the raw record works because texts are stored as plain bytes. The constructor
    // takes the full range, so zero bytes before the text do not end it.
    std::string text(out.begin(), out.end());
    EXPECT_NE(text.find("ARIAL"), std::string::npos) << c.name;
    EXPECT_NE(text.find(std::string(c.name) == "button" ? "OK" : "FRAME"), std::string::npos) << c.name;
    std::vector<uint8_t> newer = c.data;
    newer[0] = 2;
    length = static_cast<int>(newer.size());
    EXPECT_EQ(c.convert(newer.data(), &length, &Upper, 0x5A), nullptr) << c.name;
  }
  // Font data that is no LOGFONTA has no face to convert.
  CButtonProps plain;
  plain.m_font.Append("abc", 3);
  std::vector<uint8_t> data = Save(plain);
  int length = static_cast<int>(data.size());
  g_converted.clear();
  // The caption alone is converted, giving one call where a full font gives two. The block is
  // freed directly because its contents do not matter here.
  GlobalFree(ButtonConvertTexts(data.data(), &length, &Upper, 0x5A));
  EXPECT_EQ(g_converted.size(), 1u);
}

TEST(GroupBoxUnit, CreationStyleAndSetters) {
  Host host;
  CGroupBoxProps props;
  props.m_caption = "Frame";
  props.m_alignment = 1;
  void* unit = CreateUnit(GroupBoxCreate, host.window, props, 150, 80);
  ASSERT_NE(unit, nullptr);
  // The low four style bits hold the button type, and these must say group box. The alignment bits
  // lie above them and are checked separately.
  EXPECT_EQ(StyleOf(unit) & 0x0F, DWORD(BS_GROUPBOX));
  EXPECT_EQ(StyleOf(unit) & BS_CENTER, DWORD(BS_CENTER));
  struct Case {
    int index;
    int32_t written, stored;
  } cases[] = {{GROUP_ALIGNMENT, 3, 2}, {GROUP_ALIGNMENT, -1, 0}, {GROUP_TEXT_COLOUR, 0x123, 0x123},
               {GROUP_BACK_COLOUR, 0x456, 0x456}};
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.written), 0};
    EXPECT_EQ(GroupBoxSetProperty(unit, c.index, &v, nullptr), 0);
    PropertyValue got{};
    ASSERT_EQ(GroupBoxGetProperty(unit, c.index, &got), 1);
    EXPECT_EQ(static_cast<int32_t>(got.value), c.stored) << c.index << " " << c.written;
  }
  // The last alignment written was -1, stored as 0, and the colour cases after it must leave the
  // style alone. BS_LEFT is a bit of its own and not zero, so left alignment is set explicitly.
  EXPECT_EQ(StyleOf(unit) & BS_CENTER, DWORD(BS_LEFT));
  PropertyValue caption{reinterpret_cast<uint32_t>("标题"), 0};
  GroupBoxSetProperty(unit, GROUP_CAPTION, &caption, nullptr);
  PropertyValue got{};
  ASSERT_EQ(GroupBoxGetProperty(unit, GROUP_CAPTION, &got), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(got.value), "标题");
  char text[32] = {};
  GetWindowTextA(HandleOf(unit), text, sizeof text);
  EXPECT_STREQ(text, "标题");
  PropertyValue none{0, 0};
  GroupBoxSetProperty(unit, GROUP_CAPTION, &none, nullptr);
  GroupBoxGetProperty(unit, GROUP_CAPTION, &got);
  EXPECT_STREQ(reinterpret_cast<const char*>(got.value), "") << "a null text is the empty text, never null";
  EXPECT_EQ(GroupBoxGetProperty(unit, kGroupBoxPropertyCount, &got), 0);
  // A type answers null for an interface entry it does not have, so callers must test the pointer
  // before calling it.
  EXPECT_EQ(GroupBoxGetInterface(UNIT_IS_DEFAULT_BUTTON), nullptr);
  EXPECT_NE(ButtonGetInterface(UNIT_IS_DEFAULT_BUTTON), nullptr);
  DestroyWindow(HandleOf(unit));
}

// ---- a program with these units, loaded by the runtime ----
namespace {
constexpr uint32_t kWindow = WindowId(1);
// The form's own record comes first, ahead of the units. The order in which records are added
// decides control ids and stacking, so moving one changes what the scenarios below expect.
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kA = UnitId(3);  // button "确定", record 1
constexpr uint32_t kB = UnitId(4);  // group box, record 2, holds kD
constexpr uint32_t kC = UnitId(5);  // shape box, record 3
constexpr uint32_t kD = UnitId(6);  // button in the group box, record 4
constexpr uint32_t kClick = 0;      // the button's own event

template <typename Props>
kobuild::Bytes PropertyBytes(Props& props) {
  std::vector<uint8_t> bytes = Save(props);
  return kobuild::Bytes(bytes.begin(), bytes.end());
}

// The buttons' clicks and kA's focus events go to recording handlers.
void LoadProgram() {
  // Builds the program and loads it, but creates no window: each scenario does that itself. The
  // handlers are emitted first because their code offsets go into the unit records, and the
  // templates are set before the image is built.
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  ImageBuilder b = kotest::NewProgram(0);
  X86Emitter& code = b.code();
  code.ret();
  // Both buttons share this one handler, so a recorded click is told apart by its source unit and
  // not by the code that ran.
  int32_t click = kotest::EmitRecordingHandler(code, kClick);
  int32_t gotFocus = kotest::EmitRecordingHandler(code, EVENT_GOT_FOCUS);
  int32_t lostFocus = kotest::EmitRecordingHandler(code, EVENT_LOST_FOCUS);
  // The entry point returns at once, so the program does nothing of its own before a scenario
  // creates the window.
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own = kotest::TopmostFormRecord("组件", 40, 40, 400, 300);
  w.records.addUnit(kOwn, own);

  CButtonProps okProps;
  okProps.m_caption = "确定";
  UnitRecordSpec a = kotest::UnitRecord(CORE_BUTTON, "甲", 10, 10, 100, 30);
  a.events = {{kClick, click}, {EVENT_GOT_FOCUS, gotFocus}, {EVENT_LOST_FOCUS, lostFocus}};
  a.propertyData = PropertyBytes(okProps);
  w.records.addUnit(kA, a);
  CGroupBoxProps groupProps;
  groupProps.m_caption = "Group";
  UnitRecordSpec g = kotest::UnitRecord(CORE_GROUP_BOX, "乙", 150, 10, 200, 150);
  // The nesting is stated on both sides: the group box lists kD as its child, and kD's record
  // names the group box as its parent.
  g.children = {kD};
  g.propertyData = PropertyBytes(groupProps);
  w.records.addUnit(kB, g);
  CShapeBoxProps shapeProps;
  shapeProps.m_fillColour = kBlue;
  UnitRecordSpec c = kotest::UnitRecord(CORE_SHAPE_BOX, "丙", 10, 60, 100, 60);
  c.propertyData = PropertyBytes(shapeProps);
  w.records.addUnit(kC, c);
  UnitRecordSpec d = kotest::UnitRecord(CORE_BUTTON, "丁", 20, 30, 120, 30);
  d.parentId = kB;
  // This button has a click handler but no focus handlers, so moving the focus to it or away from
  // it records nothing for it.
  d.events = {{kClick, click}};
  w.records.addUnit(kD, d);  // no property data: the defaults
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

// Whether the clicks recorded so far came from these units, in this order.
testing::AssertionResult Clicked(std::initializer_list<uint32_t> units) {
  // Compares every click since the last Clear, so the expected lists grow from step to step. Other
  // events are filtered out, which matters because clicking a button can also move the focus.
  return kotest::Matches(kotest::EventsOf(kClick, kWindow, units), kotest::HandlerCalls().Only({kClick}));
}

WindowRecord* Window() { return kotest::LoadedWindow(kWindow); }
void* ObjectOf(uint32_t unit) { return kotest::UnitObjectOf(kWindow, unit); }
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
int32_t Get(uint32_t unit, int own) { return kotest::GetOwnWord(kWindow, unit, own); }
std::string ClassOf(HWND h) {
  char name[32] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}
// Run this before reading pixels. It handles waiting paints, forces the form and its children to
// erase and redraw, then handles what that caused and pauses.
void Settle(HWND form) {
  kotest::PumpPaints(form);
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kotest::PumpPaints();
  Sleep(100);
}
}  // namespace

SCENARIO(ButtonUnits, LoaderIdsOrderParentsAndClicks) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "组件");
  ASSERT_NE(form, nullptr);
  HWND a = UnitWindow(kA), b = UnitWindow(kB), c = UnitWindow(kC), d = UnitWindow(kD);
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(ClassOf(a), "Button");
  EXPECT_EQ(ClassOf(b), "Button");
  EXPECT_EQ(ClassOf(c), "_OV_ShapeBox");

  // Created from the last record back: the last gets 100, each earlier 10 more.
  EXPECT_EQ(GetDlgCtrlID(d), 100);
  EXPECT_EQ(GetDlgCtrlID(c), 110);
  EXPECT_EQ(GetDlgCtrlID(b), 120);
  EXPECT_EQ(GetDlgCtrlID(a), 130);
  EXPECT_EQ(GetParent(d), b) << "the group box holds its button";
  EXPECT_EQ(GetParent(a), form);
  EXPECT_EQ(GetParent(c), form);
  EXPECT_EQ(GetWindow(form, GW_CHILD), a) << "siblings stack in record order, the first on top";
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_TRUE(IsWindowVisible(a) && IsWindowVisible(d));
  // A RECT is passed as two points, turning screen coordinates into the group box's client
  // coordinates. The result must equal the 20 and 30 in kD's record, measured from the group box
  // and not from the form.
  RECT placed;
  GetWindowRect(d, &placed);
  MapWindowPoints(nullptr, b, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 20) << "placed in the group box's client area";
  EXPECT_EQ(placed.top, 30);

  // Focus events, from the unit's own focus messages.
  SetFocus(d);
  kotest::HandlerCalls().Clear();
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  SetFocus(d);
  const uint32_t got = EVENT_GOT_FOCUS, lost = EVENT_LOST_FOCUS;
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kA, {{got, kotest::kArgs}, {lost, kotest::kArgs}}),
                              kotest::HandlerCalls()))
      << "got focus, then lost focus";

  // Clicks reach the handlers: through the form, and through the group box.
  kotest::HandlerCalls().Clear();
  SendMessageA(d, BM_CLICK, 0, 0);
  EXPECT_TRUE(Clicked({kD}));
  SendMessageA(a, BM_CLICK, 0, 0);
  EXPECT_TRUE(Clicked({kD, kA}));
  EXPECT_TRUE(kotest::ClickPointer(a, {5, 5}));
  kotest::PumpPaints();
  EXPECT_TRUE(Clicked({kD, kA, kA})) << "a real mouse click";
  // The button is 100 wide, so x 500 lies well outside it. The press starts inside and is released
  // there, and the click list must stay as it was.
  EXPECT_TRUE(kotest::DragPointer(a, {5, 5}, {500, 5}));
  kotest::PumpPaints();
  EXPECT_TRUE(Clicked({kD, kA, kA})) << "released outside: no click";
  kotest::ParkPointer();

  Settle(form);
  kotest::SaveScreenshot(form, "button_units_form.bmp");
  DestroyWindow(form);
}

SCENARIO(ButtonUnits, PropertiesRepaintOrRecreateThroughTheRuntime) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "组件");
  ASSERT_NE(form, nullptr);
  HWND b = UnitWindow(kB), c = UnitWindow(kC);
  Settle(form);
  // Read from the system and not fixed, because the button face colour depends on the user's
  // settings.
  COLORREF face = GetSysColor(COLOR_BTNFACE);

  // The shape box repaints in place.
  kotest::PixelGrid shape(100, 60);
  kotest::CaptureClient(c, shape);
  EXPECT_EQ(shape.At(50, 30), kBlue) << "a filled rectangle";
  EXPECT_EQ(shape.At(0, 30), 0u) << "its black outline";
  kotest::SetOwnWord(kWindow, kC, SHAPE_SHAPE, SHAPE_CIRCLE);
  kotest::SetOwnWord(kWindow, kC, SHAPE_FILL_COLOUR, kRed);
  EXPECT_EQ(UnitWindow(kC), c) << "not re-created";
  EXPECT_EQ(Get(kC, SHAPE_SHAPE), SHAPE_CIRCLE);
  kotest::SetOwnWord(kWindow, kC, SHAPE_SHAPE, 12);
  EXPECT_EQ(Get(kC, SHAPE_SHAPE), SHAPE_VLINE) << "clamped through the runtime too";
  // The clamping check has just left the vertical line in place, so the circle must be set again
  // before its pixels are read.
  kotest::SetOwnWord(kWindow, kC, SHAPE_SHAPE, SHAPE_CIRCLE);
  Settle(form);
  kotest::CaptureClient(c, shape);
  EXPECT_EQ(shape.At(50, 30), kRed);
  // The box is 100 by 60, so a circle in its middle is at most 60 wide and spans x 20 to 80. Point
  // 10 lies beside it, while an ellipse stretched to the box would cover it.
  EXPECT_EQ(shape.At(10, 30), face) << "beside the circle: the default background";

  // The group box paints its colours through the form's colour relay.
  kotest::PixelGrid group(200, 150);
  kotest::CaptureClient(b, group);
  EXPECT_EQ(group.At(100, 140), face) << "default background: the button face";
  kotest::SetOwnWord(kWindow, kB, GROUP_BACK_COLOUR, kRed);
  kotest::SetOwnWord(kWindow, kB, GROUP_TEXT_COLOUR, kBlue);
  EXPECT_EQ(UnitWindow(kB), b);
  Settle(form);
  kotest::CaptureClient(b, group);
  kotest::SaveScreenshot(form, "button_units_colours.bmp");
  EXPECT_EQ(group.At(100, 140), kRed);
  EXPECT_EQ(group.At(5, 100), kRed);
  // Counts blue pixels near the top left and does not test a fixed one, because where the strokes
  // of the caption fall depends on the font.
  EXPECT_GT(group.Count({0, 0, 80, 16}, kBlue), 5) << "the caption in the text colour";

  // The default switch changes in place.
  HWND a = UnitWindow(kA);
  kotest::SetOwnWord(kWindow, kA, BUTTON_DEFAULT, 5);
  EXPECT_EQ(Get(kA, BUTTON_DEFAULT), 1);
  EXPECT_EQ(UnitWindow(kA), a);
  EXPECT_EQ(ButtonIsDefault(ObjectOf(kA)), 1);
  // Fetches the entry by unit type and calls it through the pointer, which must give the same
  // answer as the direct call above.
  auto isDefault = reinterpret_cast<UnitIsDefaultButtonFn>(GetUnitEntry(CORE_BUTTON, UNIT_IS_DEFAULT_BUTTON));
  ASSERT_NE(isDefault, nullptr) << "served through the type's interface function";
  EXPECT_EQ(isDefault(ObjectOf(kA)), 1);

  // A picture re-creates the button, which keeps its place and its other properties.
  std::vector<uint8_t> bmp = kotest::SolidBmp(16, 16, kRed);
  // Through the runtime a picture is passed as a byte set made by AllocByteSet, not as the bare
  // address and length that ButtonSetProperty took earlier.
  kotest::SetOwnWord(kWindow, kA, BUTTON_PICTURE, reinterpret_cast<uint32_t>(AllocByteSet(bmp.data(), static_cast<int>(bmp.size()))));
  // The handle must be fetched again: setting the picture destroyed the window behind the old one.
  HWND fresh = UnitWindow(kA);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, a) << "re-created";
  EXPECT_FALSE(IsWindow(a)) << "the old window is gone";
  EXPECT_EQ(GetWindowLongA(fresh, GWL_STYLE) & BS_BITMAP, BS_BITMAP);
  EXPECT_NE(SendMessageA(fresh, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(GetDlgCtrlID(fresh), 130);
  EXPECT_EQ(GetWindow(form, GW_CHILD), fresh) << "its place in the z-order";
  EXPECT_EQ(GetWindow(fresh, GW_HWNDNEXT), b);
  EXPECT_TRUE(IsWindowVisible(fresh));
  EXPECT_EQ(Get(kA, BUTTON_DEFAULT), 1);
  EXPECT_EQ(ButtonIsDefault(ObjectOf(kA)), 1);
  // A unit's own properties are numbered after the common ones, so the own index has to be shifted
  // by kCommonPropertyCount here.
  auto* caption = reinterpret_cast<char*>(
      static_cast<uint32_t>(theApp.GetUnitProperty(kWindow, kA, kCommonPropertyCount + BUTTON_CAPTION, 0)));
  ASSERT_NE(caption, nullptr);
  EXPECT_STREQ(caption, "确定");
  Settle(form);
  kotest::PixelGrid button(100, 30);
  kotest::CaptureClient(fresh, button);
  // The centre of the 100 by 30 button. A 16 by 16 picture centred there covers x 42 to 57 and y 7
  // to 22, so the sample falls inside it.
  EXPECT_EQ(button.At(50, 15), kRed) << "the new window shows the picture";
  kotest::HandlerCalls().Clear();
  SendMessageA(fresh, BM_CLICK, 0, 0);
  EXPECT_TRUE(Clicked({kA})) << "the new button raises the click";
  kotest::SaveScreenshot(form, "button_units_picture.bmp");
  DestroyWindow(form);
}
