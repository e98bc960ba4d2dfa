// Appending the records of another open database to the current one: fields
// paired by name and type, numbers converted, texts cut or padded, memos
// copied, new bookmarks, deleted flags kept, the target's indexes as a
// rebuild would make them, and the current database put back.
#include <gtest/gtest.h>

#include "db_bulk_support.h"
#include "index_file.h"

using namespace kotest::db;
using dbtest::ReadAll;

namespace {
const std::vector<DbFieldDef> kTargetFields = {{"id", DBF_INT, 0},    {"name", DBF_TEXT, 4}, {"price", DBF_DOUBLE, 0},
                                               {"memo", DBF_MEMO, 0}, {"code", DBF_INT, 0},  {"onlyT", DBF_INT, 0}};
const std::vector<DbFieldDef> kSourceFields = {{"ID", DBF_INT, 0},    {"Name", DBF_TEXT, 8}, {"PRICE", DBF_INT, 0},
                                               {"memo", DBF_MEMO, 0}, {"code", DBF_TEXT, 4}, {"onlyS", DBF_INT, 0}};

struct Names {
  CStringArray a;
  Names(std::initializer_list<std::string> names) {
    for (const std::string& n : names) a.Add(n.c_str());
  }
};

// Every entry of an index in index order: record number and key bytes.
std::vector<std::pair<int, std::string>> Walk(CDbTable& t, int slot) {
  std::vector<std::pair<int, std::string>> out;
  CDbIndexFile idx(t.GetIndexFile(slot), t.GetIndexDesc(slot));
  if (idx.BeginAccess() != 0) return out;
  uint8_t key[kDbMaxKeySize] = {};
  int record = -1;
  if (idx.Find(key, &record) == 0) {
    for (int r; idx.GetEntry(&r, key) == 0;) {
      out.emplace_back(r, std::string(reinterpret_cast<char*>(key), static_cast<size_t>(t.GetIndexDesc(slot)->keySize)));
      if (idx.Next() != 0) break;
    }
  }
  idx.EndAccess();
  return out;
}

// The target t (two records, bookmarks 1 and 2) and the source s, whose
// second record is flagged as deleted; t is current.
class DbAppendFrom : public DbBulkTest {
protected:
  void SetUp() override {
    DbBulkTest::SetUp();
    Make("t.vdb", kTargetFields,
         {{int64_t{100}, std::string("tt"), 1.5, std::string("tm"), int64_t{9}, int64_t{9}},
          {int64_t{101}, std::string("uu"), 2.5, std::string("um"), int64_t{9}, int64_t{9}}});
    Make("s.vdb", kSourceFields,
         {{int64_t{1}, std::string("alphabet"), int64_t{10}, std::string("m1"), std::string("x"), int64_t{5}},
          {int64_t{2}, std::string("be"), int64_t{20}, std::string(), std::string("y"), int64_t{6}},
          {int64_t{3}, std::string("cat"), int64_t{30}, std::string("m3"), std::string("z"), int64_t{7}}},
         {1});
    source_ = &Use("s.vdb");
    target_ = &Use("t.vdb");
  }

  // The target's records after the first two.
  std::vector<Row> Appended() {
    DbContents c = ReadDb(Path("t.vdb"));
    return std::vector<Row>(c.rows.begin() + 2, c.rows.end());
  }

  CDbTable* source_ = nullptr;
  CDbTable* target_ = nullptr;
};
}  // namespace

TEST_F(DbAppendFrom, FieldsPairByNameAndType) {
  source_->m_currentRecord = 1;
  target_->m_currentRecord = 0;
  ASSERT_TRUE(Ok(Call(kAppendFrom, {Text("S")})));
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(Appended(), (std::vector<Row>{
                            {int64_t{1}, std::string("alph"), 10.0, std::string("m1"), int64_t{0}, int64_t{0}},
                            {int64_t{2}, std::string("be"), 20.0, std::string(), int64_t{0}, int64_t{0}},
                            {int64_t{3}, std::string("cat"), 30.0, std::string("m3"), int64_t{0}, int64_t{0}},
                        }))
      << "an int goes into a double; a text and an int of one name are no pair";
  EXPECT_EQ(ReadDb(Path("t.vdb")).bookmarks, (std::vector<int32_t>{1, 2, 3, -4, 5}));
  EXPECT_EQ(AppDatabases().GetCurrent(), target_);
  EXPECT_EQ(source_->m_currentRecord, 1);
  EXPECT_EQ(target_->m_currentRecord, 0);
}

TEST_F(DbAppendFrom, ConditionAndFieldListReadTheSource) {
  Routines r;
  const auto fromSix = r.FieldCompare("onlys", Cmp::ge, 6);  // the target has no such field
  r.Load();
  ASSERT_TRUE(Ok(Call(kAppendFrom, {Text("s"), r.Lazy(fromSix), TextArray({"ID"}), Text("MEMO")})));
  EXPECT_EQ(Appended(), (std::vector<Row>{
                            {int64_t{2}, std::string(), 0.0, std::string(), int64_t{0}, int64_t{0}},
                            {int64_t{3}, std::string(), 0.0, std::string("m3"), int64_t{0}, int64_t{0}},
                        }));
  ASSERT_TRUE(Ok(Call(kAppendFrom, {Text("s"), Omitted(), Text("onlyS")})));
  EXPECT_EQ(Appended().size(), 5u) << "no pair: one zero record per source record";
  EXPECT_EQ(Appended()[4], (Row{int64_t{0}, std::string(), 0.0, std::string(), int64_t{0}, int64_t{0}}));
}

