// Damaged main, auxiliary and index files: each answers its code and never
// crashes. Grow the tables when a fault is found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db_test_support.h"

using namespace dbtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts from a healthy set of files built by SetUp and kept as byte snapshots. A case
// copies a snapshot, changes a few bytes, writes it over the file and opens it, so damage from one
// case does not carry into the next.
class DbDamaged : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    CDbTable t;
    ASSERT_EQ(0, OpenShared(t));
    Fill(t, {1, 2}, true);
    CStringArray keys;
    keys.Add("name");
    ASSERT_EQ(0, t.CreateIndex("ix", keys, 0, 0, 1));
    t.Close();
    // The snapshots are taken after Close, so they hold the finished files: two records, a memo
    // for each, and the index on the name field.
    main_ = ReadAll(path_);
    aux_ = ReadAll(Aux());
    index_ = ReadAll(dir_.Path("ix.VNX"));
  }

  // Opens the main file and returns the engine's code. The table lives only for this call, so the
  // caller can compare or rewrite the files afterwards. The index is opened only on request;
  // without it, index damage cannot influence the answer.
  int OpenWith(int readOnly, bool withIndex = false) {
    CDbTable t;
    CStringArray list;
    list.Add("ix");
    return t.Open(path_.c_str(), nullptr, readOnly, DBSHARE_DENY_NONE, nullptr, withIndex ? &list : nullptr);
  }

  // Healthy bytes of the three files. Tests change copies and leave these as they are, because
  // they are also the expected result of a repair.
  Bytes main_, aux_, index_;
};

// One way to damage a single file and the code the open must answer. The change works in place and
// may also resize the buffer, as the short header cases do.
struct Damage {
  const char* what;
  std::function<void(Bytes&)> change;
  int code;
};

// The header keeps the record count at 16, the next bookmark at 20, the record length at 24 and
// the field count at 112. Field descriptors follow from 116, 72 bytes apart, with the type at +20,
// the offset at +24 and the size at +28. So 116 + 72 * 3 + 24 is the offset of field 3: its four
// bytes start at 17, and moved to 18 they end at 22, one past the record.
TEST_F(DbDamaged, MainFile) {
  const Damage cases[] = {
      {"short header", [](Bytes& b) { b.resize(100); }, DBERR_NOT_DATABASE},
      {"magic", [](Bytes& b) { b[0] = 'X'; }, DBERR_NOT_DATABASE},
      {"record length 0", [](Bytes& b) { Put32(b, 24, 0); }, DBERR_NOT_DATABASE},
      {"record count -1", [](Bytes& b) { Put32(b, 16, -1); }, DBERR_NOT_DATABASE},
      {"next bookmark 0", [](Bytes& b) { Put32(b, 20, 0); }, DBERR_NOT_DATABASE},
      {"version", [](Bytes& b) { Put32(b, 4, 0x10001); }, DBERR_VERSION_TOO_HIGH},
      {"field count 0", [](Bytes& b) { Put32(b, 112, 0); }, DBERR_NOT_DATABASE},
      {"field count huge", [](Bytes& b) { Put32(b, 112, 0x7FFFFFFF); }, DBERR_NOT_DATABASE},
      {"field count past the file", [](Bytes& b) { Put32(b, 112, 100); }, DBERR_NOT_DATABASE},
      {"no field count", [](Bytes& b) { b.resize(114); }, DBERR_NOT_DATABASE},
      {"name without NUL", [](Bytes& b) { std::memset(b.data() + 116, 'a', 17); }, DBERR_NOT_DATABASE},
      {"type 13", [](Bytes& b) { Put32(b, 116 + 20, 13); }, DBERR_NOT_DATABASE},
      {"type 0", [](Bytes& b) { Put32(b, 116 + 20, 0); }, DBERR_NOT_DATABASE},
      {"text size 0", [](Bytes& b) { Put32(b, 116 + 72 + 28, 0); }, DBERR_NOT_DATABASE},
      {"negative offset", [](Bytes& b) { Put32(b, 116 + 24, -1); }, DBERR_NOT_DATABASE},
      // Beyond the format's own list: fields must lie inside the record.
      {"offset past the record", [](Bytes& b) { Put32(b, 116 + 24, 1000); }, DBERR_NOT_DATABASE},
      {"field ends past the record", [](Bytes& b) { Put32(b, 116 + 72 * 3 + 24, 18); }, DBERR_NOT_DATABASE},
      {"text size past the record", [](Bytes& b) { Put32(b, 116 + 72 + 28, 0x7FFFFFF0); }, DBERR_NOT_DATABASE},
      // The record length is what records are allocated and written by: it
      // is 4 plus the field sizes, and a text is at most 1024 bytes.
      {"record length above its fields", [](Bytes& b) { Put32(b, 24, kRecordLength + 1); }, DBERR_NOT_DATABASE},
      {"record length of 256 MB",
       [](Bytes& b) {
         // With the records cut off and the count set to 0, file size and count still agree, which
         // leaves the length of 0x10000000 bytes as the only fault.
         b.resize(kFirstRecord);
         Put32(b, 16, 0);
         Put32(b, 24, 0x10000000);
       },
       DBERR_NOT_DATABASE},
      {"text of 2000 bytes with a record to match",
       [](Bytes& b) {
         // The text grows from 8 to 2000 bytes and the record length grows by the same 1992, so
         // the sum of the field sizes still matches and the limit on a text has to refuse the
         // file.
         Put32(b, 116 + 72 + 28, 2000);
         Put32(b, 24, kRecordLength - 8 + 2000);
       },
       DBERR_NOT_DATABASE},
  };
  // Both modes must give the same code. The writable open comes first and the bytes are compared
  // after both, so a repair made by either would show.
  for (const auto& c : cases) {
    Bytes b = main_;
    c.change(b);
    WriteAll(path_, b);
    EXPECT_EQ(c.code, OpenWith(0)) << c.what;
    EXPECT_EQ(c.code, OpenWith(1)) << c.what;
    EXPECT_EQ(b, ReadAll(path_)) << c.what << ": a refused open changes nothing";
  }
}

