// One database shared by two processes at the table level: the parent opens
// the table, a child (this executable, a scenario) opens it too, appends and
// holds a record lock. The parent is refused the record within each lock
// time-out, gets it once the child lets go, and sees the child's appends (and
// their index entries) when it reads the count again; the child in turn sees
// the parent's append and write.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "byte_buffer.h"
#include "child_process.h"
#include "db_locks.h"
#include "db_table.h"
#include "index_file.h"
#include "temp_dir.h"

namespace {
constexpr int kLockedRecord = 1;
constexpr DWORD kChildHoldsAfterRelease = 300;
constexpr DWORD kWait = 30000;
const DbFieldDef kFields[] = {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 8}};

using kotest::NamedEvent;
std::string Env(const char* name) { return kotest::EnvText(name); }

// The index on the id: the key-field list when creating it, the file list when opening.
struct IdIndex {
  CStringArray names;
  IdIndex() { names.Add("id"); }
};
struct IndexFiles {
  CStringArray names;
  IndexFiles() { names.Add("byid"); }
};

int OpenShared(CDbTable& t, const std::string& path) {
  IndexFiles indexes;
  return t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, &indexes.names);
}

void Append(CDbTable& t, int32_t id) {
  ASSERT_EQ(0, t.AppendBlank());
  ASSERT_EQ(0, t.WriteField(0, &id, 4));
}

int32_t IdAt(CDbTable& t, int record) {
  t.m_currentRecord = record;
  CByteBuffer b;
  if (t.ReadFieldAt(0, b) != 0 || b.GetSize() != 4) return -999;
  return static_cast<int32_t>(ReadDwordAt(b.GetData()));
}

// The record that the open index finds for an id, -1 when none.
int SeekId(CDbTable& t, int32_t id) {
  CDbIndexFile index(t.GetIndexFile(0), t.GetIndexDesc(0));
  int record = -2;
  EXPECT_EQ(0, index.Seek(reinterpret_cast<const uint8_t*>(&id), &record, 0));
  return record;
}

DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

// The child: appends two records (ids 100, 101) and holds record 1 until the
// parent says release; then lets go a moment later and checks what the
// parent appended and wrote.
TEST(Scenario, ShareTable) {
  const std::string tag = Env("KOVERT_DB2P_TAG");
  HANDLE locked = NamedEvent(tag, "_locked"), release = NamedEvent(tag, "_release"),
         appended = NamedEvent(tag, "_appended");
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t, Env("KOVERT_DB2P_DB")));
  ASSERT_EQ(3, t.GetRecordCount());
  Append(t, 100);
  Append(t, 101);
  ASSERT_EQ(0, t.LockRecord(kLockedRecord, 1));
  SetEvent(locked);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(release, kWait));
  Sleep(kChildHoldsAfterRelease);
  EXPECT_EQ(0, t.LockRecord(kLockedRecord, 0));

  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(appended, kWait));
  ASSERT_EQ(6, t.GetRecordCount());
  EXPECT_EQ(200, IdAt(t, 5));
  EXPECT_EQ(5, SeekId(t, 200));
  EXPECT_EQ(77, IdAt(t, kLockedRecord)) << "the parent's write to the record it got";
  EXPECT_EQ(kLockedRecord, SeekId(t, 77));
  EXPECT_EQ(-1, SeekId(t, 2)) << "the old key of that record is gone";
}

struct Parent {
  std::string tag;
  CDbTable* table;
  HANDLE locked, release, appended;
};

void WhileChildHolds(DWORD, void* context) {
  Parent& p = *static_cast<Parent*>(context);
  struct LetGo {
    Parent& p;
    ~LetGo() {
      SetEvent(p.release);
      SetEvent(p.appended);
    }
  } letGo{p};
  CDbTable& t = *p.table;
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(p.locked, kWait));

  // The child's appends, seen by reading the count again on the open table.
  ASSERT_EQ(5, t.GetRecordCount());
  EXPECT_EQ(101, IdAt(t, 4));
  EXPECT_EQ(3, SeekId(t, 100));
  EXPECT_EQ(4, SeekId(t, 101));

  // Time-out 0: the held record is refused at once, for locking, reading
  // and writing; its neighbours are free.
  SetDbLockTimeout(0);
  DWORD start = GetTickCount();
  EXPECT_EQ(DBERR_LOCK_VIOLATION, t.LockRecord(kLockedRecord, 1));
  EXPECT_LT(Elapsed(start), 500u);
  t.m_currentRecord = kLockedRecord;
  CByteBuffer b;
  EXPECT_EQ(DBERR_LOCK_VIOLATION, t.ReadFieldAt(0, b));
  const int32_t id = 77;
  EXPECT_EQ(DBERR_LOCK_VIOLATION, t.WriteField(0, &id, 4));
  EXPECT_EQ(3, IdAt(t, kLockedRecord + 1));
  EXPECT_EQ(0, t.LockRecord(kLockedRecord + 1, 1));
  EXPECT_EQ(0, t.LockRecord(kLockedRecord + 1, 0));

  // One second: tried for that long, then refused.
  SetDbLockTimeout(1);
  start = GetTickCount();
  EXPECT_EQ(DBERR_LOCK_VIOLATION, t.LockRecord(kLockedRecord, 1));
  const DWORD waited = Elapsed(start);
  EXPECT_GE(waited, 1000u);
  EXPECT_LT(waited, 3000u);

  // Ten seconds: the record comes through once the child lets go.
  SetDbLockTimeout(10);
  SetEvent(p.release);
  start = GetTickCount();
  ASSERT_EQ(0, t.LockRecord(kLockedRecord, 1));
  EXPECT_GE(Elapsed(start), kChildHoldsAfterRelease / 2);
  t.m_currentRecord = kLockedRecord;
  EXPECT_EQ(0, t.WriteField(0, &id, 4));
  EXPECT_EQ(0, t.LockRecord(kLockedRecord, 0));

  Append(t, 200);
  EXPECT_EQ(6, t.GetRecordCount());
  SetEvent(p.appended);
}

TEST(DbTwoProcesses, LocksAndAppendsAreShared) {
  kotest::TempDir dir;
  const std::string path = dir.Path("shared.vdb");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), 2, kFields));
  {
    CDbTable t;
    ASSERT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
    for (int32_t id = 1; id <= 3; ++id) Append(t, id);
    ASSERT_EQ(0, t.CreateIndex("byid", IdIndex().names, 0, 0, 1));
  }
  CDbTable table;
  ASSERT_EQ(0, OpenShared(table, path));
  ASSERT_EQ(3, table.GetRecordCount());

  Parent p;
  p.tag = "kovert_db2p_" + std::to_string(GetCurrentProcessId());
  p.table = &table;
  p.locked = NamedEvent(p.tag, "_locked");
  p.release = NamedEvent(p.tag, "_release");
  p.appended = NamedEvent(p.tag, "_appended");
  SetEnvironmentVariableA("KOVERT_DB2P_TAG", p.tag.c_str());
  SetEnvironmentVariableA("KOVERT_DB2P_DB", path.c_str());

  kotest::ChildResult r = kotest::RunChild(
      "\"" + kotest::SelfPath() + "\" --gtest_filter=Scenario.ShareTable --kovert-child", 60000, WhileChildHolds, &p);
  SetEvent(p.release);
  SetEvent(p.appended);
  SetDbLockTimeout(0);
  table.Close();
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  CloseHandle(p.locked);
  CloseHandle(p.release);
  CloseHandle(p.appended);
}
}  // namespace
