// The database data provider seen through a table model bound to it: the
// columns its byte-set mode shows and their widths, cells written and read
// in the engine's value form, rows appended only at the end, a reset that
// refuses another column count, removal whatever the deleted mark, files
// that do not open; and the cells it writes read back by the database
// commands of another process, whose record lock keeps the provider out.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "cell_flags.h"
#include "child_process.h"
#include "data_provider.h"
#include "db_data_provider.h"
#include "db_locks.h"
#include "db_program.h"
#include "db_table.h"
#include "db_test_support.h"
#include "table_cell.h"
#include "table_model.h"
#include "temp_dir.h"

namespace {
using dbtest::ReadAll;

// A provider over a database made of the fields, bound to a model.
class DbProviderTest : public ::testing::Test {
protected:
  // Unbinds the model while it and the provider both still exist. The members are then destroyed
  // in reverse order, model, provider, dir, so the directory goes after the objects that used
  // files in it.
  ~DbProviderTest() override { model.SetProvider(nullptr); }

  // Creates name.vdb in the temporary directory and returns its path. Each record gets its number,
  // counted from 1, as four raw bytes in field 0 whatever the type of that field, so column 0
  // reads "1", "2", "3" only where the field is a DBF_INT.
  std::string Make(const std::string& name, std::vector<DbFieldDef> fields, int records = 0) {
    const std::string path = dir.Path(name + ".vdb");
    EXPECT_EQ(0, CreateDatabase(path.c_str(), static_cast<int>(fields.size()), fields.data()));
    CDbTable t;
    EXPECT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    for (int r = 0; r < records; ++r) {
      EXPECT_EQ(0, t.AppendBlank());
      const int32_t id = r + 1;
      EXPECT_EQ(0, t.WriteField(0, &id, 4));
    }
    return path;
  }
  // The mode is set before Open because a provider lays out its columns while opening. A failed
  // ASSERT leaves only this function, not the calling test, so later checks in the test may fail
  // as well.
  void Bind(const std::string& path, int mode = 0) {
    provider.SetByteSetMode(mode);
    ASSERT_EQ(provider.Open(path.c_str(), nullptr), 1) << path;
    model.SetProvider(&provider);
  }
  // The text starts out empty, so a cell that could not be read and an empty cell both give "".
  std::string Cell(int row, int col) {
    CString text;
    model.GetCellText(row, col, text);
    return static_cast<const char*>(text);
  }
  std::string Title(int col) {
    CString title;
    model.GetColTitle(col, title);
    return static_cast<const char*>(title);
  }
  // Reads as many cells as the model has rows, so comparing the result with a list also checks the
  // row count.
  std::vector<std::string> Column(int col) {
    std::vector<std::string> cells;
    for (int r = 0; r < model.GetRowCount(); ++r) cells.push_back(Cell(r, col));
    return cells;
  }
  // A field of a record as the engine reads it, through a table of its own.
  static std::vector<uint8_t> Raw(const std::string& path, int record, int field) {
    CDbTable t;
    // DBSHARE_DENY_NONE lets this second table open the file while the provider has it open, so a
    // test can look at stored bytes without closing anything.
    EXPECT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    t.m_currentRecord = record;
    CByteBuffer b;
    EXPECT_EQ(0, t.ReadFieldAt(field, b));
    // The bytes are copied out because the buffer ends with this function.
    return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetSize());
  }

  kotest::TempDir dir;
  CDbDataProvider provider;
  CTableModel model;
};

// DBF_BYTES is a set of bytes with its own length, while DBF_BYTE is a single number. The test
// below depends on the two being treated differently. Only a text field is given a size here.
const std::vector<DbFieldDef> kGoods = {{"name", DBF_TEXT, 20}, {"photo", DBF_BYTES, 0}, {"age", DBF_BYTE, 0}};

