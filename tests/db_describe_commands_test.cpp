// Opening, choosing, closing and describing databases through the commands,
// and what every command of this set answers with no current database.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>

#include "db_command_fixture.h"
#include "ole_date_time.h"
#include "scenario.h"

using namespace kotest::db;

namespace {
// Fixture with short forms of the commands asked most often. Each helper runs a real command and
// may therefore set the last error, so a test reads ErrCode() for an earlier call before it uses
// Dbf() or Used().
class DbDescribeCommands : public DbCommandFixture {
protected:
  static std::string Dbf() { return AsText(Call(kDbf, {})); }
  static bool Used(const std::string& name) { return Ok(Call(kUsed, {HeapText(name)})); }
  static bool Select(const std::string& name) { return Ok(Call(kSelect, {HeapText(name)})); }
  static std::string IndexName(int n) { return AsText(Call(kGetIndexName, {Int(n)})); }
};

// The path with its extension left off and its last part in upper case.
std::string OtherSpelling(const std::string& path) {
  // Cuts four characters, so the path must end in a three-letter extension with its dot:
  // "d:\x\t.vdb" becomes "d:\x\T" after the loop below.
  std::string s = path.substr(0, path.size() - 4);
  // The cast to unsigned char matters for bytes above 127, since toupper is not defined for
  // negative values. With no backslash in the path rfind answers npos and the loop does not run.
  for (size_t i = s.rfind('\\'); i < s.size(); ++i) s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

TEST_F(DbDescribeCommands, UseOfAFileAlreadyOpenIsRefusedUnderAnyAlias) {
  const std::string other = CreateDb("other", {{"x", DBF_INT}});
  ASSERT_TRUE(Use(path_, "first"));
  ASSERT_TRUE(Use(other));
  // The second spelling differs in letter case and lacks the extension. Both must be recognised as
  // the open file, so the comparison has to use the completed path and ignore case, and a new
  // alias does not help.
  for (const std::string& spelling : {path_, OtherSpelling(path_)}) {
    EXPECT_FALSE(Use(spelling, "again")) << spelling;
    EXPECT_EQ(ErrCode(), DBERR_ALREADY_OPEN);
    EXPECT_EQ(Dbf(), "other") << "the current database stays";
  }
  EXPECT_EQ(AppDatabases().GetCount(), 2);
}

TEST_F(DbDescribeCommands, RUseClosesThePreviousDatabaseOnlyWhenTheOpenSucceeds) {
  const std::string other = CreateDb("other", {{"x", DBF_INT}});
  ASSERT_TRUE(Use(path_));
  // The new file must be opened before the old database is closed. In the other order this failed
  // open would leave no current database, and Dbf() would not answer "t".
  EXPECT_FALSE(Ok(Call(kRUse, {HeapText(Path("missing.vdb"))})));
  EXPECT_EQ(ErrCode(), DBERR_FILE_NOT_FOUND);
  EXPECT_EQ(Dbf(), "t");
  EXPECT_TRUE(Used(path_));

  EXPECT_TRUE(Ok(Call(kRUse, {HeapText(other)})));
  EXPECT_EQ(Dbf(), "other");
  EXPECT_FALSE(Used(path_));
  // A count of 1 shows that the old database was replaced, where a plain Use would have left two
  // open.
  EXPECT_EQ(AppDatabases().GetCount(), 1);
}

TEST_F(DbDescribeCommands, IndexNamesGivenAsArraysAndTextsOpenInArgumentOrder) {
  ASSERT_TRUE(Use(path_));
  Append({1, 2});
  for (const char* name : {"a", "b", "c"})
    ASSERT_TRUE(Ok(Call(kCreateIndex, {Text(name), Omitted(), Omitted(), Omitted(), Text("id")}))) << ErrCode();
  // The three indexes are made in the order a, b, c and then closed, so the order found below can
  // come from the arguments alone.
  Call(kCloseAll, {});
  // Empty texts, inside an array or alone, and omitted arguments are passed over. What is left is
  // c, A, b: arrays are spread out where they stand, and the name keeps the spelling given, "A"
  // for the index created as "a".
  ASSERT_TRUE(Use(path_, "", 0, 0, nullptr,
                  {TextArray({"c", ""}), HeapText(""), Omitted(), HeapText("A"), TextArray({"b"})}))
      << ErrCode();
  EXPECT_EQ(AsInt(Call(kGetIndexCount, {})), 3);
  EXPECT_EQ((std::vector<std::string>{IndexName(1), IndexName(2), IndexName(3)}),
            (std::vector<std::string>{"c", "A", "b"}));
  EXPECT_EQ(AsText(Call(kNdx, {})), "c") << "the first index opened is current";
}

TEST_F(DbDescribeCommands, DbfAnswersTheAliasOrTheNameAndSelectTakesAliasNameOrPath) {
  const std::string other = CreateDb("other", {{"x", DBF_INT}});
  ASSERT_TRUE(Use(path_));
  ASSERT_TRUE(Use(other, "Oth"));
  EXPECT_EQ(Dbf(), "Oth");
  struct Case {
    std::string name;
    std::string current;
  } cases[] = {{"T", "t"}, {"oTH", "Oth"}, {path_, "t"}, {"OTHER", "Oth"}, {OtherSpelling(path_) + ".VDB", "t"}};
  // Each case selects the database that is not current at that moment, going from Oth to t and
  // back, so a Select that did nothing would fail at every step.
  for (const Case& c : cases) {
    EXPECT_TRUE(Select(c.name)) << c.name;
    EXPECT_EQ(ErrCode(), 0);
    EXPECT_EQ(Dbf(), c.current) << c.name;
  }
  // An empty name is looked up like an unknown one: it does not stand for the current database.
  for (const std::string& unknown : {std::string("nosuch"), std::string()}) {
    EXPECT_FALSE(Select(unknown));
    EXPECT_EQ(ErrCode(), DBERR_DB_NOT_OPEN);
    EXPECT_EQ(Dbf(), "t") << "the current database stays";
  }
  // kGetDBF answers the full path of the file, where kDbf answers the alias or the short name.
  EXPECT_EQ(AsText(Call(kGetDBF, {})), path_);
}

TEST_F(DbDescribeCommands, CloseByNameCurrentOrAll) {
  const std::string other = CreateDb("other", {{"x", DBF_INT}});
  ASSERT_TRUE(Use(path_));
  ASSERT_TRUE(Use(other, "o"));
  // This fails and leaves an error code behind. The 0 expected after the next call then shows that
  // closing an unknown name resets the last error and is no failure itself.
  Select("nosuch");
  Call(kCloseDBF, {Text("unknown")});
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(AppDatabases().GetCount(), 2);

  ASSERT_TRUE(Select("t"));
  // The alias was given as "o", so closing by name ignores the case of letters.
  Call(kCloseDBF, {Text("O")});
  EXPECT_FALSE(Used(other));
  EXPECT_EQ(Dbf(), "t") << "closing another database keeps the current one";

  Call(kCloseDBF, {});
  EXPECT_EQ(AppDatabases().GetCount(), 0);
  EXPECT_EQ(AppDatabases().GetCurrent(), nullptr);

  ASSERT_TRUE(Use(path_));
  ASSERT_TRUE(Use(other));
  Dbf();
  Call(kCloseAll, {});
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_FALSE(Used(path_));
  EXPECT_FALSE(Used(other));
  EXPECT_EQ(Dbf(), "");
  // The code comes from the Dbf() call in the line above, not from kCloseAll, which left 0.
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
}

TEST_F(DbDescribeCommands, UsedComparesFullPathsNotAliases) {
  ASSERT_TRUE(Use(path_, "alias1"));
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.Path().c_str()));
  // The answer is kept and the directory set back before anything is checked. The current
  // directory belongs to the whole process, and Windows cannot remove the temporary directory
  // while it is the current one.
  const bool relative = Used("T");
  SetCurrentDirectoryA(saved);
  EXPECT_TRUE(relative) << "a relative name is made absolute, the extension added";
  EXPECT_TRUE(Used(path_));
  EXPECT_TRUE(Used(OtherSpelling(path_)));
  EXPECT_FALSE(Used("alias1"));
  EXPECT_FALSE(Used(""));
  // The same name with another extension is another path: a given extension is kept, and .vdb is
  // added where there is none.
  EXPECT_FALSE(Used(Path("t.vdx")));
}

