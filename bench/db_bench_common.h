// What both database benchmark runs share: the scattered keys, the rows'
// texts, failing loudly, and SQLite's small helpers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sqlite3.h"

namespace dbbench {

// Keys 0 .. n-1 in a scattered order: a multiplicative permutation (48271 is
// prime, so coprime with any n it does not divide).
inline int32_t KeyOf(int i, int n) { return static_cast<int32_t>((int64_t(i) * 48271) % n); }

inline std::string NameOf(int32_t key) { return "n" + std::to_string(key); }

// `count` numbers below n from a fixed xorshift sequence.
inline std::vector<int32_t> SeekKeys(int n, int count) {
  std::vector<int32_t> keys(static_cast<size_t>(count));
  uint32_t seed = 2463534242u;
  for (int32_t& k : keys) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    k = static_cast<int32_t>(seed % uint32_t(n));
  }
  return keys;
}

[[noreturn]] inline void Fail(const char* what, int code) {
  std::printf("FAILED: %s (%d)\n", what, code);
  std::exit(1);
}

inline void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::printf("FAILED: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

inline void Exec(sqlite3* db, const char* sql) { Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql); }

// A new SQLite database with the settings and the schema.
inline sqlite3* OpenSqlite(const std::string& path, const char* pragmas, const char* schema) {
  sqlite3* db = nullptr;
  Check(db, sqlite3_open(path.c_str(), &db), "open");
  if (pragmas[0]) Exec(db, pragmas);
  Exec(db, schema);
  return db;
}

// Seconds to look every key up through the index on id and check the name
// found, one prepared statement.
inline double TimeSqliteSeeks(sqlite3* db, const std::vector<int32_t>& keys, double (*now)()) {
  sqlite3_stmt* select = nullptr;
  Check(db, sqlite3_prepare_v2(db, "SELECT name FROM t WHERE id = ?", -1, &select, nullptr), "prepare select");
  const double start = now();
  for (int32_t key : keys) {
    sqlite3_bind_int(select, 1, key);
    if (sqlite3_step(select) != SQLITE_ROW) Fail("sqlite key not found", key);
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!name || NameOf(key) != name) Fail("sqlite wrong row", key);
    sqlite3_reset(select);
  }
  const double seconds = now() - start;
  sqlite3_finalize(select);
  return seconds;
}

inline double Ratio(double ours, double reference) { return reference > 0 ? ours / reference : 0.0; }

}  // namespace dbbench
