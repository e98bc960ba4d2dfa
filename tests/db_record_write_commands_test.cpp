// Appending and modifying records from value lists and replacing fields,
// with the auxiliary file and the indexes kept in step with the records.
#include <gtest/gtest.h>

#include "db_aux_store.h"
#include "db_write_fixture.h"
#include "helper_services.h"

using namespace dbwrite;

namespace {
// Runs the commands that append, modify, replace, delete and locate records against a database
// file, then checks the result through read commands and through the raw bytes on disk. The shared
// state is the current record: tests set the zero-based m_currentRecord directly before a call,
// while kRecNO answers a one-based number. A raw record starts with a four-byte bookmark, negative
// while the record is flagged as deleted, followed by its fields. Where nothing may change, a
// snapshot from Files is compared before and after. The tests that damage a file close the
// databases first, patch the bytes and reopen with kUse.
class DbRecordWrites : public DbWriteTest {};

// With no current database every command answers its code and does
// nothing; the field writes name it as a database not open.
TEST_F(DbRecordWrites, WithoutACurrentDatabaseNothingIsDone) {
  AppendIds({1});
  // The snapshot is taken before the close, so the comparison at the end also requires that
  // closing leaves the bytes alone.
  auto before = Files();
  AppDatabases().CloseAll();
  const struct {
    int command;
    std::vector<ValueSlot> args;
    int code;
  } cases[] = {
      {kAppend, {Int(1)}, DBERR_NO_CURRENT_DB},        {kModify, {Int(1)}, DBERR_NO_CURRENT_DB},
      {kReplace, {Omitted(), Text("id"), Int(1)}, DBERR_NO_CURRENT_DB},
      {kDelete, {}, DBERR_NO_CURRENT_DB},              {kRecall, {Bool(true)}, DBERR_NO_CURRENT_DB},
      {kPack, {}, DBERR_NO_CURRENT_DB},                {kZap, {}, DBERR_NO_CURRENT_DB},
      {kWrt, {Text("id"), Int(1)}, DBERR_DB_NOT_OPEN}, {kWriteField, {Text("id"), Omitted(), Int(1)}, DBERR_DB_NOT_OPEN},
      {kAppendBin, {Text("blob"), Text("x")}, DBERR_NO_CURRENT_DB},
      {kAppendMemo, {Text("memo"), Text("x")}, DBERR_NO_CURRENT_DB},
      {kSeek, {Int(1)}, DBERR_NO_CURRENT_DB},          {kLocate, {Bool(true)}, DBERR_NO_CURRENT_DB},
      {kIsRecExist, {Int(1)}, DBERR_NO_CURRENT_DB},    {kGotoBookmark, {Int(1)}, DBERR_NO_CURRENT_DB},
  };
  for (const auto& c : cases) {
    std::vector<ValueSlot> args = c.args;
    EXPECT_FALSE(Ok(Call(c.command, args))) << c.command;
    EXPECT_EQ(ErrCode(), c.code) << c.command;
  }
  EXPECT_EQ(Files(), before);
}

TEST_F(DbRecordWrites, AppendFillsFieldsInOrderTheRestStayZero) {
  ASSERT_TRUE(Ok(Call(kAppend, {Int(5), Omitted(), Double(2.5)})));
  // Nine values meet eight fields: 7 goes into big, the date into when, and 99 has no field left.
  ASSERT_TRUE(Ok(Call(kAppend, {Int(6), Text("x"), Double(1), Bool(true), Text("m"), HeapBytes("b"), Int(7),
                                Date(3.25), Int(99)})))
      << "values beyond the fields are ignored";
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2) << "the new record is current";
  EXPECT_EQ(Table().GetRecordCount(), 2);

