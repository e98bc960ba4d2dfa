// Making a record current by a key of the current index, by a condition,
// and by its bookmark.
#include <gtest/gtest.h>

#include "db_write_fixture.h"

using namespace dbwrite;

namespace {
// Checks the commands that make a record current: kSeek by key values of the current index,
// kLocate by a condition evaluated record by record, and kGotoBookmark by a record's bookmark. The
// first two search from m_currentRecord on, so the tests set it before a call, with -1 meaning a
// start at the first record. A search that finds nothing answers false with error code 0 and
// leaves the position alone, whereas an unusable key answers false with a code.
class DbSeeks : public DbWriteTest {
protected:
  int RecNo() { return AsInt(Call(kRecNO, {})); }
};

// The search starts at the current record: seeking again finds the same
// record, and the next one with an equal key is reached by moving on first.
TEST_F(DbSeeks, SeekFindsKeysFromTheCurrentRecordOn) {
  MakeIndexes();
  AppendIds({4, 7, 4, 2});
  Table().m_currentRecord = 0;
  ASSERT_TRUE(Ok(Call(kSeek, {Int(4)})));
  EXPECT_EQ(RecNo(), 1);
  ASSERT_TRUE(Ok(Call(kSeek, {Int(4)})));
  EXPECT_EQ(RecNo(), 1) << "the current record is included";
  // The start is a record number, not a place in key order. Record 2 holds 7, which sorts after 4,
  // and the seek still goes on to the 4 in record 3.
  Table().m_currentRecord = 1;
  ASSERT_TRUE(Ok(Call(kSeek, {Int(4)})));
  EXPECT_EQ(RecNo(), 3);
  Table().m_currentRecord = 3;
  EXPECT_FALSE(Ok(Call(kSeek, {Int(4)}))) << "no equal key from here on";
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(RecNo(), 4) << "a miss leaves the current record";
  Table().m_currentRecord = -1;
  // 2.9 is cut to 2 as it would be when stored in the int field, and 2 is the id of record 4.
  ASSERT_TRUE(Ok(Call(kSeek, {Double(2.9)}))) << "a double key value converted";
  EXPECT_EQ(RecNo(), 4);
}

TEST_F(DbSeeks, SeekBuildsKeysAsTheFieldsStoreThem) {
  AppendRow(1, "abcdefgh");
  AppendRow(2, "ab");
  ASSERT_TRUE(Ok(Call(kAppend, {Int(3), Text("x"), Omitted(), Bool(true), Omitted(), Omitted(), Int(7)})));
  CStringArray byName, byBig, byFlag;
  byName.Add("name");
  byName.Add("id");
  byBig.Add("big");
  byFlag.Add("flag");
  ASSERT_EQ(0, Table().CreateIndex("byname", byName, 0, 0, 1));
  ASSERT_EQ(0, Table().CreateIndex("bybig", byBig, 0, 0, 1));
  ASSERT_EQ(0, Table().CreateIndex("byflag", byFlag, 0, 0, 1));
  Table().SetIndex("byname");
  Table().m_currentRecord = 0;
  // The index has two key fields, so the seek needs a value for both. The text is cut to
  // "abcdefgh", exactly what the eight-byte field holds.
  EXPECT_TRUE(Ok(Call(kSeek, {Text("abcdefghXYZ"), Int(1)}))) << "a longer text is cut to the field";
  EXPECT_EQ(RecNo(), 1);
  EXPECT_TRUE(Ok(Call(kSeek, {Text("ab"), Double(2)})));
  EXPECT_EQ(RecNo(), 2);
  Table().SetIndex("bybig");
  // The previous seek moved the position, and a search from there could miss earlier records.
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kSeek, {Int(7)}))) << "an int for an int64 key";
  EXPECT_EQ(RecNo(), 3);
  Table().SetIndex("byflag");
  Table().m_currentRecord = 0;
  // The field stores true as 1, so the 5 must be brought to 1 before the keys are compared.
  EXPECT_TRUE(Ok(Call(kSeek, {Of(TYPE_BOOL, int32_t{5})}))) << "any true logical";
  EXPECT_EQ(RecNo(), 3);
}

