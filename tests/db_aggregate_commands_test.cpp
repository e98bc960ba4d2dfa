// The aggregates over the current database: values and conditions are
// program routines that read the record being examined; the extremes move
// the current record to the first record holding them.
#include <gtest/gtest.h>

#include "db_bulk_support.h"
#include "scenario.h"

using namespace kotest::db;

namespace {
// The values of each row below follow this order. The third member is a size, given only for the
// text: 8 for the name.
const std::vector<DbFieldDef> kFields = {{"id", DBF_INT, 0},       {"amount", DBF_INT, 0},
                                         {"low", DBF_SHORT, 0},    {"price", DBF_DOUBLE, 0},
                                         {"when", DBF_DATETIME, 0}, {"name", DBF_TEXT, 8}};

// Before 1899-12-30 the fraction counts forward: -1.25 is after -1.0.
const std::vector<Row> kRows = {
    {int64_t{1}, int64_t{5}, int64_t{3}, 1.0, -1.0, std::string("a")},
    {int64_t{2}, int64_t{9}, int64_t{1}, 2.0, -1.25, std::string("b")},
    {int64_t{3}, int64_t{9}, int64_t{1}, 4.0, 5.5, std::string("c")},
    {int64_t{4}, int64_t{2}, int64_t{0}, 8.0, 0.0, std::string("d")},  // flagged as deleted
};

class DbAggregates : public DbBulkTest {
protected:
  void SetUp() override {
    DbBulkTest::SetUp();
    // The last argument lists rows by their index from 0, so 3 flags the fourth record as deleted.
    Make("t.vdb", kFields, kRows, {3});
  }
};
}  // namespace

TEST_F(DbAggregates, ValuesAndConditionsReadTheRecordExamined) {
  // Collects the routines first. They become callable only with Load, so each one has to be added
  // before it.
  Routines r;
  const auto live = r.NotDeleted();
  const auto firstOnly = r.FieldCompare("id", Cmp::eq, 1);
  // No record has the id 99, so this condition matches nothing.
  const auto none = r.FieldCompare("id", Cmp::eq, 99);
  const auto firstTwo = r.FieldCompare("id", Cmp::le, 2);
  const auto amount = r.FieldValue("amount");
  const auto low = r.FieldValue("low");
  const auto price = r.FieldValue("price");
  // A date of -1.0 is 29 December 1899 at midnight and -1.25 is 6 o'clock that morning. The later
  // one is thus the smaller number.
  const auto when = r.FieldValue("when");
  // Answers the current record number, so its sum is 1 + 2 + 3 + 4 = 10 only if the aggregate
  // moves to each record before it asks for the value.
  const auto recNo = r.Answer(kRecNO, {}, TYPE_INT);
  r.Load();
  struct Case {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    double result;
    int recNoAfter;  // 1-based; 4 = as before
  };
  // Without a condition the deleted record counts too: the prices give 1 + 2 + 4 + 8 = 15, and a
  // plain 2 is added four times. Only an extreme that finds a match moves the current record;
  // sums, averages, counts and searches without a match leave it on 4.
  const Case cases[] = {
      {"avg of 1, 2, 4", kAvg, {r.Lazy(price), r.Lazy(live)}, 7.0 / 3, 4},
      {"avg of one value", kAvg, {r.Lazy(price), r.Lazy(firstOnly)}, 1.0, 4},
      {"sum, deleted included", kSum, {r.Lazy(price)}, 15.0, 4},
      {"sum of a plain value", kSum, {Int(2)}, 8.0, 4},
      {"sum of the record numbers", kSum, {r.Lazy(recNo)}, 10.0, 4},
      {"max of 5, 9, 9: the first 9", kMax, {r.Lazy(amount), r.Lazy(live)}, 9.0, 2},
      {"min of 3, 1, 1: the first 1", kMin, {r.Lazy(low), r.Lazy(live)}, 1.0, 2},
      {"latest date", kMaxTime, {r.Lazy(when), r.Lazy(live)}, 5.5, 3},
      {"earliest date", kMinTime, {r.Lazy(when), r.Lazy(live)}, -1.0, 1},
      {"latest in time order, not by number", kMaxTime, {r.Lazy(when), r.Lazy(firstTwo)}, -1.25, 2},
      {"count, deleted included", kCount, {}, 4, 4},
      {"count of live records", kCount, {r.Lazy(live)}, 3, 4},
      {"count with a false bool", kCount, {Bool(false)}, 0, 4},
      {"avg, no match", kAvg, {r.Lazy(price), r.Lazy(none)}, 0, 4},
      {"sum, no match", kSum, {r.Lazy(price), r.Lazy(none)}, 0, 4},
      {"max, no match", kMax, {r.Lazy(amount), r.Lazy(none)}, 0, 4},
      {"min, no match", kMin, {r.Lazy(amount), r.Lazy(none)}, 0, 4},
      {"max time, no match", kMaxTime, {r.Lazy(when), r.Lazy(none)}, 0, 4},
      {"min time, no match", kMinTime, {r.Lazy(when), r.Lazy(none)}, 0, 4},
      {"count, no match", kCount, {r.Lazy(none)}, 0, 4},
  };
  CDbTable& t = Use("t.vdb");
  for (const Case& c : cases) {
    // An index from 0, so this is record 4. It is set again for each case because the extremes
    // move it.
    t.m_currentRecord = 3;
    ValueSlot result = Call(c.command, c.args);
    EXPECT_EQ(ErrCode(), 0) << c.what;
    // The count answers an int and the others a double, so the result slot has to be read
    // accordingly.
    if (c.command == kCount)
      EXPECT_EQ(AsInt(result), static_cast<int>(c.result)) << c.what;
    else
      EXPECT_DOUBLE_EQ(AsDouble(result), c.result) << c.what;
    EXPECT_EQ(AsInt(Call(kRecNO, {})), c.recNoAfter) << c.what;
  }
}