  // m_currentRecord counts from 0 and kRecNO from 1, so this selects the record that kRecNO would
  // call 1.
  Table().m_currentRecord = 0;
  EXPECT_EQ(AsInt(Call(kRd, {Text("id")})), 5);
  EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), 2.5);
  for (int field : {kName, kFlag, kMemo, kBlob, kBig, kWhen}) ExpectEmpty(field);
  std::vector<uint8_t> raw = RawRecord(0);
  EXPECT_EQ(dbtest::Get32(raw, 0), 1) << "the first bookmark";
  // The fields after the name take 8, 8, 4, 4, 1 and 8 bytes counted from the record's end.
  // Together with the four-byte bookmark and four-byte id in front, that leaves exactly the eight
  // bytes of the name.
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 4 + 4, raw.end() - 8 - 8 - 4 - 4 - 1 - 8),
            std::vector<uint8_t>(8, 0))
      << "an omitted text is all zeros";

  Table().m_currentRecord = 1;
  EXPECT_EQ(TextOf(kName), "x");
  EXPECT_EQ(AsInt(Call(kRd, {Text("flag")})), 1);
  EXPECT_EQ(TextOf(kMemo), "m");
  EXPECT_EQ(BytesOf(kBlob), "b");
  EXPECT_EQ(ValueOf<int64_t>(Call(kRd, {Text("big")})), 7) << "an int into an int64 field";
  EXPECT_EQ(AsDouble(Call(kRd, {Text("when")})), 3.25);
  EXPECT_EQ(dbtest::Get32(RawRecord(1), 0), 2);
}

TEST_F(DbRecordWrites, AppendStoresTextsCutAndNumbersConverted) {
  // The int 3 is meant for the double field price, so this one call covers a conversion in both
  // directions as well as a text two characters too long.
  ASSERT_TRUE(Ok(Call(kAppend, {Double(-2.9), Text("abcdefghij"), Int(3)})));
  // Conversion goes toward zero: -2.9 becomes -2, where rounding down would give -3.
  EXPECT_EQ(IdAt(0), -2) << "fractions are cut";
  EXPECT_EQ(TextOf(kName), "abcdefgh");
  EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), 3.0);
  std::vector<uint8_t> raw = RawRecord(0);
  EXPECT_EQ(std::string(raw.begin() + kNameOffset, raw.begin() + kNameOffset + 8), "abcdefgh")
      << "exactly the field's size, no NUL";
  // The double 3.0 is 0x4008000000000000 and lies low byte first, so its top byte 0x40 is seven
  // bytes past the start of the price, which itself begins right after the eight bytes of the
  // name.
  EXPECT_EQ(raw[kNameOffset + 8 + 7], 0x40) << "the next field is the double 3.0";
}

// Values that fit no field: nothing is appended or modified, no file changes.
TEST_F(DbRecordWrites, MisfittingValuesChangeNothing) {
  // One stored record gives kModify something it could wrongly change, and makes a stray append
  // show as a count of 2.
  AppendIds({1});
  // Values are matched to fields by position, with Omitted stepping over those not under test. The
  // date case shows that a date is no number here, although an int is accepted for a double. The
  // last case needs the whole list checked before the memo is stored, because a memo written first
  // would already have changed the auxiliary file.
  const struct {
    const char* what;
    std::vector<ValueSlot> values;
  } cases[] = {
      {"text for a number", {Text("1")}},
      {"number for a text", {Int(1), Int(2)}},
      {"logical for a number", {Bool(true)}},
      {"byte set for a memo", {Int(1), Omitted(), Omitted(), Omitted(), HeapBytes("m")}},
      {"text for a byte set", {Int(1), Omitted(), Omitted(), Omitted(), Omitted(), Text("b")}},
      {"date for a double", {Int(1), Omitted(), Date(1)}},
      {"array for a number", {TextArray({"1"})}},
      {"misfit after a memo that fits", {Int(1), Omitted(), Omitted(), Omitted(), Text("m"), Text("b")}},
  };
  auto before = Files();
  for (const auto& c : cases) {
    for (int command : {kAppend, kModify}) {
      std::vector<ValueSlot> values = c.values;
      EXPECT_FALSE(Ok(Call(command, values))) << c.what;
      EXPECT_EQ(ErrCode(), DBERR_VALUE_TYPE) << c.what;
    }
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Table().GetRecordCount(), 1);
}

