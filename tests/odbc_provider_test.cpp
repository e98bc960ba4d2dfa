// The ODBC data provider against a SQLite file and the fixture's PostgreSQL
// cluster through the real module: opening a table and a query, column
// widths, cells read with their input types, texts written converted by
// SQL type (checked from outside with the host's isql), rows appended,
// removed and reset, GBK texts byte for byte; and the defaults of a module
// without some functions.
#include <gtest/gtest.h>

#include <string>

#include "cell_flags.h"
#include "odbc_data_provider.h"
#include "odbc_module.h"
#include "runtime_app.h"
#include "temp_dir.h"

namespace {
// Three double-byte characters, B1ED, 815C and 895C. The second byte of the last two is 5C, so
// code that looks at single bytes would take it for a backslash and could split or escape the
// character.
const char kGbkText[] = "\xB1\xED\x81\x5C\x89\x5C";  // two trail bytes are '\'
const char kGbkHex[] = "B1ED815C895C";

struct Source {
  const char* name;
  bool sqlite;
};

// Runs each test once per source, on a table made anew through the module rather than through the
// provider. The module connection db_ stays open during the test, beside the one the provider
// opens for itself.
class OdbcProviderTest : public testing::TestWithParam<Source> {
protected:
  void SetUp() override {
    theApp.m_odbcModule.SetPath(RuntimeModule(), "odbcdb");
    ASSERT_TRUE(odbc_.Loaded());
    bool sqlite = GetParam().sqlite;
    connection_ = sqlite ? "ODBC;Driver=SQLite3;Database=" + temp_.Path("data.db") : "ODBC;DSN=kovert_pg";
    // The host's isql runs outside Windows, so the SQLite file needs its Unix path here while
    // connection_ keeps the Windows path. The target goes unchanged into the isql command, which
    // is why the quotes are part of it.
    isqlTarget_ = sqlite ? "-k 'Driver=SQLite3;Database=" + kotest::UnixPathOf(temp_.Path("data.db")) + "'" : "kovert_pg";
    db_ = odbc_.Open(connection_);
    ASSERT_NE(db_, 0u);
    // The answer is not checked. The PostgreSQL table outlives a test and must go, while the
    // SQLite file is new and has nothing to drop.
    odbc_.Execute(db_, "drop table if exists prov_people");
    // The columns must stay in the order of the Column enum below, because the tests address them
    // by index. The lengths 1, 40 and 500 are chosen for the width checks.
    ASSERT_EQ(odbc_.Execute(db_, std::string("create table prov_people (id ") +
                                     (sqlite ? "integer primary key" : "serial primary key") +
                                     ", name varchar(40), born date, seen timestamp, score integer, small smallint, "
                                     "flag " + (sqlite ? "bit" : "boolean") + ", tiny varchar(1), wide varchar(500))"),
              1);
    // The ids are left to the database, so ann comes before bob when ordered by id. Bob's two
    // nulls matter: one is read back as an empty text, and the later count of null births includes
    // him.
    ASSERT_EQ(odbc_.Execute(db_, std::string("insert into prov_people (name, born, seen, score, small, flag) values "
                                             "('ann', '2001-02-03', '2020-01-02 03:04:05', 1, 1, ") +
                                     (sqlite ? "1" : "true") + "), ('bob', null, null, 2, 2, " +
                                     (sqlite ? "0" : "false") + ")"),
              1);
  }
  void TearDown() override {
    // GoogleTest calls this even after a fatal failure in SetUp, when db_ may still be 0.
    if (db_) odbc_.Call<void>("CloseDatabase", db_);
  }
  // Asks the database through a separate program, so a matching answer shows that a change reached
  // the source and not just the provider's own copy.
  std::string Host(const std::string& sql) { return kotest::HostQuery(temp_.Path(), isqlTarget_, sql); }
  // The last argument of GetCell, 1, asks for the cell's data as well as its attributes. The check
  // is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
  // value.
  std::string Text(int row, int col, uint32_t* inputType = nullptr) {
    CTableCell cell;
    EXPECT_EQ(provider_.GetCell(cell, row, col, 1), 1);
    if (inputType) *inputType = cell.GetInputType();
    return cell.GetText();
  }

