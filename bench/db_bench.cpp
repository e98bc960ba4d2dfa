// Appends and index seeks: the database engine against SQLite, in the same
// run, on the same kind of table (an int key with an index on it and a
// 12-byte text).
//
// The engine runs twice: shared (deny none: every append takes its count,
// record and index locks, and is in the files, visible to other processes,
// when it returns) and opened exclusive (no locks; each record and the count
// are written through at once, the index pages are held and written when
// the table is closed, which the append time includes). SQLite runs as its
// users run it: with its defaults (journal DELETE, synchronous FULL) and
// 1,000 inserts a transaction; in WAL mode with synchronous=NORMAL and 1,000
// inserts a transaction; and committing each insert with the journal and the
// syncs off (autocommit), the one setting in which each row is visible to
// other processes as soon as it is inserted, as the shared engine's records
// are. Each SQLite lookup is a statement of its own. Under Wine every lock
// and unlock is a round trip to the server.
//
// Usage: db_bench.exe [records [seeks [runs [engine|sqlite]]]]; the sides run
// interleaved in each run, each phase's best run is printed, and the last
// lines are the ratios time engine / time SQLite (below 1: the engine is
// faster). Without arguments the command-layer run (db_command_bench.cpp)
// follows; `db_bench.exe commands [records [ops [runs]]]` runs it alone.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "byte_buffer.h"
#include "db_table.h"
#include "index_file.h"
#include "db_bench_common.h"
#include "db_command_bench.h"
#include "sqlite3.h"
#include "temp_dir.h"

namespace {
using bench::Now;
using namespace dbbench;

struct Times {
  double append = 0;
  double seek = 0;
};

struct Result {
  const char* name;
  Times best{1e30, 1e30};
};

// The record bytes of one row: the prefix (filled in by the append), the key
// and the text at their fields' offsets.
std::vector<uint8_t> RecordOf(const CDbTable& t, int32_t key) {
  std::vector<uint8_t> bytes(static_cast<size_t>(t.GetRecordLength()), 0);
  const std::string name = NameOf(key);
  std::memcpy(bytes.data() + t.GetFieldDesc(0)->offset, &key, 4);
  std::memcpy(bytes.data() + t.GetFieldDesc(1)->offset, name.data(), std::min<size_t>(name.size(), 12));
  return bytes;
}

int OpenEngine(CDbTable& t, const std::string& path, int shareMode, bool withIndex) {
  CStringArray indexes;
  indexes.Add("bykey");
  return t.Open(path.c_str(), nullptr, 0, shareMode, nullptr, withIndex ? &indexes : nullptr);
}

Times RunEngine(const std::string& dir, int shareMode, int n, const std::vector<int32_t>& keys) {
  const DbFieldDef fields[] = {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 12}};
  const std::string path = dir + "\\bench.vdb";
  if (int rc = CreateDatabase(path.c_str(), 2, fields)) Fail("CreateDatabase", rc);
  CDbTable t;
  if (int rc = OpenEngine(t, path, shareMode, false)) Fail("Open", rc);
  CStringArray keyFields;
  keyFields.Add("id");
  if (int rc = t.CreateIndex("bykey", keyFields, 0, 0, 8)) Fail("CreateIndex", rc);

  Times times;
  double start = Now();
  for (int i = 0; i < n; ++i) {
    const std::vector<uint8_t> record = RecordOf(t, KeyOf(i, n));
    if (int rc = t.AppendRecord(record.data())) Fail("AppendRecord", rc);
  }
  if (t.GetRecordCount() != n) Fail("record count", t.GetRecordCount());
  t.Close();  // what the table still holds reaches the files
  times.append = Now() - start;

  if (int rc = OpenEngine(t, path, shareMode, true)) Fail("Open again", rc);
  start = Now();
  CByteBuffer text;
  for (int32_t key : keys) {
    int record = -1;
    CDbIndexFile index(t.GetIndexFile(0), t.GetIndexDesc(0));
    if (int rc = index.Seek(reinterpret_cast<const uint8_t*>(&key), &record, 0)) Fail("Seek", rc);
    if (record < 0) Fail("key not found", key);
    t.m_currentRecord = record;
    if (int rc = t.ReadFieldAt(1, text)) Fail("ReadField", rc);
    if (std::strcmp(reinterpret_cast<const char*>(text.GetData()), NameOf(key).c_str()) != 0) Fail("wrong record", key);
  }
  times.seek = Now() - start;
  t.Close();
  return times;
}

