// The ODBC module against real sources through Wine and unixODBC: a SQLite
// file given by a Windows path, and the fixture's PostgreSQL cluster (DSN
// kovert_pg, GBK client encoding). Every write is checked from outside with
// the host's isql.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "odbc_module.h"
#include "temp_dir.h"

using kotest::OdbcParameter;
using kotest::OdbcValueRecord;

namespace {
// Calls the module's exports directly, with no runtime in between. Each OdbcSourceTest case runs
// once for each entry of kSources, on the connection SetUp opens and TearDown closes. Two families
// of exports are covered: OpenTable's record sets are named by their query text and read into a
// value record, while OpenTableToModi returns a number that the BD functions take to read and
// write rows. These codes in the record's type tell which member of its union holds the value.
// Host looks at the same database over a separate connection, so it sees only what was committed.
enum : int32_t { kNone = 0, kByte = 1, kShort = 2, kInt = 3, kFloat = 5, kDouble = 6, kLogical = 7, kText = 8, kDate = 9, kBytes = 10 };

// "表乗塡": the last two have 0x5C ('\') as their trail byte.
const char kGbkText[] = "\xB1\xED\x81\x5C\x89\x5C";
// The same six bytes as text. The database is asked for hex, so the host's answer is plain ASCII
// and no encoding on the way can alter the comparison.
const char kGbkHex[] = "B1ED815C895C";

// Holds what differs between the two databases, so that the test bodies can be shared.
struct Source {
  const char* name;
  bool sqlite;
  // Upper-case hex of a text column's GBK bytes, in the source's SQL.
  const char* hexOf;
  // Both definitions make the database number the rows itself when an insert leaves id out, as
  // nearly every insert here does.
  const char* keyDdl;
};

// SQLite's hex shows the stored bytes as they are. PostgreSQL stores in the server's encoding, so
// the text is converted to GBK first, and encode writes lower-case digits, hence the upper.
const Source kSources[] = {
    {"SQLite", true, "hex(%s)", "integer primary key"},
    {"PostgreSQL", false, "upper(encode(convert_to(%s,'GBK'),'hex'))", "serial primary key"},
};

class OdbcSourceTest : public testing::TestWithParam<Source> {
protected:
  void SetUp() override {
    ASSERT_TRUE(odbc_.Loaded());
    if (GetParam().sqlite) {
      connection_ = "ODBC;Driver=SQLite3;Database=" + temp_.Path("data.db");
      // Both texts must name one file: the module gets the Windows path, isql the host path. The
      // single quotes keep the shell from ending the command at the semicolon.
      isqlTarget_ = "-k 'Driver=SQLite3;Database=" + kotest::UnixPathOf(temp_.Path("data.db")) + "'";
    } else {
      connection_ = "ODBC;DSN=kovert_pg";
      isqlTarget_ = "kovert_pg";
    }
    db_ = odbc_.Open(connection_);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use db_ without
    // checking it.
    ASSERT_NE(db_, 0u) << connection_;
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, and then db_ is still 0 and there is nothing to close.
    if (db_) odbc_.Call<void>("CloseDatabase", db_);
  }

  // A fresh table of the name with the key column id and the others given.
  void MakeTable(const std::string& name, const std::string& columns, bool keyed = true) {
    // The PostgreSQL tables outlast the test that made them, so an old one is removed first. The
    // answer is not checked; the create below would show a table that stayed.
    odbc_.Execute(db_, "drop table if exists " + name);
    // The id column comes first either way, so the given columns start at index 1. Without a key
    // it is a plain integer that inserts must fill themselves.
    std::string key = keyed ? std::string("id ") + GetParam().keyDdl : "id integer";
    ASSERT_EQ(odbc_.Execute(db_, "create table " + name + " (" + key + ", " + columns + ")"), 1) << name;
  }
  // Starts isql as another process, so a write is confirmed by what a second client can see. The
  // answer is the first row, its columns joined by '|'.
  std::string Host(const std::string& sql) { return kotest::HostQuery(temp_.Path(), isqlTarget_, sql); }
  std::string HexOf(const std::string& column) {
    char buffer[128];
    // Puts the column into the source's pattern: label becomes hex(label) for SQLite.
    std::snprintf(buffer, sizeof buffer, GetParam().hexOf, column.c_str());
    return buffer;
  }

