// Mutation runs of database files: the seeds are sets of files the engine
// made itself (a table with every field type, memo and byte-set values, two
// indexes; plain and enciphered). A case damages one file of one set, writes
// the set to a folder of its own, opens it read-only and writable and runs a
// short series of operations. Besides the runner's rules (no crash, no hang,
// no oversized allocation) it checks the engine's own: a read-only open
// changes no file, any call that answers an error leaves every byte of the
// main, auxiliary and index files as they were before the call, and the same
// calls made while the table holds its files (inside one bulk bracket, and
// opened exclusive) answer the same and leave the same bytes, so a refused
// call inside a hold gives back just its own changes.
//
// A seed input is one file of one set behind a 4-byte tag (set, file); a
// mutated tag picks another set or file, which is damage too.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "db_locks.h"
#include "db_table.h"
#include "index_file.h"
#include "index_format.h"
#include "mutation.h"
#include "raw_files.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kFileNames[] = {"t.VDB", "t.VDT", "ix1.VNX", "ix2.VNX"};
constexpr int kFiles = 4;
constexpr size_t kTagSize = 4;

struct FileSet {
  const char* password;
  std::array<Bytes, kFiles> files;
};

Bytes ReadAll(const std::string& path) { return ReadRawFile(path); }

void WriteAll(const std::string& path, const Bytes& bytes) {
  if (!WriteRawFile(path, bytes)) mutation::Fail("cannot write " + path);
}

const DbFieldDef kFields[] = {
    {"b", DBF_BYTE, 0},     {"s", DBF_SHORT, 0},   {"i", DBF_INT, 0},       {"l", DBF_LONG, 0},
    {"f", DBF_FLOAT, 0},    {"d", DBF_DOUBLE, 0},  {"flag", DBF_BOOL, 0},   {"when", DBF_DATETIME, 0},
    {"sub", DBF_SUBPTR, 0}, {"name", DBF_TEXT, 40}, {"data", DBF_BYTES, 0}, {"note", DBF_MEMO, 0},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];
enum : int { kInt = 2, kDate = 7, kName = 9, kData = 10, kNote = 11 };

void Must(int rc, const char* what) {
  if (rc) mutation::Fail(std::string("seed set: ") + what + " answered " + std::to_string(rc));
}

// One set made by the engine: `records` records, memos of several blocks and
// a free list in the auxiliary file, one record flagged, and two indexes (a
// text key of 40 bytes, so a dozen records make a tree of branches, and an
// int + date key).
FileSet MakeSet(const char* password, int records) {
  kotest::TempDir dir;
  const std::string path = dir.Path("t.vdb");
  Must(CreateDatabase(path.c_str(), kFieldCount, kFields), "create");
  {
    CDbTable t;
    Must(t.Open(path.c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr), "open");
    if (password) Must(t.ChangePassword(password), "password");
    CStringArray name, pair;
    name.Add("name");
    pair.Add("i");
    pair.Add("when");
    Must(t.CreateIndex("ix1", name, 0, 0, 1), "index 1");
    Must(t.CreateIndex("ix2", pair, 0, 0, 1), "index 2");
    for (int r = 0; r < records; ++r) {
      Must(t.AppendBlank(), "append");
      const int32_t i = (r * 7) % 5;
      const double when = 45000.25 + r;
      const uint8_t b = uint8_t(r);
      const std::string text = "name" + std::to_string(r * 37 % 11);
      const std::string note(r % 3 == 0 ? 1100 : 30 + r, char('a' + r));
      const Bytes data(r * 90, uint8_t(r));
      Must(t.WriteField(0, &b, 1), "byte");
      Must(t.WriteField(kInt, &i, 4), "int");
      Must(t.WriteField(kDate, &when, 8), "date");
      Must(t.WriteField(kName, text.c_str(), int(text.size())), "text");
      Must(t.WriteField(kNote, note.c_str(), int(note.size())), "memo");
      Must(t.WriteField(kData, data.data(), int(data.size())), "bytes");
    }
    // A shortened memo leaves free blocks behind; one record is flagged.
    t.m_currentRecord = 0;
    Must(t.WriteField(kNote, "short", 5), "shorter memo");
    if (records > 1) {
      t.m_currentRecord = 1;
      Must(t.SetDeleted(1), "flag");
    }
  }
  FileSet set{password, {}};
  for (int k = 0; k < kFiles; ++k) set.files[k] = ReadAll(dir.Path(kFileNames[k]));
  return set;
}

// Offsets of the header, count and size fields of the three kinds of file
// (after the tag): main header and descriptors, auxiliary header and block
// heads, index header and page heads.
std::vector<size_t> HeaderFields() {
  std::vector<size_t> fields = {4, 16, 20, 24, 112};
  for (int d = 0; d < kFieldCount; ++d)
    for (size_t at : {20, 24, 28}) fields.push_back(116 + 72 * d + at);
  for (size_t at : {28u, 32u, 36u, 40u, 44u, 48u, 188u, 192u}) fields.push_back(at);
  for (int block = 1; block <= 6; ++block)
    for (size_t at : {0, 2, 4, 8}) fields.push_back(512 * block + at);
  for (size_t& at : fields) at += kTagSize;
  return fields;
}

