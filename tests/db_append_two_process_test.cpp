// Two processes appending to one shared database with an index at the same
// time, each through ko_Append: the record-count lock keeps every append
// whole, so no record is lost or written twice, bookmarks stay unique and
// ascending in file order, and the index holds every record.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>

#include "child_process.h"
#include "db_locks.h"
#include "db_write_fixture.h"

using namespace dbwrite;

namespace {
constexpr int kAppends = 2000;
constexpr int32_t kChildIds = 100000;
constexpr DWORD kWait = 60000;

std::string Env(const char* name) { return kotest::EnvText(name); }

// Opens the shared database with its indexes through ko_Use and appends ids
// first + 1 .. first + kAppends; answers the appends that failed.
int AppendMany(const std::string& path, int32_t first) {
  if (!Ok(Call(kUse, {Text(path.c_str()), Omitted(), Omitted(), Omitted(), Omitted(), Omitted(),
                      TextArray({"byid", "byname"})})))
    return -1;
  int failed = 0;
  for (int32_t i = 1; i <= kAppends; ++i)
    if (!Ok(Call(kAppend, {Int(first + i), Text("p")}))) ++failed;
  AppDatabases().CloseAll();
  return failed;
}

struct SharedRun {
  std::string path;
  HANDLE ready, go;
  int parentFailed = -1;
};

TEST(Scenario, AppendFromChild) {
  const std::string tag = Env("KOVERT_DBAPPEND_TAG");
  HANDLE ready = kotest::NamedEvent(tag, "_ready"), go = kotest::NamedEvent(tag, "_go");
  SetDbLockTimeout(30);
  SetEvent(ready);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(go, kWait));
  EXPECT_EQ(0, AppendMany(Env("KOVERT_DBAPPEND_DB"), kChildIds));
}

void AppendWhileChildAppends(DWORD, void* context) {
  SharedRun& run = *static_cast<SharedRun*>(context);
  if (WaitForSingleObject(run.ready, kWait) != WAIT_OBJECT_0) return;
  SetEvent(run.go);
  run.parentFailed = AppendMany(run.path, 0);
}

class DbAppendTwoProcesses : public DbWriteTest {};

TEST_F(DbAppendTwoProcesses, BothAppendsArriveWhole) {
  MakeIndexes();
  AppDatabases().CloseAll();
  const std::string tag = "kovert_dbappend_" + std::to_string(GetCurrentProcessId());
  SharedRun run{path_, kotest::NamedEvent(tag, "_ready"), kotest::NamedEvent(tag, "_go")};
  SetEnvironmentVariableA("KOVERT_DBAPPEND_TAG", tag.c_str());
  SetEnvironmentVariableA("KOVERT_DBAPPEND_DB", path_.c_str());
  SetDbLockTimeout(30);
  kotest::ChildResult r = kotest::RunChild(
      "\"" + kotest::SelfPath() + "\" --gtest_filter=Scenario.AppendFromChild --kovert-child", 240000,
      AppendWhileChildAppends, &run);
  SetEvent(run.go);
  SetDbLockTimeout(0);
  CloseHandle(run.ready);
  CloseHandle(run.go);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  EXPECT_EQ(run.parentFailed, 0);

  ASSERT_TRUE(Ok(Call(kUse, {Text(path_.c_str()), Omitted(), Omitted(), Omitted(), Omitted(), Omitted(),
                             TextArray({"byid", "byname"})})));
  CDbTable& t = Table();
  ASSERT_EQ(t.GetRecordCount(), 2 * kAppends);
  std::vector<uint8_t> file = dbtest::ReadAll(path_);
  ASSERT_EQ(file.size(), kFirstRecord + size_t{2 * kAppends} * kRecordLength) << "no gap, no record twice";
  std::set<int32_t> ids;
  for (int i = 0; i < 2 * kAppends; ++i) {
    const size_t at = kFirstRecord + static_cast<size_t>(i) * kRecordLength;
    EXPECT_EQ(dbtest::Get32(file, at), i + 1) << "bookmarks ascend in file order";
    ids.insert(dbtest::Get32(file, at + 4));
  }
  std::set<int32_t> expected;
  for (int32_t i = 1; i <= kAppends; ++i) expected.insert({i, kChildIds + i});
  EXPECT_EQ(ids, expected);
  ExpectIndexesMatchRebuild(t, "the appends of two processes");
}
}  // namespace