  // Members are destroyed in reverse order, so the module is unloaded before the folder with the
  // database file goes.
  kotest::TempDir temp_;
  kotest::OdbcModule odbc_;
  std::string connection_, isqlTarget_;
  uint32_t db_ = 0;
};

TEST_P(OdbcSourceTest, ConnectsAndListsItsTablesAndViews) {
  EXPECT_STRNE(odbc_.Call<const char*>("GetConnectString", db_), "");
  MakeTable("listed_a", "x integer");
  odbc_.Execute(db_, "drop view if exists listed_v");
  ASSERT_EQ(odbc_.Execute(db_, "create view listed_v as select * from listed_a"), 1);

  char list[4096];
  // Takes the connection text instead of db_, so the list does not come from the handle opened in
  // SetUp.
  odbc_.Call<void>("GetTabList", connection_.c_str(), list, static_cast<int>(sizeof list));
  // With a line break added at both ends a name can be searched as a whole line, including the
  // first and last, and listed_a does not match inside a longer name.
  std::string all = "\r\n" + std::string(list) + "\r\n";
  EXPECT_NE(all.find("\r\nlisted_a\r\n"), std::string::npos) << list;
  EXPECT_NE(all.find("\r\nlisted_v\r\n"), std::string::npos) << list;

  // A short buffer holds the start of the list, NUL-terminated.
  char small[6];
  // The filler shows whether the terminator is written: of six bytes, five hold the start of the
  // list and the sixth must be the NUL.
  std::memset(small, 'x', sizeof small);
  odbc_.Call<void>("GetTabList", connection_.c_str(), small, static_cast<int>(sizeof small));
  EXPECT_EQ(std::string(small), std::string(list).substr(0, 5));

  EXPECT_EQ(odbc_.Open("Driver=NoSuchDriver"), 0u);
}

TEST_P(OdbcSourceTest, RecordSetWalksBothWays) {
  MakeTable("walk", "n integer");
  ASSERT_EQ(odbc_.Execute(db_, "insert into walk (n) values (10), (20), (30)"), 1);
  const char* q = "select n from walk order by n";
  ASSERT_EQ(odbc_.Call<int>("OpenTable", db_, q), 1);
  // Column indexes start at 0 here, unlike the column numbers of the runtime's commands. No row
  // leaves no integer in the record, which gives -1.
  auto current = [&] {
    OdbcValueRecord v;
    odbc_.Call<void>("ReadColByIndex", db_, q, 0, &v);
    return v.type == kInt ? v.intValue : -1;
  };
  auto at = [&](const char* name) { return odbc_.Call<int>(name, db_, q); };
  EXPECT_EQ(at("IsBOF"), 0);
  EXPECT_EQ(current(), 10);
  odbc_.Call<void>("MoveNext", db_, q);
  odbc_.Call<void>("MoveNext", db_, q);
  EXPECT_EQ(current(), 30);
  // The third step leaves the last row: the end test turns 1 and reading gives no value. The step
  // back returns to 30, not to 20.
  odbc_.Call<void>("MoveNext", db_, q);
  EXPECT_EQ(at("IsEOF"), 1);
  EXPECT_EQ(current(), -1);
  odbc_.Call<void>("MovePrev", db_, q);
  EXPECT_EQ(at("IsEOF"), 0);
  EXPECT_EQ(current(), 30);
  odbc_.Call<void>("MoveFirst", db_, q);
  odbc_.Call<void>("MovePrev", db_, q);
  EXPECT_EQ(at("IsBOF"), 1);
  // MoveLast works from before the first row as well, where the MovePrev above left the record
  // set.
  odbc_.Call<void>("MoveLast", db_, q);
  EXPECT_EQ(current(), 30);

  // Requery starts again from the first row and sees new rows.
  ASSERT_EQ(odbc_.Execute(db_, "insert into walk (n) values (5)"), 1);
  ASSERT_EQ(odbc_.Call<int>("Requery", db_, q), 1);
  EXPECT_EQ(current(), 5);

  const char* none = "select n from walk where n < 0";
  // A query without rows opens successfully and is at both ends at once, whereas bad SQL, as at
  // the end of this test, answers 0.
  ASSERT_EQ(odbc_.Call<int>("OpenTable", db_, none), 1);
  EXPECT_EQ(odbc_.Call<int>("IsBOF", db_, none), 1);
  EXPECT_EQ(odbc_.Call<int>("IsEOF", db_, none), 1);

  // Closed and unknown record sets are at both ends.
  odbc_.Call<void>("CloseTable", db_, q);
  EXPECT_EQ(at("IsBOF"), 1);
  EXPECT_EQ(at("IsEOF"), 1);
  EXPECT_EQ(odbc_.Call<int>("OpenTable", db_, "select nothing from nowhere"), 0);
}

TEST_P(OdbcSourceTest, ReadsEveryColumnTypeIntoTheValueRecord) {
  bool sqlite = GetParam().sqlite;
  // The tiny column exists only for SQLite, since PostgreSQL has no tinyint. It stays last so that
  // the indexes of the other columns are the same for both.
  MakeTable("kinds", std::string("small smallint, whole integer, single real, dbl double precision, num numeric(10,2), ") +
                         (sqlite ? "flag bit, " : "flag boolean, ") +
                         "day date, moment timestamp, label varchar(20), " + (sqlite ? "raw blob, " : "raw bytea, ") +
                         "big bigint" + (sqlite ? ", tiny tinyint" : ""));
  const uint8_t raw[] = {0x00, 0xFF, 0x5C, 0x10};
  // The length is given because the bytes begin with 0 and could not be measured as a string.
  OdbcParameter bytes{raw, static_cast<int32_t>(sizeof raw)};
  // The value for big is 2^53 + 1, the first whole number a double cannot hold. It has to come
  // back as text with its final 3 intact.
  std::string insert = std::string("insert into kinds (small, whole, single, dbl, num, flag, day, moment, label, raw, big") +
                       (sqlite ? ", tiny" : "") + ") values (-2, 70000, 1.5, 2.25, 12.5, " + (sqlite ? "1" : "true") +
                       ", '2024-02-29', '2024-02-29 12:30:00', 'abc', ?, 9007199254740993" + (sqlite ? ", 200)" : ")");
  ASSERT_EQ(odbc_.Call<int>("ExecuteSql", db_, insert.c_str(), &bytes, 1), 1);
  ASSERT_EQ(odbc_.Execute(db_, "insert into kinds (small) values (null)"), 1);

  const char* q = "select * from kinds order by id";
  ASSERT_EQ(odbc_.Call<int>("OpenTable", db_, q), 1);
  struct Case {
    const char* column;
    int32_t type;
    double number;  // for number, logical and date types
    std::string bytes;  // for texts and bytes
  };
  // The cases follow the order of the columns, because their position gives the index to read. For
  // moment, 12:30 is 12.5 of 24 hours, so the date 45351 gains about 0.5208.
  std::vector<Case> cases = {
      {"small", kShort, -2, ""},
      {"whole", kInt, 70000, ""},
      // SQLite's driver reports REAL columns as DOUBLE.
      {"single", sqlite ? kDouble : kFloat, 1.5, ""},
      {"dbl", kDouble, 2.25, ""},
      {"num", kDouble, 12.5, ""},
      {"flag", kLogical, 1, ""},
      {"day", kDate, 45351, ""},
      {"moment", kDate, 45351 + 12.5 / 24, ""},
      {"label", kText, 0, "abc"},
      {"raw", kBytes, 0, std::string(reinterpret_cast<const char*>(raw), sizeof raw)},
      {"big", kText, 0, "9007199254740993"},
  };
  // 200 is above 127, so a value read as a signed byte would come back negative and fail.
  if (sqlite) cases.push_back({"tiny", kByte, 200, ""});
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    OdbcValueRecord byName, byIndex;
    odbc_.Call<void>("ReadColByName", db_, q, c.column, &byName);
    // Index 0 is id, so case n is read at n + 1.
    odbc_.Call<void>("ReadColByIndex", db_, q, static_cast<int>(n + 1), &byIndex);
    for (OdbcValueRecord* v : {&byName, &byIndex}) {
      ASSERT_EQ(v->type, c.type) << c.column;
      switch (c.type) {
        case kByte: EXPECT_EQ(v->byteValue, c.number) << c.column; break;
        case kShort: EXPECT_EQ(v->shortValue, c.number) << c.column; break;
        case kInt:
        case kLogical: EXPECT_EQ(v->intValue, c.number) << c.column; break;
        case kFloat: EXPECT_EQ(v->floatValue, c.number) << c.column; break;
        case kDouble:
        // The fraction of a day is not exact in binary, so a difference of up to 1e-9 day, less
        // than a tenth of a millisecond, is accepted.
        case kDate: EXPECT_NEAR(v->doubleValue, c.number, 1e-9) << c.column; break;
        case kText: EXPECT_EQ(std::string(v->text), c.bytes) << c.column; break;
        case kBytes: EXPECT_EQ(std::string(reinterpret_cast<const char*>(v->bytes.data), v->bytes.count), c.bytes); break;
      }
      // Comes after the comparisons because it clears the record, including the pointer to a text
      // or bytes. The double covers all eight bytes of the union, so its 0 shows that the whole
      // value is cleared.
      odbc_.Call<void>("EmptyVar", v);
      EXPECT_EQ(v->type, kNone);
      EXPECT_EQ(v->doubleValue, 0.0);
    }
  }
  // The second row's SQL NULLs, a column name nobody has, an index past the end.
  odbc_.Call<void>("MoveNext", db_, q);
  for (const char* column : {"whole", "label", "raw", "moment", "nosuch"}) {
    OdbcValueRecord v;
    odbc_.Call<void>("ReadColByName", db_, q, column, &v);
    EXPECT_EQ(v.type, kNone) << column;
  }
  OdbcValueRecord past;
  odbc_.Call<void>("ReadColByIndex", db_, q, 99, &past);
  EXPECT_EQ(past.type, kNone);
}

