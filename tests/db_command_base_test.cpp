// What every database command shares: the thread's last error, fields named
// by text or number, and the record scan that program conditions read
// through.
#include <gtest/gtest.h>

#include <thread>

#include "db_manager.h"
#include "db_program.h"
#include "db_record_scan.h"
#include "db_table.h"
#include "helper_services.h"
#include "scenario.h"
#include "temp_dir.h"

using namespace kotest::db;

namespace {
// A database "t" with fields id (int), name (text 8), price (double) and
// the records (1, "a", 1.5), (2, "bb", 2.5), (3, "ccc", 3.5), current.
class DbCommandBase : public ::testing::Test {
protected:
  // The manager outlives a single test, so databases left open by an earlier one are closed first.
  // ko_Use makes the new file current, and the records are written through that same table, so
  // commands and direct calls see one state.
  void SetUp() override {
    AppDatabases().CloseAll();
    const DbFieldDef fields[] = {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}, {"price", DBF_DOUBLE, 0}};
    path_ = dir_.Path("t.vdb");
    ASSERT_EQ(0, CreateDatabase(path_.c_str(), 3, fields));
    ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str())})));
    CDbTable& t = *AppDatabases().GetCurrent();
    for (int32_t i = 1; i <= 3; ++i) {
      ASSERT_EQ(0, t.AppendBlank());
      // Record i gets i copies of the i-th letter, so i = 2 gives "bb"; texts of different lengths
      // show that no padding or rest of another record is read.
      std::string name(static_cast<size_t>(i), static_cast<char>('a' + i - 1));
      double price = i + 0.5;
      ASSERT_EQ(0, t.WriteField(0, &i, 4));
      ASSERT_EQ(0, t.WriteField(1, name.c_str(), static_cast<int>(name.size())));
      ASSERT_EQ(0, t.WriteField(2, &price, 8));
    }
  }
  void TearDown() override { AppDatabases().CloseAll(); }

  kotest::TempDir dir_;
  std::string path_;
};
}  // namespace

TEST_F(DbCommandBase, FieldsAreNamedByTextInAnyCaseOrByTruncatedNumber) {
  CDbTable& t = *AppDatabases().GetCurrent();
  // m_currentRecord counts from 0, so 1 selects the record (2, "bb", 2.5).
  t.m_currentRecord = 1;
  EXPECT_EQ(AsText(Call(kRd, {Text("NAME")})), "bb");
  // Field numbers count from 1: 2.9 is cut to 2, the name, where rounding to 3 would have read the
  // price.
  ValueSlot read = Call(kRd, {Double(2.9)});
  EXPECT_EQ(read.type, TYPE_TEXT) << "the result carries the field's value type";
  EXPECT_EQ(AsText(read), "bb");
  EXPECT_EQ(AsDouble(Call(kRd, {Int(3)})), 2.5);
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(AsText(Call(kGetErrMsg, {})), "");
}

TEST_F(DbCommandBase, ReadsOutsideTheRecordsAnswerTheEmptyValue) {
  CDbTable& t = *AppDatabases().GetCurrent();
  // Three records have the indexes 0 to 2, so 3 lies just past the last one.
  t.m_currentRecord = 3;
  ValueSlot past = Call(kRd, {Text("price")});
  EXPECT_EQ(ErrCode(), DBERR_BAD_SEEK);
  EXPECT_EQ(AsDouble(past), 0.0);
  ASSERT_EQ(0, t.Zap());
  // An index of -1 means that no record is selected, which gives another code than an index past
  // the end.
  t.m_currentRecord = -1;
  EXPECT_EQ(AsText(Call(kRd, {Text("name")})), "");
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
}