// A wrong record count is the one main file fault here that a writable open mends. The read-only
// open has to come first, since the writable one rewrites the file and would leave nothing to
// report.
TEST_F(DbDamaged, RecordCountBeyondTheFile) {
  Bytes b = main_;
  // The file holds two whole records, so 1000 is far more than its size allows.
  Put32(b, 16, 1000);
  b.push_back(0xEE);  // a partial record at the end
  WriteAll(path_, b);
  EXPECT_EQ(DBERR_FILE_SIZE, OpenWith(1));
  EXPECT_EQ(b, ReadAll(path_)) << "read-only leaves the file as it was";
  EXPECT_EQ(0, OpenWith(0));
  Bytes fixed = ReadAll(path_);
  // Comparing with the whole snapshot proves more than the count: the extra byte is gone and both
  // records are untouched.
  EXPECT_EQ(main_, fixed) << "count corrected to 2, partial record cut";
}

// A writable open repairs a short main or auxiliary file only once every
// check has passed: refused by a later check, it leaves every file as it was.
TEST_F(DbDamaged, RefusedOpenRepairsNothing) {
  // Here a case may damage all three files at once: a mendable fault in the main or auxiliary
  // file, plus an index fault that makes the open fail.
  struct Case {
    const char* what;
    std::function<void(Bytes& main, Bytes& aux, Bytes& index)> change;
    int code;
  } cases[] = {
      {"count beyond the main file, damaged index",
       [](Bytes& m, Bytes&, Bytes& x) {
         Put32(m, 16, 1000);
         m.push_back(0xEE);
         x[0] = 'k';
       },
       DBERR_NOT_INDEX},
      {"short auxiliary file, damaged index",
       [](Bytes&, Bytes& a, Bytes& x) {
         // The auxiliary file has 3 blocks but claims 50, which a writable open would correct if
         // nothing else were wrong. The key size of 9 no longer equals the 8 bytes of its only key
         // part, so the index is refused.
         Put32(a, 16, 50);
         Put32(x, 44, 9);
       },
       DBERR_NOT_INDEX},
      {"both short, index of another version",
       [](Bytes& m, Bytes& a, Bytes& x) {
         // Cutting 3 bytes leaves the second record incomplete, so the count of 2 is too high for
         // the main file as well.
         m.resize(m.size() - 3);
         Put32(a, 16, 50);
         Put32(x, 4, 0x10001);
       },
       DBERR_INDEX_VERSION},
  };
  for (const auto& c : cases) {
    Bytes m = main_, a = aux_, x = index_;
    c.change(m, a, x);
    WriteAll(path_, m);
    WriteAll(Aux(), a);
    WriteAll(dir_.Path("ix.VNX"), x);
    // The open is writable and includes the index, because only that combination could repair
    // first and be refused later.
    EXPECT_EQ(c.code, OpenWith(0, true)) << c.what;
    EXPECT_EQ(m, ReadAll(path_)) << c.what;
    EXPECT_EQ(a, ReadAll(Aux())) << c.what;
    EXPECT_EQ(x, ReadAll(dir_.Path("ix.VNX"))) << c.what;
  }
}

