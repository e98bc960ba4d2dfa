// Database file locks between two processes: a child holds record locks and
// an exclusive open while the parent tries them under each time-out.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "child_process.h"
#include "db_errors.h"
#include "db_locks.h"
#include "temp_dir.h"

namespace {
constexpr int kRecordByte = 116;  // the first record's lock point in a one-field file
constexpr int kOtherByte = 512;
constexpr DWORD kChildHoldsAfterRelease = 300;

using kotest::NamedEvent;
std::string Env(const char* name) { return kotest::EnvText(name); }

void MakeFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  char zeros[1024] = {};
  DWORD put = 0;
  WriteFile(h, zeros, sizeof zeros, &put, nullptr);
  CloseHandle(h);
}

// The child: holds two bytes of the database and an exclusive open of a
// second file until the parent says release; then lets go of the record byte
// and the exclusive file a moment later, and waits for the parent to finish.
TEST(Scenario, HoldLocks) {
  std::string tag = Env("KOVERT_DBF_TAG");
  HANDLE locked = NamedEvent(tag, "_locked"), release = NamedEvent(tag, "_release"), done = NamedEvent(tag, "_done");
  CFile db, exclusive;
  ASSERT_EQ(OpenDbFile(db, Env("KOVERT_DBF_DB").c_str(), CFile::modeReadWrite | CFile::shareDenyNone), 0);
  ASSERT_EQ(OpenDbFile(exclusive, Env("KOVERT_DBF_EXCLUSIVE").c_str(), CFile::modeReadWrite | CFile::shareExclusive),
            0);
  ASSERT_EQ(LockFileRegion(db, kRecordByte, 1), 0);
  ASSERT_EQ(LockFileRegion(db, kOtherByte, 1), 0);
  SetEvent(locked);
  ASSERT_EQ(WaitForSingleObject(release, 30000), WAIT_OBJECT_0);
  Sleep(kChildHoldsAfterRelease);
  EXPECT_EQ(LockFileRegion(db, kRecordByte, 0), 0);
  exclusive.Close();
  ASSERT_EQ(WaitForSingleObject(done, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(LockFileRegion(db, kOtherByte, 0), 0);
}

struct Parent {
  std::string tag;
  std::string db;
  std::string exclusiveFile;
  HANDLE locked, release, done;
};

DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

void WhileChildHolds(DWORD, void* context) {
  Parent& p = *static_cast<Parent*>(context);
  // Whatever fails here, the child is let go.
  struct LetGo {
    Parent& p;
    ~LetGo() {
      SetEvent(p.release);
      SetEvent(p.done);
    }
  } letGo{p};
  ASSERT_EQ(WaitForSingleObject(p.locked, 30000), WAIT_OBJECT_0);
  CFile db;
  ASSERT_EQ(OpenDbFile(db, p.db.c_str(), CFile::modeReadWrite | CFile::shareDenyNone), 0);

  // Time-out 0: refused at once.
  SetDbLockTimeout(0);
  DWORD start = GetTickCount();
  EXPECT_EQ(LockFileRegion(db, kRecordByte, 1), DBERR_LOCK_VIOLATION);
  EXPECT_LT(Elapsed(start), 500u);
  EXPECT_EQ(LockFileRegion(db, kDbWholeFile, 1), DBERR_LOCK_VIOLATION);
  EXPECT_EQ(LockFileRegion(db, kRecordByte + 1, 1), 0);  // the neighbour is free
  EXPECT_EQ(LockFileRegion(db, kRecordByte + 1, 0), 0);
  CFile second;
  EXPECT_EQ(OpenDbFile(second, p.exclusiveFile.c_str(), CFile::modeRead | CFile::shareDenyNone),
            DBERR_SHARING_VIOLATION);

  // One second: retried for that long, then refused.
  SetDbLockTimeout(1);
  start = GetTickCount();
  EXPECT_EQ(LockFileRegion(db, kRecordByte, 1), DBERR_LOCK_VIOLATION);
  DWORD waited = Elapsed(start);
  EXPECT_GE(waited, 1000u);
  EXPECT_LT(waited, 3000u);

  // For ever: the lock and the open come through once the child lets go.
  SetDbLockTimeout(-1);
  SetEvent(p.release);
  start = GetTickCount();
  EXPECT_EQ(LockFileRegion(db, kRecordByte, 1), 0);
  EXPECT_GE(Elapsed(start), kChildHoldsAfterRelease / 2);
  EXPECT_EQ(OpenDbFile(second, p.exclusiveFile.c_str(), CFile::modeRead | CFile::shareDenyNone), 0);
  EXPECT_EQ(LockFileRegion(db, kRecordByte, 0), 0);

  // The child's other byte is still held.
  SetDbLockTimeout(0);
  EXPECT_EQ(LockFileRegion(db, kOtherByte, 1), DBERR_LOCK_VIOLATION);
  SetEvent(p.done);
}

TEST(DbLocksTwoProcesses, RefusedWithinTimeOutAndSeenWhenReleased) {
  kotest::TempDir dir;
  Parent p;
  p.tag = "kovert_dbfiles_" + std::to_string(GetCurrentProcessId());
  p.db = dir.Path("shared.vdb");
  p.exclusiveFile = dir.Path("exclusive.vdb");
  MakeFile(p.db);
  MakeFile(p.exclusiveFile);
  p.locked = NamedEvent(p.tag, "_locked");
  p.release = NamedEvent(p.tag, "_release");
  p.done = NamedEvent(p.tag, "_done");
  SetEnvironmentVariableA("KOVERT_DBF_TAG", p.tag.c_str());
  SetEnvironmentVariableA("KOVERT_DBF_DB", p.db.c_str());
  SetEnvironmentVariableA("KOVERT_DBF_EXCLUSIVE", p.exclusiveFile.c_str());

  kotest::ChildResult r = kotest::RunChild(
      "\"" + kotest::SelfPath() + "\" --gtest_filter=Scenario.HoldLocks --kovert-child", 60000, WhileChildHolds, &p);
  SetEvent(p.release);
  SetEvent(p.done);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  CloseHandle(p.locked);
  CloseHandle(p.release);
  CloseHandle(p.done);
}
}  // namespace