TEST_F(DbRecordWrites, ModifyRewritesGivenFieldsOfTheCurrentRecord) {
  AppendIds({1, 2});
  ASSERT_TRUE(Ok(Call(kAppend, {Int(3), Text("longname"), Double(3), Bool(true), Text("memo")})));
  // The append made the third record current, so this flags that one. The modify below must then
  // keep the negative bookmark.
  ASSERT_TRUE(Ok(Call(kDelete, {})));
  const std::vector<uint8_t> old = RawRecord(2), other = RawRecord(1);
  // Omitted leaves a field as it was, while Bool(false) is a value and overwrites the true stored
  // before.
  ASSERT_TRUE(Ok(Call(kModify, {Omitted(), Text("ab"), Omitted(), Bool(false)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 3) << "the current record stays";
  const std::vector<uint8_t> now = RawRecord(2);
  EXPECT_EQ(dbtest::Get32(now, 0), dbtest::Get32(old, 0)) << "bookmark and deleted flag kept";
  EXPECT_EQ(dbtest::Get32(now, 0), -3);
  // Only the text and its NUL are written: "ab" and the NUL replace "lon" of "longname", and
  // "gname" stays behind. The explicit length 8 is needed because the literal holds a NUL.
  EXPECT_EQ(std::string(now.begin() + kNameOffset, now.begin() + kNameOffset + 8), std::string("ab\0gname", 8))
      << "the old bytes after the shorter text's NUL stay";
  EXPECT_EQ(TextOf(kName), "ab");
  EXPECT_EQ(IdAt(2), 3);
  EXPECT_EQ(AsInt(Call(kRd, {Text("flag")})), 0);
  EXPECT_EQ(TextOf(kMemo), "memo");
  EXPECT_EQ(RawRecord(1), other) << "other records untouched";
  EXPECT_EQ(IdAt(1), 2);

  Table().m_currentRecord = -1;
  EXPECT_FALSE(Ok(Call(kModify, {Int(9)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  // With three records the valid indexes are 0 to 2, so 3 is the first one past the end.
  Table().m_currentRecord = 3;
  EXPECT_FALSE(Ok(Call(kModify, {Int(9)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD) << "past the last record";
}

TEST_F(DbRecordWrites, ModifyOnAnEmptyDatabaseHasNoRecord) {
  // Modify does not fall back to appending when there is no record to change.
  EXPECT_FALSE(Ok(Call(kModify, {Int(9)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  EXPECT_EQ(Table().GetRecordCount(), 0);
}

TEST_F(DbRecordWrites, MemosAreRewrittenOverTheirOwnChain) {
  const std::string big(1200, 'z');
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1), Omitted(), Omitted(), Omitted(), Text(big.c_str())})));
  const size_t auxSize = dbtest::ReadAll(dir_.Path("w.VDT")).size();
  EXPECT_EQ(auxSize, 4u * kAuxBlockSize) << "three blocks after the header";
  // The new text needs one block, so the file goes from the header and three blocks to the header
  // and one.
  ASSERT_TRUE(Ok(Call(kModify, {Omitted(), Omitted(), Omitted(), Omitted(), Text("short")})));
  EXPECT_EQ(TextOf(kMemo), "short");
  EXPECT_EQ(dbtest::ReadAll(dir_.Path("w.VDT")).size(), 2u * kAuxBlockSize) << "the chain's own block reused";
  // An empty text is a given value, unlike Omitted: it clears the memo instead of keeping "short".
  ASSERT_TRUE(Ok(Call(kModify, {Omitted(), Omitted(), Omitted(), Omitted(), Text("")})));
  EXPECT_EQ(dbtest::Get32(RawRecord(0), kMemoOffset), 0) << "an empty memo names no block";
}

// Sub-statement values are evaluated for each record and see its old values.
TEST_F(DbRecordWrites, ReplaceWithAConditionRewritesEachRecordFromItsOwnValue) {
  // The price of each row starts at its id plus a half, which is why the skipped first record
  // still reads 1.5 below.
  AppendIds({1, 2, 3, 4});
  Routines r;
  kobuild::Label atLeast2 = r.FieldCompare("id", Cmp::ge, 2);
  // Field names match in either case: "ID" here and "PRICE" below reach the fields id and price.
  kobuild::Label idPlus1 = r.FieldPlus("ID", 1);
  kobuild::Label recNo = r.Answer(kRecNO, {}, TYPE_INT);
  r.Load();
  Table().m_currentRecord = 1;
  // The pairs are evaluated anew on each accepted record. Record 2 turns id 2 into 3 and gets
  // price 2, record 3 turns 3 into 4 and gets price 3. A single evaluation up front would give the
  // three accepted records the same id.
  ASSERT_TRUE(Ok(Call(kReplace, {r.Lazy(atLeast2), Text("id"), r.Lazy(idPlus1), Text("PRICE"), r.Lazy(recNo)})))
      << ErrCode();
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2) << "the current record is put back";
  const int ids[] = {1, 3, 4, 5};
  const double prices[] = {1.5, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    // IdAt leaves record i current, so the price read on the next line belongs to the same record.
    EXPECT_EQ(IdAt(i), ids[i]) << i;
    EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), prices[i]) << "the number the record had while examined";
  }
}

TEST_F(DbRecordWrites, ReplaceWithoutAConditionSetsTheCurrentRecord) {
  AppendIds({1, 2});
  Routines r;
  kobuild::Label idPlus = r.FieldPlus("id", 40);
  r.Load();
  Table().m_currentRecord = 0;
  // The unknown name sits between valid pairs to show that only its own pair is dropped: the flag
  // after it is still set. The id goes from 1 to 41.
  ASSERT_TRUE(Ok(Call(kReplace, {Omitted(), Text("id"), r.Lazy(idPlus), Text("memo"), Text("note"), Text("nosuch"),
                                 Int(1), Text("flag"), Bool(true)})));
  EXPECT_EQ(IdAt(0), 41);
  EXPECT_EQ(TextOf(kMemo), "note");
  EXPECT_EQ(AsInt(Call(kRd, {Text("flag")})), 1);
  EXPECT_EQ(IdAt(1), 2);

  auto before = Files();
  EXPECT_TRUE(Ok(Call(kReplace, {Omitted(), Text("nosuch"), Int(1)}))) << "a name of no field drops its pair";
  EXPECT_TRUE(Ok(Call(kReplace, {Omitted()})));
  EXPECT_EQ(Files(), before);

  // Without a condition the command works on the current record alone, so having none is an error
  // rather than an empty walk.
  Table().m_currentRecord = -1;
  EXPECT_FALSE(Ok(Call(kReplace, {Omitted(), Text("id"), Int(1)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
}

TEST_F(DbRecordWrites, ReplaceRefusesValuesOfTheWrongType) {
  AppendIds({1, 2, 3});
  Routines r;
  kobuild::Label nameText = r.Answer(kRd, {kobuild::Slot::Text(r.ConstText("name"))});
  kobuild::Label idPlus10 = r.FieldPlus("id", 10);
  kobuild::Label idPlus100 = r.FieldPlus("id", 100);
  kobuild::Label fromThird = r.RecNoCompare(Cmp::ge, 3);
  // For records 1 and 2 this answers id plus 100, and from record 3 on it answers the text of the
  // name, which does not fit the int field.
  kobuild::Label textOnThird = r.Either(fromThird, nameText, idPlus100);
  r.Load();
  auto before = Files();
  Table().m_currentRecord = 0;
  // Plain values can be checked once before the walk, so the fitting id pair ahead of the bad
  // price must not reach the first record.
  EXPECT_FALSE(Ok(Call(kReplace, {Bool(true), Text("id"), Int(5), Text("price"), Text("1")})));
  EXPECT_EQ(ErrCode(), DBERR_VALUE_TYPE) << "found before anything is written";
  EXPECT_FALSE(Ok(Call(kReplace, {Omitted(), Text("id"), Double(1), Text("memo"), HeapBytes("b")})));
  EXPECT_EQ(ErrCode(), DBERR_VALUE_TYPE);
  EXPECT_EQ(Files(), before);

  // A sub-statement's misfit stops the walk at the record it is met on:
  // the records before it stay rewritten, that one is left whole.
  EXPECT_FALSE(Ok(Call(kReplace, {Bool(true), Text("price"), r.Lazy(idPlus10), Text("id"), r.Lazy(textOnThird),
                                  Text("memo"), Text("m")})));
  // The code tells the two kinds of misfit apart: DBERR_VALUE_TYPE for a plain value,
  // DBERR_EXPRESSION_TYPE for one a sub-statement computed.
  EXPECT_EQ(ErrCode(), DBERR_EXPRESSION_TYPE);
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 1) << "the current record is put back";
  const int ids[] = {101, 102, 3};
  // Record 3 would have received price 13 from the pair before the misfit, yet keeps 3.5. The
  // values of a record therefore have to be evaluated in full before the first of them is stored.
  const double prices[] = {11, 12, 3.5};
  const char* memos[] = {"m", "m", ""};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IdAt(i), ids[i]) << i;
    EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), prices[i]) << i;
    EXPECT_EQ(TextOf(kMemo), memos[i]) << "no value of the refused record is stored";
  }
}

// Every index of the database walks as a rebuild from the records does.
TEST_F(DbRecordWrites, IndexesFollowAppendModifyAndReplace) {
  MakeIndexes();
  // The names run against the ids: 5, 3, 9, 1, 7 get k5, k7, k1, k9, k3. An index that followed
  // the wrong field would walk in a visibly different order.
  for (int32_t id : {5, 3, 9, 1, 7}) AppendRow(id, ("k" + std::to_string(10 - id)).c_str());
  ExpectIndexesMatchRebuild(Table(), "appends");
  Table().m_currentRecord = 2;
  ASSERT_TRUE(Ok(Call(kModify, {Int(4), Text("a")})));
  ExpectIndexesMatchRebuild(Table(), "a modify");
  ASSERT_TRUE(Ok(Call(kModify, {Omitted(), Omitted(), Double(8)}))) << "no key field";
  ExpectIndexesMatchRebuild(Table(), "a modify of no key");
  Routines r;
  // The condition holds for ids above 4 and the value adds 20. The ids are now 5, 3, 4, 1, 7, so 5
  // becomes 25 and 7 becomes 27. Both still satisfy the condition, so a record visited twice would
  // end at 45 or 47.
  kobuild::Label odd = r.FieldCompare("id", Cmp::gt, 4);
  kobuild::Label twice = r.FieldPlus("id", 20);
  r.Load();
  ASSERT_TRUE(Ok(Call(kReplace, {r.Lazy(odd), Text("id"), r.Lazy(twice), Text("name"), Text("same")})));
  ExpectIndexesMatchRebuild(Table(), "a replace with a condition");
  Table().m_currentRecord = 0;
  ASSERT_TRUE(Ok(Call(kReplace, {Omitted(), Text("name"), Text("zz")})));
  ExpectIndexesMatchRebuild(Table(), "a replace of the current record");
  EXPECT_TRUE(Ok(Call(kSeek, {Int(25)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 1) << "id 5 became 25";
}

// A failed memo write leaves the field naming its old, intact value while
// the record's other fields are still written. The damage here: the free
// list names a block in use, so the store cannot allocate.
TEST_F(DbRecordWrites, AFailedMemoWriteKeepsTheOldValue) {
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1), Omitted(), Omitted(), Omitted(), Text("old")})));
  std::vector<uint8_t> aux = dbtest::ReadAll(dir_.Path("w.VDT"));
  ASSERT_EQ(aux.size(), 2u * kAuxBlockSize);
  // The block the free list now offers is the one that holds "old".
  dbtest::Put32(aux, 20, 1);  // free count
  dbtest::Put32(aux, 24, 1);  // first free block: the memo's own
  // The table must be closed before the patched bytes are written, so that the next open reads the
  // damaged header from disk.
  AppDatabases().CloseAll();
  dbtest::WriteAll(dir_.Path("w.VDT"), aux);
  ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str())})));
  // The memo's own block can be reused, but the second one has to be allocated, and that is where
  // the damaged free list is met.
  const std::string big(600, 'q');  // needs a second block
  const auto before = dbtest::ReadAll(dir_.Path("w.VDT"));

  // A failed answer does not mean that nothing was written: the id changes from 1 to 2 although
  // the command reports the memo's error.
  EXPECT_FALSE(Ok(Call(kModify, {Int(2), Omitted(), Omitted(), Omitted(), Text(big.c_str())})));
  EXPECT_EQ(ErrCode(), DBERR_NOT_AUX);
  EXPECT_EQ(IdAt(0), 2) << "the record is still written";
  EXPECT_EQ(TextOf(kMemo), "old");

  Routines r;
  kobuild::Label idPlus = r.FieldPlus("id", 1);
  r.Load();
  // The memo pair comes first on purpose, to show that its failure does not stop the id pair after
  // it: 2 becomes 3.
  EXPECT_FALSE(Ok(Call(kReplace, {Bool(true), Text("memo"), Text(big.c_str()), Text("id"), r.Lazy(idPlus)})));
  EXPECT_EQ(ErrCode(), DBERR_NOT_AUX);
  EXPECT_EQ(IdAt(0), 3);
  EXPECT_EQ(TextOf(kMemo), "old");
  EXPECT_FALSE(Ok(Call(kReplace, {Omitted(), Text("memo"), Text(big.c_str()), Text("id"), Int(7)})));
  EXPECT_EQ(IdAt(0), 7);
  EXPECT_EQ(TextOf(kMemo), "old");

  // A new record has no chain to reuse, so even this short memo needs an allocation and fails.
  EXPECT_FALSE(Ok(Call(kAppend, {Int(8), Omitted(), Omitted(), Omitted(), Text("new")})));
  EXPECT_EQ(ErrCode(), DBERR_NOT_AUX);
  EXPECT_EQ(Table().GetRecordCount(), 2) << "the record is appended";
  EXPECT_EQ(IdAt(1), 8);
  EXPECT_EQ(dbtest::Get32(RawRecord(1), kMemoOffset), 0) << "an empty memo";
  EXPECT_EQ(dbtest::ReadAll(dir_.Path("w.VDT")), before) << "the auxiliary file as it was";
}

