// Broken preconditions of the record and field commands end the program
// with the runtime's message box (each case in a child process).
#include <gtest/gtest.h>

#include "db_write_fixture.h"
#include "scenario.h"

using namespace dbwrite;

namespace {
void ExpectNoDatabaseBox(const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "未指定当前数据库或者指定数据库未打开"); }
void ExpectArgTypeBox(const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "所提供参数的数据类型不符合要求"); }
void ExpectConditionBox(const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "用作进行条件判断的子语句参数只能接受逻辑型数据");
}
void ExpectFieldArgBox(const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "只能使用字段名称(文本型)或位置索引值(数值型)来指定某个字段");
}

// A database of one record, current in the child. The child ends without
// removing it: the folder is in the temporary folder.
void UseDatabaseWithOneRecord() {
  static kotest::TempDir dir;
  AppDatabases().CloseAll();
  const std::string path = dir.Path("w.vdb");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), kFieldCount, kFields));
  ASSERT_TRUE(Ok(Call(kUse, {Text(path.c_str())})));
  ASSERT_TRUE(Ok(Call(kAppend, {Int(1)})));
}
}  // namespace

// Where ko_Wrt answers false, ko_Rd has no value to give.
FATAL_SCENARIO(DbWriteFatal, ReadWithoutADatabaseEndsTheProgram, true, ExpectNoDatabaseBox) {
  AppDatabases().CloseAll();
  Call(kRd, {Text("id")});
}

FATAL_SCENARIO(DbWriteFatal, ANumberAsReplaceFieldNameEndsTheProgram, true, ExpectArgTypeBox) {
  UseDatabaseWithOneRecord();
  Call(kReplace, {Omitted(), Int(1), Int(2)});
}

FATAL_SCENARIO(DbWriteFatal, ALogicalAsWrtFieldEndsTheProgram, true, ExpectArgTypeBox) {
  UseDatabaseWithOneRecord();
  Call(kWrt, {Bool(true), Int(2)});
}

FATAL_SCENARIO(DbWriteFatal, LocateWithoutAConditionEndsTheProgram, true, ExpectConditionBox) {
  UseDatabaseWithOneRecord();
  Call(kLocate, {});
}

FATAL_SCENARIO(DbWriteFatal, AppendBinWithoutAFieldEndsTheProgram, true, ExpectFieldArgBox) {
  UseDatabaseWithOneRecord();
  Call(kAppendBin, {Omitted(), Text("x")});
}

void ExpectNoFieldBox(const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "指定字段不存在"); }

FATAL_SCENARIO(DbWriteFatal, ReadingFieldZeroEndsTheProgram, true, ExpectNoFieldBox) {
  UseDatabaseWithOneRecord();
  Call(kRd, {Int(0)});
}

FATAL_SCENARIO(DbWriteFatal, ReadingFromADatabaseNotOpenEndsTheProgram, true, ExpectNoDatabaseBox) {
  UseDatabaseWithOneRecord();
  Call(kReadField, {Text("id"), Text("没有打开")});
}