// Mode 0 leaves the photo column out, so column 1 is then age; modes 1 and 2 show it and differ in
// the flags of its cells. The same provider is opened again for each mode.
TEST_F(DbProviderTest, ByteSetModeChoosesTheColumnsAndTheirCells) {
  const std::string path = Make("goods", kGoods, 1);
  // The zero in the middle matters: a byte set handled as text would stop after four bytes, and
  // the length check for 6 would fail.
  const uint8_t picture[] = {0x89, 'P', 'N', 'G', 0, 7};
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Bind(path, mode);
    if (mode == 0) {
      ASSERT_EQ(model.GetColCount(), 2);
      EXPECT_EQ(Title(0) + "," + Title(1), "name,age");
      EXPECT_EQ(model.SetCellData(0, 1, picture, sizeof picture), 0) << "a byte field takes no bytes";
      continue;
    }
    ASSERT_EQ(model.GetColCount(), 3);
    EXPECT_EQ(Title(1), "photo");
    EXPECT_EQ(model.GetCellFlags(0, 1), mode == 1 ? 0x800Bu : (CELL_KIND_BINARY | 1));
    // The age cell has the same flags in both modes, since the mode concerns byte sets only.
    EXPECT_EQ(model.GetCellFlags(0, 2), CELL_INPUT_BYTE | 1);
    EXPECT_EQ(model.GetCellFlags(0, 0), 1u) << "a text field adds nothing";
    ASSERT_EQ(model.SetCellData(0, 1, picture, sizeof picture), 1);
    CTableCell cell;
    ASSERT_EQ(model.GetCell(cell, 0, 1, 1), 1);
    int length = 0;
    const uint8_t* bytes = cell.GetBinary(&length);
    ASSERT_EQ(length, static_cast<int>(sizeof picture));
    EXPECT_EQ(std::memcmp(bytes, picture, sizeof picture), 0);
    // A binary cell gives its content through GetBinary and has no text.
    EXPECT_STREQ(cell.GetText(), "");
    EXPECT_EQ(model.SetCellData(0, 1, nullptr, 0), 1);
    // The same cell object is filled again, so the earlier picture must be dropped from it and not
    // merely left unreported.
    ASSERT_EQ(model.GetCell(cell, 0, 1, 1), 1);
    EXPECT_EQ(cell.GetBinary(&length), nullptr) << "an emptied byte set has no data";
  }
  // A new mode waits for the next open: the open columns keep their cells.
  provider.SetByteSetMode(7);
  // Values outside 0 to 2 are moved to the nearest end: 7 becomes 2 and -1 becomes 0. The mode
  // ends as 0, which would hide photo, yet the model still has three columns because the file was
  // opened in mode 2.
  EXPECT_EQ(provider.GetByteSetMode(), 2);
  provider.SetByteSetMode(-1);
  EXPECT_EQ(provider.GetByteSetMode(), 0);
  EXPECT_EQ(model.GetColCount(), 3);
  EXPECT_EQ(model.GetCellFlags(0, 1), CELL_KIND_BINARY | 1) << "laid out in mode 2";
}

// A column is as wide as the larger of a count for its type and its name length plus one, times
// the width of a default character, plus 27. The name of 14 letters gives 15, and "abc" gives 4
// although its text holds only 2. A text of 500 counts as 100.
TEST_F(DbProviderTest, ColumnWidthsCountCharactersAndNames) {
  const std::vector<DbFieldDef> fields = {{"ok", DBF_BOOL, 0},        {"long", DBF_TEXT, 500},
                                          {"abcdefghijklmn", DBF_INT, 0}, {"b", DBF_BYTE, 0},
                                          {"when", DBF_DATETIME, 0},  {"memo", DBF_MEMO, 0},
                                          {"s", DBF_SHORT, 0},        {"d", DBF_DOUBLE, 0},
                                          {"f", DBF_FLOAT, 0},        {"abc", DBF_TEXT, 2}};
  Bind(Make("widths", fields));
  const int w = MeasureDefaultCellText().cx;
  const int chars[] = {3, 100, 15, 4, 26, 40, 7, 16, 10, 4};
  ASSERT_EQ(model.GetColCount(), static_cast<int>(std::size(chars)));
  for (int c = 0; c < model.GetColCount(); ++c) EXPECT_EQ(model.GetColWidth(c), w * chars[c] + 27) << Title(c);
  // The model has no row 0 and answers 0, while the provider asked directly gives its default
  // height for the same row.
  EXPECT_EQ(model.GetRowHeight(0), 0) << "no rows";
  EXPECT_EQ(provider.GetRowHeight(0), provider.GetDefaultRowHeight());
  // The arguments are the first column, the number of columns and the width, so columns 1 and 2
  // change and column 3 keeps its 4 characters.
  ASSERT_EQ(model.SetColWidth(1, 2, 500), 1);
  EXPECT_EQ(model.GetColWidth(2), 500);
  EXPECT_EQ(model.GetColWidth(3), w * 4 + 27);
}