// Program code in a condition closes the table the command walks: the
// command goes on over it and the close takes effect when it ends.
TEST_F(DbRecordWrites, AConditionMayCloseTheTableItWalks) {
  AppendIds({1, 2});
  const std::string other = dir_.Path("other.vdb");
  ASSERT_EQ(0, CreateDatabase(other.c_str(), kFieldCount, kFields));
  Routines r;
  // The routine answers what kRUse answers. The first open of the other database succeeds and
  // accepts that record, the next one fails and rejects its record.
  kobuild::Label switchAway = r.Answer(kRUse, {kobuild::Slot::Text(r.ConstText(other))}, TYPE_BOOL);
  r.Load();
  const struct {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    int32_t prefix;
  } cases[] = {
      {"ko_Replace", kReplace, {r.Lazy(switchAway), Text("id"), Int(9)}, 1},
      {"ko_Delete", kDelete, {r.Lazy(switchAway)}, -1},
      {"ko_Locate", kLocate, {r.Lazy(switchAway)}, 1},
  };
  for (const auto& c : cases) {
    // The other database is still open from the previous case. Left open, it would make the first
    // evaluation fail too, and no record would be accepted.
    AppDatabases().CloseAll();
    ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str())})));
    // The current record is the second, yet the replace and the delete change the first: with a
    // condition they walk from the start of the file. Locate begins at the current record and
    // changes nothing.
    Table().m_currentRecord = 1;
    std::vector<ValueSlot> args = c.args;
    EXPECT_TRUE(Ok(Call(c.command, args))) << c.what;
    ASSERT_NE(AppDatabases().GetCurrent(), nullptr);
    EXPECT_EQ(AppDatabases().GetCurrent()->GetName(), CString("other")) << c.what;
    EXPECT_EQ(AppDatabases().Find("w"), nullptr) << c.what << ": closed once the command let go";
    std::vector<uint8_t> first = RawRecord(0), second = RawRecord(1);
    EXPECT_EQ(dbtest::Get32(first, 0), c.prefix) << c.what << ": the record the condition accepted";
    EXPECT_EQ(dbtest::Get32(first, 4), 9) << c.what << ": the value the replace wrote";
    EXPECT_EQ(dbtest::Get32(second, 0), 2) << c.what << ": the second open of the other database failed";
    EXPECT_EQ(dbtest::Get32(second, 4), 2) << c.what;
    // The delete left the first record flagged with bookmark -1. It is recalled here because the
    // locate case expects 1, and the table has to be opened again since the command's end closed
    // it.
    if (c.command == kDelete) {
      AppDatabases().CloseAll();
      ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str())})));
      ASSERT_TRUE(Ok(Call(kRecall, {Bool(true)})));
    }
  }
}

