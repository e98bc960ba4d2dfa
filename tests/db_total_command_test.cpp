// Totals of the current database into a new file: one record per run of
// equal keys, its number fields summed, averaged or reduced to their largest
// or smallest value, dates kept or reduced in time order.
#include <gtest/gtest.h>

#include <limits>

#include "db_bulk_support.h"

using namespace kotest::db;

namespace {
const std::vector<DbFieldDef> kFields = {
    {"key", DBF_TEXT, 4}, {"grp", DBF_INT, 0},   {"amount", DBF_INT, 0},    {"b", DBF_BYTE, 0},
    {"s", DBF_SHORT, 0},  {"l", DBF_LONG, 0},    {"f", DBF_FLOAT, 0},       {"d", DBF_DOUBLE, 0},
    {"when", DBF_DATETIME, 0}, {"flag", DBF_BOOL, 0}, {"memo", DBF_MEMO, 0}};
constexpr int64_t kBig = std::numeric_limits<int64_t>::max();

Row MakeRow(const char* key, int64_t grp, int64_t amount, int64_t b, int64_t s, int64_t l, double f, double when,
            int64_t flag) {
  return {std::string(key), grp, amount, b, s, l, f, f, when, flag, std::string("memo of ") + key};
}

class DbTotals : public DbBulkTest {
protected:
  DbContents Totalled(std::vector<ValueSlot> args) {
    args.insert(args.begin(), HeapText(Path("o.vdb")));
    EXPECT_TRUE(Ok(Call(kTotal, args))) << ErrCode();
    return ReadDb(Path("o.vdb"));
  }
};
}  // namespace

TEST_F(DbTotals, RunsOfEqualKeysInKeyOrder) {
  Make("t.vdb", kFields,
       {MakeRow("A", 1, 1, 0, 0, 0, 0, 0, 0), MakeRow("B", 1, 2, 0, 0, 0, 0, 0, 0),
        MakeRow("A", 1, 3, 0, 0, 0, 0, 0, 0), MakeRow("C", 1, 5, 0, 0, 0, 0, 0, 0)},
       {3});
  Use("t.vdb");
  DbContents sums = Totalled({Text("KEY"), Omitted(), Omitted(), Text("key"), Text("amount"), Text("memo")});
  EXPECT_EQ(sums.rows, (std::vector<Row>{{std::string("A"), int64_t{4}, std::string()},
                                         {std::string("B"), int64_t{2}, std::string()},
                                         {std::string("C"), int64_t{5}, std::string()}}))
      << "a memo is written empty";
  EXPECT_EQ(sums.bookmarks, (std::vector<int32_t>{1, 2, 3})) << "the deleted record counts; no run is flagged";

  Routines r;
  const auto live = r.NotDeleted();
  const auto none = r.FieldCompare("grp", Cmp::eq, 7);
  r.Load();
  EXPECT_EQ(Totalled({Text("key"), Int(2), r.Lazy(live)}).rows.size(), 2u);
  DbContents empty = Totalled({Text("key"), Int(2), r.Lazy(none)});
  EXPECT_EQ(empty.open, 0) << "no record met the condition: the file exists";
  EXPECT_TRUE(empty.rows.empty());
}

// Averages are summed wide (bytes 200 and 100 average 150); sums wrap in the
// field's width.
TEST_F(DbTotals, ModesOverEachNumberTypeAndDates) {
  Make("t.vdb", kFields,
       {MakeRow("A", 1, 1, 200, -3, kBig, 1.0, 10.0, 1), MakeRow("A", 1, 2, 100, -4, kBig - 2, 2.0, 5.0, 0),
        MakeRow("B", 1, 7, 9, 9, 9, 9.0, 3.0, 1)});
  Use("t.vdb");
  struct Case {
    const char* what;
    ValueSlot mode;
    Row a;            // amount, b, s, l, f, d
    double when;      // 0: the value of one record of the run
  };
  const Case cases[] = {
      {"average", Int(1), {int64_t{1}, int64_t{150}, int64_t{-3}, kBig - 1, 1.5, 1.5}, 0},
      {"0 counts as 1", Int(0), {int64_t{1}, int64_t{150}, int64_t{-3}, kBig - 1, 1.5, 1.5}, 0},
      {"sum", Int(2), {int64_t{3}, int64_t{44}, int64_t{-7}, int64_t{-4}, 3.0, 3.0}, 0},
      {"omitted is sum", Omitted(), {int64_t{3}, int64_t{44}, int64_t{-7}, int64_t{-4}, 3.0, 3.0}, 0},
      {"largest", Int(3), {int64_t{2}, int64_t{200}, int64_t{-3}, kBig, 2.0, 2.0}, 10.0},
      {"smallest", Int(4), {int64_t{1}, int64_t{100}, int64_t{-4}, kBig - 2, 1.0, 1.0}, 5.0},
      {"9 counts as 4", Int(9), {int64_t{1}, int64_t{100}, int64_t{-4}, kBig - 2, 1.0, 1.0}, 5.0},
  };
  for (const Case& c : cases) {
    DbContents t = Totalled({Text("key"), c.mode});
    ASSERT_EQ(t.rows.size(), 2u) << c.what;
    const Row& a = t.rows[0];
    EXPECT_EQ(Row(a.begin() + 2, a.begin() + 8), c.a) << c.what;
    const double when = std::get<double>(a[8]);
    if (c.when)
      EXPECT_EQ(when, c.when) << c.what;
    else
      EXPECT_TRUE(when == 10.0 || when == 5.0) << c.what << " " << when;
    EXPECT_EQ(a[0], Cell(std::string("A"))) << c.what;
    EXPECT_EQ(a[10], Cell(std::string())) << c.what;
    const Row& b = t.rows[1];
    EXPECT_EQ(Row(b.begin() + 2, b.begin() + 9),
              (Row{int64_t{7}, int64_t{9}, int64_t{9}, int64_t{9}, 9.0, 9.0, 3.0}))
        << c.what << ": a run of one record";
  }
}

// The runs are told apart by the keys sorted, not by the totals building up
// in a key field that is also totalled.
TEST_F(DbTotals, AKeyFieldThatIsTotalledKeepsOneRun) {
  Make("t.vdb", kFields,
       {MakeRow("A", 1, 1, 0, 0, 0, 0, 0, 0), MakeRow("A", 1, 2, 0, 0, 0, 0, 0, 0),
        MakeRow("A", 1, 4, 0, 0, 0, 0, 0, 0), MakeRow("A", 2, 8, 0, 0, 0, 0, 0, 0)});
  Use("t.vdb");
  DbContents t = Totalled({Text("grp"), Int(2), Omitted(), Text("grp"), Text("amount")});
  EXPECT_EQ(t.rows, (std::vector<Row>{{int64_t{3}, int64_t{7}}, {int64_t{2}, int64_t{8}}}));
}
