// The table commands by number on the data sources of a loaded program:
// moving the current row, fixed counts, sizes, the table's shape, appending
// the rows of another data source or provider unit (and refusing units of
// other kinds), whole tables and cell blocks saved and loaded in memory and
// in files with the loads that must fail, refreshing and committing, and
// the print-settings record.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cell_flags.h"
#include "data_source_program.h"
#include "print_inf_record.h"
#include "print_settings.h"
#include "scenario.h"
#include "temp_dir.h"

namespace {
using namespace kotest::tables;
using kotest::Changed;
using kotest::Commit;
using kotest::Notice;
using kotest::Notices;
using kotest::RecordingLink;
using kotest::Texts;
using kotest::RowNotice;

const Notice kRefresh{TABLE_NOTIFY_REFRESH, 0, {}};

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Rows(std::initializer_list<const char*> rows) { return {rows.begin(), rows.end()}; }

// The record's numbers in order, the file name as a text after them.
std::vector<std::string> Fields(const PrintInfRecord& r) {
  const int32_t numbers[] = {r.paper,         r.landscape,     r.marginLeft,      r.marginTop,    r.marginRight,
                             r.marginBottom,  r.pageNumberPos, r.copies,          r.firstPageNumber,
                             r.printToFile,   r.repeatLastRow, r.autoGridLines,   r.oddEven,      r.rangeMode,
                             r.rangeStart,    r.rangeEnd,      r.rowsPerPage,     r.scale};
  std::vector<std::string> fields;
  for (int32_t n : numbers) fields.push_back(std::to_string(n));
  fields.push_back(r.fileName ? r.fileName : "<none>");
  return fields;
}
std::vector<std::string> PrintInfOf(uint32_t unit) {
  return Fields(*ValueOf<const PrintInfRecord*>(On(unit, kGetPrintInf)));
}
ValueSlot Record(const PrintInfRecord& record) { return Of(CORE_PRINT_INFO, &record); }
}  // namespace

// Moves stay inside the table, and each real move lets bound editors store
// their input before the listeners hear where the row went.
SCENARIO(TableCommands, CurrentRowMoves) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  auto moved = [](int row) { return Notices{Commit(), RowNotice(row)}; };
  const struct {
    int command;
    ValueSlot n;
    int recNo;
    Notices notices;
  } moves[] = {
      {kDSGoBottom, Omitted(), 4, moved(3)},  {kDSSkip, Int(-1), 3, moved(2)},    {kDSSkip, Omitted(), 4, moved(3)},
      {kDSSkip, Int(10), 4, {}},              {kDSGoTop, Omitted(), 1, moved(0)}, {kDSSkip, Int(-1), 1, {}},
      {kDSGoto, Int(3), 3, moved(2)},         {kDSGoto, Int(0), 1, moved(0)},     {kDSGoto, Int(99), 4, moved(3)},
      {kDSSkip, Int(INT_MIN), 1, moved(0)},   {kDSGoto, Int(INT_MIN), 1, {}},     {kDSGoBottom, Omitted(), 4, moved(3)},
      {kDSSkip, Int(INT_MAX), 4, {}},         {kDSGoto, Int(-7), 1, moved(0)},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.command) + " to " + std::to_string(m.recNo));
    On(kMain, m.command, {m.n});
    EXPECT_EQ(AsInt(On(kMain, kDSRecNO)), m.recNo);
    EXPECT_EQ(link.Take(), m.notices);
  }

  // An empty table has no current record; one row appended to it leaves
  // the current row past that row.
  ASSERT_EQ(AsInt(On(kMain, kInitSize, {Int(0), Int(3)})), 1);
  On(kMain, kDSGoBottom);
  EXPECT_EQ(AsInt(On(kMain, kDSRecNO)), 0);
  ASSERT_EQ(AsInt(On(kMain, kAppendRow)), 1);
  EXPECT_EQ(Model(kMain).GetCurrentRow(), 1);
  EXPECT_EQ(AsInt(On(kMain, kDSRecNO)), 0);
  On(kMain, kDSGoTop);
  EXPECT_EQ(AsInt(On(kMain, kDSRecNO)), 1);
  for (uint32_t unit : {kUnbound, kLabel}) {
    On(unit, kDSGoBottom);
    EXPECT_EQ(AsInt(On(unit, kDSRecNO)), 0);
  }
  link.Attach(nullptr);
}

