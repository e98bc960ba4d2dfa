// Shared pieces of the database table tests: a temporary database with a
// fixed set of fields, raw file access for golden bytes and damage.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "db_table.h"
#include "temp_dir.h"

namespace dbtest {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Fields: id int (4 at 4), name text 8 (at 8), flag bool (at 16), memo (at 17);
// record length 21.
inline const DbFieldDef kFields[] = {
    {"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}, {"flag", DBF_BOOL, 0}, {"memo", DBF_MEMO, 0}};
constexpr int kRecordLength = 21;
constexpr int kFirstRecord = 116 + 72 * 4;

class DbFixture : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = dir_.Path("t.vdb");
    ASSERT_EQ(0, CreateDatabase(path_.c_str(), 4, kFields));
  }

  std::string Aux() const { return dir_.Path("t.VDT"); }

  int OpenShared(CDbTable& t, const char* password = nullptr, const CStringArray* indexes = nullptr) {
    return t.Open(path_.c_str(), password, 0, DBSHARE_DENY_NONE, nullptr, indexes);
  }

  // Appends records with ids and names; the memo gets "memo<i>" when asked.
  void Fill(CDbTable& t, const std::vector<int32_t>& ids, bool memos = false) {
    for (size_t i = 0; i < ids.size(); ++i) {
      ASSERT_EQ(0, t.AppendBlank());
      ASSERT_EQ(0, t.WriteField(0, &ids[i], 4));
      std::string name = "n" + std::to_string(ids[i]);
      ASSERT_EQ(0, t.WriteField(1, name.c_str(), static_cast<int>(name.size())));
      if (memos) {
        std::string memo = "memo" + std::to_string(ids[i]);
        ASSERT_EQ(0, t.WriteField(3, memo.c_str(), static_cast<int>(memo.size())));
      }
    }
  }

  static int32_t IdAt(CDbTable& t, int record) {
    t.m_currentRecord = record;
    CByteBuffer b;
    EXPECT_EQ(0, t.ReadFieldAt(0, b));
    return b.GetSize() == 4 ? static_cast<int32_t>(ReadDwordAt(b.GetData())) : -999;
  }

  static std::string TextAt(CDbTable& t, int field) {
    CByteBuffer b;
    EXPECT_EQ(0, t.ReadFieldAt(field, b));
    return b.GetSize() ? std::string(reinterpret_cast<const char*>(b.GetData())) : std::string();
  }

  kotest::TempDir dir_;
  std::string path_;
};

}  // namespace dbtest
