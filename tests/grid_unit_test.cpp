// The grid unit's record and services, and the grid commands called by
// number on a loaded program's grid: the zoom's clamps and its live answer,
// the switches, binding by name, the designer's face, and the caret,
// selection, fit and clipboard commands, none of which raises an event.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive.h"
#include "cell_flags.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "grid_program.h"
#include "mem_file.h"
#include "scenario.h"
#include "screenshot.h"
#include "table_store_bytes.h"
#include "unit_entries.h"

using namespace kotest::grid;
using namespace kotest::slots;

namespace {
enum : int {
  kGDSetCaret = 525, kGDSelect, kGDSelectAll, kGDCaretRow, kGDCaretCol, kGDSelectRows, kGDSelectCols, kGDInWin,
  kGDCopyAll, kGDCopy, kGDPasteToCaret, kGDPaste,
};
UnitInterfaceFn GridInterface() { return CoreUnitInterfaces[CoreTypeNumber(CORE_GRID) - 1]; }
ValueSlot GridRef() { return UnitRef(kWindow, kGrid, CORE_GRID); }
int32_t Own(int property) { return kotest::GetOwnWord(kWindow, kGrid, property); }
std::string Cell(int row, int col) {
  CString text;
  Model().GetCellText(row, col, text);
  return static_cast<const char*>(text);
}
std::vector<uint8_t> RecordOf(CGridProps& props) { return kotest::SaveRecord(props); }

std::vector<std::pair<std::string, int>>& SeenTexts() {
  static std::vector<std::pair<std::string, int>> seen;
  return seen;
}
void __stdcall MarkText(char* text, int isFace, uint32_t) {
  SeenTexts().emplace_back(text, isFace);
  text[0] = 'X';
}
}  // namespace

TEST(GridProps, RecordLayoutAndVersions) {
  CGridProps props;
  props.m_dataSourceName = "源";
  props.m_zoomPercent = 150;
  props.m_multiSelect = 0;
  props.m_pasteGrows = 2;
  std::vector<uint8_t> expected;
  for (int32_t word : {1, 0, 0xFFFFFF, 150, 0, 1, 1, 0, 0, 2, 2}) kotest::Append32(expected, word);
  expected.insert(expected.end(), {0xD4, 0xB4});
  EXPECT_EQ(RecordOf(props), expected);

  CGridProps loaded;
  std::vector<uint8_t> version0 = expected;
  kotest::Put32(version0, 0, 0);
  ASSERT_EQ(LoadUnitProps(&loaded, version0.data(), static_cast<int>(version0.size())), 1);
  EXPECT_EQ(std::string(loaded.m_dataSourceName), "源");
  EXPECT_EQ(loaded.m_pasteGrows, 2);
  std::vector<uint8_t> version2 = expected;
  kotest::Put32(version2, 0, 2);
  EXPECT_EQ(LoadUnitProps(&loaded, version2.data(), static_cast<int>(version2.size())), 0);
  // A zoom from outside the range is brought into it.
  std::vector<uint8_t> huge = expected;
  kotest::Put32(huge, 12, -7);
  ASSERT_EQ(LoadUnitProps(&loaded, huge.data(), static_cast<int>(huge.size())), 1);
  EXPECT_EQ(loaded.m_zoomPercent, 20);
}

// The zoom property clamps into 20..1000 percent and, outside the designer,
// answers the zoom shown; a switch counts as on at creation only when it is
// 1, but any value but 0 sets it later.
SCENARIO(GridUnit, PropertiesApplyToTheGrid) {
  GridProgram program{.rows = 10, .cols = 3, .props = {}};
  program.props.m_showLines = 2;
  program.props.m_fixedRowHeights = 1;
  program.props.m_lineColour = 0x123456;
  LoadGridProgram(program);
  EXPECT_EQ(Grid().GetGridStyle(), GRID_MULTI_SELECT | GRID_SHOW_HEADERS | GRID_FIXED_ROW_HEIGHTS | GRID_PASTE_GROW);
  EXPECT_EQ(Grid().GetLineColour(), 0x123456u);
  kotest::SetOwnWord(kWindow, kGrid, GRID_SHOW_LINES_SWITCH, 2);
  EXPECT_NE(Grid().GetGridStyle() & GRID_SHOW_LINES, 0u);
  kotest::SetOwnWord(kWindow, kGrid, GRID_FIXED_ROW_HEIGHTS_SWITCH, 0);
  EXPECT_EQ(Grid().GetGridStyle() & GRID_FIXED_ROW_HEIGHTS, 0u);

  const struct {
    int set, stored, zoom;
  } zooms[] = {{5, 20, 200}, {5000, 1000, 10000}, {-3, 20, 200}, {150, 150, 1500}};
  for (const auto& z : zooms) {
    kotest::SetOwnWord(kWindow, kGrid, GRID_ZOOM_PERCENT, static_cast<uint32_t>(z.set));
    EXPECT_EQ(Grid().m_props.m_zoomPercent, z.stored) << z.set;
    EXPECT_EQ(Grid().GetZoom(), z.zoom) << z.set;
    EXPECT_EQ(Own(GRID_ZOOM_PERCENT), z.stored) << z.set;
  }
  Call(kGDInWin, {GridRef()});
  const int fitted = Grid().GetZoom();
  EXPECT_NE(fitted, 1500);
  EXPECT_EQ(Own(GRID_ZOOM_PERCENT), fitted / 10) << "the live zoom";
  EXPECT_EQ(Grid().m_props.m_zoomPercent, 150) << "the record keeps its own";
  // Fitted: the headers and the columns shown fill the client width.
  const Layout l = LayoutOf(Grid(), Model(), fitted);
  RECT client{};
  GetClientRect(GridWindow(), &client);
  EXPECT_NEAR(l.right, client.right, 4);

  // A table a few pixels wide fits no further than the zoom property goes.
  kotest::SetOwnWord(kWindow, kGrid, GRID_SHOW_HEADERS_SWITCH, 0);
  ASSERT_EQ(Model().SetColWidth(0, Model().GetColCount(), 3), 1);
  Call(kGDInWin, {GridRef()});
  EXPECT_EQ(Grid().GetZoom(), kGridMaxZoomPercent * 10);
}