// The fixed counts are clamped into the table and widened so that no
// merged area is cut; omitted keeps the count; only a change is told.
SCENARIO(TableCommands, FixedRowsAndColumns) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  const struct {
    int set, get, code;
  } axes[] = {{kSetFixedRowCount, kGetFixedRowCount, TABLE_CHANGE_FIXED_ROWS},
              {kSetFixedColCount, kGetFixedColCount, TABLE_CHANGE_FIXED_COLS}};
  for (const auto& a : axes) {
    SCOPED_TRACE(a.set);
    const int last = a.set == kSetFixedRowCount ? kMainRows : kMainCols;
    EXPECT_EQ(AsInt(On(kMain, a.get)), 0);
    const struct {
      ValueSlot n;
      int count;
    } steps[] = {{Int(2), 2}, {Omitted(), 2}, {Int(2), 2}, {Int(99), last}, {Int(-5), 0}, {Int(1), 1}};
    for (const auto& s : steps) {
      const int before = AsInt(On(kMain, a.get));
      On(kMain, a.set, {s.n});
      EXPECT_EQ(AsInt(On(kMain, a.get)), s.count);
      EXPECT_EQ(link.Take(), before == s.count ? Notices{} : Notices{Changed(a.code)});
    }
    EXPECT_EQ(AsInt(On(kUnbound, a.get)), 0);
  }
  // Rows 2-3 and columns 3-4 merged: a count of 2 would cut them.
  On(kMain, kCmb, {Int(2), Int(3), Int(2), Int(2)});
  On(kMain, kSetFixedRowCount, {Int(2)});
  On(kMain, kSetFixedColCount, {Int(3)});
  EXPECT_EQ(AsInt(On(kMain, kGetFixedRowCount)), 3);
  EXPECT_EQ(AsInt(On(kMain, kGetFixedColCount)), 4);
  link.Attach(nullptr);
}

// Sizes are set from a row or column for a count cut at the end; a first
// row or column outside the table or a count of 0 changes nothing.
SCENARIO(TableCommands, RowHeightsAndColumnWidths) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  const struct {
    int set, get, count, code;
  } axes[] = {{kSetRowHeight, kGetRowHeight, kMainRows, TABLE_CHANGE_ROW_HEIGHTS},
              {kSetColWidth, kGetColWidth, kMainCols, TABLE_CHANGE_COL_WIDTHS}};
  for (const auto& a : axes) {
    SCOPED_TRACE(a.set);
    const int standard = AsInt(On(kMain, a.get, {Int(1)}));
    EXPECT_GT(standard, 0);
    auto sizes = [&] {
      std::vector<int> all;
      for (int i = 1; i <= a.count; ++i) all.push_back(AsInt(On(kMain, a.get, {Int(i)})));
      return all;
    };
    On(kMain, a.set, {Int(2), Omitted(), Int(80)});
    EXPECT_EQ(link.Take(), Notices{Changed(a.code)});
    On(kMain, a.set, {Int(a.count - 1), Int(10), Int(70)});
    EXPECT_EQ(link.Take(), Notices{Changed(a.code)});
    std::vector<int> expected(a.count, standard);
    expected[1] = 80;
    expected[a.count - 2] = expected[a.count - 1] = 70;
    EXPECT_EQ(sizes(), expected);
    On(kMain, a.set, {Int(0), Int(1), Int(50)});
    On(kMain, a.set, {Int(a.count + 1), Int(1), Int(50)});
    On(kMain, a.set, {Int(1), Int(0), Int(50)});
    EXPECT_EQ(sizes(), expected);
    EXPECT_EQ(link.Take(), Notices{});
    for (int outside : {0, a.count + 1, INT_MIN}) EXPECT_EQ(AsInt(On(kMain, a.get, {Int(outside)})), 0);
    EXPECT_EQ(AsInt(On(kUnbound, a.get, {Int(1)})), 0);
  }
  link.Attach(nullptr);
}