TEST_F(DbDescribeCommands, CountsAndCreationTime) {
  const double before = COleDateTime::GetCurrentTime().m_dt;
  const std::string made = CreateDb("made", {{"a", DBF_INT}, {"b", DBF_TEXT, 3}});
  const double after = COleDateTime::GetCurrentTime().m_dt;
  ASSERT_TRUE(Use(made));
  EXPECT_EQ(AsInt(Call(kRecCount, {})), 0);
  EXPECT_EQ(AsInt(Call(kFCount, {})), 2);
  Call(kAppendBlank, {});
  Call(kAppendBlank, {});
  EXPECT_EQ(AsInt(Call(kRecCount, {})), 2);
  const double created = AsDouble(Call(kDateCreated, {}));
  // Dates are counted in days and a day has 86400 seconds, so this is two seconds. Without it a
  // time cut to whole seconds could lie before the reading taken just ahead of the creation.
  const double slack = 2.0 / 86400;  // the clock is read in whole seconds
  EXPECT_GE(created, before - slack);
  EXPECT_LE(created, after + slack);
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(AsText(Call(kGetDBF, {})), made);
}

TEST_F(DbDescribeCommands, FieldsByNameInAnyCaseOrByNumber) {
  // Twelve fields, one for each type used here, so 12 is the last valid field number and 13 the
  // first one past the end.
  const std::string all =
      CreateDb("all", {{"id", DBF_INT},         {"Name", DBF_TEXT, 20}, {"note", DBF_MEMO}, {"\x81\x61k", DBF_DOUBLE},
                       {"flag", DBF_BOOL},      {"when", DBF_DATETIME}, {"b", DBF_BYTE},    {"s", DBF_SHORT},
                       {"l", DBF_LONG},         {"f", DBF_FLOAT},       {"p", DBF_SUBPTR},  {"bin", DBF_BYTES}});
  ASSERT_TRUE(Use(all));
  // The field may be a text or a number of any width. Numbers count from 1 and lose their
  // fraction, so 2.9 names field 2. In the double-byte name the byte 0x61 after the lead byte 0x81
  // is half of a character: the K behind it matches k, but 0x41 in its place does not match.
  struct Case {
    const char* what;
    ValueSlot field;
    std::string name;
    int type;
    int size;
  } cases[] = {
      {"other case", Text("NAME"), "Name", 10, 20},
      {"memo", Text("note"), "note", 12, 4},
      {"2.9 is field 2", Double(2.9), "Name", 10, 20},
      {"number 1", Int(1), "id", 3, 4},
      {"number 0", Int(0), "", 0, 0},
      {"past the last", Int(13), "", 0, 0},
      {"a trail byte is no letter", Text("\x81\x41K"), "", 0, 0},
      {"double-byte name, other case", Text("\x81\x61K"), "\x81\x61k", 6, 8},
      {"empty name", Text(""), "", 0, 0},
      {"null name", Text(nullptr), "", 0, 0},
      {"byte number", Of(TYPE_BYTE, uint8_t{5}), "flag", 7, 1},
      {"int64 number", Of(TYPE_INT64, int64_t{6}), "when", 8, 8},
      {"float number", Of(TYPE_FLOAT, 7.5f), "b", 1, 1},
      {"short number", Of(TYPE_SHORT, int16_t{8}), "s", 2, 2},
      {"long", Int(9), "l", 4, 8},
      {"float field", Int(10), "f", 5, 4},
      {"subroutine pointer", Int(11), "p", 9, 4},
      {"byte set", Int(12), "bin", 11, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsText(Call(kGetFieldName, {c.field})), c.name) << c.what;
    // A field that does not exist answers an empty name, type 0 and size 0, and still leaves the
    // last error at 0. Callers have to look at the answer to notice it.
    EXPECT_EQ(ErrCode(), 0) << c.what;
    EXPECT_EQ(AsInt(Call(kGetFieldType, {c.field})), c.type) << c.what;
    EXPECT_EQ(AsInt(Call(kFSize, {c.field})), c.size) << c.what;
    EXPECT_EQ(ErrCode(), 0) << c.what;
  }
}