TEST_F(DbAppendFrom, RefusedSourcesLeaveTheFiles) {
  Make("e.vdb", kSourceFields, {});
  Use("e.vdb");
  ASSERT_EQ(0, AppDatabases().Select("t"));
  const std::vector<uint8_t> main = ReadAll(Path("t.vdb")), aux = ReadAll(Path("t.VDT"));
  struct Case {
    const char* what;
    const char* source;
    int code;
  };
  const Case cases[] = {
      {"empty source", "e", 0},
      {"unknown source", "nope", DBERR_DB_NOT_OPEN},
      {"no name", "", DBERR_DB_NOT_OPEN},
      {"the target itself", "T", DBERR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ok(Call(kAppendFrom, {Text(c.source)})), c.code == 0) << c.what;
    EXPECT_EQ(ErrCode(), c.code) << c.what;
    EXPECT_EQ(AppDatabases().GetCurrent(), target_) << c.what;
    EXPECT_EQ(ReadAll(Path("t.vdb")), main) << c.what;
    EXPECT_EQ(ReadAll(Path("t.VDT")), aux) << c.what;
  }
  AppDatabases().CloseAll();
  EXPECT_FALSE(Ok(Call(kAppendFrom, {Text("s")})));
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
}

TEST_F(DbAppendFrom, IndexesEndAsARebuildMakesThem) {
  AppDatabases().CloseAll();
  std::vector<Row> rows;
  for (int64_t i = 0; i < 400; ++i)
    rows.push_back({(i * 37) % 101, "k" + std::to_string((i * 53) % 97), i, std::string(), std::string(), i});
  Make("big.vdb", kSourceFields, rows, {5, 17});
  Use("big.vdb");
  CDbTable& t = Use("t.vdb");
  ASSERT_EQ(0, t.CreateIndex(Path("byname").c_str(), Names({"name", "id"}).a, 0, 0, 1));
  ASSERT_EQ(0, t.CreateIndex(Path("byid").c_str(), Names({"id"}).a, 0, 0, 1));
  ASSERT_TRUE(Ok(Call(kAppendFrom, {Text("big")})));
  const auto byName = Walk(t, 0), byId = Walk(t, 1);
  EXPECT_EQ(byName.size(), 402u);
  EXPECT_EQ(byId.size(), 402u);
  ASSERT_EQ(0, t.RebuildIndex(0, 0));
  ASSERT_EQ(0, t.RebuildIndex(1, 0));
  EXPECT_EQ(Walk(t, 0), byName);
  EXPECT_EQ(Walk(t, 1), byId);
}

// The condition closes the source (ko_RUse of another file closes the
// current database, which the source is while the command runs): the close
// waits for the command, and the target is current again at its new place.
TEST_F(DbAppendFrom, ACloseFromTheConditionWaitsForTheCommand) {
  Make("other.vdb", kSourceFields, {});
  Routines r;
  const auto switchAway = r.CallThen(kRUse, {kobuild::Slot::Text(r.ConstText(Path("other.vdb")))}, 1, TYPE_BOOL);
  r.Load();
  ASSERT_TRUE(Ok(Call(kAppendFrom, {Text("s"), r.Lazy(switchAway)})));
  EXPECT_EQ(Appended().size(), 3u);
  EXPECT_EQ(Column(ReadDb(Path("t.vdb")), "memo")[4], Cell(std::string("m3")));
  EXPECT_EQ(AppDatabases().Find("s"), nullptr);
  EXPECT_EQ(AppDatabases().GetCurrent(), target_);
}

// A record whose second memo cannot be read is not appended, and the chain
// its first memo got in the target goes back to the target's free blocks.
TEST_F(DbBulkTest, AFailedRecordLeavesNoChainWithoutOwner) {
  const std::vector<DbFieldDef> memos = {{"a", DBF_MEMO, 0}, {"b", DBF_MEMO, 0}};
  Make("ms.vdb", memos, {{std::string(600, 'a'), std::string("b")}});
  Make("mt.vdb", memos, {});
  // The source's second memo names a block past its auxiliary file.
  std::vector<uint8_t> bytes = dbtest::ReadAll(Path("ms.vdb"));
  const size_t record = 116 + 72 * 2;
  dbtest::Put32(bytes, record + 8, 9999);
  dbtest::WriteAll(Path("ms.vdb"), bytes);
  Use("ms.vdb");
  Use("mt.vdb");
  EXPECT_FALSE(Ok(Call(kAppendFrom, {Text("ms")})));
  EXPECT_NE(ErrCode(), 0);
  AppDatabases().CloseAll();
  EXPECT_EQ(ReadDb(Path("mt.vdb")).rows.size(), 0u);
  const std::vector<uint8_t> aux = dbtest::ReadAll(Path("mt.VDT"));
  ASSERT_GE(aux.size(), 32u);
  EXPECT_EQ(dbtest::Get32(aux, 16) - dbtest::Get32(aux, 20), 1) << "no block but the header in use";
}