// Each shape command in turn, with its logical answer, the table's size
// afterwards and what the listener heard.
SCENARIO(TableCommands, SizeInsertAndRemove) {
  LoadTablesProgram();
  NumberCells(kMain);
  RecordingLink link;
  link.Attach(&Model(kMain));
  const struct {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    int answer, rows, cols;
    Notices notices;
  } steps[] = {
      {"insert after the last", kInsertRow, {Int(5)}, 1, 5, 5, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {4, 1})}},
      {"insert none", kInsertRow, {Int(2), Int(0)}, 1, 5, 5, {}},
      {"insert before row 0", kInsertRow, {Int(0)}, 0, 5, 5, {}},
      {"insert past the end", kInsertRow, {Int(7)}, 0, 5, 5, {}},
      {"insert a negative count", kInsertRow, {Int(1), Int(-1)}, 0, 5, 5, {}},
      {"insert two at the top",
       kInsertRow,
       {Int(1), Int(2)},
       1,
       7,
       5,
       {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {0, 2}), RowNotice(2)}},
      {"append one", kAppendRow, {}, 1, 8, 5, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {7, 1})}},
      {"append none", kAppendRow, {Int(0)}, 1, 8, 5, {}},
      {"remove past the end",
       kRemoveRow,
       {Int(7), Int(100)},
       1,
       6,
       5,
       {Commit(), Changed(TABLE_CHANGE_ROWS_REMOVED, {6, 2})}},
      {"remove outside", kRemoveRow, {Int(99)}, 0, 6, 5, {}},
      {"remove a negative count", kRemoveRow, {Int(1), Int(-2)}, 1, 6, 5, {}},
      {"remove the current row",
       kRemoveRow,
       {Int(3)},
       1,
       5,
       5,
       {Commit(), Changed(TABLE_CHANGE_ROWS_REMOVED, {2, 1}), RowNotice(2)}},
      {"insert a last column", kInsertCol, {Int(6)}, 1, 5, 6, {Commit(), Changed(TABLE_CHANGE_COLS_INSERTED, {5, 1})}},
      {"insert two columns",
       kInsertCol,
       {Int(1), Int(2)},
       1,
       5,
       8,
       {Commit(), Changed(TABLE_CHANGE_COLS_INSERTED, {0, 2})}},
      {"insert a column past the end", kInsertCol, {Int(10)}, 0, 5, 8, {}},
      {"remove two columns",
       kRemoveCol,
       {Int(1), Int(2)},
       1,
       5,
       6,
       {Commit(), Changed(TABLE_CHANGE_COLS_REMOVED, {0, 2})}},
      {"remove a column outside", kRemoveCol, {Int(7)}, 0, 5, 6, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(AsInt(On(kMain, s.command, s.args)), s.answer);
    EXPECT_EQ(AsInt(On(kMain, kGetRowCount)), s.rows);
    EXPECT_EQ(AsInt(On(kMain, kGetColCount)), s.cols);
    EXPECT_EQ(link.Take(), s.notices);
  }
  EXPECT_EQ(Texts(Table(kMain)), Rows({"|||||", "|||||", "2,1|2,2|2,3|2,4|2,5|", "3,1|3,2|3,3|3,4|3,5|",
                                       "4,1|4,2|4,3|4,4|4,5|"}));

  const struct {
    std::vector<ValueSlot> args;
    int rows, cols;
  } sizes[] = {{{Int(3), Int(2)}, 3, 2}, {{Int(-1), Int(5)}, 0, 5}, {{}, 1, 1}, {{Int(2), Int(-4)}, 2, 0}};
  for (const auto& s : sizes) {
    On(kMain, kDSGoBottom);
    link.Take();
    EXPECT_EQ(AsInt(On(kMain, kInitSize, s.args)), 1);
    EXPECT_EQ(AsInt(On(kMain, kGetRowCount)), s.rows);
    EXPECT_EQ(AsInt(On(kMain, kGetColCount)), s.cols);
    EXPECT_EQ(Model(kMain).GetCurrentRow(), 0);
    EXPECT_EQ(link.Take(), Notices{Changed(TABLE_CHANGE_RESET)});
  }
  for (int command : {kInitSize, kInsertRow, kAppendRow, kRemoveRow, kInsertCol, kRemoveCol})
    EXPECT_EQ(AsInt(On(kUnbound, command, {Int(1)})), 0) << command;
  EXPECT_EQ(AsInt(On(kUnbound, kGetRowCount)), 0);
  link.Attach(nullptr);
}