// The grid binds to the data source it names when the window's units exist,
// on its own data source's broadcast and when the name is set; without one
// it shows its background, and "未连接数据源" in the designer.
SCENARIO(GridUnit, BindsByNameAndShowsItsStateWithoutATable) {
  LoadGridProgram({.rows = 10, .cols = 3, .props = {}, .sourceName = "无此源"});
  EXPECT_EQ(Grid().GetModel(), nullptr);
  Grid().m_props.m_backColour = 0x00FFFF;
  Grid().SetBackColour(0x00FFFF);
  kotest::PixelGrid pixels(kGridWidth, kGridHeight);
  Capture(pixels);
  EXPECT_EQ(pixels.Count({0, 0, kGridWidth - 20, kGridHeight - 20}, 0x00FFFF), (kGridWidth - 20) * (kGridHeight - 20));

  SendMessageA(kotest::UnitWindowOf(kWindow, kSource), UWM_DATA_BIND, 0, 0);
  EXPECT_EQ(Grid().GetModel(), nullptr) << "another source's broadcast";
  static const char kSameText[] = "Source1";
  kotest::SetOwnWord(kWindow, kGrid, GRID_DATA_SOURCE, reinterpret_cast<uint32_t>("Source1"));
  EXPECT_EQ(Grid().GetModel(), &Model());
  Grid().AttachModel(nullptr);
  SendMessageA(GridWindow(), UWM_DATA_BIND, reinterpret_cast<WPARAM>(kSameText), 0);
  EXPECT_EQ(Grid().GetModel(), nullptr) << "an address nobody broadcasts";
  SendMessageA(kotest::UnitWindowOf(kWindow, kSource), UWM_DATA_BIND, 0, 0);
  EXPECT_EQ(Grid().GetModel(), &Model()) << "its own source's broadcast";
  const int links = Model().GetLinkCount();
  DestroyWindow(GridWindow());
  kotest::PumpAppFor(20);
  EXPECT_EQ(Model().GetLinkCount(), links - 1);

  // In the designer, unbound.
  HWND form = kotest::UnitWindowOf(kWindow, kOwn);
  CGridProps props;
  props.m_backColour = 0xFFFFFF;
  const std::vector<uint8_t> record = RecordOf(props);
  auto create = UnitEntry<UnitCreateFn>(GridInterface(), UNIT_CREATE);
  auto* designed = static_cast<CWnd*>(create(record.data(), static_cast<int>(record.size()), WS_VISIBLE, form, 77,
                                             nullptr, 10, 40, 300, 200, kWindow, UnitId(40), nullptr, 1));
  ASSERT_NE(designed, nullptr);
  UpdateWindow(designed->m_hWnd);
  kotest::PumpAppFor(100);
  kotest::SaveScreenshot(designed->m_hWnd, "grid_design.bmp");
  kotest::PixelGrid face(300, 200);
  kotest::CaptureClient(designed->m_hWnd, face);
  const int ink = 300 * 200 - face.Count({0, 0, 300, 200}, 0xFFFFFF);
  EXPECT_GT(ink, 20) << "the text";
  EXPECT_EQ(face.Count({0, 0, 10, 200}, 0xFFFFFF), 10 * 200) << "it starts at 10, 10";
  EXPECT_EQ(face.Count({0, 0, 300, 10}, 0xFFFFFF), 300 * 10);
  DestroyWindow(designed->m_hWnd);

  // A record of a newer version makes no unit.
  std::vector<uint8_t> newer = record;
  kotest::Put32(newer, 0, 2);
  EXPECT_EQ(create(newer.data(), static_cast<int>(newer.size()), WS_VISIBLE, form, 78, nullptr, 0, 0, 50, 50, kWindow,
                   UnitId(41), nullptr, 0),
            nullptr);
}