// An index operation that fails on one record gives back only its own
// change: the entries of the records rewritten before it stay moved. The
// damage: the leaf holding the highest ids has an unknown page kind.
TEST_F(DbRecordWrites, AFailingIndexUpdateKeepsTheEarlierOnes) {
  CStringArray byId;
  byId.Add("id");
  ASSERT_EQ(0, Table().CreateIndex("byid", byId, 0, 0, 1));
  // 150 keys are too many for one index page, which gives the tree the branch level the damage
  // below relies on.
  for (int32_t id = 1; id <= 150; ++id) ASSERT_TRUE(Ok(Call(kAppend, {Int(id)})));
  AppDatabases().CloseAll();
  std::vector<uint8_t> index = dbtest::ReadAll(dir_.Path("byid.VNX"));
  const int32_t root = dbtest::Get32(index, 36);
  const size_t page = 512;
  ASSERT_EQ(index[root * page], INDEX_PAGE_BRANCH) << "a tree of two levels";
  const int keys = index[root * page + 2];
  // A branch page has its key count in byte 2 and eight-byte entries from byte 4. The child number
  // right after the last entry is the rightmost leaf, so with one key it is read at offset 12.
  const int32_t lastLeaf = dbtest::Get32(index, root * page + 4 + keys * 8);
  index[lastLeaf * page] = 7;
  dbtest::WriteAll(dir_.Path("byid.VNX"), index);
  ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str()), Omitted(), Omitted(), Omitted(), Omitted(), Omitted(),
                             Text("byid")})));

  Routines r;
  // The ids 1 to 150 become -999 to -850. The low ids are rewritten first, through intact leaves,
  // and the damaged leaf is met only when the highest ids lose their old entries.
  kobuild::Label below = r.FieldPlus("id", -1000);
  r.Load();
  EXPECT_FALSE(Ok(Call(kReplace, {Bool(true), Text("id"), r.Lazy(below)})));
  EXPECT_EQ(ErrCode(), DBERR_NOT_INDEX);
  EXPECT_EQ(IdAt(149), -850) << "every record is rewritten";
  // Seek searches from the current record on, so it has to start at the first one to find that
  // record again.
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kSeek, {Int(-999)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 1) << "the first record's entry was moved";
}