// Rows of another data source's table or of a provider unit's own table
// are appended with their heights, from a first row for a count; a unit of
// any other kind, a data source without a table, the table itself and a
// row range the source does not have answer false and change nothing.
SCENARIO(TableCommands, AppendRowsOfAnotherSource) {
  LoadTablesProgram();
  NumberCells(kMain);
  NumberCells(kOther);
  Model(kOther).SetRowHeight(1, 1, 99);
  const int height = Table(kMain).GetRowHeight(0);
  RecordingLink link;
  link.Attach(&Model(kMain));

  EXPECT_EQ(AsInt(On(kMain, kDSAppend, {Source(kOther)})), 1);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Changed(TABLE_CHANGE_RESET)}));
  EXPECT_EQ(AsInt(On(kMain, kDSAppend, {Source(kOther), Int(2), Int(1)})), 1);
  EXPECT_EQ(AsInt(On(kMain, kDSAppend, {UnitRef(kWindow, kOtherProvider, CORE_GENERIC_PROVIDER), Int(3)})), 1);
  const std::string h = " @" + std::to_string(height);
  const std::vector<std::string> appended{
      "1,1|1,2|1,3|1,4|1,5" + h, "2,1|2,2|2,3|2,4|2,5" + h, "3,1|3,2|3,3|3,4|3,5" + h, "4,1|4,2|4,3|4,4|4,5" + h,
      "1,1|1,2|||" + h,          "2,1|2,2||| @99",          "3,1|3,2|||" + h,          "2,1|2,2||| @99",
      "3,1|3,2|||" + h};
  EXPECT_EQ(Shape(kMain), appended);

  link.Take();
  const struct {
    const char* what;
    std::vector<ValueSlot> args;
  } refused[] = {
      {"a label", {Source(kLabel)}},
      {"a data source without a table", {Source(kUnbound)}},
      {"the table itself", {Source(kMain)}},
      {"a label named as a data source", {UnitRef(kWindow, kLabel, CORE_DATA_SOURCE)}},
      {"a label named as a provider", {UnitRef(kWindow, kLabel, CORE_GENERIC_PROVIDER)}},
      {"a data source named as a provider", {UnitRef(kWindow, kOther, CORE_GENERIC_PROVIDER)}},
      {"a data source as a number", {Of(TYPE_INT, static_cast<int64_t>(kWindow) | (int64_t{kOther} << 32))}},
      {"a unit that does not exist", {UnitRef(kWindow, UnitId(99), CORE_DATA_SOURCE)}},
      {"a window that does not exist", {UnitRef(WindowId(9), kOther, CORE_DATA_SOURCE)}},
      {"nothing", {}},
      {"first row 0", {Source(kOther), Int(0)}},
      {"first row past the end", {Source(kOther), Int(4)}},
      {"a count past the end", {Source(kOther), Int(2), Int(3)}},
      {"a negative count", {Source(kOther), Int(1), Int(-2)}},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(AsInt(On(kMain, kDSAppend, r.args)), 0) << r.what;
    EXPECT_EQ(Shape(kMain), appended) << r.what;
  }
  EXPECT_EQ(link.Take(), Notices{});
  EXPECT_EQ(AsInt(On(kMain, kDSAppend, {Source(kOther), Int(2), Int(0)})), 1) << "no rows to append";
  EXPECT_EQ(AsInt(On(kUnbound, kDSAppend, {Source(kOther)})), 0) << "nothing to append to";

  // A source with more columns widens the table.
  ASSERT_EQ(AsInt(On(kOther, kInitSize, {Int(1), Int(2)})), 1);
  EXPECT_EQ(AsInt(On(kOther, kDSAppend, {Source(kMain), Int(9)})), 1);
  EXPECT_EQ(Texts(Table(kOther)), Rows({"||||", "3,1|3,2|||"}));
  link.Attach(nullptr);
}