TEST_P(OdbcSourceTest, UpdatableTableDescribesReadsAndWritesRowsByKey) {
  MakeTable("people", "name varchar(40), born date, seen timestamp, score integer");
  ASSERT_EQ(odbc_.Execute(db_, "insert into people (name, born, seen, score) values "
                               "('ann', '2001-02-03', '2020-01-02 03:04:05', 1), ('bob', null, null, 2), ('cy', null, null, 3)"),
            1);
  // The number returned stands for this record set in all BD calls below; 0 means it could not be
  // opened.
  uint32_t rs = odbc_.Call<uint32_t>("OpenTableToModi", db_, "select * from people order by id");
  ASSERT_NE(rs, 0u);
  ASSERT_EQ(odbc_.Call<int>("BDGetColCount", db_, rs), 5);
  const char* names[] = {"id", "name", "born", "seen", "score"};
  for (int c = 0; c < 5; ++c) EXPECT_STREQ(odbc_.Call<const char*>("BDGetColName", db_, rs, c), names[c]);
  // Dates and timestamps are reported with the ODBC 2 codes 9 and 11, not with 91 and 93 of ODBC
  // 3. Code 4 is an integer.
  EXPECT_EQ(odbc_.Call<int>("BDGetColSQLType", db_, rs, 2), 9);
  EXPECT_EQ(odbc_.Call<int>("BDGetColSQLType", db_, rs, 3), 11);
  EXPECT_EQ(odbc_.Call<int>("BDGetColSQLType", db_, rs, 4), 4);
  EXPECT_GE(odbc_.Call<int>("BDGetColWidth", db_, rs, 1), 1);
  EXPECT_EQ(odbc_.Call<int>("BDGetRecCount", db_, rs), 3);
  // The row comes before the column, and both start at 0: row 0, column 1 is the first person's
  // name.
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 0, 1), "ann");
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 0, 2), "2001-02-03");
  // SQL NULL and a row past the end both read as "", so the text alone cannot tell them apart.
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 1, 2), "");
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 9, 1), "");

  // A value that reads like SQL stays a value.
  const std::string sneaky = "x'; delete from people; --";
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 1, 1, sneaky.c_str()), 1);
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 2, 4, "42"), 1);
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 2, 2, "2024-02-29"), 1);
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 1, 1), sneaky.c_str());
  // Three rows show that the delete inside the value did not run. The scores are 1, 2 and 42 in
  // place of 3, which makes 45.
  EXPECT_EQ(Host("select count(*), sum(score) from people"), "3|45");
  EXPECT_EQ(Host("select name from people where score = 2"), sneaky);
  // Rows 0 to 2 exist, so writing to row 3 is refused; the same call works once BDAppendBlank has
  // added that row.
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 3, 1, "x"), 0);

  ASSERT_EQ(odbc_.Call<int>("BDAppendBlank", db_, rs), 1);
  EXPECT_EQ(odbc_.Call<int>("BDGetRecCount", db_, rs), 4);
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 3, 1, "dee"), 1);
  EXPECT_EQ(Host("select count(*) from people where name = 'dee'"), "1");

  // Rows 1 and 2 go; row 0 and the appended one stay, in order.
  EXPECT_EQ(odbc_.Call<int>("BDRemove", db_, rs, 1, 2), 1);
  EXPECT_EQ(odbc_.Call<int>("BDGetRecCount", db_, rs), 2);
  // The appended row moved from 3 to 1. Row numbers are positions, so a caller must not keep them
  // across a removal.
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 1, 1), "dee");
  EXPECT_EQ(Host("select count(*) from people"), "2");
  // Two rows are left, and a range reaching beyond them answers 0.
  EXPECT_EQ(odbc_.Call<int>("BDRemove", db_, rs, 1, 5), 0);

  EXPECT_EQ(odbc_.Call<int>("BDZap", db_, rs), 1);
  EXPECT_EQ(odbc_.Call<int>("BDGetRecCount", db_, rs), 0);
  EXPECT_EQ(Host("select count(*) from people"), "0");

  // A number that no open call returned here answers 0 columns.
  EXPECT_EQ(odbc_.Call<int>("BDGetColCount", db_, rs + 1), 0);
  EXPECT_EQ(odbc_.Call<uint32_t>("OpenTableToModi", db_, "select * from nowhere"), 0u);
}