// Each case writes a text into a cell and reads back what the stored value looks like. Small
// integers wrap: 300 - 256 = 44 and 40000 - 65536 = -25536. A DBF_INT stops at its largest value
// instead. A number ends at the first character that does not belong to it, and a zero is shown as
// an empty cell.
TEST_F(DbProviderTest, TextsBecomeValuesAndReadBackInTheirOwnForm) {
  const std::vector<DbFieldDef> fields = {{"b", DBF_BYTE, 0},     {"s", DBF_SHORT, 0},  {"i", DBF_INT, 0},
                                          {"l", DBF_LONG, 0},     {"f", DBF_FLOAT, 0},  {"d", DBF_DOUBLE, 0},
                                          {"ok", DBF_BOOL, 0},    {"when", DBF_DATETIME, 0},
                                          {"memo", DBF_MEMO, 0},  {"name", DBF_TEXT, 6}};
  const std::string path = Make("values", fields, 1);
  Bind(path);
  const struct {
    int col;
    const char* written;
    const char* read;
  } cases[] = {
      {0, "300", "44"},          {0, "-5", "251"},           {0, "abc", ""},
      {1, "40000", "-25536"},    {2, "0", ""},               {2, "99999999999", "2147483647"},
      {2, "-17", "-17"},         {3, "-12abc", "-12"},       {3, "9000000000", "9000000000"},
      {4, "2.5", "2.5"},         {5, "0.1", "0.1"},          {6, "TRUE", "真"},
      {6, "Zhen", "真"},         {6, "真", "真"},            {6, "yes", "假"},
      {6, "t", "真"},            {6, "", "假"},              {7, "2003年5月7日", "2003年5月7日"},
      {7, "2003-05-08 10:30", "2003年5月8日10时30分"},       {7, "不是日期", ""},
      {8, "甲乙丙", "甲乙丙"},   {8, "", ""},                {9, "abcdefgh", "abcdef"},
      {9, "甲", "甲"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " into " + Title(c.col));
    // The write succeeds even for a text that makes no value, such as letters in a number or a
    // date that cannot be read; the cell then shows as empty.
    ASSERT_EQ(model.SetCellText(0, c.col, c.written), 1);
    EXPECT_EQ(Cell(0, c.col), c.read);
  }
  EXPECT_EQ(model.SetCellText(0, 0, "300"), 1);
  // The fields include no byte set, so no column is hidden and the column number is also the field
  // number for Raw.
  EXPECT_EQ(Raw(path, 0, 0), std::vector<uint8_t>{44}) << "the low byte";
  EXPECT_EQ(model.SetCellText(0, 6, "1"), 1);
  EXPECT_EQ(Raw(path, 0, 6), (std::vector<uint8_t>{0xFF, 0xFF})) << "true is -1";
  // An unreadable date still stores a full 8-byte double, a fixed value that reads back as an
  // empty text. The raw bytes are checked because the cell text alone could not tell this value
  // from a missing one.
  EXPECT_EQ(model.SetCellText(0, 7, "??"), 1);
  const std::vector<uint8_t> empty = Raw(path, 0, 7);
  double date = 0;
  ASSERT_EQ(empty.size(), 8u);
  std::memcpy(&date, empty.data(), 8);
  EXPECT_EQ(date, -657434.0) << "the empty date";
  // The date column asks for date input, while a text column has no input type.
  EXPECT_EQ(model.GetCellInputType(0, 7), CELL_INPUT_DATETIME);
  EXPECT_EQ(model.GetCellInputType(0, 9), 0u);
}