// Damage met by an operation of an open table: the operation answers its
// code and leaves every byte of the main, auxiliary and index files as it was.
TEST_F(DbDamaged, RefusedOperationsChangeNothing) {
  // Names the file a case damages; the loop below uses it to pick the copy that is handed to
  // change.
  enum File { kMain, kAux, kIndex };
  struct Case {
    const char* what;
    File file;
    std::function<void(Bytes&)> change;
    std::function<int(CDbTable&)> op;
    int code;
  } cases[] = {
      {"append, index leaf of kind 7", kIndex, [](Bytes& b) { b[512] = 7; },
       [](CDbTable& t) { return t.AppendBlank(); }, DBERR_NOT_INDEX},
      {"key field, index leaf of kind 7", kIndex, [](Bytes& b) { b[512] = 7; },
       [](CDbTable& t) { return t.WriteField(1, "zz", 2); }, DBERR_NOT_INDEX},
      {"key field, index leaf with too many keys", kIndex, [](Bytes& b) { b[514] = 0x7F; },
       [](CDbTable& t) { return t.WriteField(1, "zz", 2); }, DBERR_NOT_INDEX},
      {"memo, its block marked empty", kAux, [](Bytes& b) { Put32(b, 512 + 8, 0); },
       [](CDbTable& t) { return t.WriteField(3, "new memo", 8); }, DBERR_NOT_AUX},
      {"memo, the free list into the value", kAux,
       [](Bytes& b) {
         // One free block is claimed, and the list starts at block 1, which holds the memo of
         // record 0. A memo of 1200 bytes needs more than one 512-byte block, so the write has to
         // turn to the free list and there meets its own value.
         Put32(b, 20, 1);
         Put32(b, 24, 1);
       },
       [](CDbTable& t) { return t.WriteField(3, std::string(1200, 'm').c_str(), 1200); }, DBERR_NOT_AUX},
      {"pack, the removed record's memo block marked empty", kAux, [](Bytes& b) { Put32(b, 1024 + 8, 0); },
       [](CDbTable& t) { return t.Pack(1, 1); }, DBERR_NOT_AUX},
      {"pack, two removed records share a memo", kMain,
       [](Bytes& b) { std::memcpy(b.data() + kFirstRecord + kRecordLength + 17, b.data() + kFirstRecord + 17, 4); },
       [](CDbTable& t) { return t.Pack(0, 2); }, DBERR_NOT_AUX},
  };
  for (const auto& c : cases) {
    Bytes m = main_, a = aux_, x = index_;
    // Only the chosen copy is changed, but all three are written back, which also undoes the
    // previous case.
    c.change(c.file == kMain ? m : c.file == kAux ? a : x);
    WriteAll(path_, m);
    WriteAll(Aux(), a);
    WriteAll(dir_.Path("ix.VNX"), x);
    CDbTable t;
    CStringArray list;
    list.Add("ix");
    // The open must succeed: this damage lies in pages, blocks and records that the opening checks
    // accept, so it is the operation that has to find it.
    ASSERT_EQ(0, OpenShared(t, nullptr, &list)) << c.what;
    // Selects the first record, since positions count from 0. The field writes act on it; its memo
    // starts at byte 512 of the auxiliary file and that of the second record at 1024.
    t.m_currentRecord = 0;
    EXPECT_EQ(c.code, c.op(t)) << c.what;
    // The table is still open here, so the comparison sees what the operation itself left in the
    // files, before any close.
    EXPECT_EQ(m, ReadAll(path_)) << c.what;
    EXPECT_EQ(a, ReadAll(Aux())) << c.what;
    EXPECT_EQ(x, ReadAll(dir_.Path("ix.VNX"))) << c.what;
  }
}

// The auxiliary header keeps the block count at 16, the free count at 20 and the first free block
// at 24. The header takes up the first block, so a free count equal to the block count is
// impossible.
TEST_F(DbDamaged, AuxiliaryFile) {
  const Damage cases[] = {
      {"magic", [](Bytes& b) { b[3] = 'X'; }, DBERR_AUX_READ_FAILED},
      {"short header", [](Bytes& b) { b.resize(20); }, DBERR_AUX_READ_FAILED},
      {"block count 0", [](Bytes& b) { Put32(b, 16, 0); }, DBERR_AUX_READ_FAILED},
      {"free count = block count", [](Bytes& b) { Put32(b, 20, Get32(b, 16)); }, DBERR_AUX_READ_FAILED},
      {"first free past the end", [](Bytes& b) { Put32(b, 24, 1000); }, DBERR_AUX_READ_FAILED},
      {"version", [](Bytes& b) { Put32(b, 4, 0x20000); }, DBERR_AUX_VERSION},
  };
  for (const auto& c : cases) {
    Bytes b = aux_;
    c.change(b);
    WriteAll(Aux(), b);
    EXPECT_EQ(c.code, OpenWith(0)) << c.what;
  }
  // A block count beyond the file follows the same rule as the record count: read-only refuses it,
  // writable corrects it. The read-only open must therefore run before the other.
  Bytes shortFile = aux_;
  Put32(shortFile, 16, 50);
  WriteAll(Aux(), shortFile);
  EXPECT_EQ(DBERR_NOT_AUX, OpenWith(1));
  EXPECT_EQ(0, OpenWith(0));
  EXPECT_EQ(3, Get32(ReadAll(Aux()), 16)) << "block count corrected";
  // A missing auxiliary file gives the same code as an unreadable header; the open does not create
  // a new one.
  DeleteFileA(Aux().c_str());
  EXPECT_EQ(DBERR_AUX_READ_FAILED, OpenWith(0));
}