TEST_P(OdbcSourceTest, ZapDeletesOnlyTheRowsOfItsQuery) {
  MakeTable("zapped", "n integer");
  ASSERT_EQ(odbc_.Execute(db_, "insert into zapped (n) values (1), (2), (3)"), 1);
  uint32_t rs = odbc_.Call<uint32_t>("OpenTableToModi", db_, "select * from zapped where n >= 2");
  ASSERT_NE(rs, 0u);
  EXPECT_EQ(odbc_.Call<int>("BDZap", db_, rs), 1);
  // The query covers 2 and 3, so one row with the sum 1 remains; emptying the whole table would
  // leave none.
  EXPECT_EQ(Host("select count(*), sum(n) from zapped"), "1|1");
}

TEST_P(OdbcSourceTest, KeepsGbkTextsByteForByte) {
  MakeTable("gbk", "label varchar(40)");
  // Length -1 marks a text that ends at its NUL; a byte set gives its real length instead.
  OdbcParameter text{kGbkText, -1};
  ASSERT_EQ(odbc_.Call<int>("ExecuteSql", db_, "insert into gbk (label) values (?)", &text, 1), 1);
  EXPECT_EQ(Host("select " + HexOf("label") + " from gbk"), kGbkHex);

  const char* q = "select label from gbk";
  ASSERT_EQ(odbc_.Call<int>("OpenTable", db_, q), 1);
  OdbcValueRecord v;
  odbc_.Call<void>("ReadColByName", db_, q, "label", &v);
  ASSERT_EQ(v.type, kText);
  // Compares byte by byte. Code that took the trail byte 0x5C for a backslash escape would drop or
  // double it here.
  EXPECT_STREQ(v.text, kGbkText);
  odbc_.Call<void>("EmptyVar", &v);

  uint32_t rs = odbc_.Call<uint32_t>("OpenTableToModi", db_, "select * from gbk");
  ASSERT_NE(rs, 0u);
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 0, 1), kGbkText);
  // Writes a different value than the one stored, so the hex check below cannot pass on the old
  // contents.
  const std::string twice = std::string(kGbkText) + kGbkText;
  ASSERT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 0, 1, twice.c_str()), 1);
  EXPECT_EQ(Host("select " + HexOf("label") + " from gbk"), std::string(kGbkHex) + kGbkHex);
}