// Rows are records, in order. A record marked as deleted still counts as a row and can be removed
// like the others.
TEST_F(DbProviderTest, RowsAreAppendedOnlyAtTheEndAndRemovedWhateverTheirMark) {
  const std::string path = Make("rows", {{"id", DBF_INT, 0}, {"note", DBF_MEMO, 0}}, 5);
  {
    // The block ends the life of this table before the provider opens the file. Record 1 is the
    // second one, with id 2.
    CDbTable t;
    ASSERT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    t.m_currentRecord = 1;
    ASSERT_EQ(0, t.SetDeleted(1));
  }
  Bind(path);
  ASSERT_EQ(model.SetCellText(1, 1, std::string(600, 'm').c_str()), 1);
  // Only the position just after the last row is accepted. With 5 rows, position 2 is refused and
  // leaves the count alone, while position 5 appends. The new id is 0, which is shown as "".
  EXPECT_EQ(model.InsertRows(2, 1), 0);
  EXPECT_EQ(model.GetRowCount(), 5);
  EXPECT_EQ(model.InsertRows(5, 1), 1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
  const size_t auxBefore = ReadAll(dir.Path("rows.VDT")).size();

  // The arguments are the first row and how many to remove, so this takes ids 2 and 3. A count of
  // 0, as in the next removal, succeeds and removes nothing.
  ASSERT_EQ(model.RemoveRows(1, 2), 1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "4", "5", ""})) << "the deleted and the plain record";
  EXPECT_EQ(model.RemoveRows(0, 0), 1);
  EXPECT_EQ(model.GetRowCount(), 4);
  // The memo's blocks are free again: a new memo of the same size reuses them.
  ASSERT_EQ(model.SetCellText(0, 1, std::string(600, 'n').c_str()), 1);
  // The file size was noted while the 600-byte memo of row 1 was stored. An unchanged size means
  // the new memo went into the blocks released with that row.
  EXPECT_EQ(ReadAll(dir.Path("rows.VDT")).size(), auxBefore);
}

// Reset takes the rows first and then the columns. The columns belong to the database, so only
// their present number is accepted, and an accepted reset replaces the records with blank ones.
TEST_F(DbProviderTest, ResetKeepsTheFileUnlessTheColumnsMatch) {
  const std::string path = Make("reset", {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}, {"note", DBF_MEMO, 0}}, 4);
  Bind(path);
  ASSERT_EQ(model.SetCellText(2, 2, "memo"), 1);
  // A width of 999 and a fixed row are set first so that the accepted reset has something to clear
  // besides the cells.
  ASSERT_EQ(model.SetColWidth(0, 1, 999), 1);
  provider.SetFixedRowCount(1);
  const std::vector<uint8_t> main = ReadAll(path), aux = ReadAll(dir.Path("reset.VDT"));
  // Four columns do not match the three fields, so the call must fail before it touches the main
  // or the auxiliary file.
  EXPECT_EQ(model.Reset(3, 4), 0);
  EXPECT_EQ(ReadAll(path), main);
  EXPECT_EQ(ReadAll(dir.Path("reset.VDT")), aux);
  EXPECT_EQ(model.GetRowCount(), 4);

  ASSERT_EQ(model.Reset(3, 3), 1);
  EXPECT_EQ(model.GetRowCount(), 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Column(c), (std::vector<std::string>{"", "", ""})) << c;
  // The width returns to the provider's default, not to the one worked out from the field's type
  // and name.
  EXPECT_EQ(model.GetColWidth(0), provider.GetDefaultColWidth());
  EXPECT_EQ(model.GetFixedRowCount(), 0);
  // A second table counts the records in the file itself, so the result does not rest on what the
  // provider remembers.
  CDbTable t;
  ASSERT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
  EXPECT_EQ(t.GetRecordCount(), 3);
}

// A table store of the same shape would zap the file before its first cell
// is read; it is refused whole, from memory and from a file alike.
TEST_F(DbProviderTest, TableFilesAreNeverLoadedOntoTheDatabase) {
  const std::string path = Make("kept", {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}}, 3);
  Bind(path);
  CByteBuffer store;
  ASSERT_EQ(model.SaveToBuffer(store), 1);
  const std::string file = dir.Path("kept.tab");
  ASSERT_EQ(model.SaveToFile(file.c_str()), 1);
  // Half a store would fail partway through a load. By then records could already be lost, so the
  // refusal has to come before any of it is applied.
  std::vector<uint8_t> cut(store.GetData(), store.GetData() + store.GetSize() / 2);
  const std::vector<uint8_t> before = ReadAll(path);
  EXPECT_EQ(model.LoadFromMemory(store.GetData(), store.GetSize()), 0);
  EXPECT_EQ(model.LoadFromMemory(cut.data(), static_cast<int>(cut.size())), 0);
  EXPECT_EQ(model.LoadFromFile(file.c_str()), 0);
  // The main file is compared once after all three attempts; a change made by any of them would
  // show here.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"}));
}

