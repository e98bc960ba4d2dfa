// Copying the current database to new files: the fields the arguments list,
// the header and descriptors as a created database has them, the records
// with their deleted flags and bookmarks from 1, memo values in a new
// auxiliary file only when a memo field is listed, and the password.
#include <gtest/gtest.h>

#include <algorithm>

#include "db_bulk_support.h"

using namespace kotest::db;
using dbtest::ReadAll;

namespace {
// 丄 is the bytes 81 41: its second byte is the letter A, yet 乤 (81 61) is
// another name.
const std::vector<DbFieldDef> kFields = {
    {"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}, {"memo", DBF_MEMO, 0}, {"单价A", DBF_DOUBLE, 0}, {"丄", DBF_BYTE, 0}};

class DbCopies : public DbBulkTest {
protected:
  // Ids 1, 3, 4, 5 with bookmarks 1, 3, 4, 5 (2 packed away); id 3 flagged
  // as deleted.
  void SetUp() override {
    DbBulkTest::SetUp();
    std::vector<Row> rows;
    for (int64_t id = 1; id <= 5; ++id)
      rows.push_back({id, "n" + std::to_string(id), "memo " + std::to_string(id), id * 1.5, id});
    Make("s.vdb", kFields, rows, {1});
    {
      // The inner block ends the life of this table before Use opens the same file for the
      // commands.
      CDbTable t;
      ASSERT_EQ(0, t.Open(Path("s.vdb").c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
      // Pack drops the flagged id 2 and moves id 3 from index 2 to index 1, but the bookmarks stay
      // as they were. The gap lets the tests tell renumbered bookmarks from copied ones.
      ASSERT_EQ(0, t.Pack(-1, 0));
      t.m_currentRecord = 1;
      // Index 1 is now id 3. The flag is kept as the sign of the bookmark, so the source reads 1,
      // -3, 4, 5.
      ASSERT_EQ(0, t.SetDeleted(1));
    }
    Use("s.vdb");
  }

  // A file's bytes with the creation time (8 bytes at 8) cleared.
  static std::vector<uint8_t> Masked(const std::string& path) {
    std::vector<uint8_t> b = ReadAll(path);
    // Two files made one after the other can differ in this time alone. A file under 16 bytes is
    // returned unchanged, as the fill would run past its end.
    if (b.size() >= 16) std::fill(b.begin() + 8, b.begin() + 16, uint8_t{0});
    return b;
  }
};
}  // namespace

// Each copy is compared byte for byte with a file that CreateDatabase makes from the same
// definitions, so header, descriptors and field order are checked without spelling out the format.
// The loop relies on s staying current after every copy.
TEST_F(DbCopies, StructureCopyIsWhatCreatingTheListedFieldsWrites) {
  struct Case {
    const char* what;
    std::vector<ValueSlot> fieldArgs;
    std::vector<int> expected;  // source fields, in the new order
  };
  // The expected numbers index kFields. In the third case NAME gives 1, nope nothing, id 0, and
  // Name repeats the first, so {1, 0} is left. Folding case byte by byte would turn 81 41 into 81
  // 61 and make 乤 match field 4; as it is unknown, the list ends up empty and every field is
  // copied.
  const Case cases[] = {
      {"no names: every field", {}, {0, 1, 2, 3, 4}},
      {"listed order, any case", {Text("单价a"), Text("ID")}, {3, 0}},
      {"array, unknown skipped, repeats once", {TextArray({"NAME", "nope"}), Text("id"), Text("Name")}, {1, 0}},
      {"omitted argument skipped", {Omitted(), Text("memo")}, {2}},
      {"double-byte unit is not a letter", {Text("乤")}, {0, 1, 2, 3, 4}},
      {"only unknown names: every field", {TextArray({"zz", ""})}, {0, 1, 2, 3, 4}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string copy = Path("copy" + std::to_string(n) + ".vdb");
    // The number goes up only here, after copy has used it, so both files of a case share one
    // number.
    const std::string made = Path("made" + std::to_string(n++) + ".vdb");
    std::vector<ValueSlot> args = {HeapText(copy)};
    args.insert(args.end(), c.fieldArgs.begin(), c.fieldArgs.end());
    EXPECT_TRUE(Ok(Call(kCopyStructTo, args))) << c.what;
    EXPECT_EQ(ErrCode(), 0) << c.what;
    std::vector<DbFieldDef> defs;
    for (int f : c.expected) defs.push_back(kFields[static_cast<size_t>(f)]);
    ASSERT_EQ(0, CreateDatabase(made.c_str(), static_cast<int>(defs.size()), defs.data()));
    EXPECT_EQ(Masked(copy), Masked(made)) << c.what;
    // Index 2 is the memo field, the one field of kFields that needs an auxiliary file.
    const bool memo = std::find(c.expected.begin(), c.expected.end(), 2) != c.expected.end();
    // Cutting the last three characters keeps the dot, so "copy2.vdb" becomes "copy2.VDT".
    std::string copyAux = copy.substr(0, copy.size() - 3) + "VDT";
    std::string madeAux = made.substr(0, made.size() - 3) + "VDT";
    EXPECT_EQ(FileExists(copyAux), memo) << c.what;
    if (memo) {
      EXPECT_EQ(Masked(copyAux), Masked(madeAux)) << c.what;
    }
  }
}

TEST_F(DbCopies, RecordCopiesKeepDeletedFlagsAndNumberBookmarksFromOne) {
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("all"))})));
  DbContents all = ReadDb(Path("all.vdb"));
  ASSERT_EQ(all.open, 0);
  // The source's 1, -3, 4, 5 become 1, -2, 3, 4: the number is new, the sign comes from the source
  // record.
  EXPECT_EQ(all.bookmarks, (std::vector<int32_t>{1, -2, 3, 4}));
  EXPECT_EQ(Column(all, "id"), (std::vector<Cell>{int64_t{1}, int64_t{3}, int64_t{4}, int64_t{5}}));
  EXPECT_EQ(Column(all, "memo"),
            (std::vector<Cell>{std::string("memo 1"), std::string("memo 3"), std::string("memo 4"),
                               std::string("memo 5")}));

