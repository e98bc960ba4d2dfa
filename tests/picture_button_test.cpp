// The picture button: its archive and its setters on a live unit.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "core_data_types.h"
#include "pic_btn_unit.h"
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