TEST(GridUnit, ConvertTextsHandsOverTheDataSourceName) {
  CGridProps props;
  props.m_dataSourceName = "abc";
  std::vector<uint8_t> record = RecordOf(props);
  auto convert = UnitEntry<UnitConvertTextsFn>(GridInterface(), UNIT_CONVERT_TEXTS);
  ASSERT_NE(convert, nullptr);
  int length = static_cast<int>(record.size());
  HGLOBAL out = convert(record.data(), &length, &MarkText, 0);
  ASSERT_NE(out, nullptr);
  CGridProps converted;
  ASSERT_EQ(LoadUnitProps(&converted, GlobalLock(out), length), 1);
  GlobalUnlock(out);
  GlobalFree(out);
  EXPECT_EQ(SeenTexts(), (std::vector<std::pair<std::string, int>>{{"abc", 0}}));
  EXPECT_EQ(std::string(converted.m_dataSourceName), "Xbc");
}

// The commands by number: caret, selection and the answers about it, the
// clipboard; none raises an event.
SCENARIO(GridCommands, CaretSelectionAndClipboard) {
  LoadGridProgram({.rows = 20, .cols = 6, .props = {}});
  ASSERT_EQ(Model().MergeCells(2, 2, 2, 2), 1);  // rows 2-3, columns 2-3
  const struct {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    int anchorRow, anchorCol, endRow, endCol;
  } moves[] = {
      {"caret", kGDSetCaret, {Int(5), Int(3)}, 4, 2, 4, 2},
      {"caret into a merged range", kGDSetCaret, {Int(4), Int(4)}, 2, 2, 3, 3},
      {"select a block", kGDSelect, {Int(6), Int(2), Int(3), Int(2)}, 5, 1, 7, 2},
      {"select one cell by default", kGDSelect, {Int(9), Int(5)}, 8, 4, 8, 4},
      {"select past the end", kGDSelect, {Int(18), Int(5), Int(10), Int(10)}, 17, 4, 19, 5},
      {"select the largest count", kGDSelect, {Int(18), Int(5), Int(0x7FFFFFFF), Int(0x7FFFFFFF)}, 17, 4, 19, 5},
      {"select all", kGDSelectAll, {}, 19, 5, 0, 0},
  };
  for (const auto& m : moves) {
    std::vector<ValueSlot> args{GridRef()};
    args.insert(args.end(), m.args.begin(), m.args.end());
    Call(m.command, args);
    const CGridUnit& g = Grid();
    EXPECT_EQ((std::vector<int>{g.m_anchorRow, g.m_anchorCol, g.m_endRow, g.m_endCol}),
              (std::vector<int>{m.anchorRow, m.anchorCol, m.endRow, m.endCol}))
        << m.what;
  }
  // Selected upward from row 9 to row 4: the answers name the top row.
  Grid().MoveCaret(8, 1);
  Grid().ExtendSelection(3, 0, 1);
  EXPECT_EQ(AsInt(Call(kGDCaretRow, {GridRef()})), 4);
  EXPECT_EQ(AsInt(Call(kGDCaretCol, {GridRef()})), 1);
  EXPECT_EQ(AsInt(Call(kGDSelectRows, {GridRef()})), 6);
  EXPECT_EQ(AsInt(Call(kGDSelectCols, {GridRef()})), 2);

  // The clipboard.
  ASSERT_EQ(Model().SetCellText(0, 0, "一"), 1);
  ASSERT_EQ(Model().SetCellText(1, 1, "二"), 1);
  Call(kGDCopy, {GridRef(), Int(1), Int(1), Int(2), Int(2)});
  Call(kGDPaste, {GridRef(), Int(11), Int(3)});
  EXPECT_EQ(Cell(10, 2), "一");
  EXPECT_EQ(Cell(11, 3), "二");
  Call(kGDSelect, {GridRef(), Int(2), Int(2)});
  Call(kGDCopyAll, {GridRef()});
  Call(kGDSetCaret, {GridRef(), Int(15), Int(1)});
  Call(kGDPasteToCaret, {GridRef()});
  EXPECT_EQ(Cell(14, 0), "二");
  Model().AddFlags(TABLE_READONLY);
  Call(kGDPaste, {GridRef(), Int(1), Int(1)});
  EXPECT_EQ(Cell(0, 0), "一");
  Model().RemoveFlags(TABLE_READONLY);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  Call(kGDPaste, {GridRef(), Int(1), Int(1)});
  EXPECT_EQ(Cell(0, 0), "一");

  // A unit of another type is left alone.
  const ValueSlot source = UnitRef(kWindow, kSource, CORE_DATA_SOURCE);
  Call(kGDSelectAll, {source});
  EXPECT_EQ(AsInt(Call(kGDCaretRow, {source})), 0);
  kotest::PumpAppFor(30);
  EXPECT_TRUE(kotest::HandlerCalls().empty());
}

FATAL_SCENARIO(GridCommands, AMissingGridEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadGridProgram({.rows = 3, .cols = 3, .props = {}});
  Call(kGDSelectAll, {UnitRef(kWindow, UnitId(99), CORE_GRID)});
}