  Routines r;
  const auto fromFour = r.FieldCompare("id", Cmp::ge, 4);
  r.Load();
  // Ids 4 and 5 pass. The fields are listed against their source order to show that the list
  // decides the layout, and the bookmarks start at 1 although the first copied record had 4.
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("some.vdb")), r.Lazy(fromFour), Text("MEMO"), Text("id")})));
  DbContents some = ReadDb(Path("some.vdb"));
  EXPECT_EQ(some.names, (std::vector<std::string>{"memo", "id"}));
  EXPECT_EQ(some.rows, (std::vector<Row>{{std::string("memo 4"), int64_t{4}}, {std::string("memo 5"), int64_t{5}}}));
  EXPECT_EQ(some.bookmarks, (std::vector<int32_t>{1, 2}));

  // The second argument is the condition, so it has to be passed as omitted for the array to count
  // as the field list.
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("plain.vdb")), Omitted(), TextArray({"name", "id"})})));
  EXPECT_FALSE(FileExists(Path("plain.VDT"))) << "no memo field listed, no auxiliary file";
  EXPECT_EQ(Column(ReadDb(Path("plain.vdb")), "name").size(), 4u);

  // A plain false takes the place of a lazy condition and holds for every record, so none is
  // copied.
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("none.vdb")), Bool(false)})));
  EXPECT_EQ(ReadDb(Path("none.vdb")).rows.size(), 0u);
  EXPECT_STREQ(AppDatabases().GetCurrent()->GetName(), "s") << "the source stays current";
}