TEST_P(OdbcSourceTest, ExecuteSqlBindsTextsAndByteSets) {
  MakeTable("params", std::string("label varchar(20), ") + (GetParam().sqlite ? "raw blob" : "raw bytea"));
  // A quote, a NUL, a backslash and 0xFF are bytes that would be damaged if the value were pasted
  // into the SQL text instead of bound.
  const uint8_t raw[] = {'\'', 0, 0x5C, 0xFF};
  OdbcParameter pairs[] = {{"it's", -1}, {raw, 4}};
  ASSERT_EQ(odbc_.Call<int>("ExecuteSql", db_, "insert into params (label, raw) values (?, ?)", pairs, 2), 1);
  std::string hexRaw = GetParam().sqlite ? "hex(raw)" : "upper(encode(raw,'hex'))";
  // The two literals join to it's|27005CFF, the four bytes in hex.
  EXPECT_EQ(Host("select label, " + hexRaw + " from params"), "it's|2700" "5CFF");
  EXPECT_EQ(odbc_.Execute(db_, "insert into nowhere values (1)"), 0);
  // Changing no row still counts as success: the answer tells whether the statement ran, not
  // whether it found anything. ODBC 3 reports this case as SQL_NO_DATA, which must not be taken
  // for an error.
  EXPECT_EQ(odbc_.Call<int>("ExecuteSql", db_, "update params set label = 'x' where 1 = 0",
                            static_cast<const OdbcParameter*>(nullptr), 0),
            1);
}

