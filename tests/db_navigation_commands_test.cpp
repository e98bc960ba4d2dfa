// Moving the current record through the commands: 1-based numbers, the
// places before the first and after the last record, and empty databases.
#include <gtest/gtest.h>

#include "db_command_fixture.h"

using namespace kotest::db;

namespace {
// Runs tables of movement commands against an open database and checks the position after each
// one. A step starts where the previous one ended, so rows cannot be reordered or removed without
// working out the later ones again. The position is read back through commands as well, as a
// program would do it.
class DbNavigationCommands : public DbCommandFixture {
protected:
  void SetUp() override {
    DbCommandFixture::SetUp();
    ASSERT_TRUE(Use(path_));
  }
};

// A step and where it leaves the current record.
struct Step {
  const char* what;
  int command;
  std::vector<ValueSlot> args;
  bool ok;
  int code;
  // 0 stands before the first record and the record count plus 1 after the last: with three
  // records, 0 and 4.
  int recNo;
  bool bof, eof;
};

void RunSteps(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    const ValueSlot r = Call(s.command, s.args);
    // The answer of this one command is not compared, so the ok value in its rows has no effect.
    if (s.command != kGoTop) EXPECT_EQ(Ok(r), s.ok) << s.what;
    // Read before the position commands below run, so that it is the step's own error code.
    EXPECT_EQ(ErrCode(), s.code) << s.what;
    EXPECT_EQ(AsInt(Call(kRecNO, {})), s.recNo) << s.what;
    EXPECT_EQ(Ok(Call(kBof, {})), s.bof) << s.what;
    EXPECT_EQ(Ok(Call(kEof, {})), s.eof) << s.what;
  }
}

TEST_F(DbNavigationCommands, AnEmptyDatabase) {
  // With no records the number stays 1 while both ends are reported at once. Skipping fails in
  // either direction, but going to a number succeeds; the first append clears both ends.
  RunSteps({
      {"opened", kGoTop, {}, true, 0, 1, true, true},
      {"go bottom", kGoBottom, {}, true, 0, 1, true, true},
      {"go to 5", kGoto, {Int(5)}, true, 0, 1, true, true},
      {"skip forward", kSkip, {Int(1)}, false, DBERR_EOF, 1, true, true},
      {"skip back", kSkip, {Int(-1)}, false, DBERR_BOF, 1, true, true},
      {"skip 0", kSkip, {Int(0)}, true, 0, 1, true, true},
      {"append", kAppendBlank, {}, true, 0, 1, false, false},
  });
  EXPECT_EQ(AsInt(Call(kRecCount, {})), 1);
}

TEST_F(DbNavigationCommands, ThreeRecords) {
  Append({10, 20, 30});
  // A skip that overshoots stops at the place outside the records and succeeds; only a further
  // skip from there fails. From record 2, skipping -10 gives 0, and the next -1 gives DBERR_BOF.
  // Going to a number clamps to real records instead: 99 gives 3, and 0 gives 1.
  RunSteps({
      {"go to 3", kGoto, {Int(3)}, true, 0, 3, false, false},
      {"skip past the last", kSkip, {Int(1)}, true, 0, 4, false, true},
      {"skip again", kSkip, {Int(1)}, false, DBERR_EOF, 4, false, true},
      {"back from after the last", kSkip, {Int(-1)}, true, 0, 3, false, false},
      {"go to 2", kGoto, {Int(2)}, true, 0, 2, false, false},
      {"skip 10 back", kSkip, {Int(-10)}, true, 0, 0, true, false},
      {"skip back again", kSkip, {Int(-1)}, false, DBERR_BOF, 0, true, false},
      {"skip by default 1", kSkip, {}, true, 0, 1, false, false},
      {"skip 0", kSkip, {Int(0)}, true, 0, 1, false, false},
      {"skip 100", kSkip, {Int(100)}, true, 0, 4, false, true},
      {"go to 99", kGoto, {Int(99)}, true, 0, 3, false, false},
      {"go to 0", kGoto, {Int(0)}, true, 0, 1, false, false},
      {"go to the lowest int", kGoto, {Int(INT32_MIN)}, true, 0, 1, false, false},
      {"go bottom", kGoBottom, {}, true, 0, 3, false, false},
      {"go top", kGoTop, {}, true, 0, 1, false, false},
      {"append", kAppendBlank, {}, true, 0, 4, false, false},
  });
  EXPECT_EQ(AsInt(Call(kRecCount, {})), 4);
}

TEST_F(DbNavigationCommands, ADeletedRecordKeepsItsBookmarkPositive) {
  Append({10, 20});
  ASSERT_TRUE(Ok(Call(kGoto, {Int(2)})));
  // Sets the mark on the table itself, so the commands below only have to report it.
  ASSERT_EQ(0, Current().SetDeleted(1));
  EXPECT_TRUE(Ok(Call(kIsDeleted, {})));
  EXPECT_EQ(AsInt(Call(kGetBookmark, {})), 2);
  // Record 1 is not marked, which shows that the answer follows the current record.
  Call(kGoTop, {});
  EXPECT_FALSE(Ok(Call(kIsDeleted, {})));
  EXPECT_EQ(AsInt(Call(kGetBookmark, {})), 1);
}
}  // namespace