TEST_F(DbCopies, CopiesOfAnEncipheredDatabaseTakeItsPassword) {
  AppDatabases().CloseAll();
  // The records are stored with id 2 before id 1, so the sorted file must differ in order from the
  // plain copy.
  Make("p.vdb", kFields, {{int64_t{2}, std::string("two"), std::string("secret memo"), 2.5, int64_t{2}},
                          {int64_t{1}, std::string("one"), std::string("m1"), 1.5, int64_t{1}}},
       {}, "pw");
  Use("p.vdb", "pw");
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("c.vdb"))})));
  ASSERT_TRUE(Ok(Call(kCopyStructTo, {HeapText(Path("e.vdb"))})));
  ASSERT_TRUE(Ok(Call(kSort, {HeapText(Path("o.vdb")), Text("id")})));
  ASSERT_TRUE(Ok(Call(kTotal, {HeapText(Path("t.vdb")), Text("id")})));
  // All four commands that make a new file are held to the same rule. Opening with "pw" alone
  // would also succeed if passwords were ignored, so a wrong one has to be refused as well.
  for (const char* leaf : {"c.vdb", "e.vdb", "o.vdb", "t.vdb"}) {
    const std::vector<uint8_t> bytes = ReadAll(Path(leaf));
    ASSERT_GE(bytes.size(), 4u) << leaf;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KCDB") << leaf;
    EXPECT_EQ(ReadDb(Path(leaf), "pw").open, 0) << leaf;
    EXPECT_NE(ReadDb(Path(leaf), "other").open, 0) << leaf;
  }
  EXPECT_EQ(Column(ReadDb(Path("c.vdb"), "pw"), "memo"),
            (std::vector<Cell>{std::string("secret memo"), std::string("m1")}));
  // Sorting by id swaps the records, and each memo text must move with its record into the new
  // auxiliary file.
  EXPECT_EQ(Column(ReadDb(Path("o.vdb"), "pw"), "memo"),
            (std::vector<Cell>{std::string("m1"), std::string("secret memo")}));
}

TEST_F(DbCopies, TargetNamesAndFailures) {
  ASSERT_TRUE(Ok(Call(kCopyStructTo, {HeapText(Path("noext"))})));
  EXPECT_EQ(ReadDb(Path("noext.VDB")).open, 0) << "VDB is added";

  // The 5000 filler bytes are no database, so a clean open and exactly four rows show that nothing
  // of the old content is read as header or records.
  dbtest::WriteAll(Path("old.vdb"), std::vector<uint8_t>(5000, 0x5A));
  ASSERT_TRUE(Ok(Call(kCopyTo, {HeapText(Path("old.vdb")), Omitted(), Text("id")})));
  DbContents old = ReadDb(Path("old.vdb"));
  EXPECT_EQ(old.open, 0) << "an existing file is replaced";
  EXPECT_EQ(old.rows.size(), 4u);

  // The bytes are taken before the call, since a copy that emptied its target before noticing the
  // conflict would destroy the source.
  const std::vector<uint8_t> source = ReadAll(Path("s.vdb"));
  EXPECT_FALSE(Ok(Call(kCopyTo, {HeapText(Path("s.vdb"))})));
  EXPECT_NE(ErrCode(), 0) << "the open source cannot be its own target";
  EXPECT_EQ(ReadAll(Path("s.vdb")), source);

  // A null name is refused with a database open, so this code can come only from the name.
  EXPECT_FALSE(Ok(Call(kCopyStructTo, {Text(nullptr)})));
  EXPECT_EQ(ErrCode(), DBERR_FILE_NOT_FOUND);
  // With nothing open, an empty name breaks two conditions at once, and the code tells which is
  // tested first. The valid name after it gets as far as the database check, which must come
  // before any file is created.
  AppDatabases().CloseAll();
  EXPECT_FALSE(Ok(Call(kCopyTo, {Text("")})));
  EXPECT_EQ(ErrCode(), DBERR_FILE_NOT_FOUND) << "the name is looked at first";
  EXPECT_FALSE(Ok(Call(kCopyStructTo, {HeapText(Path("x.vdb"))})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
  EXPECT_FALSE(FileExists(Path("x.vdb")));
}