// A table saved as a byte set or a file and loaded onto another data
// source comes back cell for cell with its sizes, fixed counts and the
// archived print settings; copies, the range, odd and even pages, printing
// to a file and the printer go back to their defaults.
SCENARIO(TableCommands, TableRoundTripsInMemoryAndFiles) {
  LoadTablesProgram();
  NumberCells(kMain);
  On(kMain, kCmb, {Int(2), Int(2), Int(2), Int(2)});
  On(kMain, kSetFixedRowCount, {Int(1)});
  On(kMain, kSetFixedColCount, {Int(1)});
  On(kMain, kSetRowHeight, {Int(3), Omitted(), Int(123)});
  On(kMain, kSetColWidth, {Int(2), Omitted(), Int(321)});
  On(kMain, kSetType, {Int(4), Int(5), Omitted(), Omitted(), Int(4)});
  On(kMain, kDSSetData, {Int(4), Int(5), ByteSet({9, 0, 8})});
  On(kMain, kAddLine, {Int(1), Int(1), Int(4), Int(5), Int(63)});
  PrintInfRecord record{};
  record = {2, 1, 100, 110, 120, 130, 5, 3, 7, 1, AllocText("out.prn"), 1, 1, 2, 2, 2, 3, 4, -1};
  ASSERT_EQ(AsInt(On(kMain, kSetPrintInf, {Record(record)})), 1);
  Model(kMain).GetPrintSettings()->printerName = "某打印机";
  const std::vector<std::string> archived{"2", "1", "100", "110", "120", "130", "5", "1",     "1", "0",
                                          "1", "1", "0",   "0",   "1",   "0",   "4", "-1", "<none>"};

  // The target's own copies, range, printer and driver settings go too.
  const auto spoilOther = [&] {
    ASSERT_EQ(AsInt(On(kOther, kSetPrintInf, {Record(record)})), 1);
    CPrintSettings& settings = *Model(kOther).GetPrintSettings();
    settings.printerName = "另一打印机";
    settings.deviceMode.Free();
    settings.deviceMode.Append("DEVM", 4);
  };
  const auto expectDefaultsOnOther = [&] {
    EXPECT_EQ(PrintInfOf(kOther), archived);
    EXPECT_TRUE(Model(kOther).GetPrintSettings()->printerName.IsEmpty());
    EXPECT_EQ(Model(kOther).GetPrintSettings()->deviceMode.GetSize(), 0);
  };

  const std::vector<uint8_t> saved = AsBytes(On(kMain, kSaveDS));
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved, SavedTable(kMain));
  spoilOther();
  On(kOther, kDSGoBottom);
  RecordingLink link;
  link.Attach(&Model(kOther));
  EXPECT_EQ(AsInt(On(kOther, kLoadDS, {ByteSet(saved)})), 1);
  EXPECT_EQ(link.Take(), Notices{Changed(TABLE_CHANGE_RESET)});
  EXPECT_EQ(AsInt(On(kOther, kDSRecNO)), 1);
  EXPECT_EQ(SavedTable(kOther), saved);
  EXPECT_EQ(Shape(kOther), Shape(kMain));
  EXPECT_EQ(AsInt(On(kOther, kGetFixedColCount)), 1);
  EXPECT_EQ(AsInt(On(kOther, kGetColWidth, {Int(2)})), 321);
  EXPECT_EQ(AsBytes(On(kOther, kDSGetData, {Int(4), Int(5)})), (std::vector<uint8_t>{9, 0, 8}));
  expectDefaultsOnOther();

  // The same through a file, over a longer file that is cut to the table.
  kotest::TempDir dir;
  const std::string path = dir.Path("表格.tbl");
  std::ofstream(path, std::ios::binary) << std::string(saved.size() * 2, 'x');
  EXPECT_EQ(AsInt(On(kMain, kSaveDSFile, {Text(path.c_str())})), 1);
  EXPECT_EQ(FileBytes(path), saved);
  ASSERT_EQ(AsInt(On(kOther, kInitSize)), 1);
  spoilOther();
  EXPECT_EQ(AsInt(On(kOther, kLoadDSFile, {Text(path.c_str())})), 1);
  EXPECT_EQ(SavedTable(kOther), saved);
  expectDefaultsOnOther();

  // Without a table there is nothing to save and nothing to load onto.
  EXPECT_TRUE(AsBytes(On(kUnbound, kSaveDS)).empty());
  EXPECT_EQ(AsInt(On(kUnbound, kLoadDS, {ByteSet(saved)})), 0);
  EXPECT_EQ(AsInt(On(kUnbound, kSaveDSFile, {Text(dir.Path("空.tbl").c_str())})), 0);
  EXPECT_EQ(GetFileAttributesA(dir.Path("空.tbl").c_str()), INVALID_FILE_ATTRIBUTES);
  link.Attach(nullptr);
}

