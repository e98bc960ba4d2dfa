// Writing one field of the current record, and adding to the end of memo
// and byte-set values.
#include <gtest/gtest.h>

#include "db_write_fixture.h"

using namespace dbwrite;

namespace {
// Fixture whose single record has a non-empty value in all its fields, so a write that empties,
// converts or is refused can be told from one that did nothing.
class DbFieldWrites : public DbWriteTest {
protected:
  void SetUp() override {
    // The base creates and opens the database, so it has to run before the append.
    DbWriteTest::SetUp();
    ASSERT_TRUE(Ok(Call(kAppend, {Int(5), Text("name"), Double(2.5), Bool(true), Text("memo"), HeapBytes("blob"),
                                  Int(6), Date(2.5)})));
  }
};

// An omitted value writes the empty value of the field's type.
TEST_F(DbFieldWrites, AnOmittedValueEmptiesTheField) {
  // The constants such as kMemo count fields from 0 and the commands from 1, hence the + 1.
  for (int field = 0; field < kFieldCount; ++field) ASSERT_TRUE(Ok(Call(kWrt, {Int(field + 1)}))) << field;
  for (int field = 0; field < kFieldCount; ++field) ExpectEmpty(field);
  std::vector<uint8_t> raw = RawRecord(0);
  // The comparison starts at byte 4, because the prefix in front holds the record's bookmark and
  // is not part of any field. Behind it each empty value, the date included, is stored as zero
  // bytes.
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 4, raw.end()), std::vector<uint8_t>(kRecordLength - 4, 0))
      << "memo and byte set name no block";
  EXPECT_EQ(dbtest::ReadAll(dir_.Path("w.VDT")).size(), 512u) << "their chains are given back";
}

TEST_F(DbFieldWrites, ValuesAreConvertedToTheFieldsNumberType) {
  ASSERT_TRUE(Ok(Call(kWrt, {Text("price"), Int(3)})));
  EXPECT_EQ(AsDouble(Call(kRd, {Text("price")})), 3.0);
  // Both numbers lose their fraction toward zero: 1.2 picks field 1 and -7.8 is stored as -7,
  // where rounding down would give -8.
  ASSERT_TRUE(Ok(Call(kWrt, {Double(1.2), Double(-7.8)}))) << "field 1.2 is field 1";
  EXPECT_EQ(IdAt(0), -7);
  ASSERT_TRUE(Ok(Call(kWrt, {Double(2.7), Text("q")})));
  EXPECT_EQ(TextOf(kName), "q");
  // 1e12 does not fit in 32 bits, so a conversion that went through a plain int would spoil the
  // value.
  ASSERT_TRUE(Ok(Call(kWrt, {Text("big"), Double(1e12)})));
  EXPECT_EQ(ValueOf<int64_t>(Call(kRd, {Text("big")})), 1000000000000);
  // The field is 8 bytes wide. Of the 11 letters the first 8 are kept, and the write still
  // succeeds.
  ASSERT_TRUE(Ok(Call(kWrt, {Text("name"), Text("abcdefghijk")})));
  EXPECT_EQ(TextOf(kName), "abcdefgh");
  // The low 16 bits of 0x10000 are all zero, so a test of the low byte or half would take it for
  // false. It reads back as 1, not as the number given.
  ASSERT_TRUE(Ok(Call(kWrt, {Text("flag"), Of(TYPE_BOOL, int32_t{0x10000})}))) << "any non-zero word is true";
  EXPECT_EQ(AsInt(Call(kRd, {Text("flag")})), 1);
  ASSERT_TRUE(Ok(Call(kWrt, {Text("memo"), Text("long memo")})));
  EXPECT_EQ(TextOf(kMemo), "long memo");
}

