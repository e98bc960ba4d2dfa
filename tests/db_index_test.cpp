// Index files of a table: creating, opening with the table, keeping them up
// to date through appends, field writes and packs, rebuilding and choosing.
#include <gtest/gtest.h>

#include <algorithm>

#include "db_test_support.h"
#include "index_file.h"

using namespace dbtest;

namespace {

class DbIndexes : public DbFixture {
protected:
  // Record numbers in index order (the key starts with text, so zero bytes
  // are the lowest key).
  static std::vector<int> Order(CDbTable& t, int slot) {
    std::vector<int> out;
    CDbIndexFile idx(t.GetIndexFile(slot), t.GetIndexDesc(slot));
    if (idx.BeginAccess() != 0) return out;
    uint8_t key[80] = {};
    int record = -1;
    if (idx.Find(key, &record) == 0) {
      for (int r; idx.GetEntry(&r, nullptr) == 0;) {
        out.push_back(r);
        if (idx.Next() != 0) break;
      }
    }
    idx.EndAccess();
    return out;
  }

  struct Names {
    CStringArray a;
    Names(std::initializer_list<const char*> names) {
      for (const char* n : names) a.Add(n);
    }
    operator const CStringArray&() const { return a; }
  };

  void MakeNameIndex(CDbTable& t, const char* file = "byname") {
    ASSERT_EQ(0, t.CreateIndex(file, Names({"name", "id"}), 0, 0, 1));
  }
};

TEST_F(DbIndexes, CreatedIndexFollowsAppendsWritesAndPack) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {3, 1, 2});  // names n3, n1, n2
  MakeNameIndex(t);
  EXPECT_EQ(1, t.GetIndexCount());
  EXPECT_EQ(0, t.GetCurrentIndex());
  EXPECT_EQ((std::vector<int>{1, 2, 0}), Order(t, 0));
  auto file = ReadAll(dir_.Path("byname.VNX"));
  ASSERT_GE(file.size(), 1024u);
  EXPECT_EQ(0, std::memcmp(file.data(), "KVNX", 4));
  EXPECT_EQ(12, Get32(file, 44)) << "key size: text 8 + int 4";
  EXPECT_EQ(-8, Get32(file, 188));
  EXPECT_EQ(3, Get32(file, 192));

  // A blank record has an all-zero key: first in index order.
  ASSERT_EQ(0, t.AppendBlank());
  EXPECT_EQ((std::vector<int>{3, 1, 2, 0}), Order(t, 0));
  // Writing a key field moves the record's entry.
  t.m_currentRecord = 3;
  ASSERT_EQ(0, t.WriteField(1, "n9", 2));
  EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), Order(t, 0));
  t.m_currentRecord = 1;
  ASSERT_EQ(0, t.WriteField(1, "n1", 2)) << "unchanged key value";
  EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), Order(t, 0));
  // Pack renumbers the records and rebuilds the index.
  t.m_currentRecord = 1;
  ASSERT_EQ(0, t.SetDeleted(1));
  ASSERT_EQ(0, t.Pack(-1, 0));
  EXPECT_EQ((std::vector<int>{1, 0, 2}), Order(t, 0));
  ASSERT_EQ(0, t.Zap());
  EXPECT_EQ(1024u, ReadAll(dir_.Path("byname.VNX")).size());
}

TEST_F(DbIndexes, OpenedWithTheTable) {
  {
    CDbTable t;
    ASSERT_EQ(0, OpenShared(t));
    Fill(t, {2, 1});
    MakeNameIndex(t, "a");
    ASSERT_EQ(0, t.CreateIndex("b", Names({"id"}), 0, 0, 0));
    EXPECT_EQ(1, t.GetCurrentIndex());
  }
  CDbTable t;
  Names list({"b", "", dir_.Path("a.VNX").c_str()});
  ASSERT_EQ(0, OpenShared(t, nullptr, &list.a));
  EXPECT_EQ(2, t.GetIndexCount()) << "the empty name leaves no gap";
  EXPECT_EQ(0, t.GetCurrentIndex());
  EXPECT_EQ(1, t.FindIndex("A"));
  EXPECT_EQ(1, t.SetIndex("a"));
  EXPECT_EQ(1, t.GetCurrentIndex());
  EXPECT_EQ(0, t.SetIndex("zz"));
  EXPECT_EQ(1, t.GetCurrentIndex());
  EXPECT_EQ(-1, t.FindIndex(""));
  EXPECT_EQ((std::vector<int>{1, 0}), Order(t, 1));
  ASSERT_EQ(0, t.AppendBlank());
  EXPECT_EQ((std::vector<int>{2, 1, 0}), Order(t, 1)) << "both indexes take the new record";

  ASSERT_EQ(0, t.RebuildIndex(1, 1));
  EXPECT_EQ(1024u, ReadAll(dir_.Path("a.VNX")).size());
  EXPECT_TRUE(Order(t, 1).empty());
  ASSERT_EQ(0, t.Reindex());
  EXPECT_EQ((std::vector<int>{2, 1, 0}), Order(t, 1));

  CDbTable u;
  Names twice({"a", "A.vnx"});
  EXPECT_EQ(DBERR_INDEX_ALREADY_OPEN, OpenShared(u, nullptr, &twice.a));
  Names eleven({"a", "", "", "", "", "", "", "", "", "", ""});
  EXPECT_EQ(DBERR_TOO_MANY_INDEXES, OpenShared(u, nullptr, &eleven.a));
  Names missing({"nothere"});
  EXPECT_EQ(DBERR_INDEX_OPEN_FAILED, OpenShared(u, nullptr, &missing.a));
  EXPECT_FALSE(u.IsOpen());
}

