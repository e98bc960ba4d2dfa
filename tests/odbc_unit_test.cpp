// The external database unit: its store, a store of a newer version
// refused, its design picture, and a unit made from a program's template
// that holds no connection until asked.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "odbc_program.h"
#include "resource_ids.h"
#include "scenario.h"
#include "unit_pixels.h"

using namespace kotest::odbc;

namespace {
const auto Create = reinterpret_cast<UnitCreateFn>(ODBCDBGetInterface(UNIT_CREATE));

struct Host {
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 30, 30, 120, 90, nullptr, nullptr,
                                nullptr, nullptr);
  ~Host() { DestroyWindow(window); }
};
}  // namespace

TEST(ODBCDBProps, StoreIsTheVersionAloneAndANewerOneIsRefused) {
  CODBCDBProps props;
  std::vector<uint8_t> bytes = kotest::SaveRecord(props);
  EXPECT_EQ(bytes, kotest::Layout().Word(1).bytes);
  ASSERT_EQ(LoadUnitProps(&props, bytes.data(), static_cast<int>(bytes.size())), 1);
  bytes[0] = 2;
  EXPECT_EQ(LoadUnitProps(&props, bytes.data(), static_cast<int>(bytes.size())), 0);
  Host host;
  EXPECT_EQ(Create(bytes.data(), static_cast<int>(bytes.size()), 0, host.window, 1, nullptr, 0, 0, 8, 8, 1, 2, nullptr, 0),
            nullptr);
  // Nothing to set or read.
  EXPECT_EQ(ODBCDBGetInterface(UNIT_CONVERT_TEXTS), nullptr);
  PropertyValue v{};
  EXPECT_EQ(reinterpret_cast<UnitGetPropertyFn>(ODBCDBGetInterface(UNIT_GET_PROPERTY))(nullptr, 0, &v), 0);
}

TEST(ODBCDBUnit, InDesignModeShowsItsPictureInABorder) {
  Host host;
  std::vector<uint8_t> bytes = kotest::Layout().Word(1).bytes;
  auto* unit = static_cast<CODBCDBUnit*>(static_cast<CWnd*>(
      Create(bytes.data(), static_cast<int>(bytes.size()), WS_VISIBLE, host.window, 100, nullptr, 4, 4, 32, 32,
             0x01000001, 0x02000003, nullptr, 1)));
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(GetWindowLongA(unit->m_hWnd, GWL_STYLE) & WS_BORDER);
  char className[32] = {};
  GetClassNameA(unit->m_hWnd, className, sizeof className);
  EXPECT_STREQ(className, "_OV_ODBCDB");
  EXPECT_EQ(kotest::BitmapResourceWidth(IDB_ODBC_DB_DESIGN), 24);
  // Centred in the 30 x 30 client area: the drum's black edge and its yellow.
  EXPECT_EQ(kotest::RepaintedPixels(unit->m_hWnd, {{3 + 1, 3 + 5}, {3 + 5, 3 + 3}}),
            (std::vector<COLORREF>{0x000000, RGB(240, 208, 64)}));
  DestroyWindow(unit->m_hWnd);
}

SCENARIO(ODBCDBUnit, MadeFromTheTemplateWithoutAConnection) {
  LoadOdbcProgram();
  CODBCDBUnit* unit = Unit();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->m_connection, 0u);
  EXPECT_EQ(unit->m_designFlag, 0);
  EXPECT_EQ(unit->m_unitId, kDatabase);
  EXPECT_FALSE(IsWindowVisible(unit->m_hWnd));
}