TEST_F(DbAggregates, EmptyDatabaseAndNoCurrentDatabaseAnswerZero) {
  Make("empty.vdb", kFields, {});
  Routines r;
  const auto price = r.FieldValue("price");
  r.Load();
  CDbTable& t = Use("empty.vdb");
  // There is no record to stand on; the check below shows that the extreme leaves this position
  // alone.
  t.m_currentRecord = 0;
  EXPECT_EQ(AsDouble(Call(kMax, {r.Lazy(price)})), 0.0);
  EXPECT_EQ(AsInt(Call(kCount, {})), 0);
  // An empty database is not an error, unlike having no current database, which also answers 0 but
  // sets a code.
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(t.m_currentRecord, 0);
  AppDatabases().CloseAll();
  EXPECT_EQ(AsDouble(Call(kSum, {Int(2)})), 0.0);
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
  EXPECT_EQ(AsInt(Call(kCount, {})), 0);
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
}

namespace {
void ExpectArgTypeBox(const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "所提供参数的数据类型不符合要求"); }

// The current database: one blank record of the fields above.
void UseOneBlankRecord(const kotest::TempDir& dir) {
  ASSERT_EQ(0, CreateDatabase(dir.Path("t.vdb").c_str(), static_cast<int>(kFields.size()), kFields.data()));
  ASSERT_TRUE(Ok(Call(kUse, {HeapText(dir.Path("t.vdb"))})));
  // A value routine runs only for a record being examined, so at least one must exist for its type
  // to be noticed.
  ASSERT_EQ(0, AppDatabases().GetCurrent()->AppendBlank());
}

// The aggregate of ko_Rd(field) over one blank record.
void AggregateOfAField(int command, const char* field) {
  kotest::TempDir dir;
  UseOneBlankRecord(dir);
  Routines r;
  const auto value = r.FieldValue(field);
  r.Load();
  // Expected to end the program, so nothing after it is checked; the scenario judges the message
  // box.
  Call(command, {r.Lazy(value)});
}
}  // namespace

FATAL_SCENARIO(DbAggregateErrors, AConditionAnsweringAnIntEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "用作进行条件判断的子语句参数只能接受逻辑型数据");
}) {
  kotest::TempDir dir;
  UseOneBlankRecord(dir);
  Routines r;
  const auto recNo = r.Answer(kRecNO, {}, TYPE_INT);
  r.Load();
  // A record number is an int, and it does not pass for a true or false condition even when it is
  // 1.
  Call(kCount, {r.Lazy(recNo)});
}

FATAL_SCENARIO(DbAggregateErrors, MaxTimeOfADoubleEndsTheProgram, true, ExpectArgTypeBox) {
  // A double has the same size as a date, but the type decides: the time extremes refuse a plain
  // number.
  AggregateOfAField(kMaxTime, "price");
}

// The name is a text, which a sum cannot add; even a blank one is refused and not taken as 0.
FATAL_SCENARIO(DbAggregateErrors, SumOfATextEndsTheProgram, true, ExpectArgTypeBox) { AggregateOfAField(kSum, "name"); }
