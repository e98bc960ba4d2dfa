// Rows (id int with an index, name text 12, qty int, serial int, price
// double). The phases: appending every row; seeking a key and reading the
// name; going to a record and writing its qty; counting and summing the rows
// whose qty is below 50; locating a row by its serial (no index on it, so a
// walk from the top to near the end); adding 1 to the qty of the rows whose
// qty is below 50.
//
// Two pairs, as in the engine run: the database opened shared (every record
// in the files, seen by other processes, when its command returns) against
// SQLite committing each statement with the journal and syncs off; opened
// with share mode 4 (exclusive: writes held until the close) against SQLite
// in WAL mode with synchronous=NORMAL and 1,000 statements a transaction.
#include "db_command_bench.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "db_bench_common.h"
#include "db_manager.h"
#include "db_program.h"
#include "db_table.h"
#include "helper_table.h"
#include "sqlite3.h"
#include "temp_dir.h"

namespace dbbench {
namespace {
using bench::Now;
using namespace kotest::db;

constexpr int kPhases = 7;
const char* const kPhaseNames[kPhases] = {"append", "seek_read", "goto_write", "count", "sum", "locate", "replace"};
constexpr int kLocates = 5;

struct PhaseTimes {
  double t[kPhases] = {1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30};
};

int32_t QtyOf(int i) { return i % 100; }
double PriceOf(int32_t key) { return key * 0.5; }

// What the phases must answer: the qty of row i is i % 100 (the writes put
// back what the appends wrote); the replace raises 49 to 50.
double ExpectedSum(int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i)
    if (QtyOf(i) < 50) sum += PriceOf(KeyOf(i, n));
  return sum;
}
int ExpectedCountAfterReplace(int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += QtyOf(i) < 49;
  return count;
}

// The compiled conditions and values.
struct Program {
  Routines r;
  kobuild::Label qtyBelow50, price, qtyPlus1, serialIs[kLocates];
  explicit Program(int n) {
    qtyBelow50 = r.FieldCompare("qty", Cmp::lt, 50);
    price = r.Answer(kRd, {kobuild::Slot::Text(r.ConstText("price"))});
    qtyPlus1 = r.FieldPlus("qty", 1);
    for (int k = 0; k < kLocates; ++k) serialIs[k] = r.FieldCompare("serial", Cmp::eq, n - 1 - k * 97);
    r.Load();
  }
};

void Must(const ValueSlot& result, const char* what) {
  if (!Ok(result)) Fail(what, ErrCode());
}

PhaseTimes RunCommands(Program& p, const std::string& dir, int share, int n, const std::vector<int32_t>& keys) {
  const std::string path = dir + "\\cmd.vdb", index = dir + "\\bykey.idx";
  const DbFieldDef fields[] = {
      {"id", DBF_INT, 0}, {"name", DBF_TEXT, 12}, {"qty", DBF_INT, 0}, {"serial", DBF_INT, 0}, {"price", DBF_DOUBLE, 0}};
  if (int rc = CreateDatabase(path.c_str(), 5, fields)) Fail("CreateDatabase", rc);
  auto use = [&](bool withIndex) {
    std::vector<ValueSlot> args = {Text(path.c_str()), Omitted(), Omitted(), Int(share), Omitted(), Omitted()};
    if (withIndex) args.push_back(Text(index.c_str()));
    Must(Call(kUse, args), "ko_Use");
  };
  use(false);
  Must(Call(kCreateIndex, {Text(index.c_str()), Omitted(), Omitted(), Int(8), Text("id")}), "ko_CreateIndex");
  PhaseTimes times;
  std::vector<std::string> names(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) names[i] = NameOf(KeyOf(i, n));

  double start = Now();
  for (int i = 0; i < n; ++i) {
    const int32_t key = KeyOf(i, n);
    Must(Call(kAppend, {Int(key), Text(names[i].c_str()), Int(QtyOf(i)), Int(i), Double(PriceOf(key))}), "ko_Append");
  }
  Call(kCloseAll, {});  // what the database still holds reaches the files
  times.t[0] = Now() - start;

  use(true);
  start = Now();
  for (int32_t key : keys) {
    Call(kGoTop, {});  // a seek finds the first match from the current record on
    Must(Call(kSeek, {Int(key)}), "ko_Seek");
    ValueSlot name = Call(kRd, {Text("name")});
    if (AsText(name) != NameOf(key)) Fail("wrong record", key);
    HelperFree(ValueOf<void*>(name));
  }
  times.t[1] = Now() - start;

  // Writes held by an exclusive open reach the file at the close: timed.
  start = Now();
  for (size_t i = 0; i < keys.size(); ++i) {
    Must(Call(kGoto, {Int(keys[i] + 1)}), "ko_Goto");
    Must(Call(kWrt, {Text("qty"), Int(QtyOf(keys[i]))}), "ko_Wrt");
  }
  Call(kCloseAll, {});
  times.t[2] = Now() - start;
  use(true);

  ValueSlot condition = p.r.Lazy(p.qtyBelow50), price = p.r.Lazy(p.price), plus1 = p.r.Lazy(p.qtyPlus1);
  start = Now();
  const int32_t count = AsInt(Call(kCount, {condition}));
  times.t[3] = Now() - start;
  if (count != (n / 100) * 50 + std::min(n % 100, 50)) Fail("count", count);

  start = Now();
  const double sum = AsDouble(Call(kSum, {price, condition}));
  times.t[4] = Now() - start;
  if (sum != ExpectedSum(n)) Fail("sum", ErrCode());

  start = Now();
  for (int k = 0; k < kLocates; ++k) {
    Call(kGoTop, {});
    Must(Call(kLocate, {p.r.Lazy(p.serialIs[k])}), "ko_Locate");
    if (AsInt(Call(kRecNO, {})) != n - k * 97) Fail("located record", AsInt(Call(kRecNO, {})));
  }
  times.t[5] = Now() - start;

  start = Now();
  Must(Call(kReplace, {condition, Text("qty"), plus1}), "ko_Replace");
  Call(kCloseAll, {});
  times.t[6] = Now() - start;
  use(false);
  if (AsInt(Call(kCount, {condition})) != ExpectedCountAfterReplace(n)) Fail("count after the replace", 0);
  Call(kCloseAll, {});
  return times;
}

PhaseTimes RunSqlite(const std::string& dir, const char* pragmas, int batch, int n, const std::vector<int32_t>& keys) {
  sqlite3* db = OpenSqlite(dir + "\\cmd.sqlite", pragmas,
                           "CREATE TABLE t(id INTEGER, name TEXT, qty INTEGER, serial INTEGER, price REAL);"
                           "CREATE INDEX t_id ON t(id);");
  auto prepare = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &s, nullptr), sql);
    return s;
  };
  // Statement i of a phase opens and closes the transactions of a batch.
  auto step = [&](sqlite3_stmt* s, int i, int total) {
    if (batch > 1 && i % batch == 0) Exec(db, "BEGIN");
    Check(db, sqlite3_step(s), "step");
    sqlite3_reset(s);
    if (batch > 1 && (i % batch == batch - 1 || i == total - 1)) Exec(db, "COMMIT");
  };
  PhaseTimes times;
  std::vector<std::string> names(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) names[i] = NameOf(KeyOf(i, n));
  sqlite3_stmt* insert = prepare("INSERT INTO t(id, name, qty, serial, price) VALUES(?, ?, ?, ?, ?)");
  double start = Now();
  for (int i = 0; i < n; ++i) {
    const int32_t key = KeyOf(i, n);
    sqlite3_bind_int(insert, 1, key);
    sqlite3_bind_text(insert, 2, names[i].c_str(), static_cast<int>(names[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, QtyOf(i));
    sqlite3_bind_int(insert, 4, i);
    sqlite3_bind_double(insert, 5, PriceOf(key));
    step(insert, i, n);
  }
  times.t[0] = Now() - start;

  times.t[1] = TimeSqliteSeeks(db, keys, Now);

  sqlite3_stmt* update = prepare("UPDATE t SET qty = ? WHERE rowid = ?");
  start = Now();
  for (size_t i = 0; i < keys.size(); ++i) {
    sqlite3_bind_int(update, 1, QtyOf(keys[i]));
    sqlite3_bind_int(update, 2, keys[i] + 1);
    step(update, static_cast<int>(i), static_cast<int>(keys.size()));
  }
  times.t[2] = Now() - start;

  sqlite3_stmt* count = prepare("SELECT COUNT(*) FROM t WHERE qty < 50");
  start = Now();
  Check(db, sqlite3_step(count), "count");
  const int counted = sqlite3_column_int(count, 0);
  times.t[3] = Now() - start;
  if (counted != (n / 100) * 50 + std::min(n % 100, 50)) Fail("sqlite count", counted);

  sqlite3_stmt* sum = prepare("SELECT SUM(price) FROM t WHERE qty < 50");
  start = Now();
  Check(db, sqlite3_step(sum), "sum");
  times.t[4] = Now() - start;
  if (sqlite3_column_double(sum, 0) != ExpectedSum(n)) Fail("sqlite sum", 0);

  sqlite3_stmt* locate = prepare("SELECT rowid FROM t WHERE serial = ? LIMIT 1");
  start = Now();
  for (int k = 0; k < kLocates; ++k) {
    sqlite3_bind_int(locate, 1, n - 1 - k * 97);
    if (sqlite3_step(locate) != SQLITE_ROW) Fail("sqlite locate", k);
    sqlite3_reset(locate);
  }
  times.t[5] = Now() - start;

  sqlite3_stmt* replace = prepare("UPDATE t SET qty = qty + 1 WHERE qty < 50");
  start = Now();
  step(replace, 0, 1);
  times.t[6] = Now() - start;
  sqlite3_stmt* counted49 = prepare("SELECT COUNT(*) FROM t WHERE qty < 50");
  Check(db, sqlite3_step(counted49), "count after the replace");
  if (sqlite3_column_int(counted49, 0) != ExpectedCountAfterReplace(n)) Fail("sqlite count after the replace", 0);
  sqlite3_finalize(counted49);
  for (sqlite3_stmt* s : {insert, update, count, sum, locate, replace}) sqlite3_finalize(s);
  sqlite3_close(db);
  return times;
}

void Keep(PhaseTimes& best, const PhaseTimes& t, const char* name, int run) {
  std::printf("run %d %-20s", run, name);
  for (int i = 0; i < kPhases; ++i) {
    best.t[i] = std::min(best.t[i], t.t[i]);
    std::printf(" %s %.3f", kPhaseNames[i], t.t[i]);
  }
  std::printf(" s\n");
  std::fflush(stdout);
}
}  // namespace