// Batches of whole records (1036 bytes: 158 to a batch) over 400 records:
// the walk goes on across batch ends, also when program code moves the file
// position between them.
TEST_F(DbCommandBase, ScansCrossBatchEnds) {
  AppDatabases().CloseAll();
  // The 1036 bytes are a 4-byte prefix, 4 for id, 1024 for note and 4 for qty. 400 records thus
  // need batches of 158, 158 and 84, crossing two batch ends.
  const DbFieldDef fields[] = {{"id", DBF_INT, 0}, {"note", DBF_TEXT, 1024}, {"qty", DBF_INT, 0}};
  const std::string path = dir_.Path("wide.vdb");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), 3, fields));
  ASSERT_TRUE(Ok(Call(kUse, {Text(path.c_str())})));
  for (int32_t i = 0; i < 400; ++i) ASSERT_TRUE(Ok(Call(kAppend, {Int(i), Text("note"), Int(i % 7)})));
  Routines r;
  kobuild::Label small = r.FieldCompare("qty", Cmp::lt, 3);
  kobuild::Label plus = r.FieldPlus("id", 1000);
  kobuild::Label countAll = r.Answer(kRecCount, {}, TYPE_INT);  // reads the header: moves the file position
  r.Load();
  int expected = 0;
  // 57 full rounds of seven give 3 matches each, and i = 399 gives one more: 172.
  for (int i = 0; i < 400; ++i) expected += i % 7 < 3;
  EXPECT_EQ(AsInt(Call(kCount, {r.Lazy(small)})), expected);
  // The argument is evaluated once per record and answers 400 each time, so a skipped or repeated
  // record at a batch end would change the sum of 160000.
  EXPECT_EQ(AsDouble(Call(kSum, {r.Lazy(countAll)})), 400.0 * 400);
  // The condition reads qty while the command writes id, so a replaced value cannot change which
  // records match: id 7 becomes 1007, id 3 stays.
  ASSERT_TRUE(Ok(Call(kReplace, {r.Lazy(small), Text("id"), r.Lazy(plus)})));
  CDbTable& t = *AppDatabases().GetCurrent();
  for (int i = 0; i < 400; ++i) {
    t.m_currentRecord = i;
    EXPECT_EQ(AsInt(Call(kRd, {Text("id")})), i % 7 < 3 ? i + 1000 : i) << i;
  }
}

TEST_F(DbCommandBase, LastErrorIsPerThread) {
  AppDatabases().CloseAll();
  Call(kRecNO, {});
  EXPECT_EQ(ErrCode(), -67);
  EXPECT_EQ(AsText(Call(kGetErrMsg, {})), "未设置当前数据库");
  // Starting at 1 makes the expected 0 a value that the thread must have written.
  int other = 1;
  std::thread([&] { other = ErrCode(); }).join();
  EXPECT_EQ(other, 0) << "a new thread starts at 0";
  EXPECT_EQ(ErrCode(), -67) << "reading the code leaves it";
}

TEST_F(DbCommandBase, ScanConditionsReadTheRecordBeingExamined) {
  Routines r;
  // Despite its name the label compares id with 2, so the records at 1 and 2 pass and the one at 0
  // does not.
  kobuild::Label priceOver2 = r.FieldCompare("id", Cmp::ge, 2);
  kobuild::Label recNo = r.Answer(kRecNO, {});
  r.Load();
  CDbTable& t = *AppDatabases().GetCurrent();
  t.m_currentRecord = 0;
  ValueSlot condition = r.Lazy(priceOver2);
  ValueSlot recNoArg = r.Lazy(recNo);
  std::vector<std::pair<int, int>> seen;
  auto visit = [&](int record, const uint8_t*) {
    // The lazy argument is evaluated inside the visit, where ko_RecNO must report the examined
    // record, not the current one. It counts from 1, hence the pairs (1, 2) and (2, 3).
    seen.emplace_back(record, AsInt(EvaluateLazyArg(&recNoArg)));
    return 0;
  };
  EXPECT_EQ(0, dbcmd::ScanRecords(t, &condition, dbcmd::Visitor(visit)));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
  EXPECT_EQ(t.m_currentRecord, 0) << "the current record is put back";
  EXPECT_EQ(t.m_scanRecord, nullptr);
}

TEST_F(DbCommandBase, CloseDuringAScanWaitsForTheScanToEnd) {
  // The pointer is taken before the scan because GetCurrent answers null once the visitor has
  // closed everything. It is not used after the scan, when the delayed close may have ended the
  // table.
  CDbTable* t = AppDatabases().GetCurrent();
  int visited = 0;
  auto visit = [&](int, const uint8_t*) {
    AppDatabases().CloseAll();
    EXPECT_EQ(AppDatabases().GetCurrent(), nullptr) << "closed for the program at once";
    ++visited;
    return 0;
  };
  EXPECT_EQ(0, dbcmd::ScanRecords(*t, nullptr, dbcmd::Visitor(visit)));
  EXPECT_EQ(visited, 3) << "the scan went on over the table it holds";
}
