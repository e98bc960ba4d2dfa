// A database made and opened through the commands for the command tests:
// "t" in a fresh folder with the fields id (int), name (text 8) and note
// (memo), and helpers that fill it and read its files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db_manager.h"
#include "db_program.h"
#include "db_table.h"
#include "db_test_support.h"
#include "temp_dir.h"

namespace kotest::db {

class DbCommandFixture : public ::testing::Test {
protected:
  void SetUp() override {
    AppDatabases().CloseAll();
    path_ = CreateDb("t", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}, {"note", DBF_MEMO}});
  }
  void TearDown() override { AppDatabases().CloseAll(); }

  // A database file made by ko_Create in the folder; its full path.
  std::string CreateDb(const std::string& name, const std::vector<NewField>& fields) {
    const std::string path = dir_.Path(name + ".vdb");
    EXPECT_TRUE(Ok(Call(kCreate, {Text(path.c_str()), FieldInfArray(fields)}))) << ErrCode();
    return path;
  }

  // ko_Use of the path: alias, access mode, share mode, password and index
  // names as a program passes them (omitted when empty or 0).
  static bool Use(const std::string& path, const std::string& alias = "", int access = 0, int share = 0,
                  const char* password = nullptr, std::vector<ValueSlot> indexes = {}) {
    std::vector<ValueSlot> args = {HeapText(path), alias.empty() ? Omitted() : HeapText(alias),
                                   access ? Int(access) : Omitted(), share ? Int(share) : Omitted(), Omitted(),
                                   password ? HeapText(password) : Omitted()};
    args.insert(args.end(), indexes.begin(), indexes.end());
    return Ok(Call(kUse, args));
  }

  static CDbTable& Current() { return *AppDatabases().GetCurrent(); }

  // Appends one record per id to the current database by ko_AppendBlank,
  // the id and the name "n<id>" written by the table.
  static void Append(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
      ASSERT_TRUE(Ok(Call(kAppendBlank, {}))) << ErrCode();
      const std::string name = "n" + std::to_string(id);
      ASSERT_EQ(0, Current().WriteField(0, &id, 4));
      ASSERT_EQ(0, Current().WriteField(1, name.c_str(), static_cast<int>(name.size())));
    }
  }

  std::string Path(const std::string& name) const { return dir_.Path(name); }
  static std::vector<uint8_t> Bytes(const std::string& path) { return dbtest::ReadAll(path); }

  kotest::TempDir dir_;
  std::string path_;
};

}  // namespace kotest::db