// Loads that cannot be read, bytes or files of the wrong kind, damaged
// archives and names that give no file answer false and leave the table as
// it was, untold; saving under no name or into no folder answers false.
SCENARIO(TableCommands, LoadsThatFailChangeNothing) {
  LoadTablesProgram();
  NumberCells(kMain);
  NumberCells(kOther);
  kotest::TempDir dir;
  const std::vector<uint8_t> table = AsBytes(On(kMain, kSaveDS));
  const std::vector<uint8_t> block = AsBytes(On(kMain, kSaveDSCell, {Int(1), Int(1), Int(2), Int(2)}));
  ASSERT_FALSE(table.empty());
  ASSERT_FALSE(block.empty());
  std::vector<uint8_t> wrongMagic = table;
  wrongMagic[0] ^= 0x20;
  std::vector<uint8_t> hugeCounts = table;
  for (int i = 4; i < 12; ++i) hugeCounts[i] = 0x7F;
  const std::string tableFile = dir.Path("t.tbl"), blockFile = dir.Path("b.blk");
  ASSERT_EQ(AsInt(On(kMain, kSaveDSFile, {Text(tableFile.c_str())})), 1);
  ASSERT_EQ(AsInt(On(kMain, kSaveDSCellFile, {Int(1), Int(1), Int(2), Int(2), Text(blockFile.c_str())})), 1);
  const std::string missing = dir.Path("无.tbl"), folder = dir.Path();

  const std::vector<uint8_t> before = SavedTable(kOther);
  RecordingLink link;
  link.Attach(&Model(kOther));
  const struct {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
  } loads[] = {
      {"the empty byte set", kLoadDS, {Of<const uint8_t*>(TYPE_BYTES, nullptr)}},
      {"no bytes", kLoadDS, {}},
      {"four bytes", kLoadDS, {ByteSet({'S', 'D', 'T', 'K'})}},
      {"a cell block", kLoadDS, {ByteSet(block)}},
      {"a wrong magic", kLoadDS, {ByteSet(wrongMagic)}},
      {"counts the bytes cannot hold", kLoadDS, {ByteSet(hugeCounts)}},
      {"a missing file", kLoadDSFile, {Text(missing.c_str())}},
      {"an empty name", kLoadDSFile, {Text("")}},
      {"no name", kLoadDSFile, {}},
      {"a folder", kLoadDSFile, {Text(folder.c_str())}},
      {"a cell-block file", kLoadDSFile, {Text(blockFile.c_str())}},
      {"a table as a block", kLoadDSCell, {Int(1), Int(1), ByteSet(table)}},
      {"an empty block", kLoadDSCell, {Int(1), Int(1), Of<const uint8_t*>(TYPE_BYTES, nullptr)}},
      {"a block at row 0", kLoadDSCell, {Int(0), Int(1), ByteSet(block)}},
      {"a block two rows past the end", kLoadDSCell, {Int(kOtherRows + 2), Int(1), ByteSet(block)}},
      {"a block that does not fit, without growth", kLoadDSCell, {Int(3), Int(2), ByteSet(block), Bool(false)}},
      {"a table file as a block", kLoadDSCellFile, {Int(1), Int(1), Text(tableFile.c_str())}},
      {"a missing block file", kLoadDSCellFile, {Int(1), Int(1), Text(missing.c_str())}},
      {"a block file without a name", kLoadDSCellFile, {Int(1), Int(1), Text("")}},
  };
  for (const auto& l : loads) {
    EXPECT_EQ(AsInt(On(kOther, l.command, l.args)), 0) << l.what;
    EXPECT_EQ(SavedTable(kOther), before) << l.what;
    for (const Notice& n : link.Take()) EXPECT_EQ(n.kind, TABLE_NOTIFY_COMMIT) << l.what;
  }

  // A table cut short is refused; what it left is the model's concern.
  const std::vector<uint8_t> cut(table.begin(), table.begin() + table.size() / 2);
  EXPECT_EQ(AsInt(On(kOther, kLoadDS, {ByteSet(cut)})), 0);

  for (const char* name : {"", "?"}) EXPECT_EQ(AsInt(On(kMain, kSaveDSFile, {Text(name)})), 0) << name;
  EXPECT_EQ(AsInt(On(kMain, kSaveDSFile, {})), 0);
  EXPECT_EQ(AsInt(On(kMain, kSaveDSFile, {Text(dir.Path("无\\t.tbl").c_str())})), 0);
  EXPECT_EQ(AsInt(On(kMain, kSaveDSCellFile, {Int(1), Int(1), Int(1), Int(1), Text("")})), 0);
  EXPECT_EQ(AsInt(On(kMain, kSaveDSCellFile, {Int(0), Int(1), Int(1), Int(1), Text(dir.Path("o.blk").c_str())})), 0);
  EXPECT_EQ(GetFileAttributesA(dir.Path("o.blk").c_str()), INVALID_FILE_ATTRIBUTES) << "no file for a range outside";
  link.Attach(nullptr);
}

