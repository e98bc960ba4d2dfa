// Creating, choosing, rebuilding and describing index files through the
// commands; the index headers are read from the files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "db_command_fixture.h"
#include "index_file.h"
#include "index_format.h"

using namespace kotest::db;

namespace {
// Runs the index commands against a small table that is open before each test, then judges them by
// the command's answer and error code, by the files on disk, or by a direct search in the index.
// Index files are created from the open table and become part of its set of open indexes. Reading
// a header closes every database, so a test has to finish its queries on open indexes first, or
// open the table again afterwards.
class DbIndexCommands : public DbCommandFixture {
protected:
  void SetUp() override {
    DbCommandFixture::SetUp();
    ASSERT_TRUE(Use(path_));
    // The ids become records 0, 1 and 2 in this order, so id 3 is record 0 and id 2 is record 2;
    // the seek results further down rely on it.
    Append({3, 1, 2});
  }

  static bool CreateIndex(std::vector<ValueSlot> args) { return Ok(Call(kCreateIndex, args)); }

  // The header of an index file of the folder, read after every database
  // is closed.
  DbIndexHeader HeaderOf(const std::string& name) {
    // The caller loses its current table here and must call Use before the next command that needs
    // one.
    Call(kCloseAll, {});
    DbIndexHeader h{};
    const std::vector<uint8_t> bytes = Bytes(Path(name + ".VNX"));
    EXPECT_GE(bytes.size(), sizeof(h)) << name;
    // A file that is too short leaves the header all zero, so the caller's comparisons still run
    // on defined values.
    if (bytes.size() >= sizeof(h)) std::memcpy(&h, bytes.data(), sizeof(h));
    return h;
  }