TEST_P(OdbcSourceTest, RollbackLeavesNothingAndCommitKeeps) {
  MakeTable("trans", "n integer");
  ASSERT_EQ(odbc_.Call<int>("BeginTrans", db_), 1);
  ASSERT_EQ(odbc_.Execute(db_, "insert into trans (n) values (1)"), 1);
  odbc_.Call<void>("RollbackTrans", db_);
  EXPECT_EQ(Host("select count(*) from trans"), "0");

  ASSERT_EQ(odbc_.Call<int>("BeginTrans", db_), 1);
  ASSERT_EQ(odbc_.Execute(db_, "insert into trans (n) values (2)"), 1);
  odbc_.Call<void>("CommitTrans", db_);
  // The sum 2 shows that the surviving row is the committed one, not the 1 that was rolled back.
  EXPECT_EQ(Host("select count(*), sum(n) from trans"), "1|2");
  // Autocommit is back on: the next statement is seen at once.
  ASSERT_EQ(odbc_.Execute(db_, "insert into trans (n) values (3)"), 1);
  EXPECT_EQ(Host("select count(*) from trans"), "2");
}

TEST_P(OdbcSourceTest, TableWithoutKeyRefusesEveryWrite) {
  // The last argument leaves id without a key. Nothing then identifies a single row for an update
  // or delete, though reading still works.
  MakeTable("loose", "n integer", false);
  ASSERT_EQ(odbc_.Execute(db_, "insert into loose (id, n) values (1, 1), (2, 2)"), 1);
  uint32_t rs = odbc_.Call<uint32_t>("OpenTableToModi", db_, "select * from loose");
  ASSERT_NE(rs, 0u);
  EXPECT_EQ(odbc_.Call<int>("BDGetRecCount", db_, rs), 2);
  EXPECT_STREQ(odbc_.Call<const char*>("BDGetColText", db_, rs, 1, 1), "2");
  EXPECT_EQ(odbc_.Call<int>("BDSetColText", db_, rs, 0, 1, "9"), 0);
  EXPECT_EQ(odbc_.Call<int>("BDAppendBlank", db_, rs), 0);
  EXPECT_EQ(odbc_.Call<int>("BDRemove", db_, rs, 0, 1), 0);
  EXPECT_EQ(odbc_.Call<int>("BDZap", db_, rs), 0);
  // The refusals must leave the data alone too: two rows, 1 + 2 = 3.
  EXPECT_EQ(Host("select count(*), sum(n) from loose"), "2|3");
}

