// The fixture of the tests of the commands that change records: a database
// with a field of each kind opened by ko_Use, records appended by the
// commands themselves, indexes made by the engine, the walk of an index in
// index order, and the bytes of every file of the database (to show that a
// refused command changed none of them).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db_manager.h"
#include "db_program.h"
#include "db_table.h"
#include "db_test_support.h"
#include "index_file.h"
#include "temp_dir.h"

namespace dbwrite {
using namespace kotest::db;

// Fields by number, in the table's order.
enum Field : int { kId, kName, kPrice, kFlag, kMemo, kBlob, kBig, kWhen, kFieldCount };
inline const DbFieldDef kFields[] = {{"id", DBF_INT, 0},     {"name", DBF_TEXT, 8},  {"price", DBF_DOUBLE, 0},
                                     {"flag", DBF_BOOL, 0},  {"memo", DBF_MEMO, 0},  {"blob", DBF_BYTES, 0},
                                     {"big", DBF_LONG, 0},   {"when", DBF_DATETIME, 0}};
constexpr int kRecordLength = 4 + 4 + 8 + 8 + 1 + 4 + 4 + 8 + 8;
constexpr int kFirstRecord = 116 + 72 * kFieldCount;
constexpr int kNameOffset = 8;
constexpr int kMemoOffset = 25;

// A byte set as an argument, on the runtime heap.
inline ValueSlot HeapBytes(const std::string& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}

// An index in index order: {record, key as stored}.
using IndexWalk = std::vector<std::pair<int, std::vector<uint8_t>>>;

// The lowest key of an index: each key field at its lowest value.
inline std::vector<uint8_t> LowestKey(const DbIndexDesc& d) {
  std::vector<uint8_t> key;
  for (int k = 0; k < d.keyFieldCount; ++k) {
    const int32_t kind = d.keyTypes[k];
    auto put = [&](auto v) {
      uint8_t b[sizeof v];
      std::memcpy(b, &v, sizeof v);
      key.insert(key.end(), b, b + sizeof v);
    };
    switch (kind) {
      case DBF_SHORT: put(int16_t{INT16_MIN}); break;
      case DBF_INT: put(int32_t{INT32_MIN}); break;
      case DBF_LONG: put(int64_t{INT64_MIN}); break;
      case DBF_FLOAT: put(-HUGE_VALF); break;
      case DBF_DOUBLE: put(-HUGE_VAL); break;
      case DBF_DATETIME: put(-1e300); break;
      case DBF_SUBPTR: put(uint32_t{0}); break;
      default: key.insert(key.end(), static_cast<size_t>(kind < 0 ? -kind : 1), 0); break;
    }
  }
  return key;
}

inline IndexWalk WalkIndex(CDbTable& t, int slot) {
  IndexWalk walk;
  CDbIndexFile index(t.GetIndexFile(slot), t.GetIndexDesc(slot));
  EXPECT_EQ(0, index.BeginAccess());
  std::vector<uint8_t> key = LowestKey(*t.GetIndexDesc(slot));
  int record = -1;
  EXPECT_EQ(0, index.Find(key.data(), &record));
  for (int r; index.GetEntry(&r, key.data()) == 0;) {
    walk.emplace_back(r, key);
    if (index.Next() != 0) break;
  }
  index.EndAccess(false);
  return walk;
}

// Every index walks as it does once rebuilt from the records.
inline void ExpectIndexesMatchRebuild(CDbTable& t, const char* when) {
  for (int slot = 0; slot < t.GetIndexCount(); ++slot) {
    IndexWalk kept = WalkIndex(t, slot);
    ASSERT_EQ(0, t.RebuildIndex(slot, 0));
    IndexWalk rebuilt = WalkIndex(t, slot);
    EXPECT_EQ(kept, rebuilt) << "index " << slot << " after " << when;
    EXPECT_EQ(rebuilt.size(), static_cast<size_t>(t.GetRecordCount())) << when;
  }
}

class DbWriteTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppDatabases().CloseAll();
    path_ = dir_.Path("w.vdb");
    ASSERT_EQ(0, CreateDatabase(path_.c_str(), kFieldCount, kFields));
    ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str())})));
  }
  void TearDown() override { AppDatabases().CloseAll(); }

  CDbTable& Table() { return *AppDatabases().GetCurrent(); }

  // ko_Append of an id, a name and a price.
  void AppendRow(int32_t id, const char* name, double price = 0) {
    ASSERT_TRUE(Ok(Call(kAppend, {Int(id), Text(name), Double(price)}))) << ErrCode();
  }
  void AppendIds(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) AppendRow(id, ("n" + std::to_string(id)).c_str(), id + 0.5);
  }

  // Indexes on the id and on the name then the id.
  void MakeIndexes() {
    CStringArray byId, byName;
    byId.Add("id");
    byName.Add("name");
    byName.Add("id");
    ASSERT_EQ(0, Table().CreateIndex("byid", byId, 0, 0, 1));
    ASSERT_EQ(0, Table().CreateIndex("byname", byName, 0, 0, 1));
    Table().SetIndex("byid");
  }

  int32_t IdAt(int record) {
    Table().m_currentRecord = record;
    return AsInt(Call(kRd, {Int(kId + 1)}));
  }
  std::string TextOf(int field) { return AsText(Call(kRd, {Int(field + 1)})); }
  // The field of the current record reads as the empty value of its type.
  void ExpectEmpty(int field) {
    const ValueSlot v = Call(kRd, {Int(field + 1)});
    switch (kFields[field].type) {
      case DBF_TEXT: case DBF_MEMO: EXPECT_EQ(AsText(v), "") << field; break;
      case DBF_BYTES: EXPECT_EQ(BytesOf(field), "") << field; break;
      case DBF_DOUBLE: case DBF_DATETIME: EXPECT_EQ(AsDouble(v), 0.0) << field; break;
      case DBF_LONG: EXPECT_EQ(ValueOf<int64_t>(v), 0) << field; break;
      default: EXPECT_EQ(AsInt(v), 0) << field; break;
    }
  }
  std::string BytesOf(int field) {
    const uint8_t* set = ValueOf<const uint8_t*>(Call(kRd, {Int(field + 1)}));
    return set ? std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set)) : "";
  }

  // The files of the database by name, and one record's raw bytes.
  std::map<std::string, std::vector<uint8_t>> Files() const {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const char* leaf : {"w.vdb", "w.VDT", "byid.VNX", "byname.VNX"})
      files[leaf] = dbtest::ReadAll(dir_.Path(leaf));
    return files;
  }
  std::vector<uint8_t> RawRecord(int record) const {
    std::vector<uint8_t> file = dbtest::ReadAll(path_);
    const size_t at = kFirstRecord + static_cast<size_t>(record) * kRecordLength;
    if (file.size() < at + kRecordLength) return {};
    return {file.begin() + at, file.begin() + at + kRecordLength};
  }

  kotest::TempDir dir_;
  std::string path_;
};

}  // namespace dbwrite