// Each file is tried after a good one was open: the provider ends closed.
TEST_F(DbProviderTest, FilesThatDoNotOpenLeaveAnEmptyTable) {
  const std::string good = Make("good", kGoods, 2);
  const std::string locked = Make("locked", kGoods, 1);
  {
    CDbTable t;
    ASSERT_EQ(0, t.Open(locked.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    ASSERT_EQ(0, t.ChangePassword("secret"));
  }
  std::vector<uint8_t> bytes = ReadAll(good);
  dbtest::Put32(bytes, 24, 999);  // a record length the fields do not make
  const std::string damaged = dir.Path("damaged.vdb");
  dbtest::WriteAll(damaged, bytes);
  const std::string foreign = dir.Path("foreign.vdb");
  dbtest::WriteAll(foreign, std::vector<uint8_t>(300, 'x'));
  // Forty bytes end inside the header, well before the field count at 112.
  const std::string cut = dir.Path("cut.vdb");
  const std::vector<uint8_t> whole = ReadAll(good);
  dbtest::WriteAll(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + 40));

  const struct {
    const char* what;
    std::string path;
    const char* password;
  } bad[] = {{"missing", dir.Path("none.vdb"), nullptr}, {"damaged", damaged, nullptr},
             {"foreign", foreign, nullptr},              {"cut short", cut, nullptr},
             {"wrong password", locked, "secreT"},       {"no password", locked, nullptr},
             {"password on a plain file", good, "x"},    {"no name", "", nullptr}};
  // The good file is bound again in each round, so every failure has an open table to close. The
  // model stays bound and must report the empty state by itself.
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    Bind(good);
    ASSERT_EQ(model.GetRowCount(), 2);
    EXPECT_EQ(provider.Open(b.path.c_str(), b.password), 0);
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_EQ(model.GetRowCount(), 0);
    EXPECT_EQ(model.GetColCount(), 0);
    // The title starts as "x", so the check proves that the provider clears it and does not just
    // leave it alone.
    CString title("x");
    provider.GetColTitle(0, title);
    EXPECT_STREQ(title, "");
    // These calls would be harmless on an open table: an append at the end, a reset to the present
    // column count, a removal of no rows. With no file open each of them is still refused.
    EXPECT_EQ(provider.InsertRows(0, 1), 0);
    EXPECT_EQ(provider.Reset(1, 0), 0);
    EXPECT_EQ(provider.RemoveRows(0, 0), 0);
  }
  EXPECT_EQ(provider.Open(nullptr, nullptr), 0);
  // The same provider opens the protected file after all the failures, and the model sees its row
  // without being bound again.
  EXPECT_EQ(provider.Open(locked.c_str(), "secret"), 1);
  EXPECT_EQ(model.GetRowCount(), 1);
  EXPECT_EQ(ReadAll(damaged), bytes) << "a failed open changes nothing";
}

// Another process: ko_Use and ko_Rd read what the provider wrote; then it
// holds record 1 with ko_LockRec until the parent has been refused.
namespace shared {
using namespace kotest::db;
// Milliseconds. Both processes limit their waits with it, so a partner that fails ends the test
// instead of hanging it.
constexpr DWORD kWait = 30000;
const std::vector<DbFieldDef> kFields = {{"id", DBF_INT, 0},       {"name", DBF_TEXT, 10}, {"qty", DBF_BYTE, 0},
                                         {"ok", DBF_BOOL, 0},      {"when", DBF_DATETIME, 0},
                                         {"note", DBF_MEMO, 0}};

// This is the child's half. The parent starts it by its full name, so a new name here must also be
// given to RunScenario below.
TEST(Scenario, ReadsWhatTheProviderWrote) {
  // The tag and the path come from environment variables set by the parent; the tag makes both
  // processes name the same two events.
  const std::string tag = kotest::EnvText("KOVERT_DBPROV_TAG");
  HANDLE locked = kotest::NamedEvent(tag, "_locked"), release = kotest::NamedEvent(tag, "_release");
  ASSERT_TRUE(Ok(Call(kUse, {HeapText(kotest::EnvText("KOVERT_DBPROV_DB"))}))) << ErrCode();
  EXPECT_EQ(AsInt(Call(kRecCount, {})), 2);
  EXPECT_EQ(AsInt(Call(kRd, {HeapText("id")})), 7);
  EXPECT_EQ(AsText(Call(kRd, {HeapText("name")})), "甲乙");
  // The parent wrote "300" into a byte field, which keeps 300 - 256 = 44; the mask compares that
  // low byte alone.
  EXPECT_EQ(AsInt(Call(kRd, {HeapText("qty")})) & 0xFF, 44);
  EXPECT_NE(AsInt(Call(kRd, {HeapText("ok")})), 0);
  EXPECT_EQ(AsDouble(Call(kRd, {HeapText("when")})), 37749.0);  // 2003-05-08
  EXPECT_EQ(AsText(Call(kRd, {HeapText("note")})), "备注");
  // The commands count records from 1, so record 2 is row 1 of the parent's model, and the record
  // locked next is its row 0.
  ASSERT_TRUE(Ok(Call(kGoto, {Int(2)})));
  EXPECT_EQ(AsInt(Call(kRd, {HeapText("id")})), 8);
  ASSERT_TRUE(Ok(Call(kLockRec, {Int(1)}))) << ErrCode();
  // Signalled only once the lock is held, so the parent's attempt cannot run ahead of it. The
  // child then keeps the lock until it is released.
  SetEvent(locked);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(release, kWait));
  Call(kUnlockAll, {});
  Call(kCloseAll, {});
}

