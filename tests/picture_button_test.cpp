// The picture button: its archive and its setters on a live unit.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core_data_types.h"
#include "description.h"
#include "pic_btn_unit.h"
#include "raw_files.h"
#include "temp_dir.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_archive.h"
#include "unit_props.h"

namespace {
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;

const auto Create = reinterpret_cast<UnitCreateFn>(PicBtnGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(PicBtnGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(PicBtnGetInterface(UNIT_GET_PROPERTY));

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SavedBytes(props); }
void Word(std::vector<uint8_t>& out, uint32_t w) { kotest::Put(out, &w, 4); }
void Counted(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  Word(out, static_cast<uint32_t>(bytes.size()));
  kotest::Put(out, bytes.data(), bytes.size());
}
void SetBytes(CByteBuffer& buffer, const std::vector<uint8_t>& bytes) {
  buffer.Free();
  buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
}

struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 30, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};
}  // namespace

TEST(PicBtnProps, ArchiveInItsOrder) {
  CPicBtnProps p;
  std::vector<uint8_t> defaults;
  for (uint32_t w : {1u, 0u, 0u, static_cast<uint32_t>(COLOUR_DEFAULT), 0u, 0u, 0u, 0u}) Word(defaults, w);
  EXPECT_EQ(Save(p), defaults);

  p.m_mode = 1;
  p.m_pushed = 1;
  p.m_transparent = 0x123456;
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
  EXPECT_EQ(Save(p), all) << "version; mode, pushed, transparent; normal, hover, pressed, disabled";
  CPicBtnProps back;
  ASSERT_EQ(LoadUnitProps(&back, all.data(), static_cast<int>(all.size())), 1);
  EXPECT_EQ(Save(back), all);

  Host host;
  std::vector<uint8_t> newer = all;
  newer[0] = 2;
  EXPECT_EQ(Create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2,
                   nullptr, 0),
            nullptr);
  for (size_t cut = 1; cut < all.size(); ++cut)
    EXPECT_EQ(Create(all.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
              nullptr)
        << "cut at " << cut;
}

TEST(PicBtn, SettersOnALiveUnit) {
  Host host;
  CPicBtnProps p;
  SetBytes(p.m_normal, kotest::SolidBmp(40, 20, kRed));
  std::vector<uint8_t> data = Save(p);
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
  ValidateRect(w, nullptr);
  PropertyValue five{5, 0};
  EXPECT_EQ(SetProperty(unit, PICBTN_MODE, &five, nullptr), 0);
  GetProperty(unit, PICBTN_MODE, &read);
  EXPECT_EQ(read.value, 1u);
  EXPECT_EQ(unit->m_toggle, 1);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE)) << "mode 5 stores 1 without redrawing";

  SetProperty(unit, PICBTN_PUSHED, &one, nullptr);
  GetProperty(unit, PICBTN_PUSHED, &read);
  EXPECT_EQ(read.value, 1u);
  EXPECT_EQ(unit->m_displayState, RGN_PRESSED);

  // A hover picture set while not hovered does not repaint.
  kotest::PumpPaints(w);
  ValidateRect(w, nullptr);
  unit->m_displayState = RGN_NORMAL;
  std::vector<uint8_t> green = kotest::SolidBmp(40, 20, kGreen);
  PropertyValue hover{reinterpret_cast<uint32_t>(green.data()), static_cast<uint32_t>(green.size())};
  EXPECT_EQ(SetProperty(unit, PICBTN_HOVER, &hover, nullptr), 0);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  ASSERT_EQ(GetProperty(unit, PICBTN_HOVER, &read), 1);
  EXPECT_EQ(read.extra, green.size());
  EXPECT_NE(unit->m_bitmaps[1].m_hObject, nullptr);
  PropertyValue junk{reinterpret_cast<uint32_t>("junk"), 4};
  SetProperty(unit, PICBTN_PRESSED, &junk, nullptr);
  EXPECT_EQ(unit->m_bitmaps[2].m_hObject, nullptr) << "no picture: no bitmap";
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
  for (auto [leaf, bytes] : {std::pair{"n.bmp", &normal}, std::pair{"h.bmp", &hover}, std::pair{"p.bmp", &pressed},
                             std::pair{"d.bmp", &disabled}})
    ASSERT_TRUE(WriteRawFile(dir.Path(leaf), *bytes));
  std::string absolute;  // a path in a description's text doubles its backslashes
  for (char c : dir.Path("d.bmp")) absolute += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const std::string description =
      "window 1 2 0 0 300 200\n"
      "unit 3 45 \"图\" 0 0 40 20\n"
      "picbutton mode 1 pushed 1 transparent 0x123456 normal file \"n.bmp\"\n"
      "picbutton hover file \"h.bmp\" pressed file \"p.bmp\" disabled file \"" + absolute + "\"\n"
      "unit 4 45 \"默认\" 0 30 40 20\n"
      "picbutton hover file \"h.bmp\"\n";
  kobuild::Bytes image = kobuild::ParseDescription(description, dir.Path("buttons.kod")).build().bytes;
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
  EXPECT_TRUE(holds(Save(every))) << "every key, over two statements";
  CPicBtnProps one;
  SetBytes(one.m_hover, hover);
  EXPECT_TRUE(holds(Save(one))) << "one key, the rest at the defaults";

  const std::string head = "window 1 2 0 0 10 10\nunit 3 45 \"b\" 0 0 10 10\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {head + "picbutton mode 2\n", "mode is 0-1"},
      {head + "picbutton pushed -1\n", "pushed is 0-1"},
      {head + "picbutton normal \"n.bmp\"\n", "normal takes file"},
      {head + "picbutton hover file \"no-such.bmp\"\n", "cannot read no-such.bmp"},
      {head + "picbutton size 3\n",
       "unknown picbutton property size (mode, pushed, transparent, normal, hover, pressed, disabled)"},
      {head + "picbutton\n", "expected: picbutton KEY VALUE"},
      {"window 1 2 0 0 10 10\nunit 3 11 \"b\" 0 0 10 10\npicbutton mode 1\n", "the picbutton unit just written"},
  };
  for (const Case& c : cases) {
    try {
      kobuild::ParseDescription(c.text, dir.Path("bad.kod"));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), 3) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