// An append whose key the first index refuses still enters it into the
// second, and answers the first one's code; the record is written.
TEST_F(DbRecordWrites, AnAppendGoesOnPastARefusingIndex) {
  CStringArray byId, byName;
  byId.Add("id");
  byName.Add("name");
  ASSERT_EQ(0, Table().CreateIndex("byid", byId, 0, 0, 1));
  ASSERT_EQ(0, Table().CreateIndex("byname", byName, 0, 0, 1));
  for (int32_t id = 1; id <= 150; ++id) ASSERT_TRUE(Ok(Call(kAppend, {Int(id), Text("n")})));
  AppDatabases().CloseAll();
  std::vector<uint8_t> index = dbtest::ReadAll(dir_.Path("byid.VNX"));
  const int32_t root = dbtest::Get32(index, 36);
  const size_t page = 512;
  ASSERT_EQ(index[root * page], INDEX_PAGE_BRANCH);
  const int keys = index[root * page + 2];
  index[dbtest::Get32(index, root * page + 4 + keys * 8) * page] = 7;  // the last leaf
  dbtest::WriteAll(dir_.Path("byid.VNX"), index);
  // The indexes are opened in this order, so the damaged one is asked first and its refusal comes
  // before the work on the intact one.
  ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str()), Omitted(), Omitted(), Omitted(), Omitted(), Omitted(),
                             Text("byid"), Text("byname")})));
  // 1000 is above the 150 stored ids, so its key belongs in the damaged last leaf.
  EXPECT_FALSE(Ok(Call(kAppend, {Int(1000), Text("late")})));
  EXPECT_EQ(ErrCode(), DBERR_NOT_INDEX);
  EXPECT_EQ(Table().GetRecordCount(), 151);
  ASSERT_TRUE(Ok(Call(kSetIndexTo, {Text("byname")})));
  // The new record is the last one, and a seek looks only from the current record on, so the
  // position is reset before the search.
  Call(kGoTop, {});
  EXPECT_TRUE(Ok(Call(kSeek, {Text("late")}))) << "the second index has the new key";
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 151);
}
}  // namespace