// The index header keeps the page count at 24, the free count and first free page at 28 and 32,
// the root at 36, and the page size, key size and number of key fields at 40, 44 and 48. Eight
// names of 17 bytes start at 52, so the key types start at 52 + 8 * 17 = 188. A text key stores
// its size as a negative type: -8 is a text of 8 bytes.
TEST_F(DbDamaged, IndexFile) {
  const Damage cases[] = {
      {"magic", [](Bytes& b) { b[0] = 'k'; }, DBERR_NOT_INDEX},
      {"short header", [](Bytes& b) { b.resize(200); }, DBERR_NOT_INDEX},
      {"page count 1", [](Bytes& b) { Put32(b, 24, 1); }, DBERR_NOT_INDEX},
      {"free count", [](Bytes& b) { Put32(b, 28, 2); }, DBERR_NOT_INDEX},
      {"first free", [](Bytes& b) { Put32(b, 32, -1); }, DBERR_NOT_INDEX},
      {"root 0", [](Bytes& b) { Put32(b, 36, 0); }, DBERR_NOT_INDEX},
      {"root past the end", [](Bytes& b) { Put32(b, 36, 2); }, DBERR_NOT_INDEX},
      {"page size 511", [](Bytes& b) { Put32(b, 40, 511); }, DBERR_NOT_INDEX},
      {"key size 81", [](Bytes& b) { Put32(b, 44, 81); }, DBERR_NOT_INDEX},
      {"key size 0", [](Bytes& b) { Put32(b, 44, 0); }, DBERR_NOT_INDEX},
      {"key fields 0", [](Bytes& b) { Put32(b, 48, 0); }, DBERR_NOT_INDEX},
      // Beyond the format's own list: the descriptor holds 8 key fields.
      {"key fields 9", [](Bytes& b) { Put32(b, 48, 9); }, DBERR_NOT_INDEX},
      {"key fields huge", [](Bytes& b) { Put32(b, 48, 0x40000000); }, DBERR_NOT_INDEX},
      {"key name without NUL", [](Bytes& b) { std::memset(b.data() + 52, 'n', 17); }, DBERR_NOT_INDEX},
      {"pages missing", [](Bytes& b) { Put32(b, 24, 5); }, DBERR_INDEX_SIZE},
      {"version", [](Bytes& b) { Put32(b, 4, 0x10001); }, DBERR_INDEX_VERSION},
      {"key type 10", [](Bytes& b) { Put32(b, 188, 10); }, DBERR_NOT_INDEX},
      {"key type memo", [](Bytes& b) { Put32(b, 188, 12); }, DBERR_NOT_INDEX},
      {"empty key name", [](Bytes& b) { b[52] = 0; }, DBERR_NOT_INDEX},
      {"unknown key field", [](Bytes& b) { b[52] = 'z'; }, DBERR_KEY_FIELD_MISSING},
      {"key type int", [](Bytes& b) { Put32(b, 188, 3); }, DBERR_KEY_FIELD_TYPE},
      {"key text size", [](Bytes& b) { Put32(b, 188, -9); }, DBERR_KEY_FIELD_SIZE},
      {"same field twice",
       [](Bytes& b) {
         // Two parts of 8 bytes give a key size of 16, so the sizes agree and only the repeated
         // field is wrong. The second name is in capitals, so the match must ignore case.
         Put32(b, 48, 2);
         Put32(b, 44, 16);
         std::memcpy(b.data() + 52 + 17, "NAME", 5);
         Put32(b, 192, -8);
       },
       DBERR_NOT_INDEX},
      {"key parts unlike key size", [](Bytes& b) { Put32(b, 44, 9); }, DBERR_NOT_INDEX},
  };
  for (const auto& c : cases) {
    Bytes b = index_;
    c.change(b);
    WriteAll(dir_.Path("ix.VNX"), b);
    EXPECT_EQ(c.code, OpenWith(0, true)) << c.what;
  }
  // The healthy index opens again, which shows that the codes above came from the damage and that
  // the refused opens left the main and auxiliary files usable.
  WriteAll(dir_.Path("ix.VNX"), index_);
  EXPECT_EQ(0, OpenWith(0, true));
}

}  // namespace
