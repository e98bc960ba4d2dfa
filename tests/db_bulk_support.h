// Databases for the tests of the bulk commands: made from field lists and
// rows through the engine, opened as the current database through ko_Use,
// and new files read back record by record through a table of their own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "db_manager.h"
#include "db_program.h"
#include "db_table.h"
#include "db_test_support.h"
#include "temp_dir.h"

namespace kotest::db {

// A field value: integers (bytes to longs, bools, sub-program pointers),
// floating values and dates, texts (text, memo, byte set).
using Cell = std::variant<int64_t, double, std::string>;
using Row = std::vector<Cell>;

inline void PutCell(CDbTable& t, int field, const Cell& cell) {
  const DbFieldDesc& d = *t.GetFieldDesc(field);
  uint8_t bytes[8] = {};
  int size = 0;
  if (const auto* text = std::get_if<std::string>(&cell)) {
    ASSERT_EQ(0, t.WriteField(field, text->c_str(), static_cast<int>(text->size())));
    return;
  }
  if (const auto* whole = std::get_if<int64_t>(&cell)) {
    size = d.type == DBF_BOOL ? 2 : FieldSize(d.type);
    std::memcpy(bytes, whole, 8);
  } else if (d.type == DBF_FLOAT) {
    const float f = static_cast<float>(std::get<double>(cell));
    std::memcpy(bytes, &f, 4);
    size = 4;
  } else {
    std::memcpy(bytes, &std::get<double>(cell), 8);
    size = 8;
  }
  ASSERT_EQ(0, t.WriteField(field, bytes, size));
}

inline void AppendRow(CDbTable& t, const Row& row) {
  ASSERT_EQ(0, t.AppendBlank());
  for (size_t i = 0; i < row.size(); ++i) PutCell(t, static_cast<int>(i), row[i]);
}

// A field's value read back as a cell (memo and text as their text, a byte
// set as its bytes).
inline Cell GetCell(CDbTable& t, int record, int field) {
  t.m_currentRecord = record;
  CByteBuffer b;
  if (t.ReadFieldAt(field, b) != 0) return std::string("<unreadable>");
  const uint8_t* p = b.GetData();
  switch (t.GetFieldDesc(field)->type) {
    case DBF_BYTE: return int64_t{p[0]};
    case DBF_SHORT: { int16_t v; std::memcpy(&v, p, 2); return int64_t{v}; }
    case DBF_INT: { int32_t v; std::memcpy(&v, p, 4); return int64_t{v}; }
    case DBF_LONG: { int64_t v; std::memcpy(&v, p, 8); return v; }
    case DBF_BOOL: return int64_t{p[0] != 0};
    case DBF_SUBPTR: { uint32_t v; std::memcpy(&v, p, 4); return int64_t{v}; }
    case DBF_FLOAT: { float v; std::memcpy(&v, p, 4); return double{v}; }
    case DBF_DOUBLE:
    case DBF_DATETIME: { double v; std::memcpy(&v, p, 8); return v; }
    case DBF_TEXT:
    case DBF_MEMO: return std::string(reinterpret_cast<const char*>(p));
    default: return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(b.GetSize()));
  }
}

// A database file read whole: field names, rows, bookmarks and deleted flags.
struct DbContents {
  int open = DBERR_UNKNOWN;
  std::vector<std::string> names;
  std::vector<Row> rows;
  std::vector<int32_t> bookmarks;  // negative: flagged as deleted
};

inline DbContents ReadDb(const std::string& path, const char* password = nullptr) {
  DbContents c;
  CDbTable t;
  c.open = t.Open(path.c_str(), password, 1, DBSHARE_DENY_NONE, nullptr, nullptr);
  if (c.open) return c;
  for (int f = 0; f < t.GetFieldCount(); ++f) c.names.push_back(t.GetFieldDesc(f)->name);
  const int count = t.GetRecordCount();
  for (int r = 0; r < count; ++r) {
    Row row;
    for (int f = 0; f < t.GetFieldCount(); ++f) row.push_back(GetCell(t, r, f));
    c.rows.push_back(row);
    t.m_currentRecord = r;
    int32_t prefix = 0;
    t.ReadPrefix(&prefix);
    c.bookmarks.push_back(prefix);
  }
  return c;
}

// One column of a database file.
inline std::vector<Cell> Column(const DbContents& c, const std::string& name) {
  std::vector<Cell> out;
  for (size_t f = 0; f < c.names.size(); ++f)
    if (c.names[f] == name)
      for (const Row& row : c.rows) out.push_back(row[f]);
  return out;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh manager per test and databases made in a folder of the test's own.
class DbBulkTest : public ::testing::Test {
protected:
  void SetUp() override { AppDatabases().CloseAll(); }
  void TearDown() override { AppDatabases().CloseAll(); }

  std::string Path(const std::string& leaf) const { return dir_.Path(leaf); }

  // Creates the database and fills it; flagged rows are flagged as deleted.
  void Make(const std::string& leaf, const std::vector<DbFieldDef>& fields, const std::vector<Row>& rows,
            const std::vector<int>& deleted = {}, const char* password = nullptr) {
    ASSERT_EQ(0, CreateDatabase(Path(leaf).c_str(), static_cast<int>(fields.size()), fields.data()));
    CDbTable t;
    ASSERT_EQ(0, t.Open(Path(leaf).c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    for (const Row& row : rows) AppendRow(t, row);
    for (int r : deleted) {
      t.m_currentRecord = r;
      ASSERT_EQ(0, t.SetDeleted(1));
    }
    if (password) {
      ASSERT_EQ(0, t.ChangePassword(password));
    }
  }

  // Opens a database as the current one (ko_Use).
  CDbTable& Use(const std::string& leaf, const char* password = nullptr) {
    std::vector<ValueSlot> args = {HeapText(Path(leaf))};
    if (password) args = {HeapText(Path(leaf)), Omitted(), Omitted(), Omitted(), Omitted(), HeapText(password)};
    EXPECT_TRUE(Ok(Call(kUse, args))) << ErrCode();
    return *AppDatabases().GetCurrent();
  }

  kotest::TempDir dir_;
};

}  // namespace kotest::db
