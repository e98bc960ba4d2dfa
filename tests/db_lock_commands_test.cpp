// The lock commands: counted locks on the whole file, the count and single
// records, the lock time-out, opens that need no locks, and a second process
// (this executable, a scenario) that holds a record nested twice.
#include <gtest/gtest.h>
#include <windows.h>

#include "child_process.h"
#include "db_command_fixture.h"
#include "db_locks.h"

using namespace kotest::db;

namespace {
// Runs the lock commands on a real database file and reads back both their answers and the last
// error code. Single-process tests settle how locks nest, how a call with several records fails in
// part, and which opens take no locks. The two-process test starts this executable again as the
// child and moves it along with named events, so that each step of the parent meets a known lock
// state. The time-out belongs to the whole process, not to one table. kWait, in milliseconds,
// bounds each wait for an event.
constexpr DWORD kWait = 30000;

class DbLockCommands : public DbCommandFixture {
protected:
  // The time-out outlives the table, so it is put back to 0; otherwise a refused lock in a later
  // test would wait before failing.
  void TearDown() override {
    SetDbLockTimeout(0);
    DbCommandFixture::TearDown();
  }
  static bool Lock(int command, std::vector<ValueSlot> args = {}) { return Ok(Call(command, args)); }
};

TEST_F(DbLockCommands, EveryRecordArgumentIsTriedAndTheLastFailureStays) {
  ASSERT_TRUE(Use(path_, "", 0, 1));
  Append({1, 2, 3, 4, 5});
  Call(kFlush, {});
  const std::vector<uint8_t> before = Bytes(path_);
  // Record 0 is refused, but the call neither stops there nor gives back what it took: 3 is locked
  // before it and 5 after it, as the unlock below proves.
  EXPECT_FALSE(Lock(kLockRec, {Int(3), Int(0), Int(5)}));
  EXPECT_EQ(ErrCode(), DBERR_LOCK_FAILED);
  EXPECT_EQ(Bytes(path_), before);
  EXPECT_TRUE(Lock(kUnlockRec, {Int(3), Int(5)})) << "records 3 and 5 were locked";
  // All three fail here: 5 and 3 were given back by the line above, and -2 is no record number.
  EXPECT_FALSE(Lock(kUnlockRec, {Int(5), Int(-2), Int(3)}));
  EXPECT_EQ(ErrCode(), DBERR_UNLOCK_FAILED);
  EXPECT_TRUE(Lock(kLockRec, {})) << "no arguments, nothing to do";
  EXPECT_TRUE(Lock(kUnlockRec, {}));
  EXPECT_TRUE(Lock(kLockRec, {Int(1000)})) << "numbers are not checked against the count";
  EXPECT_TRUE(Lock(kUnlockRec, {Int(1000)}));
}

// Each pair is locked twice and unlocked three times. The first two unlocks succeed and the third
// finds a count of zero. That third refusal also shows that this open takes real locks, since an
// open that needs none would answer true.
TEST_F(DbLockCommands, CountedLocksNeedAsManyUnlocks) {
  ASSERT_TRUE(Use(path_));
  Append({1, 2});
  struct Pair {
    int lock, unlock;
    std::vector<ValueSlot> args;
  } pairs[] = {{kLockRec, kUnlockRec, {Int(1)}}, {kLockDBF, kUnlockDBF, {}}, {kLockCount, kUnlockCount, {}}};
  for (const Pair& p : pairs) {
    EXPECT_TRUE(Lock(p.lock, p.args)) << p.lock;
    EXPECT_TRUE(Lock(p.lock, p.args)) << p.lock;
    EXPECT_TRUE(Lock(p.unlock, p.args)) << p.lock;
    EXPECT_TRUE(Lock(p.unlock, p.args)) << p.lock;
    EXPECT_FALSE(Lock(p.unlock, p.args)) << p.lock;
    EXPECT_EQ(ErrCode(), DBERR_UNLOCK_FAILED) << p.lock;
  }
  // Naming a record twice in one call counts as two locks. The single unlock-all clears both,
  // along with the lock on the whole file.
  EXPECT_TRUE(Lock(kLockRec, {Int(2), Int(2)}));
  EXPECT_TRUE(Lock(kLockDBF));
  EXPECT_TRUE(Lock(kUnlockAll));
  EXPECT_FALSE(Lock(kUnlockRec, {Int(2)})) << "every lock went";
  EXPECT_FALSE(Lock(kUnlockDBF));
}

// Opens that deny others reading hold the files: the locks are not needed
// and every one answers true; a record number below 1 is still refused.
TEST_F(DbLockCommands, OpensThatDenyReadingTakeNoLocks) {
  for (int share : {2, 4}) {
    ASSERT_TRUE(Use(path_, "", 0, share)) << share;
    EXPECT_TRUE(Lock(kLockDBF)) << share;
    EXPECT_TRUE(Lock(kLockCount)) << share;
    EXPECT_TRUE(Lock(kLockRec, {Int(1), Int(2)})) << share;
    // Record 7 was never locked, yet the unlock answers true: no counts are kept in these opens.
    EXPECT_TRUE(Lock(kUnlockRec, {Int(7)})) << share;
    EXPECT_TRUE(Lock(kUnlockDBF)) << share;
    EXPECT_TRUE(Lock(kUnlockAll)) << share;
    EXPECT_FALSE(Lock(kLockRec, {Int(0)})) << share;
    EXPECT_EQ(ErrCode(), DBERR_LOCK_FAILED);
    Call(kCloseAll, {});
  }
}

// Below zero means wait for ever and is stored as -1, so -5 gives -1 too; other values are
// multiplied by 1000, so 3 gives 3000. The order of the cases matters: the call without arguments
// follows 3000 and the omitted one follows -1, so a 0 shows that the value was set and not just
// left.
TEST_F(DbLockCommands, TheTimeOutIsSetInSeconds) {
  struct Case {
    std::vector<ValueSlot> args;
    int ms;
  } cases[] = {{{Int(-1)}, -1}, {{Int(3)}, 3000}, {{}, 0}, {{Int(-5)}, -1}, {{Omitted()}, 0}};
  for (const Case& c : cases) {
    // An error is left behind on purpose, so that the 0 checked below proves the command clears
    // it.
    Call(kDbf, {});  // the last error is -67
    Call(kSetLockTimeout, c.args);
    EXPECT_EQ(GetDbLockTimeout(), c.ms);
    EXPECT_EQ(ErrCode(), 0);
  }
}

// ---- Two processes ----

struct Events {
  // Parent and child each build this from the same tag and so reach the same events. Each object
  // closes its own handles, so it must not be copied.
  HANDLE locked, unlockOnce, unlockedOnce, unlockAgain, unlockedAgain;
  explicit Events(const std::string& tag)
      : locked(kotest::NamedEvent(tag, "_locked")),
        unlockOnce(kotest::NamedEvent(tag, "_unlock1")),
        unlockedOnce(kotest::NamedEvent(tag, "_unlocked1")),
        unlockAgain(kotest::NamedEvent(tag, "_unlock2")),
        unlockedAgain(kotest::NamedEvent(tag, "_unlocked2")) {}
  ~Events() {
    for (HANDLE h : {locked, unlockOnce, unlockedOnce, unlockAgain, unlockedAgain}) CloseHandle(h);
  }
  // Sets both requests at once, so the child runs through its two waits to the end instead of
  // sitting out kWait.
  void LetGo() const {
    for (HANDLE h : {unlockOnce, unlockAgain}) SetEvent(h);
  }
};

// The child: opens the database shared, locks record 2 twice, and gives
// one lock back each time the parent asks.
TEST(Scenario, HoldRecordTwice) {
  const Events e(kotest::EnvText("KOVERT_DBLOCK_TAG"));
  ASSERT_TRUE(Ok(Call(kUse, {HeapText(kotest::EnvText("KOVERT_DBLOCK_DB")), Omitted(), Omitted(), Int(1)})));
  ASSERT_TRUE(Ok(Call(kLockRec, {Int(2)})));
  ASSERT_TRUE(Ok(Call(kLockRec, {Int(2)})));
  SetEvent(e.locked);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e.unlockOnce, kWait));
  EXPECT_TRUE(Ok(Call(kUnlockRec, {Int(2)})));
  SetEvent(e.unlockedOnce);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e.unlockAgain, kWait));
  EXPECT_TRUE(Ok(Call(kUnlockRec, {Int(2)})));
  SetEvent(e.unlockedAgain);
  Call(kCloseAll, {});
}

