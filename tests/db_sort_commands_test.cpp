// Sorting the current database into new files: by key fields with their
// directions, or by a number a program routine computes per record. NaN
// values sort before every number in either kind of key, so that the sort
// always has a consistent order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db_bulk_support.h"
#include "scenario.h"

using namespace kotest::db;

namespace {
// Sorts a small database into a new file, by key fields with kSort or by a computed number with
// kCalcSort, and compares what the new file holds. The fixture creates and opens the source,
// Sorted and CalcSorted run the command and read the output back, and Names and Prices reduce it
// to one column for comparison. Later tests cover many NaN values, keys that must be refused
// before a file is made, an empty source and a condition that closes the source. The last scenario
// runs a sort that ends the program.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The memo field makes a sort carry text from the auxiliary file along with the records, and it
// also serves as a key that must be refused.
const std::vector<DbFieldDef> kFields = {
    {"name", DBF_TEXT, 8}, {"grp", DBF_INT, 0}, {"price", DBF_DOUBLE, 0}, {"memo", DBF_MEMO, 0}};

// Builds a logical array argument: the word 1, the element count, then one 32-bit word per flag.
// {true, false} takes 16 bytes holding 1, 2, 1, 0.
ValueSlot BoolArray(const std::vector<bool>& flags) {
  auto* block = static_cast<int32_t*>(AllocRaw(static_cast<int>(8 + 4 * flags.size())));
  block[0] = 1;
  block[1] = static_cast<int32_t>(flags.size());
  for (size_t i = 0; i < flags.size(); ++i) block[2 + i] = flags[i] ? 1 : 0;
  return Of(TYPE_BOOL | TYPE_ARRAY_FLAG, block);
}

std::vector<std::string> Names(const DbContents& c) {
  std::vector<std::string> out;
  for (const Cell& cell : Column(c, "name")) out.push_back(std::get<std::string>(cell));
  return out;
}

// Prices in file order, NaN written as "nan".
std::vector<std::string> Prices(const DbContents& c) {
  std::vector<std::string> out;
  for (const Cell& cell : Column(c, "price")) {
    const double v = std::get<double>(cell);
    // NaN is tested first because converting it to int is undefined. The cast drops the decimals,
    // which loses nothing for the whole-number prices these tests compare.
    out.push_back(std::isnan(v) ? "nan" : std::to_string(static_cast<int>(v)));
  }
  return out;
}

// Fig (record 3) is flagged as deleted.
class DbSorts : public DbBulkTest {
protected:
  void SetUp() override {
    // The base set-up comes first, before the files are made. The final {2} is the zero-based
    // index of the flagged record, fig. Two prices are NaN, so apple and date tie when sorted by
    // price.
    DbBulkTest::SetUp();
    Make("s.vdb", kFields,
         {{std::string("pear"), int64_t{2}, 3.0, std::string("m pear")},
          {std::string("apple"), int64_t{1}, kNaN, std::string("m apple")},
          {std::string("fig"), int64_t{2}, 1.0, std::string("m fig")},
          {std::string("date"), int64_t{1}, kNaN, std::string("m date")},
          {std::string("kiwi"), int64_t{2}, -1.0, std::string("m kiwi")}},
         {2});
    Use("s.vdb");
  }

  DbContents Sorted(std::vector<ValueSlot> args) {
    // The output path goes in front of the caller's arguments. It is the same on each call, so a
    // later sort in a test has to replace the file left by the one before.
    args.insert(args.begin(), HeapText(Path("o.vdb")));
    EXPECT_TRUE(Ok(Call(kSort, args))) << ErrCode();
    return ReadDb(Path("o.vdb"));
  }
  DbContents CalcSorted(std::vector<ValueSlot> args) {
    args.insert(args.begin(), HeapText(Path("o.vdb")));
    EXPECT_TRUE(Ok(Call(kCalcSort, args))) << ErrCode();
    return ReadDb(Path("o.vdb"));
  }
};
}  // namespace