// The files of the case's folder and their bytes before the call being checked.
class CaseFiles {
public:
  explicit CaseFiles(const kotest::TempDir& dir) : m_dir(dir) {}
  std::string Path(int k) const { return m_dir.Path(kFileNames[k]); }
  void Write(const std::array<Bytes, kFiles>& files) {
    for (int k = 0; k < kFiles; ++k) WriteAll(Path(k), files[k]);
    m_before = files;
  }
  void Snapshot() {
    for (int k = 0; k < kFiles; ++k) m_before[k] = ReadAll(Path(k));
  }
  // After a call: an error must have changed nothing; a success that may
  // write becomes the new state.
  void Check(int rc, const char* op, bool writes) {
    if (rc == 0) {
      if (writes) Snapshot();
      return;
    }
    Unchanged(std::string("refused ") + op);
  }
  void Unchanged(const std::string& what) {
    for (int k = 0; k < kFiles; ++k)
      if (ReadAll(Path(k)) != m_before[k]) mutation::Fail(what + " changed " + kFileNames[k]);
  }

private:
  const kotest::TempDir& m_dir;
  std::array<Bytes, kFiles> m_before;
};

// The raw key of index `slot` from record `record`'s fields, as the index
// stores it (key fields' full bytes in key order); zeros past what was read.
Bytes RawKey(CDbTable& t, int slot) {
  const DbIndexDesc* d = t.GetIndexDesc(slot);
  Bytes key(kDbMaxKeySize, 0);
  size_t at = 0;
  for (int k = 0; k < d->keyFieldCount && k < kDbMaxKeyFields; ++k) {
    const DbFieldDesc* f = t.GetFieldDesc(d->keyFields[k]);
    if (f == nullptr) break;
    CByteBuffer value;
    const size_t size = size_t(FieldBytes(*f));
    if (t.ReadField(f, value) == 0 && f->type != DBF_DATETIME && f->type != DBF_BOOL)
      std::memcpy(key.data() + at, value.GetData(), std::min<size_t>(size, size_t(value.GetSize())));
    at += size;
    if (at > kDbMaxKeySize) break;
  }
  return key;
}

// Reading: navigation, every field of the first records, seeks by key and a
// walk of each index.
void ReadOps(CDbTable& t) {
  int flag = 0;
  t.GetRecordCount();
  t.IsBof(&flag);
  t.IsEof(&flag);
  t.GoBottom();
  t.Skip(-1);
  t.Skip(1);
  t.Goto(0);
  int32_t bookmark = 0;
  t.GetBookmark(&bookmark);
  t.IsDeleted(&flag);
  const int count = std::min(t.GetRecordCount(), 3);
  for (int r = 0; r < count; ++r) {
    t.m_currentRecord = r;
    for (int f = 0; f < t.GetFieldCount(); ++f) {
      CByteBuffer out;
      t.ReadFieldAt(f, out);
    }
  }
  for (int slot = 0; slot < t.GetIndexCount(); ++slot) {
    t.m_currentRecord = 0;
    Bytes key = RawKey(t, slot);
    CDbIndexFile index(t.GetIndexFile(slot), t.GetIndexDesc(slot));
    int record = -1;
    index.Seek(key.data(), &record, 0);
    if (index.BeginAccess() != 0) continue;
    Bytes zero(kDbMaxKeySize, 0), entry(kDbMaxKeySize, 0);
    if (index.Find(zero.data(), &record) == 0)
      for (int n = 0; n < 40 && index.GetEntry(&record, entry.data()) == 0 && index.Next() == 0; ++n) {
      }
    index.EndAccess();
  }
}

// Writing, on the case's own copy, in two parts (records and fields; packs,
// rebuilds and zap): each call's answer goes to `step`.
void WriteOps(CDbTable& t, int part, const std::function<void(const char*, int)>& step) {
  const int32_t seven = 7;
  const std::string memo(700, 'q');
  if (part == 0) {
    step("append", t.AppendBlank());
    step("write int key", t.WriteField(kInt, &seven, 4));
    step("write text key", t.WriteField(kName, "fresh", 5));
    step("write memo", t.WriteField(kNote, memo.c_str(), int(memo.size())));
    step("write byte set", t.WriteField(kData, memo.data(), 300));
    t.m_currentRecord = 0;
    step("rewrite text key", t.WriteField(kName, "name99", 6));
    step("shorten memo", t.WriteField(kNote, "x", 1));
    step("empty byte set", t.WriteField(kData, nullptr, 0));
    step("flag", t.SetDeleted(1));
    t.m_currentRecord = 2;
    step("grow memo", t.WriteField(kNote, memo.c_str(), int(memo.size())));
    return;
  }
  step("pack flagged", t.Pack(-1, 0));
  step("pack range", t.Pack(1, 1));
  step("reindex", t.Reindex());
  step("zap", t.Zap());
}