// Refused writes answer their code and change no file.
TEST_F(DbFieldWrites, RefusedWritesChangeNothing) {
  // Types are converted between numbers and not across kinds. A field that is not found has two
  // codes: DBERR_NO_SUCH_FIELD from the write commands and DBERR_FIELD_NOT_FOUND from the
  // appending ones.
  const struct {
    const char* what;
    std::vector<ValueSlot> args;
    int command;
    int code;
  } cases[] = {
      {"text into a number", {Text("id"), Text("1")}, kWrt, DBERR_VALUE_TYPE},
      {"number into a text", {Text("name"), Int(1)}, kWrt, DBERR_VALUE_TYPE},
      {"byte set into a memo", {Text("memo"), HeapBytes("x")}, kWrt, DBERR_VALUE_TYPE},
      {"number into a logical", {Text("flag"), Int(1)}, kWrt, DBERR_VALUE_TYPE},
      {"no such field", {Text("nosuch"), Int(1)}, kWrt, DBERR_NO_SUCH_FIELD},
      {"field 0", {Int(0), Int(1)}, kWrt, DBERR_NO_SUCH_FIELD},
      {"field past the last", {Int(kFieldCount + 1), Int(1)}, kWrt, DBERR_NO_SUCH_FIELD},
      {"no database of that name", {Text("id"), Text("nosuch"), Int(1)}, kWriteField, DBERR_DB_NOT_OPEN},
      {"appending to a memo as bytes", {Text("memo"), Text("x")}, kAppendBin, DBERR_FIELD_TYPE},
      {"appending to a byte set as text", {Text("blob"), Text("x")}, kAppendMemo, DBERR_FIELD_TYPE},
      {"appending to a number", {Text("id"), Text("x")}, kAppendBin, DBERR_FIELD_TYPE},
      {"appending to no field", {Text("nosuch"), Text("x")}, kAppendMemo, DBERR_FIELD_NOT_FOUND},
      {"appending to field 0", {Int(0), Text("x")}, kAppendBin, DBERR_FIELD_NOT_FOUND},
  };
  auto before = Files();
  for (const auto& c : cases) {
    std::vector<ValueSlot> args = c.args;
    EXPECT_FALSE(Ok(Call(c.command, args))) << c.what;
    EXPECT_EQ(ErrCode(), c.code) << c.what;
  }
  Table().m_currentRecord = -1;
  EXPECT_FALSE(Ok(Call(kAppendMemo, {Text("memo"), Text("x")})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  // The table has one record, at index 0, so index 1 is the first position past the end.
  Table().m_currentRecord = 1;
  EXPECT_FALSE(Ok(Call(kAppendMemo, {Text("memo"), Text("x")})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD) << "past the last record";
  EXPECT_FALSE(Ok(Call(kWrt, {Text("id"), Int(1)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_RECORD);
  // Back on a real record. An append with nothing to add succeeds here, and it must not rewrite
  // the value, as the comparison of the files shows.
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kAppendBin, {Text("blob")}))) << "nothing to append";
  EXPECT_TRUE(Ok(Call(kAppendMemo, {Text("memo"), Omitted(), Text("")})));
  EXPECT_EQ(Files(), before);
}

TEST_F(DbFieldWrites, AppendingAddsToTheEndOfTheValue) {
  // Both values are emptied first, so the first append has no chain to extend and must start a new
  // one.
  ASSERT_TRUE(Ok(Call(kWrt, {Text("memo")})));
  ASSERT_TRUE(Ok(Call(kWrt, {Text("blob")})));
  ASSERT_TRUE(Ok(Call(kAppendMemo, {Text("MEMO"), Text("ab"), Omitted(), Text("cd")})));
  EXPECT_EQ(TextOf(kMemo), "abcd");
  ASSERT_TRUE(Ok(Call(kAppendMemo, {Int(kMemo + 1), Text("e")})));
  EXPECT_EQ(TextOf(kMemo), "abcde");
  ASSERT_TRUE(Ok(Call(kAppendBin, {Text("blob"), Text("t")})));
  EXPECT_EQ(BytesOf(kBlob), std::string("t\0", 2)) << "a text gives its NUL too";
  // The bytes of a short go in as they lie in memory, low byte first: 0x4241 adds 0x41 and 0x42,
  // which read "AB". With "t", its NUL and "xy" that makes 6 bytes.
  ASSERT_TRUE(Ok(Call(kAppendBin, {Text("blob"), HeapBytes("xy"), Of(TYPE_SHORT, int16_t{0x4241})})));
  EXPECT_EQ(BytesOf(kBlob), std::string("t\0xyAB", 6)) << "numbers by width";
  // 5 + 700 bytes are more than the 500 that one block holds, so the value must grow into a second
  // block.
  const std::string more(700, 'k');
  ASSERT_TRUE(Ok(Call(kAppendMemo, {Text("memo"), Text(more.c_str())})));
  EXPECT_EQ(TextOf(kMemo), "abcde" + more) << "over more blocks";
}

TEST_F(DbFieldWrites, KeyFieldWritesMoveTheirIndexEntries) {
  MakeIndexes();
  AppendIds({9, 3});
  Table().m_currentRecord = 1;
  // The record with id 9 becomes 1. The entry must leave its old place in the index, or the search
  // for 1 below would not find record 2.
  ASSERT_TRUE(Ok(Call(kWrt, {Text("id"), Int(1)})));
  ASSERT_TRUE(Ok(Call(kWrt, {Text("name"), Text("zzz")})));
  ExpectIndexesMatchRebuild(Table(), "field writes");
  Table().m_currentRecord = 0;
  EXPECT_TRUE(Ok(Call(kSeek, {Int(1)})));
  EXPECT_EQ(AsInt(Call(kRecNO, {})), 2);
}

// ko_WriteField names another open database: its current record is
// written, and the current database stays.
TEST_F(DbFieldWrites, WriteFieldReachesANamedDatabase) {
  const std::string other = dir_.Path("other.vdb");
  const DbFieldDef fields[] = {{"value", DBF_INT, 0}};
  ASSERT_EQ(0, CreateDatabase(other.c_str(), 1, fields));
  ASSERT_TRUE(Ok(Call(kUse, {Text(other.c_str()), Text("second")})));
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1)})));
  // Makes the first database current again, so "second" is reached by its name and not because it
  // was opened last.
  ASSERT_EQ(0, AppDatabases().Select("w"));
  ASSERT_TRUE(Ok(Call(kWriteField, {Text("VALUE"), Text("Second"), Int(42)})));
  EXPECT_EQ(AppDatabases().GetCurrent()->GetName(), CString("w"));
  EXPECT_EQ(AsInt(Call(kReadField, {Int(1), Text("second")})), 42);
  ASSERT_TRUE(Ok(Call(kWriteField, {Text("id"), Omitted(), Int(8)}))) << "no name: the current database";
  EXPECT_EQ(IdAt(0), 8);
  // "id" is a field of the current database but not of the one named. The field must be looked up
  // in the named one, so this fails.
  EXPECT_FALSE(Ok(Call(kWriteField, {Text("id"), Text("second"), Int(8)})));
  EXPECT_EQ(ErrCode(), DBERR_NO_SUCH_FIELD);
}