TEST_F(DbSorts, KeyFieldsWithTheirDirections) {
  using V = std::vector<std::string>;
  // The key is written in capitals while the field is "name": the lookup ignores case.
  DbContents byName = Sorted({Text("NAME")});
  EXPECT_EQ(Names(byName), (V{"apple", "date", "fig", "kiwi", "pear"}));
  // The output numbers its records afresh in sorted order, and a flagged record carries its new
  // number negated. Fig happens to be third in both files.
  EXPECT_EQ(byName.bookmarks, (std::vector<int32_t>{1, 2, -3, 4, 5})) << "fig stays flagged";
  EXPECT_EQ(Column(byName, "memo")[4], Cell(std::string("m pear")));
  EXPECT_EQ(Names(Sorted({Text("name"), Bool(false)})), (V{"pear", "kiwi", "fig", "date", "apple"}));
  // The single false applies to grp, putting group 2 before group 1. Inside a group the names
  // ascend: fig, kiwi, pear, then apple, date.
  EXPECT_EQ(Names(Sorted({TextArray({"grp", "name"}), Bool(false)})), (V{"fig", "kiwi", "pear", "apple", "date"}))
      << "one flag: the second key ascends";
  // With a flag per key, grp ascends and the names descend inside each group.
  EXPECT_EQ(Names(Sorted({TextArray({"grp", "name"}), BoolArray({true, false})})),
            (V{"date", "apple", "pear", "kiwi", "fig"}));
  EXPECT_EQ(Prices(Sorted({Text("price")})), (V{"nan", "nan", "-1", "1", "3"}));
  // Descending reverses the place of NaN as well, so the two come last.
  EXPECT_EQ(Prices(Sorted({Text("price"), Bool(false)})), (V{"3", "1", "-1", "nan", "nan"}));

  Routines r;
  const auto live = r.NotDeleted();
  r.Load();
  // After the key come the direction, the condition and the names of the fields to copy. The
  // flagged fig is left out, and the remaining four are numbered 1 to 4 without a gap.
  DbContents some = Sorted({Text("name"), Omitted(), r.Lazy(live), Text("name"), Text("grp")});
  EXPECT_EQ(some.names, (std::vector<std::string>{"name", "grp"}));
  EXPECT_EQ(Names(some), (V{"apple", "date", "kiwi", "pear"}));
  EXPECT_EQ(some.bookmarks, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(DbSorts, ComputedValuesWithTheirDirection) {
  using V = std::vector<std::string>;
  Routines r;
  const auto price = r.FieldValue("price");
  const auto grp = r.FieldValue("grp");
  const auto fromGroup2 = r.FieldCompare("grp", Cmp::eq, 2);
  r.Load();
  EXPECT_EQ(Prices(CalcSorted({r.Lazy(price)})), (V{"nan", "nan", "-1", "1", "3"}));
  EXPECT_EQ(Prices(CalcSorted({r.Lazy(price), Bool(false)})), (V{"3", "1", "-1", "nan", "nan"}));
  DbContents groups = CalcSorted({r.Lazy(grp), Bool(true), r.Lazy(fromGroup2), Text("price"), Text("name")});
  EXPECT_EQ(groups.names, (std::vector<std::string>{"price", "name"}));
  // The condition keeps only group 2, so the three computed values are equal and their order is
  // not checked, only their number.
  EXPECT_EQ(Names(groups).size(), 3u);
  EXPECT_EQ(CalcSorted({Double(1)}).rows.size(), 5u) << "a plain value is the same for every record";
  // A condition that accepts no record is no error: the command succeeds and the new file has no
  // rows.
  EXPECT_EQ(CalcSorted({r.Lazy(price), Omitted(), Bool(false)}).rows.size(), 0u);
}

// Many NaN values give the sort pivots that are NaN: an order that calls a
// NaN smaller than everything, itself included, sends it past the ends.
TEST_F(DbSorts, ManyNaNValuesSortFirstWithoutLosingRecords) {
  AppDatabases().CloseAll();
  std::vector<Row> rows;
  for (int i = 0; i < 600; ++i) {
    // Two of three rows are NaN, 400 in all. The other 200 are distinct numbers in scattered
    // order, since 601 is prime and the row numbers stay below it: row 3 gets 23757 % 601 = 318.
    const double price = i % 3 ? kNaN : (i * 7919) % 601;
    rows.push_back({"r" + std::to_string(i), int64_t{i}, price, std::string()});
  }
  Make("many.vdb", kFields, rows);
  Use("many.vdb");
  Routines r;
  const auto price = r.FieldValue("price");
  r.Load();
  for (bool computed : {false, true}) {
    DbContents c = computed ? CalcSorted({r.Lazy(price)}) : Sorted({Text("price")});
    std::vector<Cell> prices = Column(c, "price");
    ASSERT_EQ(prices.size(), 600u) << computed;
    for (size_t i = 0; i < 400; ++i) EXPECT_TRUE(std::isnan(std::get<double>(prices[i]))) << i;
    // Starts at 401 so that the left operand is already the first number, at index 400. A
    // comparison with NaN would be false.
    for (size_t i = 401; i < 600; ++i) EXPECT_LE(std::get<double>(prices[i - 1]), std::get<double>(prices[i])) << i;
    std::vector<bool> seen(600);
    // grp holds the row number, so it identifies each record. With 600 rows in the output, a lost
    // or repeated record leaves one of the marks unset.
    for (const Cell& g : Column(c, "grp")) seen[static_cast<size_t>(std::get<int64_t>(g))] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 600) << "every record once";
  }
}

TEST_F(DbSorts, BadKeysMakeNoFile) {
  struct Case {
    const char* what;
    ValueSlot keys;
  };
  const Case cases[] = {
      {"memo key", Text("memo")},
      {"unknown key", TextArray({"name", "nope"})},
      {"empty array", TextArray({})},
      {"omitted", Omitted()},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Ok(Call(kSort, {HeapText(Path("bad.vdb")), c.keys}))) << c.what;
    EXPECT_EQ(ErrCode(), DBERR_NO_FIELD_OR_TYPE) << c.what;
    // kTotal takes its keys in the same place and must refuse them with the same code.
    EXPECT_FALSE(Ok(Call(kTotal, {HeapText(Path("bad.vdb")), c.keys}))) << c.what;
    EXPECT_EQ(ErrCode(), DBERR_NO_FIELD_OR_TYPE) << c.what;
    // The keys have to be checked before the output is created, or a refused command would leave
    // an empty database or its auxiliary file behind.
    EXPECT_FALSE(FileExists(Path("bad.vdb"))) << c.what;
    EXPECT_FALSE(FileExists(Path("bad.VDT"))) << c.what;
  }
  AppDatabases().CloseAll();
  EXPECT_FALSE(Ok(Call(kSort, {HeapText(Path("bad.vdb")), Text("name")})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
  EXPECT_FALSE(Ok(Call(kCalcSort, {HeapText(Path("bad.vdb")), Double(1)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
  EXPECT_FALSE(FileExists(Path("bad.vdb")));
}

TEST_F(DbSorts, EmptyDatabaseGivesAnEmptyFile) {
  AppDatabases().CloseAll();
  Make("empty.vdb", kFields, {});
  Use("empty.vdb");
  // With no records to sort the command still succeeds and writes a file that opens, with the next
  // bookmark at its starting value 1.
  DbContents c = Sorted({Text("name")});
  EXPECT_EQ(c.open, 0);
  EXPECT_TRUE(c.rows.empty());
  EXPECT_EQ(dbtest::Get32(dbtest::ReadAll(Path("o.vdb")), 20), 1) << "next bookmark";
}

// A condition that closes the table being sorted (ko_RUse of another file
// closes the one that was current): the close waits for the command, which
// still reads the records again after its scan.
TEST_F(DbSorts, ACloseFromTheConditionWaitsForTheCommand) {
  Make("other.vdb", kFields, {});
  Routines r;
  // The routine answers a constant 1 instead of the result of kRUse, so the five records are
  // accepted whatever the later calls for the same file answer.
  const auto switchAway = r.CallThen(kRUse, {kobuild::Slot::Text(r.ConstText(Path("other.vdb")))}, 1, TYPE_BOOL);
  r.Load();
  DbContents c = Sorted({Text("name"), Omitted(), r.Lazy(switchAway)});
  EXPECT_EQ(Names(c), (std::vector<std::string>{"apple", "date", "fig", "kiwi", "pear"}));
  // The memo text comes from the source's auxiliary file, so that file too has to stay open until
  // the records are copied.
  EXPECT_EQ(Column(c, "memo")[0], Cell(std::string("m apple")));
  // Only the database the condition switched to remains: the source was closed when the command
  // ended.
  ASSERT_EQ(AppDatabases().GetCount(), 1);
  EXPECT_STREQ(AppDatabases().GetCurrent()->GetName(), "other");
}

// Unlike a bad key field, which kSort answers with an error code, a computed value that is not a
// number stops the program with a message box. The function given here checks that box, and the
// body below is the run that causes it.
FATAL_SCENARIO(DbSortErrors, ATextSortValueEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "所提供参数的数据类型不符合要求");
}) {
  kotest::TempDir dir;
  ASSERT_EQ(0, CreateDatabase(dir.Path("t.vdb").c_str(), static_cast<int>(kFields.size()), kFields.data()));
  ASSERT_TRUE(Ok(Call(kUse, {HeapText(dir.Path("t.vdb"))})));
  // One record is needed because the sort value is computed per record, and an empty table would
  // give the routine nothing to run on.
  ASSERT_EQ(0, AppDatabases().GetCurrent()->AppendBlank());
  Routines r;
  const auto name = r.FieldValue("name");
  r.Load();
  Call(kCalcSort, {HeapText(dir.Path("o.vdb")), r.Lazy(name)});
}
