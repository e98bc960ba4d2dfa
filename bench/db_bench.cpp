// Appends and index seeks: the database engine against SQLite, in the same
// run, on the same kind of table (an int key with an index on it and a
// 12-byte text).
//
// Both sides write every record through to the operating system as it is
// appended, and neither forces it to the disk: the engine writes each record,
// count and index page with plain file writes at once and flushes only when
// asked. SQLite therefore runs each insert as its own transaction
// (autocommit) with synchronous=OFF (no sync at commit) and journal_mode=OFF
// (the engine keeps no journal either). The engine's database is opened
// shared (deny none), so it takes its record, count and index locks like
// SQLite takes its file locks. Under Wine every lock and unlock is a round
// trip to the server, and these round trips are most of both sides' time.
//
// Usage: db_bench.exe [records [seeks [runs [engine|sqlite]]]]; each phase is
// timed per run and the best run is printed, then time engine / time SQLite (below 1 means
// the engine is faster).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "db_table.h"
#include "index_file.h"
#include "sqlite3.h"
#include "temp_dir.h"

namespace {
double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) / double(f.QuadPart);
}

// Keys 0 .. n-1 in a scattered order: a multiplicative permutation (48271 is
// prime, so coprime with any n it does not divide).
int32_t KeyOf(int i, int n) { return static_cast<int32_t>((int64_t(i) * 48271) % n); }

std::string NameOf(int32_t key) { return "n" + std::to_string(key); }

std::vector<int32_t> SeekKeys(int n, int seeks) {
  std::vector<int32_t> keys(seeks);
  uint32_t seed = 2463534242u;
  for (int& k : keys) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    k = static_cast<int32_t>(seed % uint32_t(n));
  }
  return keys;
}

struct Times {
  double append = 0;
  double seek = 0;
};

void Fail(const char* what, int code) {
  std::printf("FAILED: %s (%d)\n", what, code);
  std::exit(1);
}

Times RunEngine(const std::string& dir, int n, const std::vector<int32_t>& keys) {
  const DbFieldDef fields[] = {{"id", DBF_INT, 0}, {"name", DBF_TEXT, 12}};
  const std::string path = dir + "\\bench.vdb";
  if (int rc = CreateDatabase(path.c_str(), 2, fields)) Fail("CreateDatabase", rc);
  CDbTable t;
  if (int rc = t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr)) Fail("Open", rc);
  CStringArray keyFields;
  keyFields.Add("id");
  if (int rc = t.CreateIndex("bykey", keyFields, 0, 0, 8)) Fail("CreateIndex", rc);

  Times times;
  double start = Now();
  for (int i = 0; i < n; ++i) {
    const int32_t key = KeyOf(i, n);
    const std::string name = NameOf(key);
    if (int rc = t.AppendBlank()) Fail("AppendBlank", rc);
    // The fields are written under one record lock, as SQLite writes the row
    // in one statement; the writes' own record locks then only count up.
    const int record = t.m_currentRecord;
    if (int rc = t.LockRecord(record, 1)) Fail("LockRecord", rc);
    if (int rc = t.WriteField(0, &key, 4)) Fail("WriteField id", rc);
    if (int rc = t.WriteField(1, name.c_str(), static_cast<int>(name.size()))) Fail("WriteField name", rc);
    if (int rc = t.LockRecord(record, 0)) Fail("UnlockRecord", rc);
  }
  times.append = Now() - start;
  if (t.GetRecordCount() != n) Fail("record count", t.GetRecordCount());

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

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::printf("FAILED: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

Times RunSqlite(const std::string& dir, int n, const std::vector<int32_t>& keys) {
  const std::string path = dir + "\\bench.sqlite";
  sqlite3* db = nullptr;
  Check(db, sqlite3_open(path.c_str(), &db), "open");
  Check(db, sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), "pragma");
  Check(db, sqlite3_exec(db, "CREATE TABLE t(id INTEGER, name TEXT); CREATE INDEX t_id ON t(id);", nullptr, nullptr,
                         nullptr),
        "create");
  Times times;
  sqlite3_stmt* insert = nullptr;
  Check(db, sqlite3_prepare_v2(db, "INSERT INTO t(id, name) VALUES(?, ?)", -1, &insert, nullptr), "prepare insert");
  double start = Now();
  for (int i = 0; i < n; ++i) {
    const int32_t key = KeyOf(i, n);
    const std::string name = NameOf(key);
    sqlite3_bind_int(insert, 1, key);
    sqlite3_bind_text(insert, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    Check(db, sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
  }
  times.append = Now() - start;
  sqlite3_finalize(insert);

  sqlite3_stmt* select = nullptr;
  Check(db, sqlite3_prepare_v2(db, "SELECT name FROM t WHERE id = ?", -1, &select, nullptr), "prepare select");
  start = Now();
  for (int32_t key : keys) {
    sqlite3_bind_int(select, 1, key);
    if (sqlite3_step(select) != SQLITE_ROW) Fail("sqlite key not found", key);
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!name || NameOf(key) != name) Fail("sqlite wrong row", key);
    sqlite3_reset(select);
  }
  times.seek = Now() - start;
  sqlite3_finalize(select);
  sqlite3_close(db);
  return times;
}
}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int seeks = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
  const std::string only = argc > 4 ? argv[4] : "";  // one side alone, for profiling
  if (n < 1 || seeks < 0 || runs < 1) return 2;
  const std::vector<int32_t> keys = SeekKeys(n, seeks);
  Times engine{1e30, 1e30}, lite{1e30, 1e30};
  for (int r = 0; r < runs; ++r) {
    // Each run on fresh files, removed afterwards.
    if (only != "sqlite") {
      kotest::TempDir dir;
      Times e = RunEngine(dir.Path(), n, keys);
      engine.append = std::min(engine.append, e.append);
      engine.seek = std::min(engine.seek, e.seek);
      std::printf("run %d engine: append %.2f s, seek %.2f s\n", r + 1, e.append, e.seek);
    }
    if (only != "engine") {
      kotest::TempDir dir;
      Times s = RunSqlite(dir.Path(), n, keys);
      lite.append = std::min(lite.append, s.append);
      lite.seek = std::min(lite.seek, s.seek);
      std::printf("run %d sqlite: append %.2f s, seek %.2f s\n", r + 1, s.append, s.seek);
    }
    std::fflush(stdout);
  }
  std::printf("append %d records:  engine %.2f s  sqlite %.2f s  ratio %.2f\n", n, engine.append, lite.append,
              engine.append / lite.append);
  std::printf("seek %d keys:       engine %.2f s  sqlite %.2f s  ratio %.2f\n", seeks, engine.seek, lite.seek,
              lite.seek > 0 ? engine.seek / lite.seek : 0.0);
  return 0;
}