// Names are compared ignoring the case of letters; a double-byte character
// is one unit, so trail bytes that look like letters are not folded.
TEST_F(DbFieldWrites, FieldNamesMatchInOtherLetterCase) {
  AppDatabases().CloseAll();
  const std::string path = dir_.Path("gbk.vdb");
  // In GBK the first two names are the bytes 81 41 and 81 61. Folding byte by byte would treat 41
  // and 61 as A and a and make the names equal, and a write to the second field would land in the
  // first.
  const DbFieldDef fields[] = {{"丄", DBF_INT, 0}, {"乤", DBF_INT, 0}, {"价格Ab", DBF_DOUBLE, 0}};
  ASSERT_EQ(0, CreateDatabase(path.c_str(), 3, fields));
  ASSERT_TRUE(Ok(Call(kUse, {Text(path.c_str())})));
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1), Int(2), Double(3)})));
  ASSERT_TRUE(Ok(Call(kWrt, {Text("价格aB"), Int(30)})));
  ASSERT_TRUE(Ok(Call(kWrt, {Text("乤"), Int(20)})));
  EXPECT_EQ(AsDouble(Call(kRd, {Int(3)})), 30.0);
  EXPECT_EQ(AsInt(Call(kRd, {Int(1)})), 1) << "丄 is another character";
  EXPECT_EQ(AsInt(Call(kRd, {Int(2)})), 20);
  // The second pass goes through kReplace, which must match names by the same rule as kWrt. The
  // int 4 is converted for the double field.
  ASSERT_TRUE(Ok(Call(kReplace, {Omitted(), Text("价格AB"), Int(4), Text("丄"), Int(10)})));
  EXPECT_EQ(AsDouble(Call(kRd, {Text("价格ab")})), 4.0);
  EXPECT_EQ(AsInt(Call(kRd, {Int(1)})), 10);
  EXPECT_EQ(AsInt(Call(kRd, {Int(2)})), 20);
}
}  // namespace