TEST_F(DbSeeks, SeekRefusesKeysThatDoNotFit) {
  AppendIds({1});
  // Runs before the indexes exist, because afterwards there would be a current index and another
  // code.
  EXPECT_FALSE(Ok(Call(kSeek, {Int(1)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_INDEX);
  MakeIndexes();
  const struct {
    const char* what;
    const char* index;
    std::vector<ValueSlot> key;
    int code;
  } cases[] = {
      {"no value", "byid", {}, DBERR_KEY_COUNT},
      {"too many values", "byid", {Int(1), Int(1)}, DBERR_KEY_COUNT},
      {"too few values", "byname", {Text("n1")}, DBERR_KEY_COUNT},
      {"text for a number", "byid", {Text("1")}, DBERR_VALUE_TYPE},
      {"number for a text", "byname", {Int(1), Int(1)}, DBERR_VALUE_TYPE},
      {"logical for a number", "byid", {Bool(true)}, DBERR_VALUE_TYPE},
      {"an omitted value", "byid", {Omitted()}, DBERR_VALUE_TYPE},
  };
  Table().m_currentRecord = 0;
  for (const auto& c : cases) {
    Table().SetIndex(c.index);
    std::vector<ValueSlot> key = c.key;
    EXPECT_FALSE(Ok(Call(kSeek, key))) << c.what;
    EXPECT_EQ(ErrCode(), c.code) << c.what;
    EXPECT_EQ(RecNo(), 1) << c.what;
  }
}

TEST_F(DbSeeks, LocateWalksFromTheCurrentRecord) {
  AppendIds({5, 8, 5, 9});
  Routines r;
  kobuild::Label is5 = r.FieldCompare("id", Cmp::eq, 5);
  kobuild::Label over10 = r.FieldCompare("id", Cmp::gt, 10);
  kobuild::Label third = r.RecNoCompare(Cmp::eq, 3);
  r.Load();
  Table().m_currentRecord = 0;
  ASSERT_TRUE(Ok(Call(kLocate, {r.Lazy(is5)})));
  EXPECT_EQ(RecNo(), 1) << "the current record holds: no move";
  Table().m_currentRecord = 1;
  // Starting at record 2, whose id is 8, the walk passes it and stops at the 5 in record 3.
  ASSERT_TRUE(Ok(Call(kLocate, {r.Lazy(is5)})));
  EXPECT_EQ(RecNo(), 3);
  Table().m_currentRecord = -1;
  ASSERT_TRUE(Ok(Call(kLocate, {r.Lazy(third)}))) << "from the first record";
  EXPECT_EQ(RecNo(), 3);
  // The walk runs to the end while evaluating the condition, then has to restore record 3 as the
  // current one.
  EXPECT_FALSE(Ok(Call(kLocate, {r.Lazy(over10)})));
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(RecNo(), 3);
  // Index 4 is one past the last of four records. Even a condition that is true has nothing to
  // examine, and the position stays there, reported as 5.
  Table().m_currentRecord = 4;
  EXPECT_FALSE(Ok(Call(kLocate, {Bool(true)}))) << "past the last record";
  EXPECT_EQ(RecNo(), 5);
  // The walks, found or not, must leave no scan record behind them.
  EXPECT_EQ(Table().m_scanRecord, nullptr);
}

TEST_F(DbSeeks, LocateOnAnEmptyDatabaseFindsNothing) {
  EXPECT_FALSE(Ok(Call(kLocate, {Omitted()}))) << "the condition is never evaluated";
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_FALSE(Ok(Call(kGotoBookmark, {Int(1)})));
  EXPECT_EQ(ErrCode(), 0);
}

// The binary search over bookmarks with gaps from packed records.
TEST_F(DbSeeks, BookmarksAreFoundAcrossGaps) {
  for (int32_t id = 1; id <= 40; ++id) ASSERT_TRUE(Ok(Call(kAppend, {Int(id)})));
  // Flags the indexes 2, 5, up to 38, which are the bookmarks 3, 6, up to 39. Packing then removes
  // 13 records and leaves 27, with bookmark 4 in the third place.
  for (int record = 2; record < 40; record += 3) {
    Table().m_currentRecord = record;
    ASSERT_TRUE(Ok(Call(kDelete, {})));
  }
  Table().m_currentRecord = 5;
  // The stored bookmark is -3 while the record is flagged, so the search has to compare without
  // the sign.
  ASSERT_TRUE(Ok(Call(kIsRecExist, {Int(3)}))) << "a flagged record still exists";
  EXPECT_EQ(RecNo(), 6) << "ko_IsRecExist does not move";
  ASSERT_TRUE(Ok(Call(kPack, {})));
  // The range runs past both ends, adding -1, 0, 41 and 42 to the gaps inside.
  for (int32_t bookmark = -1; bookmark <= 42; ++bookmark) {
    const bool exists = bookmark >= 1 && bookmark <= 40 && bookmark % 3 != 0;
    EXPECT_EQ(Ok(Call(kIsRecExist, {Int(bookmark)})), exists) << bookmark;
    // Bookmark 1 is the first record, so resetting to it makes an unwanted move on a miss visible.
    Table().m_currentRecord = 0;
    EXPECT_EQ(Ok(Call(kGotoBookmark, {Int(bookmark)})), exists) << bookmark;
    EXPECT_EQ(ErrCode(), 0);
    if (exists) EXPECT_EQ(AsInt(Call(kRd, {Text("id")})), bookmark);
    if (!exists) EXPECT_EQ(RecNo(), 1) << "a miss leaves the current record";
  }
}
}  // namespace