// Appending from record bytes writes the record and its keys once. Opened
// exclusive, or inside a bulk bracket, the table holds its files: accessors
// see the held pages at once, and the files end up with the same bytes as
// when every call writes through.
TEST_F(DbIndexes, HeldFilesEndAsWrittenThrough) {
  enum Mode { kThrough, kBulk, kExclusive };
  using Files = std::vector<std::vector<uint8_t>>;  // main, index
  auto run = [&](Mode mode) -> Files {
    const std::string path = dir_.Path("held" + std::to_string(mode));
    EXPECT_EQ(0, CreateDatabase(path.c_str(), 4, kFields));
    {
      CDbTable t;
      EXPECT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
      EXPECT_EQ(0, t.CreateIndex(("ix" + std::to_string(mode)).c_str(), Names({"name", "id"}), 0, 0, 1));
    }
    Names list({("ix" + std::to_string(mode)).c_str()});
    CDbTable t;
    EXPECT_EQ(0, t.Open(path.c_str(), nullptr, 0, mode == kExclusive ? DBSHARE_EXCLUSIVE : DBSHARE_DENY_NONE,
                        nullptr, &list.a));
    if (mode == kBulk) EXPECT_EQ(0, t.BeginBulk());
    // Forty records: the 512-byte pages (31 entries) split into a tree.
    std::vector<std::pair<std::string, int>> byName;  // the index order to expect
    for (int r = 0; r < 40; ++r) {
      const int32_t id = r * 7 % 40 + 10;
      std::vector<uint8_t> record(kRecordLength, 0);
      std::memset(record.data(), 0xEE, 4);  // the prefix is replaced
      std::memcpy(record.data() + 4, &id, 4);
      const std::string name = "n" + std::to_string(id);
      std::memcpy(record.data() + 8, name.data(), name.size());
      EXPECT_EQ(0, t.AppendRecord(record.data()));
      EXPECT_EQ(r, t.m_currentRecord);
      byName.emplace_back(r == 2 ? "n99" : name, r);
    }
    t.m_currentRecord = 2;
    EXPECT_EQ(0, t.WriteField(1, "n99", 3));
    EXPECT_EQ(0, t.AppendBlank());
    byName.emplace_back("", 40);
    EXPECT_EQ(24, IdAt(t, 2));
    std::sort(byName.begin(), byName.end());
    std::vector<int> order;
    for (const auto& entry : byName) order.push_back(entry.second);
    EXPECT_EQ(order, Order(t, 0)) << mode;
    if (mode == kBulk) EXPECT_EQ(0, t.EndBulk());
    t.Close();
    Files files{ReadAll(path + ".VDB"), ReadAll(dir_.Path("ix" + std::to_string(mode) + ".VNX"))};
    // Both headers carry their creation time at 8; the runs may lie seconds apart.
    for (auto& bytes : files)
      if (bytes.size() >= 16) std::fill(bytes.begin() + 8, bytes.begin() + 16, 0);
    return files;
  };
  const auto through = run(kThrough);
  ASSERT_GT(through[1].size(), 1024u);
  EXPECT_EQ(1, Get32(through[0], kFirstRecord)) << "the first bookmark";
  EXPECT_EQ(through, run(kBulk));
  EXPECT_EQ(through, run(kExclusive));
}

TEST_F(DbIndexes, CreateChecks) {
  const DbFieldDef defs[] = {{"t60", DBF_TEXT, 60}, {"l", DBF_LONG, 0}, {"t20", DBF_TEXT, 20}, {"m", DBF_MEMO, 0}};
  const std::string p = dir_.Path("k");
  ASSERT_EQ(0, CreateDatabase(p.c_str(), 4, defs));
  CDbTable t;
  EXPECT_EQ(DBERR_NOT_OPEN, t.CreateIndex("x", Names({"l"}), 0, 0, 1));
  ASSERT_EQ(0, t.Open(p.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
  const struct {
    std::vector<const char*> keys;
    int code;
  } cases[] = {
      {{"t60", "l", "t20"}, DBERR_KEY_TOO_LARGE},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, DBERR_TOO_MANY_KEY_FIELDS},
      {{"nope"}, DBERR_FIELD_NOT_FOUND},
      {{""}, DBERR_BAD_FIELD_NAME},
      {{"m"}, DBERR_BAD_KEY_FIELD_TYPE},
      {{"l", "L"}, DBERR_DUPLICATE_FIELD},
      {{}, DBERR_NO_FIELDS},
  };
  for (const auto& c : cases) {
    CStringArray keys;
    for (const char* k : c.keys) keys.Add(k);
    EXPECT_EQ(c.code, t.CreateIndex("x", keys, 0, 0, 1)) << c.keys.size();
  }
  EXPECT_EQ(DBERR_FILE_NOT_FOUND, t.CreateIndex("", Names({"l"}), 0, 0, 1));
  EXPECT_EQ(DBERR_NO_CURRENT_INDEX, t.Reindex());
  ASSERT_EQ(0, t.CreateIndex("k68", Names({"t60", "l"}), 0, 0, 0));
  EXPECT_EQ(68, t.GetIndexDesc(0)->keySize);
  EXPECT_EQ(512, t.GetIndexDesc(0)->pageSize);
  EXPECT_EQ(7, t.GetIndexDesc(0)->keysPerPage);  // 504 / 72
  EXPECT_EQ(3, t.GetIndexDesc(0)->halfPage);
  ASSERT_EQ(0, t.CreateIndex("big", Names({"l"}), 0, 0, 250));
  EXPECT_EQ(51200, t.GetIndexDesc(1)->pageSize);
  EXPECT_EQ(2u * 51200, ReadAll(dir_.Path("big.VNX")).size());
  EXPECT_EQ(1, t.IsKeyField(1));
  EXPECT_EQ(0, t.IsKeyField(2));
}

}  // namespace