// Passed to the callback as its context. The starting values -1 and "?" differ from a refused
// write, 0, and an unread cell, "", so a callback that did not get that far cannot pass for a
// refusal.
struct Parent {
  CTableModel* model;
  HANDLE locked, release;
  int refusedWrite = -1;
  std::string readWhileLocked = "?";
};

// Runs in the parent while the child is alive. It waits for the lock, tries one write and one read
// on the locked record, and lets the child go.
void WhileChildHolds(DWORD, void* context) {
  Parent& p = *static_cast<Parent*>(context);
  if (WaitForSingleObject(p.locked, kWait) == WAIT_OBJECT_0) {
    // With no time to wait for a lock, the write and the read fail at once instead of outlasting
    // the child.
    SetDbLockTimeout(0);
    p.refusedWrite = p.model->SetCellText(0, 0, "99");
    CString text;
    p.model->GetCellText(0, 0, text);
    p.readWhileLocked = static_cast<const char*>(text);
  }
  // Set even when the wait failed, so the child does not have to sit out its own time limit.
  SetEvent(p.release);
}

TEST(DbProviderProcesses, CommandsReadTheCellsAndTheirLockKeepsTheProviderOut) {
  kotest::TempDir dir;
  const std::string path = dir.Path("shared.vdb");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), static_cast<int>(kFields.size()), kFields.data()));
  CDbDataProvider provider;
  ASSERT_EQ(provider.Open(path.c_str(), nullptr), 1);
  CTableModel model;
  model.SetProvider(&provider);
  // The table is new and empty, so position 0 is also its end and the two rows may be added there.
  ASSERT_EQ(model.InsertRows(0, 2), 1);
  const char* row0[] = {"7", "甲乙", "300", "true", "2003-05-08", "备注"};
  for (int c = 0; c < 6; ++c) ASSERT_EQ(model.SetCellText(0, c, row0[c]), 1) << c;
  ASSERT_EQ(model.SetCellText(1, 0, "8"), 1);
  // Taken after the last write of the parent, so any later difference would come from the refused
  // write or from the child.
  const std::vector<uint8_t> before = ReadAll(path);

  Parent p{&model, nullptr, nullptr};
  // The process number keeps the event names of two test runs on one machine apart.
  const std::string tag = "kovert_dbprov_" + std::to_string(GetCurrentProcessId());
  p.locked = kotest::NamedEvent(tag, "_locked");
  p.release = kotest::NamedEvent(tag, "_release");
  // Both variables must be set before the child starts, because it reads them to find the events
  // and the database.
  SetEnvironmentVariableA("KOVERT_DBPROV_TAG", tag.c_str());
  SetEnvironmentVariableA("KOVERT_DBPROV_DB", path.c_str());
  kotest::ChildResult r = kotest::RunScenario("Scenario.ReadsWhatTheProviderWrote", WhileChildHolds, &p);
  // Covers the case where the callback did not run; setting the event a second time does no harm.
  SetEvent(p.release);
  SetDbLockTimeout(0);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  // The exit code is not enough: a filter that matches no test also ends with 0. The output must
  // show that one test ran and passed.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  EXPECT_EQ(p.refusedWrite, 0) << "a write into the locked record";
  EXPECT_EQ(p.readWhileLocked, "") << "a read of the locked record";
  EXPECT_EQ(ReadAll(path), before);
  CString text;
  // With the child gone, the same provider reads the record again without being reopened, and the
  // value is the one from before the refused write.
  model.GetCellText(0, 0, text);
  EXPECT_STREQ(text, "7");
  model.SetProvider(nullptr);
  CloseHandle(p.locked);
  CloseHandle(p.release);
}
}  // namespace shared
}  // namespace