// A block of cells saved from one table lands at a cell of another, over
// read-only cells too; with growth (the default) the table gains the rows
// and columns the block needs, and a block may start just past the end.
SCENARIO(TableCommands, CellBlocks) {
  LoadTablesProgram();
  NumberCells(kMain);
  NumberCells(kOther);
  RecordingLink link;
  link.Attach(&Model(kOther));

  const std::vector<uint8_t> block = AsBytes(On(kMain, kSaveDSCell, {Int(2), Int(2), Int(2), Int(2)}));
  ASSERT_GE(block.size(), 12u);
  On(kOther, kDSSetReadOnly, {Int(1), Int(1), Omitted(), Omitted(), Bool(true)});
  link.Take();
  EXPECT_EQ(AsInt(On(kOther, kLoadDSCell, {Int(1), Int(1), ByteSet(block), Bool(false)})), 1);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Changed(TABLE_CHANGE_CELLS, {0, 0, 2, 2})}));
  EXPECT_EQ(Texts(Table(kOther)), Rows({"2,2|2,3", "3,2|3,3", "3,1|3,2"})) << "the read-only cell too";

  On(kOther, kDSGoBottom);
  link.Take();
  EXPECT_EQ(AsInt(On(kOther, kLoadDSCell, {Int(3), Int(2), ByteSet(block)})), 1);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Changed(TABLE_CHANGE_RESET)}));
  EXPECT_EQ(AsInt(On(kOther, kDSRecNO)), 1);
  EXPECT_EQ(Texts(Table(kOther)), Rows({"2,2|2,3|", "3,2|3,3|", "3,1|2,2|2,3", "|3,2|3,3"}));
  EXPECT_EQ(AsInt(On(kOther, kLoadDSCell, {Int(5), Int(1), ByteSet(block)})), 1) << "just past the last row";
  EXPECT_EQ(Texts(Table(kOther)).back(), "3,2|3,3|");

  // A range past the end is saved as far as the table goes; none outside.
  const std::vector<uint8_t> corner = AsBytes(On(kMain, kSaveDSCell, {Int(4), Int(5), Int(10), Int(10)}));
  ASSERT_GE(corner.size(), 12u);
  EXPECT_EQ(std::vector<uint8_t>(corner.begin() + 4, corner.begin() + 12),
            (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(AsBytes(On(kMain, kSaveDSCell, {Int(0), Int(1)})).empty());
  EXPECT_TRUE(AsBytes(On(kUnbound, kSaveDSCell, {Int(1), Int(1)})).empty());

  // Through a file.
  kotest::TempDir dir;
  const std::string path = dir.Path("块.blk");
  EXPECT_EQ(AsInt(On(kMain, kSaveDSCellFile, {Int(1), Int(4), Omitted(), Int(5), Text(path.c_str())})), 1);
  ASSERT_EQ(AsInt(On(kOther, kInitSize, {Int(1), Int(1)})), 1);
  EXPECT_EQ(AsInt(On(kOther, kLoadDSCellFile, {Int(1), Int(1), Text(path.c_str()), Bool(false)})), 0);
  EXPECT_EQ(AsInt(On(kOther, kLoadDSCellFile, {Int(1), Int(1), Text(path.c_str())})), 1);
  EXPECT_EQ(Texts(Table(kOther)), Rows({"1,4|1,5"}));
  link.Attach(nullptr);
}

// Refreshing reaches every listener; committing asks bound editors for
// their input unless the data source is read-only or has no table.
SCENARIO(TableCommands, RefreshAndCommit) {
  LoadTablesProgram();
  RecordingLink main, unbound;
  main.Attach(&Model(kMain));
  unbound.Attach(&Model(kUnbound));
  On(kMain, kRefrush);
  On(kMain, kSaveChange);
  EXPECT_EQ(main.Take(), (Notices{kRefresh, Commit()}));
  On(kUnbound, kRefrush);
  On(kUnbound, kSaveChange);
  EXPECT_EQ(unbound.Take(), Notices{kRefresh});
  kotest::SetOwnWord(kWindow, kMain, DATASRC_READ_ONLY, 1);
  main.Take();
  On(kMain, kSaveChange);
  On(kMain, kRefrush);
  EXPECT_EQ(main.Take(), Notices{kRefresh});
  main.Attach(nullptr);
  unbound.Attach(nullptr);
}

// The record of a table without one is the defaults; a record set keeps the
// printer, brings each field into its range (copies 0 stays 0) and is told.
SCENARIO(TableCommands, PrintSettingsRecords) {
  LoadTablesProgram();
  const std::vector<std::string> defaults{"0", "0", "230", "230", "230", "230", "0", "1",   "1",     "0",
                                          "0", "0", "0",   "0",   "1",   "0",   "0", "100", "<none>"};
  for (uint32_t unit : {kUnbound, kLabel, kMain}) EXPECT_EQ(PrintInfOf(unit), defaults) << unit;

  CPrintSettings& settings = *Model(kMain).GetPrintSettings();
  settings.printerName = "某打印机";
  settings.deviceMode.Append("DEVMODE", 7);
  RecordingLink link;
  link.Attach(&Model(kMain));
  PrintInfRecord record{};
  record = {1009, 3, -5, 10, 20, 30, 9, 0, -2, 5, AllocText("a.prn"), 2, 0, -1, 7, 0, -3, -8, 1500};
  EXPECT_EQ(AsInt(On(kMain, kSetPrintInf, {Record(record)})), 1);
  EXPECT_EQ(link.Take(), Notices{Changed(TABLE_CHANGE_PRINT_SETTINGS)});
  EXPECT_EQ(PrintInfOf(kMain), (std::vector<std::string>{"1009", "0", "0", "10", "20", "30", "6", "0", "0", "1", "1",
                                                         "0", "0", "2", "1", "0", "0", "1000", "a.prn"}));
  EXPECT_EQ(settings.paperSize, 10);
  EXPECT_EQ(std::string(static_cast<const char*>(settings.printerName)), "某打印机");
  EXPECT_EQ(settings.deviceMode.GetSize(), 7);

  EXPECT_EQ(AsInt(On(kMain, kSetPrintInf, {})), 0);
  EXPECT_EQ(AsInt(On(kMain, kSetPrintInf, {Of<const PrintInfRecord*>(CORE_PRINT_INFO, nullptr)})), 0);
  EXPECT_EQ(AsInt(On(kUnbound, kSetPrintInf, {Record(record)})), 0);
  EXPECT_EQ(AsInt(On(kLabel, kSetPrintInf, {Record(record)})), 0);
  EXPECT_EQ(link.Take(), Notices{});
  link.Attach(nullptr);
}
