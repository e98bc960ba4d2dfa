// Flagging and unflagging records, packing the flagged ones out and zapping
// every record: what reaches the files, and what the other commands still
// see of a flagged record.
#include <gtest/gtest.h>

#include "db_aux_store.h"
#include "db_write_fixture.h"

using namespace dbwrite;

namespace {
// Fixture for the commands that flag, pack and zap records. A record starts with a 4-byte prefix
// whose size is its bookmark number and whose sign is the flag: the second record appended holds 2
// while live and -2 once flagged.
class DbDeletes : public DbWriteTest {
protected:
  // The index counts from 0, as m_currentRecord does, while kRecNO answers from 1, so PrefixOf(1)
  // belongs to the record that kRecNO calls 2.
  int32_t PrefixOf(int record) { return dbtest::Get32(RawRecord(record), 0); }
};

TEST_F(DbDeletes, DeleteAndRecallRewriteOnlyThePrefix) {
  MakeIndexes();
  AppendIds({1, 2, 3});
  Table().m_currentRecord = 1;
  auto before = Files();
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  ASSERT_TRUE(Ok(Call(kDelete, {}))) << "twice is still deleted";
  EXPECT_EQ(PrefixOf(1), -2);
  EXPECT_TRUE(Ok(Call(kIsDeleted, {})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
  auto after = Files();
  // The prefix is patched back to 2 in the copy read from disk. If the two sets of files are then
  // equal, no other byte of the database or its indexes has changed.
  dbtest::Put32(after["w.vdb"], kFirstRecord + kRecordLength, 2);
  EXPECT_EQ(after, before) << "nothing but the 4 prefix bytes changed";

  ASSERT_TRUE(Ok(Call(kRecall, {})));
  ASSERT_TRUE(Ok(Call(kRecall, {}))) << "a live record stays as it is";
  EXPECT_EQ(Files(), before);
}

// A flagged record keeps its place, its values and its index entries.
TEST_F(DbDeletes, AFlaggedRecordIsStillFound) {
  MakeIndexes();
  AppendIds({1, 2, 3});
  Table().m_currentRecord = 1;
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  EXPECT_EQ(Table().GetRecordCount(), 3);
  // The position goes back to the first record before each search. Otherwise an answer of 2 could
  // be left over from the delete, and the search would prove nothing.
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kSeek, {Int(2)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
  Routines r;
  kobuild::Label is2 = r.FieldCompare("id", Cmp::eq, 2);
  r.Load();
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kLocate, {r.Lazy(is2)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
  Table().m_currentRecord = 0;
  // The bookmark is asked for as 2 although the prefix on disk is now -2, so the sign has to be
  // ignored in the comparison.
  EXPECT_TRUE(Ok(Call(kGotoBookmark, {Int(2)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
  EXPECT_TRUE(Ok(Call(kIsDeleted, {})));
  ExpectIndexesMatchRebuild(Table(), "a delete");
}

// Conditions read the record being examined: its number and its flag.
TEST_F(DbDeletes, ConditionsSelectByRecordNumberAndFlag) {
  AppendIds({1, 2, 3, 4, 5});
  Routines r;
  kobuild::Label fromThird = r.RecNoCompare(Cmp::ge, 3);
  kobuild::Label live = r.NotDeleted();
  kobuild::Label second = r.RecNoCompare(Cmp::eq, 2);
  r.Load();
  Table().m_currentRecord = 1;
  // The condition holds for records 3, 4 and 5, and only their prefixes change sign. The walk
  // passes over the whole table, yet afterwards record 2 must be current again.
  ASSERT_TRUE(Ok(Call(kDelete, {r.Lazy(fromThird)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2) << "the current record is put back";
  const int32_t flagged[] = {1, 2, -3, -4, -5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PrefixOf(i), flagged[i]) << i;

  ASSERT_TRUE(Ok(Call(kReplace, {r.Lazy(live), Text("price"), Double(9)})));
  for (int i = 0; i < 5; ++i) {
    Table().m_currentRecord = i;
    // Only records 1 and 2 are live here and take 9. The flagged ones keep the price they were
    // appended with, for example 3.5 for the record at i = 2.
    EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), i < 2 ? 9.0 : i + 1.5) << i;
  }
  // This flags the two records still live, giving -1 and -2. The recall that follows turns just
  // the second back, hence -1, 2, -3, -4, -5.
  ASSERT_TRUE(Ok(Call(kDelete, {r.Lazy(live)})));
  ASSERT_TRUE(Ok(Call(kRecall, {r.Lazy(second)})));
  const int32_t after[] = {-1, 2, -3, -4, -5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PrefixOf(i), after[i]) << i;
  ASSERT_TRUE(Ok(Call(kRecall, {Bool(true)})));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PrefixOf(i), i + 1) << i;
}

TEST_F(DbDeletes, AnEmptyDatabaseHasNoCurrentRecord) {
  EXPECT_FALSE(Ok(Call(kDelete, {})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  EXPECT_FALSE(Ok(Call(kRecall, {})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  // Without an argument the command needs a current record. With a condition it walks the table
  // instead, so an empty table is no error.
  EXPECT_TRUE(Ok(Call(kDelete, {Bool(true)}))) << "a walk over no records";
  EXPECT_TRUE(Ok(Call(kPack, {})));
  AppendIds({1});
  Table().m_currentRecord = -1;
  EXPECT_FALSE(Ok(Call(kDelete, {})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
}

TEST_F(DbDeletes, PackKeepsOrderBookmarksAndIndexes) {
  MakeIndexes();
  // The ids are out of order on purpose: record order and index order differ, so a pack that
  // sorted the records would be noticed.
  for (int32_t id : {3, 1, 2}) AppendRow(id, "n", 0);
  ASSERT_TRUE(Ok(Call(kAppend, {Int(4), Text("memo"), Omitted(), Omitted(), Text("freed")})));
  Table().m_currentRecord = 0;
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  Table().m_currentRecord = 3;
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  ASSERT_TRUE(Ok(Call(kPack, {})));
  EXPECT_EQ(Table().GetRecordCount(), 2);
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 1) << "the first record is current";
  // Bookmarks 1 to 4 went to the ids 3, 1, 2, 4. Dropping the first and the last leaves ids 1 and
  // 2 with the bookmarks 2 and 3: the record numbers move up, the bookmarks stay.
  EXPECT_EQ(IdAt(0), 1);
  EXPECT_EQ(IdAt(1), 2);
  EXPECT_EQ(PrefixOf(0), 2);
  EXPECT_EQ(PrefixOf(1), 3);
  EXPECT_EQ(dbtest::ReadAll(dir_.Path("w.VDT")).size(), static_cast<size_t>(kAuxBlockSize)) << "the memo is freed";
  ExpectIndexesMatchRebuild(Table(), "a pack");
  EXPECT_FALSE(Ok(Call(kGotoBookmark, {Int(1)})));
  EXPECT_EQ(ErrCode(), 0) << "a miss is no error";
  EXPECT_TRUE(Ok(Call(kGotoBookmark, {Int(3)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
  // Bookmark 4 went out with the packed record, and still the next one is 5, so the counter is not
  // derived from the records left.
  AppendRow(5, "n");
  EXPECT_EQ(PrefixOf(2), 5) << "bookmarks are not reused";
  ExpectIndexesMatchRebuild(Table(), "an append after a pack");
}

TEST_F(DbDeletes, ZapRemovesEveryRecordAndKeepsTheNumbering) {
  MakeIndexes();
  // A memo of 900 bytes takes more than one block, so the zap has a whole chain to give back.
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1), Text("a"), Omitted(), Omitted(), Text(std::string(900, 'm').c_str())})));
  AppendIds({2});
  ASSERT_TRUE(Ok(Call(kZap, {})));
  EXPECT_EQ(Table().GetRecordCount(), 0);
  EXPECT_EQ(dbtest::ReadAll(path_).size(), static_cast<size_t>(kFirstRecord));
  EXPECT_EQ(dbtest::ReadAll(dir_.Path("w.VDT")).size(), static_cast<size_t>(kAuxBlockSize));
  EXPECT_TRUE(WalkIndex(Table(), 0).empty());
  AppendIds({7});
  // Bookmarks 1 and 2 were used before the zap, so the first record after it gets 3.
  EXPECT_EQ(PrefixOf(0), 3);
  ExpectIndexesMatchRebuild(Table(), "an append after a zap");
}

// A condition that packs or zaps the database being walked is refused
// (the walk goes on over the records it read), the files stay as they were.
TEST_F(DbDeletes, PackAndZapOfATableInUseAreRefused) {
  MakeIndexes();
  AppendIds({1, 2, 3});
  Table().m_currentRecord = 0;
  // One record is flagged beforehand, so a pack that went through would change the files. The
  // image to compare with is taken after this.
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  Routines r;
  kobuild::Label pack = r.Answer(kPack, {}, TYPE_BOOL);
  kobuild::Label zap = r.Answer(kZap, {}, TYPE_BOOL);
  r.Load();
  auto before = Files();
  EXPECT_TRUE(Ok(Call(kDelete, {r.Lazy(pack)})));
  EXPECT_TRUE(Ok(Call(kRecall, {r.Lazy(zap)})));
  EXPECT_TRUE(Ok(Call(kReplace, {r.Lazy(pack), Text("id"), Int(0)})));
  // The refused zap makes the condition false for each record, so the search ends without a match,
  // which leaves the last error at 0.
  EXPECT_FALSE(Ok(Call(kLocate, {r.Lazy(zap)})));
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(Files(), before) << "each condition answered false";
  // The object marks the table as in use until the end of the test, which is the state a running
  // walk puts it in. Pack and zap called directly now show the code behind the refusal.
  CDbTableUse use(Table());
  EXPECT_FALSE(Ok(Call(kPack, {})));
  EXPECT_EQ(ErrCode(), DBERR_SHARING_VIOLATION);
  EXPECT_FALSE(Ok(Call(kZap, {})));
  EXPECT_EQ(ErrCode(), DBERR_SHARING_VIOLATION);
  EXPECT_EQ(Files(), before);
}
}  // namespace