// pragmas: the settings; batch: inserts a transaction (1: autocommit).
Times RunSqlite(const std::string& dir, const char* pragmas, int batch, int n, const std::vector<int32_t>& keys) {
  sqlite3* db =
      OpenSqlite(dir + "\\bench.sqlite", pragmas, "CREATE TABLE t(id INTEGER, name TEXT); CREATE INDEX t_id ON t(id);");
  Times times;
  sqlite3_stmt* insert = nullptr;
  Check(db, sqlite3_prepare_v2(db, "INSERT INTO t(id, name) VALUES(?, ?)", -1, &insert, nullptr), "prepare insert");
  double start = Now();
  for (int i = 0; i < n; ++i) {
    if (batch > 1 && i % batch == 0) Exec(db, "BEGIN");
    const int32_t key = KeyOf(i, n);
    const std::string name = NameOf(key);
    sqlite3_bind_int(insert, 1, key);
    sqlite3_bind_text(insert, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    Check(db, sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
    if (batch > 1 && (i % batch == batch - 1 || i == n - 1)) Exec(db, "COMMIT");
  }
  times.append = Now() - start;
  sqlite3_finalize(insert);

  times.seek = TimeSqliteSeeks(db, keys, Now);
  sqlite3_close(db);
  return times;
}

void Keep(Result& r, const Times& t, int run) {
  r.best.append = std::min(r.best.append, t.append);
  r.best.seek = std::min(r.best.seek, t.seek);
  std::printf("run %d %-18s append %8.2f s  seek %7.2f s\n", run, r.name, t.append, t.seek);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "commands") == 0) {
    const int n = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int ops = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 1;
    if (n < 1000 || ops < 1 || runs < 1) return 2;
    RunCommandBench(n, ops, runs);
    return 0;
  }
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int seeks = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
  const std::string only = argc > 4 ? argv[4] : "";  // one side alone, for profiling
  if (n < 1 || seeks < 1 || runs < 1) return 2;
  const std::vector<int32_t> keys = SeekKeys(n, seeks);
  Result shared{"engine shared"}, exclusive{"engine exclusive"}, defaults{"sqlite defaults"}, wal{"sqlite wal"},
      autocommit{"sqlite autocommit"};
  for (int r = 1; r <= runs; ++r) {
    // Each side on fresh files, removed afterwards.
    auto fresh = [](auto&& body) {
      kotest::TempDir dir;
      return body(dir.Path());
    };
    if (only != "sqlite") {
      Keep(shared, fresh([&](const std::string& d) { return RunEngine(d, DBSHARE_DENY_NONE, n, keys); }), r);
      Keep(exclusive, fresh([&](const std::string& d) { return RunEngine(d, DBSHARE_EXCLUSIVE, n, keys); }), r);
    }
    if (only != "engine") {
      Keep(defaults, fresh([&](const std::string& d) { return RunSqlite(d, "", 1000, n, keys); }), r);
      Keep(wal, fresh([&](const std::string& d) {
             return RunSqlite(d, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", 1000, n, keys);
           }), r);
      Keep(autocommit, fresh([&](const std::string& d) {
             return RunSqlite(d, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", 1, n, keys);
           }), r);
    }
  }
  std::printf("best of %d run(s), %d records, %d seeks (microseconds each):\n", runs, n, seeks);
  for (const Result* r : {&shared, &exclusive, &defaults, &wal, &autocommit})
    if (r->best.append < 1e29)
      std::printf("  %-18s append %8.1f us  seek %8.1f us\n", r->name, 1e6 * r->best.append / n,
                  1e6 * r->best.seek / seeks);
  if (!only.empty()) return 0;
  if (argc == 1) RunCommandBench(100000, 20000, 1);
  std::printf("ratio append_exclusive_vs_wal: %.3f\n", Ratio(exclusive.best.append, wal.best.append));
  std::printf("ratio seek_exclusive_vs_wal: %.3f\n", Ratio(exclusive.best.seek, wal.best.seek));
  std::printf("ratio append_shared_vs_autocommit: %.3f\n", Ratio(shared.best.append, autocommit.best.append));
  std::printf("ratio seek_shared_vs_autocommit: %.3f\n", Ratio(shared.best.seek, autocommit.best.seek));
  return 0;
}
