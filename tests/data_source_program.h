// A loaded program for the cell and table commands' tests: a hidden form
// with two general providers, a data source over each, a data source bound
// to nothing and a label (a unit of another kind); the units as command
// arguments, calls of the commands by number, and the tables' cells.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder_names.h"
#include "byte_buffer.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "data_src_unit.h"
#include "label_unit.h"
#include "loaded_units.h"
#include "n_provider_unit.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "table_model_fixture.h"
#include "unit_archive_bytes.h"

namespace kotest::tables {
using namespace kotest::slots;

enum : int {
  kDSGoTop = 456, kDSGoBottom, kDSSkip, kDSGoto, kDSRecNO, kGetFixedRowCount, kSetFixedRowCount, kGetFixedColCount,
  kSetFixedColCount, kGetRowHeight, kSetRowHeight, kGetColWidth, kSetColWidth, kGetType, kSetType, kGetTextColor,
  kSetTextColor, kGetBackground, kSetBackground, kGetFontName, kSetFontName, kGetFontSize, kSetFontSize, kGetFontAttr,
  kSetFontAttr, kGetExtra, kSetExtra, kGetInputType, kSetInputType, kGetAlignMode, kSetAlignMode, kGetPwdMode,
  kSetPwdMode, kGetText, kSetText, kDSGetData, kDSSetData, kCmb, kDSSplit, kHasCmb, kAddLine, kRemoveLine, kHasLine,
  kEmptyCell, kSetInitData, kInitSize, kGetRowCount, kGetColCount, kInsertRow, kAppendRow, kRemoveRow, kInsertCol,
  kRemoveCol, kDSAppend, kSaveDS, kLoadDS, kSaveDSFile, kLoadDSFile, kSaveDSCell, kLoadDSCell, kSaveDSCellFile,
  kLoadDSCellFile, kRefrush, kSaveChange, kSetupPrinter, kGetPrintInf, kSetPrintInf, kGetPageWidth, kGetPageHeight,
  kDSGetReadOnly = 575, kDSSetReadOnly = 576,
};
static_assert(kSetPrintInf == 522 && kLoadDSCellFile == 517 && kSetInitData == 500);

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kMainProvider = UnitId(3);
constexpr uint32_t kMain = UnitId(4);  // over kMainProvider: 4 x 5
constexpr uint32_t kOtherProvider = UnitId(5);
constexpr uint32_t kOther = UnitId(6);  // over kOtherProvider: 3 x 2
constexpr uint32_t kUnbound = UnitId(7);
constexpr uint32_t kLabel = UnitId(8);
constexpr int kMainRows = 4, kMainCols = 5, kOtherRows = 3, kOtherCols = 2;

inline kobuild::Bytes ProviderBytes(int rows, int cols) {
  CNProviderProps props;
  props.m_rows = rows;
  props.m_cols = cols;
  return SaveRecord(props);
}
inline kobuild::Bytes SourceBytes(const char* provider) {
  CDataSrcProps props;
  props.m_providerName = provider;
  return SaveRecord(props);
}

inline void LoadTablesProgram() {
  kobuild::ImageBuilder b = NewProgram(0);
  b.code().ret();
  CLabelProps label;
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), HiddenFormRecord("表格命令", 40, 40, 400, 200));
  w.records.addUnit(kMainProvider, UnitRecord(CORE_GENERIC_PROVIDER, "表1", 300, 10, 28, 28,
                                              ProviderBytes(kMainRows, kMainCols)));
  w.records.addUnit(kMain, UnitRecord(CORE_DATA_SOURCE, "源1", 10, 10, 132, 22, SourceBytes("表1")));
  w.records.addUnit(kOtherProvider, UnitRecord(CORE_GENERIC_PROVIDER, "表2", 300, 50, 28, 28,
                                               ProviderBytes(kOtherRows, kOtherCols)));
  w.records.addUnit(kOther, UnitRecord(CORE_DATA_SOURCE, "源2", 10, 40, 132, 22, SourceBytes("表2")));
  w.records.addUnit(kUnbound, UnitRecord(CORE_DATA_SOURCE, "源3", 10, 70, 132, 22, SourceBytes("")));
  w.records.addUnit(kLabel, UnitRecord(CORE_LABEL, "标签1", 10, 100, 100, 20, SaveRecord(label)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(LoadedWindow(kWindow), 0, nullptr), 1);
}

inline ValueSlot Source(uint32_t unit) {
  return UnitRef(kWindow, unit, unit == kLabel ? CORE_LABEL : CORE_DATA_SOURCE);
}
inline CTableModel& Model(uint32_t unit) { return UnitObjectAs<CDataSrcUnit>(kWindow, unit)->m_model; }
inline CDataProvider& Table(uint32_t unit) { return *Model(unit).GetProvider(); }

// The command on the unit with the further arguments.
inline ValueSlot On(uint32_t unit, int command, std::vector<ValueSlot> more = {}) {
  more.insert(more.begin(), Source(unit));
  return Call(command, more);
}
inline ValueSlot ByteSet(const std::vector<uint8_t>& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}
// A byte-set result's bytes (none for the empty set).
inline std::vector<uint8_t> AsBytes(const ValueSlot& s) {
  const auto* set = ValueOf<const uint8_t*>(s);
  return std::vector<uint8_t>(ByteSetData(set), ByteSetData(set) + ByteSetLength(set));
}

// The table as a table file's bytes: equal bytes, equal tables.
inline std::vector<uint8_t> SavedTable(uint32_t unit) {
  CByteBuffer saved;
  Model(unit).SaveToBuffer(saved);
  return std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize());
}

// The table's texts row by row ('|' between cells) with their row heights.
inline std::vector<std::string> Shape(uint32_t unit) {
  std::vector<std::string> rows = Texts(Table(unit));
  for (int r = 0; r < Table(unit).GetRowCount(); ++r) rows[r] += " @" + std::to_string(Table(unit).GetRowHeight(r));
  return rows;
}

// Every cell of the table holds "r,c" (1-based, as the program names them).
inline void NumberCells(uint32_t unit) {
  CTableModel& model = Model(unit);
  for (int r = 0; r < model.GetRowCount(); ++r)
    for (int c = 0; c < model.GetColCount(); ++c)
      ASSERT_EQ(model.SetCellText(r, c, (std::to_string(r + 1) + "," + std::to_string(c + 1)).c_str()), 1);
}
}  // namespace kotest::tables