  // Members are destroyed in reverse order, so the provider goes before the folder that holds its
  // SQLite file.
  kotest::TempDir temp_;
  kotest::OdbcModule odbc_;
  std::string connection_, isqlTarget_;
  uint32_t db_ = 0;
  CODBCDataProvider provider_;
};

// Indices follow the create statement, and kColumns is their count, 9.
enum Column { kId, kName, kBorn, kSeen, kScore, kSmall, kFlag, kTiny, kWide, kColumns };

TEST_P(OdbcProviderTest, OpensATableOrAQueryWithWidthsFromTheModule) {
  EXPECT_EQ(provider_.Open("", "prov_people"), 0);
  EXPECT_EQ(provider_.Open(connection_.c_str(), ""), 0);
  // Here the connection is good and only the table is missing, so the provider has to close what
  // it had already opened. The checks after it look for leftovers.
  EXPECT_EQ(provider_.Open(connection_.c_str(), "nowhere"), 0);
  EXPECT_EQ(provider_.GetColCount(), 0);
  EXPECT_EQ(provider_.GetRowCount(), 0);
  EXPECT_EQ(provider_.Connection(), 0u) << "closed again";

  // A text that begins with select, in whatever case, is run as a query; other text is taken as a
  // table name. Only bob has a score above 1, hence one row. The next Open replaces this one
  // without a Close between.
  ASSERT_EQ(provider_.Open(connection_.c_str(), "SeLeCt * from prov_people where score > 1"), 1);
  EXPECT_EQ(provider_.GetRowCount(), 1);
  ASSERT_EQ(provider_.Open(connection_.c_str(), "prov_people"), 1);
  EXPECT_EQ(provider_.GetRowCount(), 2);
  ASSERT_EQ(provider_.GetColCount(), kColumns);
  // Expected widths are the column's length held between 3 and 100, times the width of one default
  // character, plus 27. So lengths 1, 40 and 500 count as 3, 40 and 100 characters.
  const int w = MeasureDefaultCellText().cx;
  EXPECT_EQ(provider_.GetColWidth(kTiny), 3 * w + 27) << "one character: at least three";
  EXPECT_EQ(provider_.GetColWidth(kWide), 100 * w + 27) << "500 characters: at most 100";
  EXPECT_EQ(provider_.GetColWidth(kName), 40 * w + 27);
  EXPECT_EQ(provider_.GetFixedRowCount(), 0);
  EXPECT_EQ(provider_.GetRowHeight(1), provider_.GetDefaultRowHeight());
  CString title;
  provider_.GetColTitle(kBorn, title);
  EXPECT_STREQ(title, "born");
  EXPECT_FALSE(provider_.AcceptsTableLoad()) << "a table file would be loaded over zapped records";
  provider_.Close();
  EXPECT_EQ(provider_.GetColCount(), 0);
  // The title still holds "born" from above, so the empty text shows that a missing column clears
  // it.
  provider_.GetColTitle(0, title);
  EXPECT_STREQ(title, "");
}

TEST_P(OdbcProviderTest, ReadsCellsWithTheirInputTypes) {
  // The order by clause fixes row 0 as ann and row 1 as bob, which the row numbers below rely on.
  ASSERT_EQ(provider_.Open(connection_.c_str(), "select * from prov_people order by id"), 1);
  uint32_t type = 0;
  EXPECT_EQ(Text(0, kName, &type), "ann");
  EXPECT_EQ(type, 0u);
  // Numbers are written without leading zeros, so 02-03 becomes 2月3日, and a date column shows no
  // time.
  EXPECT_EQ(Text(0, kBorn, &type), "2001年2月3日");
  EXPECT_EQ(type, CELL_INPUT_DATETIME);
  EXPECT_EQ(Text(0, kSeen), "2020年1月2日3时4分5秒");
  EXPECT_EQ(Text(1, kBorn), "") << "NULL";
  EXPECT_EQ(Text(0, kScore, &type), "1");
  EXPECT_EQ(type, CELL_INPUT_INT);
  EXPECT_EQ(Text(0, kSmall, &type), "1");
  EXPECT_EQ(type, CELL_INPUT_SHORT);
  EXPECT_EQ(Text(0, kFlag, &type), "真");
  EXPECT_EQ(type, CELL_INPUT_BOOL);
  EXPECT_EQ(Text(1, kFlag), "假");
  CTableCell attributes;
  // With 0 as the last argument the call still answers 1, but the text is left out.
  ASSERT_EQ(provider_.GetCell(attributes, 0, kName, 0), 1);
  EXPECT_STREQ(attributes.GetText(), "") << "no data asked for";
}

TEST_P(OdbcProviderTest, WritesTextsConvertedBySqlType) {
  ASSERT_EQ(provider_.Open(connection_.c_str(), "select * from prov_people order by id"), 1);
  // SQLite keeps the text it is given; PostgreSQL's date column the date.
  const char* day = GetParam().sqlite ? "2024-02-29 00:00:00" : "2024-02-29";
  // Texts are fitted to the column rather than refused: 70000 is held to the smallint limit 32767,
  // "12abc" keeps its leading 12, and a text that is no date writes NULL. The order counts: the
  // last case clears ann's birth date, which with bob's gives 2 nulls.
  struct Case {
    int col;
    const char* text;
    const char* sql;  // what the host reads back for row 0
    const char* expected;
  } cases[] = {
      {kSmall, "70000", "select small from prov_people where id = (select min(id) from prov_people)", "32767"},
      {kSmall, "-70000", "select small from prov_people where id = (select min(id) from prov_people)", "-32768"},
      {kScore, "12abc", "select score from prov_people where id = (select min(id) from prov_people)", "12"},
      {kBorn, "2024-02-29", "select born from prov_people where id = (select min(id) from prov_people)", day},
      {kBorn, "no date", "select count(*) from prov_people where born is null", "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(provider_.SetCellText(0, c.col, c.text), 1) << c.text;
    EXPECT_EQ(Host(c.sql), c.expected) << c.text;
  }
  // The cast makes PostgreSQL's boolean come back as 1 or 0, like SQLite's bit.
  const char* flagSql = GetParam().sqlite ? "select flag from prov_people where name = 'bob'"
                                          : "select flag::int from prov_people where name = 'bob'";
  // The flag is put back to 0 before each text, so a write that did nothing cannot pass on the 1
  // left by the round before.
  for (const char* truth : {"true", "Zhen", "真", "1"}) {
    ASSERT_EQ(provider_.SetCellText(1, kFlag, "0"), 1);
    ASSERT_EQ(provider_.SetCellText(1, kFlag, truth), 1);
    EXPECT_EQ(Host(flagSql), "1") << truth;
  }
  ASSERT_EQ(provider_.SetCellText(1, kFlag, "no"), 1);
  EXPECT_EQ(Host(flagSql), "0");

  // GBK byte for byte, both ways; only text cells are written.
  CTableCell gbk(kGbkText, 1, 0, 0xFF000000, nullptr, 40, 9);
  ASSERT_EQ(provider_.SetCell(1, kName, gbk), 1);
  // The database turns the name into hex digits itself, so no text conversion on the way through
  // isql can hide a changed byte. PostgreSQL first converts the text to GBK.
  std::string hex = GetParam().sqlite ? "hex(name)" : "upper(encode(convert_to(name,'GBK'),'hex'))";
  EXPECT_EQ(Host("select " + hex + " from prov_people where score = 2"), kGbkHex);
  EXPECT_EQ(Text(1, kName), kGbkText);
  CTableCell picture;
  picture.SetKind(2);
  EXPECT_EQ(provider_.SetCell(1, kName, picture), 0);
  EXPECT_EQ(provider_.SetCellData(1, kName, "x", 1), 0);
}

TEST_P(OdbcProviderTest, AppendsAtTheEndOnlyRemovesAndResets) {
  ASSERT_EQ(provider_.Open(connection_.c_str(), "prov_people"), 1);
  EXPECT_EQ(provider_.InsertRows(0, 1), 0) << "not at the end";
  // Row 2 is just past the two existing rows, the one place where rows may be added.
  EXPECT_EQ(provider_.InsertRows(2, 2), 1);
  EXPECT_EQ(provider_.GetRowCount(), 4);
  EXPECT_EQ(Host("select count(*) from prov_people"), "4");
  EXPECT_EQ(provider_.InsertCols(0, 1), 0);
  // Removing no rows counts as success and changes nothing.
  EXPECT_EQ(provider_.RemoveRows(0, 0), 1);
  EXPECT_EQ(provider_.RemoveRows(0, 1), 1);
  EXPECT_EQ(Host("select count(*) from prov_people where name = 'ann'"), "0");
  EXPECT_EQ(provider_.GetRowCount(), 3);
  EXPECT_EQ(provider_.RemoveCols(0, 1), 0);

  // Both settings are moved away from their defaults so that the checks after Reset can show them
  // restored.
  provider_.SetColWidth(kName, 2, 77);
  provider_.SetFixedRowCount(5);
  EXPECT_EQ(provider_.Reset(2, kColumns + 1), 0) << "the columns are the source's";
  ASSERT_EQ(provider_.Reset(2, kColumns), 1);
  EXPECT_EQ(provider_.GetRowCount(), 2);
  // The second count skips nulls, so "2|0" means two blank rows: bob and the appended rows are
  // gone, not just cut down to two.
  EXPECT_EQ(Host("select count(*), count(name) from prov_people"), "2|0");
  EXPECT_EQ(provider_.GetColWidth(kName), provider_.GetDefaultColWidth());
  EXPECT_EQ(provider_.GetFixedRowCount(), 0);
}

// The name becomes the end of each test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sources, OdbcProviderTest,
                         testing::Values(Source{"SQLite", true}, Source{"PostgreSQL", false}),
                         [](const testing::TestParamInfo<Source>& info) { return info.param.name; });

// A module with OpenDatabase, OpenTableToModi and BDGetColCount only: the
// provider opens with three characters a column and answers 0 for the rest.
TEST(OdbcProviderDefaults, AModuleWithoutSomeFunctionsOpensAndAnswersNothing) {
  // The module belongs to the application object, which other tests share, so the last step of
  // this test sets the usual one again.
  theApp.m_odbcModule.SetPath(RuntimeModule(), "odbcpart");
  CODBCDataProvider provider;
  ASSERT_EQ(provider.Open("partial", "t"), 1);
  EXPECT_EQ(provider.Connection(), 7u);
  ASSERT_EQ(provider.GetColCount(), 2);
  EXPECT_EQ(provider.GetColWidth(1), 3 * MeasureDefaultCellText().cx + 27);
  CTableCell cell;
  EXPECT_EQ(provider.GetCell(cell, 0, 0, 1), 0);
  EXPECT_EQ(provider.SetCellText(0, 0, "x"), 0);
  EXPECT_EQ(provider.GetRowCount(), 0);
  EXPECT_EQ(provider.InsertRows(0, 1), 0);
  EXPECT_EQ(provider.RemoveRows(0, 1), 0);
  EXPECT_EQ(provider.Reset(1, 2), 0);
  CString title("x");
  provider.GetColTitle(0, title);
  EXPECT_STREQ(title, "");
  // A failed Open also drops the source that was open before, so its two columns are gone.
  EXPECT_EQ(provider.Open("other", "t"), 0);
  EXPECT_EQ(provider.GetColCount(), 0);
  theApp.m_odbcModule.SetPath(RuntimeModule(), "odbcdb");
}
}  // namespace