// With no current database: DBERR_NO_CURRENT_DB and the empty answer, or
// the last error left at 0 by the commands that do not need one.
TEST_F(DbDescribeCommands, EveryCommandWithoutACurrentDatabase) {
  // The database is opened and closed again, so its file exists and the answers below come from
  // the missing current database, not from a missing file.
  ASSERT_TRUE(Use(path_));
  Call(kCloseAll, {});
  struct Case {
    int command;
    std::vector<ValueSlot> args;
    int code;
  } cases[] = {
      {kDbf, {}, -67},          {kGetDBF, {}, -67},
      {kRecCount, {}, -67},     {kDateCreated, {}, -67},
      {kFCount, {}, -67},       {kGetFieldName, {Omitted()}, -67},
      {kGetFieldType, {Bool(true)}, -67}, {kFSize, {}, -67},
      {kModiFieldName, {Text("id"), Text("x")}, -67},
      {kCreateIndex, {Text("x"), Omitted(), Omitted(), Omitted(), Text("id")}, -67},
      {kSetIndexTo, {Text("x")}, -67}, {kNdx, {}, -67},
      {kReindex, {}, -67},      {kGetIndexCount, {}, -67},
      {kGetIndexName, {Int(1)}, -67}, {kLockDBF, {}, -67},
      {kUnlockDBF, {}, -67},    {kLockCount, {}, -67},
      {kUnlockCount, {}, -67},  {kLockRec, {Int(1)}, -67},
      {kUnlockRec, {}, -67},    {kUnlockAll, {}, -67},
      {kAppendBlank, {}, -67},  {kGoTop, {}, -67},
      {kGoBottom, {}, -67},     {kSkip, {}, -67},
      {kGoto, {Int(1)}, -67},   {kBof, {}, -67},
      {kEof, {}, -67},          {kSetPassword, {Text("x")}, -67},
      {kCopyPassword, {Text("t")}, -67},
      {kCloseDBF, {Text("x")}, 0}, {kCloseAll, {}, 0},
      {kSetLockTimeout, {}, 0}, {kFlush, {}, 0},
      {kFlushAll, {}, 0},       {kUsed, {Text("t")}, 0},
  };
  for (const Case& c : cases) {
    // The last error is first set to the value the command must not leave: 0 before a command
    // expected to answer -67, and -67 before one expected to answer 0. Without this a command that
    // left the error alone could pass.
    if (c.code)
      Call(kCloseAll, {});  // last error 0
    else
      Call(kDbf, {});  // last error -67
    ValueSlot r = Call(c.command, c.args);
    // The slot is read as eight raw bytes, so a single check covers the empty number, false and
    // the null text.
    EXPECT_EQ(ValueOf<uint64_t>(r), 0u) << c.command;
    EXPECT_EQ(ErrCode(), c.code) << c.command;
  }
  Call(kCloseAll, {});
  // This command answers an array, and an empty array is not a zero slot, so it cannot go into the
  // table above.
  EXPECT_EQ(AsTexts(Call(kGetIndexField, {Int(1)})), std::vector<std::string>{});
  EXPECT_EQ(ErrCode(), -67);
  // The -67 checked afterwards is the one left by kGetIndexField.
  EXPECT_FALSE(Ok(Call(kIsEncrypted, {HeapText(path_)})));
  EXPECT_EQ(ErrCode(), -67) << "the password test leaves the last error";
}
}  // namespace

// A logical value as field argument ends the program with a message box once a database is
// current. With no current database the same argument just gives -67, as the table above shows, so
// the database is looked for before the argument is judged.
FATAL_SCENARIO(DbFieldArgument, AFieldNamedByNeitherTextNorNumberEndsTheProgram, true,
               [](const kotest::FatalRun& run) {
                 kotest::ExpectFatalBox(run, "只能使用字段名称(文本型)或位置索引值(数值型)来指定某个字段");
               }) {
  kotest::TempDir dir;
  const std::string path = dir.Path("f.vdb");
  ASSERT_TRUE(Ok(Call(kCreate, {Text(path.c_str()), FieldInfArray({{"id", DBF_INT}})})));
  ASSERT_TRUE(Ok(Call(kUse, {Text(path.c_str())})));
  Call(kGetFieldType, {Bool(true)});
}
