// The database manager's names, aliases and current database, and the value
// comparison of each field type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db_compare.h"
#include "db_manager.h"
#include "db_test_support.h"

using namespace dbtest;

namespace {

// Opens, finds, selects and closes real database files through one manager, after creating three
// files in a temporary directory for each test. The manager tests check positions in its list, so
// the order of the opens and closes decides the expected numbers. The comparison test needs no
// files: it builds raw value bytes and field descriptions with small helpers and passes them
// through a table of cases.
class DbManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion here ends SetUp as a fatal failure, and the test body then does not run
    // on missing files.
    for (const char* n : {"one", "two", "three"}) ASSERT_EQ(0, CreateDatabase(dir_.Path(n).c_str(), 4, kFields));
  }
  std::string P(const char* n) const { return dir_.Path(n); }
  kotest::TempDir dir_;
  CDbManager m_;
};

TEST_F(DbManagerTest, OpensOnceUnderAnyFormOfThePath) {
  ASSERT_EQ(0, m_.Open(P("one").c_str(), nullptr, 0, 0, nullptr, nullptr));
  // The first open gave neither the extension nor these capitals, so the same file has to be
  // recognised by its completed path with letter case ignored.
  EXPECT_EQ(DBERR_ALREADY_OPEN, m_.Open(P("ONE.vdb").c_str(), nullptr, 0, 0, nullptr, nullptr));
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  // A bare name is resolved against the current directory, which belongs to the whole process; it
  // is put back below so that later tests do not inherit it.
  SetCurrentDirectoryA(dir_.Path().c_str());
  EXPECT_EQ(DBERR_ALREADY_OPEN, m_.Open("one", nullptr, 0, 0, nullptr, nullptr));
  SetCurrentDirectoryA(cwd);
  EXPECT_EQ(DBERR_FILE_NOT_FOUND, m_.Open("", nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(DBERR_FILE_NOT_FOUND, m_.Open(P("none").c_str(), nullptr, 0, 0, nullptr, nullptr));
  // Neither the refused second opens nor the missing files leave an entry behind.
  EXPECT_EQ(1, m_.GetCount());
  EXPECT_EQ(1, m_.IsOpen((P("one") + ".VDB").c_str()));
  ASSERT_NE(nullptr, m_.Find("one"));
  EXPECT_EQ(m_.Find("one"), m_.Find((P("One") + ".vdb").c_str())) << "by full path";
}

TEST_F(DbManagerTest, NamesAliasesAndTheCurrentDatabase) {
  ASSERT_EQ(0, m_.Open(P("one").c_str(), nullptr, 0, 0, "shared", nullptr));
  ASSERT_EQ(0, m_.Open(P("two").c_str(), nullptr, 0, 0, "shared", nullptr));
  ASSERT_EQ(0, m_.Open(P("three").c_str(), nullptr, 0, 0, "one", nullptr));
  EXPECT_EQ(2, m_.GetCurrentPosition());
  // Positions 0 and 1 both carry this alias and the answer is 1; the capitals show that letter
  // case does not count.
  EXPECT_EQ(1, m_.IndexOf("SHARED")) << "the alias finds the newest";
  // "one" is the name at position 0 and the alias at position 2; the alias wins.
  EXPECT_EQ(2, m_.IndexOf("one")) << "an alias before a name";
  EXPECT_EQ(1, m_.IndexOf("two"));
  EXPECT_EQ(-1, m_.IndexOf(""));
  // A failed selection must leave the current database as it was, at position 2.
  EXPECT_EQ(DBERR_DB_NOT_OPEN, m_.Select("four"));
  EXPECT_EQ(2, m_.GetCurrentPosition());
  ASSERT_EQ(0, m_.Select("two"));
  EXPECT_EQ("two", std::string(m_.GetCurrent()->GetName()));

  // The later entries move down: "two" goes from position 1 to 0, and the current position has to
  // follow it.
  m_.CloseAt(0);  // before the current one: the same database stays current
  EXPECT_EQ(0, m_.GetCurrentPosition());
  EXPECT_EQ("two", std::string(m_.GetCurrent()->GetName()));
  m_.Close("unknown");
  EXPECT_EQ(2, m_.GetCount());
  // Closing the current database does not promote another one: "three" is still open, yet the
  // position is -1.
  m_.Close("");  // the current one
  EXPECT_EQ(-1, m_.GetCurrentPosition());
  EXPECT_EQ(nullptr, m_.GetCurrent());
  EXPECT_EQ(1, m_.GetCount());
  EXPECT_EQ(0, m_.FlushAll());
  m_.CloseAll();
  EXPECT_EQ(0, m_.GetCount());
  // Closed files can be opened again by others.
  CDbTable t;
  EXPECT_EQ(0, t.Open(P("three").c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr));
}

// The other members are zeroed, so a case depends only on the type and text size given.
DbFieldDesc Desc(int type, int textSize = 0) {
  DbFieldDesc d{};
  d.type = type;
  d.textSize = textSize;
  return d;
}

// Copies the value's bytes in memory order, so the comparison gets raw storage as it would from a
// record; T has to be trivially copyable.
template <class T>
std::vector<uint8_t> V(T v) {
  std::vector<uint8_t> b(sizeof(T));
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}

// Pads short text with NULs and cuts long text. Text that fills the size has no terminator: "abcd"
// with size 4 gives just four bytes.
std::vector<uint8_t> Text(const char* s, int size) {
  std::vector<uint8_t> b(size, 0);
  std::memcpy(b.data(), s, std::min<size_t>(std::strlen(s), size));
  return b;
}

TEST(DbCompare, ByFieldType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  // A NaN on either side gives -1, so swapping the operands does not turn the result round. Before
  // the date epoch the fraction still counts forward within the day: -1.25 is six hours later than
  // -1.0. Text bytes compare unsigned, which puts 0xB0 after "z".
  const struct {
    const char* what;
    DbFieldDesc desc;
    std::vector<uint8_t> a, b;
    int result, width;
  } cases[] = {
      {"byte unsigned", Desc(1), V<uint8_t>(200), V<uint8_t>(100), 1, 1},
      {"short signed", Desc(2), V<int16_t>(-1), V<int16_t>(1), -1, 2},
      {"int", Desc(3), V<int32_t>(7), V<int32_t>(7), 0, 4},
      {"long", Desc(4), V<int64_t>(-5000000000LL), V<int64_t>(1), -1, 8},
      {"float", Desc(5), V<float>(2.5f), V<float>(1.0f), 1, 4},
      {"float NaN", Desc(5), V<float>(nanf), V<float>(1.0f), -1, 4},
      {"float NaN second", Desc(5), V<float>(1.0f), V<float>(nanf), -1, 4},
      {"double", Desc(6), V<double>(-1.0), V<double>(-2.0), 1, 8},
      {"double NaN", Desc(6), V<double>(nan), V<double>(nan), -1, 8},
      {"bool two non-zero", Desc(7), V<uint8_t>(2), V<uint8_t>(1), 0, 1},
      {"bool false first", Desc(7), V<uint8_t>(0), V<uint8_t>(1), -1, 1},
      {"date", Desc(8), V<double>(1.5), V<double>(1.25), 1, 8},
      {"date before 1899", Desc(8), V<double>(-1.0), V<double>(-1.25), -1, 8},
      {"date clamped", Desc(8), V<double>(-1e9), V<double>(-657434.0), 0, 8},
      {"subroutine unsigned", Desc(9), V<uint32_t>(0x80000000u), V<uint32_t>(1), 1, 4},
      {"text", Desc(10, 4), Text("abcd", 4), Text("abce", 4), -1, 4},
      {"text stops at NUL", Desc(10, 6), Text("ab", 6), Text("abc", 6), -1, 6},
      {"text within size", Desc(10, 2), Text("ab", 4), Text("abz", 4), 0, 2},
      {"double-byte after single", Desc(10, 4), Text("\xB0\xA1", 4), Text("z", 4), 1, 4},
      {"double-byte by bytes", Desc(10, 4), Text("\xB0\xA1", 4), Text("\xB0\xA2", 4), -1, 4},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a width that was never written is noticed.
    int width = -1;
    EXPECT_EQ(c.result, CompareFieldValues(&c.desc, c.a.data(), c.b.data(), &width)) << c.what;
    EXPECT_EQ(c.width, width) << c.what;
  }
  // This type has no comparison: the answer is 0 and the caller's width stays at 77.
  const DbFieldDesc memo = Desc(12);
  int width = 77;
  EXPECT_EQ(0, CompareFieldValues(&memo, "a", "b", &width));
  EXPECT_EQ(77, width);
  for (int type = 0; type <= 13; ++type) EXPECT_EQ(type >= 1 && type <= 6, IsNumberFieldType(type) == 1) << type;
}

}  // namespace