void RunCommandBench(int n, int ops, int runs) {
  Program program(n);
  std::vector<int32_t> keys = SeekKeys(n, ops);
  PhaseTimes shared, exclusive, autocommit, wal;
  for (int r = 1; r <= runs; ++r) {
    auto fresh = [](auto&& body) {
      kotest::TempDir dir;
      return body(dir.Path());
    };
    Keep(shared, fresh([&](const std::string& d) { return RunCommands(program, d, 1, n, keys); }), "commands shared", r);
    Keep(autocommit, fresh([&](const std::string& d) {
           return RunSqlite(d, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", 1, n, keys);
         }), "sqlite autocommit", r);
    Keep(exclusive, fresh([&](const std::string& d) { return RunCommands(program, d, 4, n, keys); }),
         "commands exclusive", r);
    Keep(wal, fresh([&](const std::string& d) {
           return RunSqlite(d, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", 1000, n, keys);
         }), "sqlite wal", r);
  }
  std::printf("best of %d run(s), %d records, %d seeks and writes, %d locates:\n", runs, n, ops, kLocates);
  for (int i = 0; i < kPhases; ++i)
    std::printf("ratio commands_%s_shared_vs_autocommit: %.3f\n", kPhaseNames[i], Ratio(shared.t[i], autocommit.t[i]));
  for (int i = 0; i < kPhases; ++i)
    std::printf("ratio commands_%s_exclusive_vs_wal: %.3f\n", kPhaseNames[i], Ratio(exclusive.t[i], wal.t[i]));
}

}  // namespace dbbench