  static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // The record the open index of the slot finds for an id; -1 when none.
  static int SeekId(int slot, int32_t id) {
    CDbTable& t = Current();
    // Slots count from 0, while the index numbers passed to the commands count from 1.
    CDbIndexFile index(t.GetIndexFile(slot), t.GetIndexDesc(slot));
    // Starts at -2, which is neither a record number nor the -1 of a miss, so a Seek that never
    // sets the result is noticed.
    int record = -2;
    // The four raw bytes of the id are the whole key, so this suits only an index keyed on id
    // alone. A miss also returns 0 and shows only in the record.
    EXPECT_EQ(0, index.Seek(reinterpret_cast<const uint8_t*>(&id), &record, 0));
    return record;
  }
};

TEST_F(DbIndexCommands, KeyOrderOptionsAndPageUnitsReachTheHeader) {
  // Orders 1 to 3 are stored one lower, and 7 or an omitted order gives 0. Of the options the low
  // two bits remain: 6 becomes 2 and -1 becomes 3. Pages are counted in units of 512 bytes: 4
  // gives 2048, 25 gives only 5120, and 0, -3 or omitted give a single unit.
  struct Case {
    ValueSlot order, options, pageUnits;
    int keyMode, keyOptions, pageSize;
  } cases[] = {
      {Int(2), Int(3), Omitted(), 1, 3, 512},  {Int(3), Int(1), Int(25), 2, 1, 5120},
      {Int(7), Int(6), Int(0), 0, 2, 512},     {Omitted(), Omitted(), Int(4), 0, 0, 2048},
      {Int(1), Int(-1), Int(-3), 0, 3, 512},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "k" + std::to_string(n++);
    Call(kCloseAll, {});
    // Needed in each round, because HeaderOf closed the table at the end of the previous one.
    ASSERT_TRUE(Use(path_)) << ErrCode();
    EXPECT_TRUE(CreateIndex({HeapText(name), c.order, c.options, c.pageUnits, Text("id")})) << ErrCode();
    const DbIndexHeader h = HeaderOf(name);
    EXPECT_EQ(h.keyMode, c.keyMode) << name;
    EXPECT_EQ(h.keyOptions, c.keyOptions) << name;
    EXPECT_EQ(h.pageSize, c.pageSize) << name;
  }
}

TEST_F(DbIndexCommands, KeyFieldsAsOneArrayOrAsSeparateTextsMakeTheSameIndex) {
  EXPECT_TRUE(CreateIndex({Text("arr"), Omitted(), Omitted(), Omitted(), TextArray({"NAME", "id"})})) << ErrCode();
  EXPECT_TRUE(CreateIndex({Text("sep"), Omitted(), Omitted(), Omitted(), HeapText("name"), HeapText("Id")}))
      << ErrCode();
  // Both field lists are queried before HeaderOf, which closes the indexes.
  EXPECT_EQ(AsTexts(Call(kGetIndexField, {Int(1)})), (std::vector<std::string>{"name", "id"}));
  EXPECT_EQ(AsTexts(Call(kGetIndexField, {Int(2)})), (std::vector<std::string>{"name", "id"}));
  const DbIndexHeader arr = HeaderOf("arr"), sep = HeaderOf("sep");
  // The comparison starts at keyMode and runs to the end of the header, leaving out the fields in
  // front of it.
  EXPECT_EQ(0, std::memcmp(&arr.keyMode, &sep.keyMode, sizeof(arr) - offsetof(DbIndexHeader, keyMode)))
      << "the headers differ only in their creation time";
  // The id takes 4 bytes of the key and the name the other 8.
  EXPECT_EQ(arr.keySize, 12);
  EXPECT_STREQ(arr.keyFieldNames[0], "name") << "the field's own spelling is stored";
}

TEST_F(DbIndexCommands, CreatedIndexIsCurrentAndCounted) {
  EXPECT_EQ(AsInt(Call(kGetIndexCount, {})), 0);
  EXPECT_EQ(AsText(Call(kNdx, {})), "");
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_INDEX);
  EXPECT_FALSE(Ok(Call(kReindex, {})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_INDEX);

  ASSERT_TRUE(CreateIndex({Text("ByName"), Omitted(), Omitted(), Omitted(), Text("name")}));
  // A name with its own extension keeps it, while the bare ByName above gets .VNX and lands in the
  // table's folder.
  ASSERT_TRUE(CreateIndex({HeapText(Path("ById.idx")), Omitted(), Omitted(), Omitted(), Text("id")}));
  EXPECT_EQ(AsText(Call(kNdx, {})), "ById") << "without directory and extension";
  EXPECT_EQ(AsInt(Call(kGetIndexCount, {})), 2);
  EXPECT_TRUE(Exists(Path("ById.idx")));
  EXPECT_TRUE(Exists(Path("ByName.VNX")));

  // Names match without regard to case, and the answer keeps the spelling used at creation.
  EXPECT_TRUE(Ok(Call(kSetIndexTo, {Text("BYNAME")})));
  EXPECT_EQ(AsText(Call(kNdx, {})), "ByName");
  // An empty name is refused like an unknown one; it does not deselect the current index.
  for (const char* unknown : {"nosuch", ""}) {
    EXPECT_FALSE(Ok(Call(kSetIndexTo, {Text(unknown)})));
    EXPECT_EQ(ErrCode(), DBERR_INDEX_NOT_FOUND);
    EXPECT_EQ(AsText(Call(kNdx, {})), "ByName") << "the current index stays";
  }
}

TEST_F(DbIndexCommands, IndexNumbersOutsideTheRangeAnswerEmptyWithoutError) {
  ASSERT_TRUE(CreateIndex({Text("a"), Omitted(), Omitted(), Omitted(), Text("id")}));
  EXPECT_EQ(AsText(Call(kGetIndexName, {Int(1)})), "a");
  // With one index open only number 1 is valid; these are its two neighbours and a negative
  // number.
  for (int n : {0, 2, -1}) {
    // The pointer itself is checked, since the answer is a null text and not an empty string.
    EXPECT_EQ(ValueOf<const char*>(Call(kGetIndexName, {Int(n)})), nullptr) << n;
    EXPECT_EQ(ErrCode(), 0);
    EXPECT_EQ(AsTexts(Call(kGetIndexField, {Int(n)})), std::vector<std::string>{}) << n;
    EXPECT_EQ(ErrCode(), 0);
  }
}

TEST_F(DbIndexCommands, RefusedKeyFieldsLeaveNoIndex) {
  // The duplicate case mixes a single text with an array and differs in case, so the check has to
  // span all arguments and ignore case.
  struct Case {
    const char* what;
    std::vector<ValueSlot> fields;
    int code;
  } cases[] = {
      {"an empty name", {Text("id"), Text("")}, DBERR_BAD_FIELD_NAME},
      {"an omitted name", {Omitted()}, DBERR_BAD_FIELD_NAME},
      {"nine names", {TextArray({"id", "name", "a", "b", "c", "d", "e", "f", "g"})}, DBERR_TOO_MANY_KEY_FIELDS},
      {"a missing field", {Text("nosuch")}, DBERR_FIELD_NOT_FOUND},
      {"a memo field", {Text("note")}, DBERR_BAD_KEY_FIELD_TYPE},
      {"the same field twice", {Text("id"), TextArray({"ID"})}, DBERR_DUPLICATE_FIELD},
      {"no key field", {}, DBERR_NO_FIELDS},
  };
  for (const Case& c : cases) {
    // The key fields start at the fifth argument, after file name, order, options and page units.
    std::vector<ValueSlot> args = {Text("bad"), Omitted(), Omitted(), Omitted()};
    args.insert(args.end(), c.fields.begin(), c.fields.end());
    EXPECT_FALSE(CreateIndex(args)) << c.what;
    EXPECT_EQ(ErrCode(), c.code) << c.what;
    EXPECT_EQ(AsInt(Call(kGetIndexCount, {})), 0) << c.what;
    // A refused call must not leave a file behind either, not even a partly written one.
    EXPECT_FALSE(Exists(Path("bad.VNX"))) << c.what;
  }
  EXPECT_FALSE(CreateIndex({Text(""), Omitted(), Omitted(), Omitted(), Text("id")}));
  EXPECT_EQ(ErrCode(), DBERR_FILE_NOT_FOUND);
}

TEST_F(DbIndexCommands, ReindexTakesInRecordsAppendedWithoutTheIndex) {
  ASSERT_TRUE(CreateIndex({Text("byid"), Omitted(), Omitted(), Omitted(), Text("id")}));
  EXPECT_EQ(SeekId(0, 2), 2);
  Call(kCloseAll, {});
  // Opened without naming the index, so the record with id 40 is appended as record 3 and gets no
  // key.
  ASSERT_TRUE(Use(path_));
  Append({40});
  Call(kCloseAll, {});
  ASSERT_TRUE(Use(path_, "", 0, 0, nullptr, {Text("byid")}));
  EXPECT_EQ(SeekId(0, 40), -1) << "appended while the index was not open";
  EXPECT_TRUE(Ok(Call(kReindex, {}))) << ErrCode();
  EXPECT_EQ(SeekId(0, 40), 3);
  // The rebuild must also keep the entries of the older records.
  EXPECT_EQ(SeekId(0, 3), 0);
  Append({50});
  EXPECT_EQ(SeekId(0, 50), 4) << "an appended blank record is keyed as it is written";
}
}  // namespace