struct Parent {
  const Events* events;
};

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives 32
// ms.
DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

// Runs in the parent while the child is alive. A failed ASSERT only returns from this function, so
// the guard's destructor releases the child on each way out.
void WhileChildHolds(DWORD, void* context) {
  const Events& e = *static_cast<Parent*>(context)->events;
  struct LetGo {
    const Events& e;
    ~LetGo() { e.LetGo(); }
  } letGo{e};
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e.locked, kWait));

  Call(kSetLockTimeout, {Int(0)});
  DWORD start = GetTickCount();
  EXPECT_FALSE(Ok(Call(kLockRec, {Int(2)})));
  EXPECT_EQ(ErrCode(), DBERR_LOCK_VIOLATION);
  EXPECT_LT(Elapsed(start), 500u);
  EXPECT_FALSE(Ok(Call(kLockDBF, {}))) << "the whole file takes in the held record";
  EXPECT_TRUE(Ok(Call(kLockRec, {Int(1), Int(3)}))) << "its neighbours are free";
  EXPECT_TRUE(Ok(Call(kUnlockRec, {Int(1), Int(3)})));

  Call(kSetLockTimeout, {Int(1)});
  // The record stays held throughout, so the call must use up its full second; the upper bound
  // leaves room for a slow machine.
  start = GetTickCount();
  EXPECT_FALSE(Ok(Call(kLockRec, {Int(2)})));
  const DWORD waited = Elapsed(start);
  EXPECT_GE(waited, 1000u);
  EXPECT_LT(waited, 3000u);
  Call(kSetLockTimeout, {Int(0)});

  // Waiting for the child's answer keeps the next lock attempt from running before the unlock has
  // taken place.
  SetEvent(e.unlockOnce);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e.unlockedOnce, kWait));
  EXPECT_FALSE(Ok(Call(kLockRec, {Int(2)}))) << "one unlock of two leaves the record locked";
  EXPECT_EQ(ErrCode(), DBERR_LOCK_VIOLATION);

  SetEvent(e.unlockAgain);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e.unlockedAgain, kWait));
  EXPECT_TRUE(Ok(Call(kLockRec, {Int(2)}))) << ErrCode();
  EXPECT_TRUE(Ok(Call(kUnlockRec, {Int(2)})));
}

TEST_F(DbLockCommands, ARecordLockedTwiceByAnotherProcessIsRefusedUntilBothUnlocks) {
  ASSERT_TRUE(Use(path_, "", 0, 1));
  Append({1, 2, 3});
  // The process id keeps test runs going on at the same time from signalling each other's events.
  const std::string tag = "kovert_dblock_" + std::to_string(GetCurrentProcessId());
  const Events events(tag);
  // The child inherits the environment as it stands when it starts, so both variables must be set
  // before RunScenario.
  SetEnvironmentVariableA("KOVERT_DBLOCK_TAG", tag.c_str());
  SetEnvironmentVariableA("KOVERT_DBLOCK_DB", path_.c_str());
  Parent parent{&events};
  kotest::ChildResult r = kotest::RunScenario("Scenario.HoldRecordTwice", WhileChildHolds, &parent);
  // Covers the case that the callback never ran; setting the events again does no harm.
  events.LetGo();
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  // Exit code 0 is not enough, as googletest also returns it when the filter matches no test.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}
}  // namespace