// The names end the tests' names in place of an index, so a name in kSources may hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Sources, OdbcSourceTest, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<Source>& info) { return info.param.name; });

// The test log: connection texts as asked (without "ODBC;"), a file DSN's
// lines after its text, every password masked.
TEST(OdbcLogTest, WritesConnectionTextsAndFileDsnsWithPasswordsMasked) {
  kotest::TempDir temp;
  kotest::OdbcModule odbc;
  ASSERT_TRUE(odbc.Loaded());
  std::string log = temp.Path("odbc.log");
  // The password is se;c}ret in braces, with its closing brace doubled. Masking up to the first
  // semicolon would leave c}}ret} in the log, and masking up to the first brace would leave }ret}.
  std::string dbq = "DBQ=" + temp.Path("a.mdb") + ";Driver={Microsoft Access Driver (*.mdb)};PWD={se;c}}ret};UID=me";
  ASSERT_TRUE(SetEnvironmentVariableA("KOVERT_ODBC_LOG", log.c_str()));
  uint32_t byDbq = odbc.Open("ODBC;" + dbq);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the module reads it.
  std::ofstream(temp.Path("test.dsn"), std::ios::binary)
      << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << kotest::UnixPathOf(temp.Path("b.db")) << "\r\nPWD=hidden\r\n";
  // One password stands in the text and another in the file, so both places are checked for
  // masking.
  std::string fileDsn = "FILEDSN=" + temp.Path("test.dsn") + ";PWD=secret;";
  uint32_t byFile = odbc.Open("ODBC;" + fileDsn);
  // Cleared before the third open, which must then leave no line in the log.
  SetEnvironmentVariableA("KOVERT_ODBC_LOG", nullptr);
  uint32_t unlogged = odbc.Open("Driver=SQLite3;Database=" + temp.Path("c.db"));

  // The DBQ= text is for a driver this machine does not have.
  EXPECT_EQ(byDbq, 0u);
  EXPECT_NE(byFile, 0u);
  EXPECT_NE(unlogged, 0u);
  for (uint32_t db : {byFile, unlogged}) odbc.Call<void>("CloseDatabase", db);
  std::ifstream in(log, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The DSN file ends its lines with CR LF, but the logged lines must have no CR; reading in
  // binary would show one.
  std::vector<std::string> expected = {
      "DBQ=" + temp.Path("a.mdb") + ";Driver={Microsoft Access Driver (*.mdb)};PWD=***;UID=me",
      "FILEDSN=" + temp.Path("test.dsn") + ";PWD=***;",
      "[ODBC]",
      "DRIVER=SQLite3",
      "Database=" + kotest::UnixPathOf(temp.Path("b.db")),
      "PWD=***",
  };
  EXPECT_EQ(lines, expected);
  // The file DSN's source is the file the Linux driver opened.
  EXPECT_EQ(GetFileAttributesA(temp.Path("b.db").c_str()) != INVALID_FILE_ATTRIBUTES, true);
}
}  // namespace