// How a writable pass opens the table: every call writing through, inside
// one bulk bracket, or opened exclusive (both hold the files).
enum class Hold { kNone, kBulk, kExclusive };

struct Pass {
  std::vector<int> codes;
  std::array<std::array<Bytes, kFiles>, 2> after;  // the files after each part
};

// Each part on a table opened for it and closed after it. With `check`,
// every refused call must have left the files as they were.
Pass WritablePass(CaseFiles& files, const FileSet& s, const CStringArray* list, Hold hold, bool check) {
  Pass pass;
  auto step = [&](const char* op, int code) {
    if (check) files.Check(code, op, true);
    pass.codes.push_back(code);
  };
  for (int part = 0; part < 2; ++part) {
    {
      CDbTable t;
      const int share = hold == Hold::kExclusive ? DBSHARE_EXCLUSIVE : DBSHARE_DENY_NONE;
      const int rc = t.Open(files.Path(0).c_str(), s.password, 0, share, nullptr, list);
      step("writable open", rc);
      if (rc == 0) {
        if (part == 0) {
          ReadOps(t);
          if (check) files.Unchanged("reading");
        }
        if (hold == Hold::kBulk && t.BeginBulk() != 0) mutation::Fail("bulk bracket refused");
        WriteOps(t, part, step);
        if (hold == Hold::kBulk && t.EndBulk() != 0) mutation::Fail("the bulk bracket's end failed");
      }
    }
    for (int k = 0; k < kFiles; ++k) pass.after[part][k] = ReadAll(files.Path(k));
  }
  return pass;
}

std::vector<FileSet> g_sets;
kotest::TempDir* g_dir = nullptr;

void RunCase(const uint8_t* data, size_t size) {
  const size_t set = size > 0 ? data[0] % g_sets.size() : 0;
  const int file = size > 1 ? data[1] % kFiles : 0;
  const FileSet& s = g_sets[set];
  std::array<Bytes, kFiles> bytes = s.files;
  bytes[file] = size > kTagSize ? Bytes(data + kTagSize, data + size) : Bytes();
  CaseFiles files(*g_dir);
  files.Write(bytes);
  const std::string path = files.Path(0);
  CStringArray indexes;
  indexes.Add("ix1");
  indexes.Add("ix2");
  // With the indexes, and when they refuse the open, without them.
  const CStringArray* const lists[] = {&indexes, nullptr};

  // Read-only: nothing may change, whatever the calls answer.
  for (const CStringArray* list : lists) {
    CDbTable t;
    if (t.Open(path.c_str(), s.password, 1, DBSHARE_DENY_NONE, nullptr, list) == 0) {
      ReadOps(t);
      break;
    }
  }
  files.Unchanged("a read-only open and its reads");

  // Writable: a refused open repairs nothing; then every refused call is
  // checked, and the holding passes must answer and write the same.
  for (const CStringArray* list : lists) {
    int rc;
    {
      CDbTable t;
      rc = t.Open(path.c_str(), s.password, 0, DBSHARE_DENY_NONE, nullptr, list);
    }
    files.Check(rc, "writable open", true);
    if (rc) continue;
    std::array<Bytes, kFiles> repaired;
    for (int k = 0; k < kFiles; ++k) repaired[k] = ReadAll(files.Path(k));
    const Pass through = WritablePass(files, s, list, Hold::kNone, true);
    for (const Hold hold : {Hold::kBulk, Hold::kExclusive}) {
      const char* how = hold == Hold::kBulk ? "inside a bulk bracket" : "opened exclusive";
      files.Write(repaired);
      const Pass held = WritablePass(files, s, list, hold, false);
      if (held.codes != through.codes) mutation::Fail(std::string("calls answered otherwise ") + how);
      for (int part = 0; part < 2; ++part)
        for (int k = 0; k < kFiles; ++k)
          if (held.after[part][k] != through.after[part][k])
            mutation::Fail(std::string(how) + " left other bytes in " + kFileNames[k] + " after part " +
                           std::to_string(part));
    }
    break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const mutation::Options options = mutation::ParseOptions(argc, argv, 400);
  SetDbLockTimeout(0);
  g_sets.push_back(MakeSet(nullptr, 3));
  g_sets.push_back(MakeSet("secret", 12));
  std::vector<Bytes> seeds;
  for (size_t s = 0; s < g_sets.size(); ++s)
    for (int k = 0; k < kFiles; ++k) {
      Bytes seed = {uint8_t(s), uint8_t(k), 0, 0};
      seed.insert(seed.end(), g_sets[s].files[k].begin(), g_sets[s].files[k].end());
      seeds.push_back(seed);
    }
  kotest::TempDir dir;
  g_dir = &dir;
  int cases = mutation::Run(options, seeds, HeaderFields(), RunCase);
  std::printf("fuzz_database: %d cases\n", cases);
  return 0;
}
