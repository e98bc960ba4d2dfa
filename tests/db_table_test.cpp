// The table engine over real files: the bytes it writes, records and fields
// in and out (memo values included), navigation, pack and zap, reopening.
#include <gtest/gtest.h>

#include <ctime>

#include "db_aux_store.h"
#include "db_test_support.h"
#include "file_routines.h"
#include "ole_date_time.h"

using namespace dbtest;

namespace {

// Checks CDbTable and CreateDatabase from two sides: values read back through the table, and raw
// file bytes at fixed offsets. The DbCreate tests build their own files, while the DbRecords tests
// start from the empty four-field table that the fixture creates, whose records begin at byte 404
// and are 21 bytes long. Control usually runs from Open through AppendBlank and WriteField to a
// read, often after Close so that the files can be compared. Most calls act on m_currentRecord,
// which the tests also set directly: IdAt moves it, and TextAt reads whichever record it was left
// on.
TEST(DbCreate, GoldenHeaderDescriptorsAndAuxFile) {
  kotest::TempDir dir;
  const std::string path = dir.Path("gold");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), 4, kFields));
  auto b = ReadAll(path + ".VDB");
  // A new file is only its header and descriptors: 116 + 4 * 72 = 404 bytes, with no record yet.
  ASSERT_EQ(static_cast<size_t>(kFirstRecord), b.size());
  EXPECT_EQ(0, std::memcmp(b.data(), "KVDB", 4));
  EXPECT_EQ(0x10000, Get32(b, 4));
  double created;
  std::memcpy(&created, b.data() + 8, 8);
  // OLE dates count in days, so 1.0 / 24 lets the stored creation time differ from now by up to an
  // hour.
  EXPECT_NEAR(COleDateTime::GetCurrentTime().m_dt, created, 1.0 / 24);
  EXPECT_EQ(0, Get32(b, 16));   // record count
  EXPECT_EQ(1, Get32(b, 20));   // next bookmark
  EXPECT_EQ(21, Get32(b, 24));  // record length
  for (int i = 28; i < 112; ++i) ASSERT_EQ(0, b[i]) << i;
  EXPECT_EQ(4, Get32(b, 112));
  // Offsets count from the start of the record, whose first 4 bytes are a prefix: id fills 4 to 7,
  // name 8 to 15, flag 16 and memo 17 to 20, which gives the length of 21.
  const struct {
    const char* name;
    int type, offset, textSize;
  } want[] = {{"id", 3, 4, 0}, {"name", 10, 8, 8}, {"flag", 7, 16, 0}, {"memo", 12, 17, 0}};
  for (int f = 0; f < 4; ++f) {
    const uint8_t* d = b.data() + 116 + 72 * f;
    // All 20 name bytes are compared, so leftover bytes after the name's NUL would fail the test
    // too.
    std::vector<uint8_t> name(d, d + 20), expect(20, 0);
    std::memcpy(expect.data(), want[f].name, std::strlen(want[f].name));
    EXPECT_EQ(expect, name) << f;
    EXPECT_EQ(want[f].type, Get32(b, 116 + 72 * f + 20));
    EXPECT_EQ(want[f].offset, Get32(b, 116 + 72 * f + 24));
    EXPECT_EQ(want[f].textSize, Get32(b, 116 + 72 * f + 28));
    for (int i = 32; i < 72; ++i) ASSERT_EQ(0, d[i]);
  }
  auto aux = ReadAll(path + ".VDT");
  ASSERT_EQ(512u, aux.size());
  EXPECT_EQ(0, std::memcmp(aux.data(), "KVDT", 4));
  EXPECT_EQ(0x10000, Get32(aux, 4));
  // The block count includes the header block, so an auxiliary file of 512 bytes has a count of 1.
  // The zeros at 20 and 24 are an empty free list: its length and its first block.
  EXPECT_EQ(1, Get32(aux, 16));
  EXPECT_EQ(0, Get32(aux, 20));
  EXPECT_EQ(0, Get32(aux, 24));
}

TEST(DbCreate, GoldenRecord) {
  kotest::TempDir dir;
  const std::string path = dir.Path("rec.vdb");
  ASSERT_EQ(0, CreateDatabase(path.c_str(), 4, kFields));
  {
    // The inner block destroys the table before the files are read; while it is open exclusively,
    // no other handle could open them.
    CDbTable t;
    ASSERT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr));
    ASSERT_EQ(0, t.AppendBlank());
    int32_t id = 0x01020304;
    int16_t yes = -1;
    ASSERT_EQ(0, t.WriteField(0, &id, 4));
    ASSERT_EQ(0, t.WriteField(1, "abc", 3));
    ASSERT_EQ(0, t.WriteField(2, &yes, 2));
    ASSERT_EQ(0, t.WriteField(3, "hello", 5));
  }
  auto b = ReadAll(path);
  ASSERT_EQ(static_cast<size_t>(kFirstRecord + kRecordLength), b.size());
  EXPECT_EQ(1, Get32(b, 16));
  EXPECT_EQ(2, Get32(b, 20));
  const std::vector<uint8_t> record(b.begin() + kFirstRecord, b.end());
  // In order: prefix 1 (the bookmark), the id with its low byte first, the name padded with zeros
  // to 8, the flag stored as 1 although -1 was written, and the memo as the number of its block,
  // 1.
  const std::vector<uint8_t> expect = {1, 0, 0, 0, 4, 3, 2, 1, 'a', 'b', 'c', 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
  EXPECT_EQ(expect, record);
  auto aux = ReadAll(dir.Path("rec.VDT"));
  // Two blocks of 512: the header, then the memo's block. The length 5 stands 8 bytes into that
  // block and the text starts at 12.
  ASSERT_EQ(1024u, aux.size());
  EXPECT_EQ(2, Get32(aux, 16));
  EXPECT_EQ(0, Get32(aux, 512));
  EXPECT_EQ(0, Get32(aux, 516));
  EXPECT_EQ(5, Get32(aux, 520));
  EXPECT_EQ(0, std::memcmp(aux.data() + 524, "hello", 5));
}

TEST(DbCreate, DefinitionChecks) {
  kotest::TempDir dir;
  const std::string p = dir.Path("c");
  // The empty name ends the list before the count of 4 is reached, so the invalid type 99 behind
  // it is not looked at. Two fields remain, and the record is 4 + 4 + 1 = 9 bytes.
  const DbFieldDef stopAtEmpty[] = {{"a", DBF_INT, 0}, {"b", DBF_BYTE, 0}, {"", DBF_INT, 0}, {"d", 99, 0}};
  ASSERT_EQ(0, CreateDatabase(p.c_str(), 4, stopAtEmpty));
  CDbTable t;
  ASSERT_EQ(0, t.Open(p.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
  EXPECT_EQ(2, t.GetFieldCount());
  EXPECT_EQ(9, t.GetRecordLength());
  t.Close();
  EXPECT_FALSE(FileExists((p + ".VDT").c_str())) << "no byte-set or memo field, no auxiliary file";

  // Each limit is tried on both sides where it has two: text of 1024 and 1025 bytes, names of 16
  // and 17. The first case shows that names differing only in case are duplicates.
  const struct {
    DbFieldDef def[2];
    int count;
    int code;
  } cases[] = {
      {{{"a", DBF_INT, 0}, {"A", DBF_INT, 0}}, 2, DBERR_DUPLICATE_FIELD},
      {{{"t", DBF_TEXT, 1024}, {"u", DBF_TEXT, 1}}, 2, 0},
      {{{"t", DBF_TEXT, 1025}}, 1, DBERR_BAD_FIELD_SIZE},
      {{{"t", DBF_TEXT, 0}}, 1, DBERR_BAD_FIELD_SIZE},
      {{{"x", 13, 0}}, 1, DBERR_BAD_FIELD_TYPE},
      {{{"x", 0, 0}}, 1, DBERR_BAD_FIELD_TYPE},
      {{{"1x", DBF_INT, 0}}, 1, DBERR_BAD_FIELD_NAME},
      {{{"abcdefghijklmnop", DBF_INT, 0}}, 1, 0},  // 16 bytes fit
      {{{"abcdefghijklmnopq", DBF_INT, 0}}, 1, DBERR_BAD_FIELD_NAME},
      {{{"", DBF_INT, 0}}, 1, DBERR_NO_FIELDS},
      {{{"a", DBF_INT, 0}}, 0, DBERR_NO_FIELDS},
  };
  // All cases write to the same path, so a valid definition replaces the file before it. The last
  // valid one is the 16-byte name, and the check below reads its file; a valid case added after it
  // would change what that check sees.
  for (const auto& c : cases) EXPECT_EQ(c.code, CreateDatabase(dir.Path("case").c_str(), c.count, c.def)) << c.def[0].name;
  EXPECT_EQ(DBERR_FILE_NOT_FOUND, CreateDatabase("", 1, cases[0].def));

  // A 16-byte name keeps its NUL in byte 16 of the descriptor.
  auto b = ReadAll(dir.Path("case.VDB"));
  ASSERT_GE(b.size(), 116u + 72u);
  EXPECT_EQ(0, b[116 + 16]);

  // An extension that is given stays; the auxiliary file replaces it.
  const DbFieldDef memo[] = {{"m", DBF_MEMO, 0}};
  ASSERT_EQ(0, CreateDatabase(dir.Path("e.dat").c_str(), 1, memo));
  EXPECT_TRUE(FileExists(dir.Path("e.dat").c_str()));
  EXPECT_TRUE(FileExists(dir.Path("e.VDT").c_str()));
}

using DbRecords = DbFixture;

TEST_F(DbRecords, FieldsRoundTripByType) {
  const DbFieldDef defs[] = {{"b", DBF_BYTE, 0},     {"s", DBF_SHORT, 0},  {"i", DBF_INT, 0},
                             {"l", DBF_LONG, 0},     {"f", DBF_FLOAT, 0},  {"d", DBF_DOUBLE, 0},
                             {"o", DBF_BOOL, 0},     {"t", DBF_DATETIME, 0}, {"p", DBF_SUBPTR, 0},
                             {"x", DBF_TEXT, 8},     {"y", DBF_BYTES, 0},  {"m", DBF_MEMO, 0}};
  const std::string p = dir_.Path("types");
  ASSERT_EQ(0, CreateDatabase(p.c_str(), 12, defs));
  CDbTable t;
  ASSERT_EQ(0, t.Open(p.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
  ASSERT_EQ(0, t.AppendBlank());
  uint8_t byte = 200;
  int16_t sh = -2;
  int32_t in = -70000;
  int64_t lo = -5000000000LL;
  float fl = 1.5f;
  // The second date lies before the earliest one an OLE date can hold, to show the clamping on
  // reading.
  double db = -2.25, early = -700000.0;
  // Any nonzero value means true; 2 is written here and -1 is expected back.
  int16_t two = 2;
  uint32_t ptr = 0xDEADBEEF;
  // If a block keeps 512 - 12 = 500 bytes for data, 1001 is one byte more than two blocks can
  // hold.
  std::vector<uint8_t> bytes(1001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(0, t.WriteField(0, &byte, 1));
  ASSERT_EQ(0, t.WriteField(1, &sh, 2));
  ASSERT_EQ(0, t.WriteField(2, &in, 4));
  ASSERT_EQ(0, t.WriteField(3, &lo, 8));
  ASSERT_EQ(0, t.WriteField(4, &fl, 4));
  ASSERT_EQ(0, t.WriteField(5, &db, 8));
  ASSERT_EQ(0, t.WriteField(6, &two, 2));
  ASSERT_EQ(0, t.WriteField(7, &early, 8));
  ASSERT_EQ(0, t.WriteField(8, &ptr, 4));
  ASSERT_EQ(0, t.WriteField(9, "abcdefghijk", 11));  // cut to 8
  ASSERT_EQ(0, t.WriteField(10, bytes.data(), 1001));
  // The size passed is 9, but only "note" is kept, and reading adds a NUL, which makes 5 bytes.
  ASSERT_EQ(0, t.WriteField(11, "note\0tail", 9));  // a memo is text: up to the NUL

  auto read = [&](int f) {
    CByteBuffer b;
    EXPECT_EQ(0, t.ReadFieldAt(f, b));
    return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetSize());
  };
  auto raw = [](const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(c, c + n);
  };
  EXPECT_EQ(raw(&byte, 1), read(0));
  EXPECT_EQ(raw(&sh, 2), read(1));
  EXPECT_EQ(raw(&in, 4), read(2));
  EXPECT_EQ(raw(&lo, 8), read(3));
  EXPECT_EQ(raw(&fl, 4), read(4));
  EXPECT_EQ(raw(&db, 8), read(5));
  const int16_t minusOne = -1;
  EXPECT_EQ(raw(&minusOne, 2), read(6));
  // The OLE date for 1 January of the year 100, the lowest valid one.
  const double lowest = -657434.0;
  EXPECT_EQ(raw(&lowest, 8), read(7)) << "dates are clamped when read";
  EXPECT_EQ(raw(&ptr, 4), read(8));
  EXPECT_EQ(raw("abcdefgh\0", 9), read(9)) << "a full text field gets its NUL added";
  // Unlike text and memos, a byte-set comes back at exactly the size written: zeros inside it do
  // not end it and no NUL is added.
  EXPECT_EQ(bytes, read(10));
  EXPECT_EQ(raw("note\0", 5), read(11));

  // A byte-set of 1001 bytes takes three blocks; rewriting it with 600
  // reuses two and frees the third, the last of the file.
  ASSERT_EQ(0, t.WriteField(10, bytes.data(), 600));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 600), read(10));
  ASSERT_EQ(0, t.WriteField(3, "ab", 2)) << "a short number writes only its bytes";
  EXPECT_EQ(0, std::memcmp(read(3).data(), "ab", 2));

  // The field held 8 characters before. Reading stops at the first NUL, so 4 bytes come back and
  // nothing of the old text.
  ASSERT_EQ(0, t.WriteField(9, "abc", 3));
  EXPECT_EQ(raw("abc\0", 4), read(9));
}

TEST_F(DbRecords, TextPaddingOnDisk) {
  CDbTable t;
  ASSERT_EQ(0, t.Open(path_.c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr));
  ASSERT_EQ(0, t.AppendBlank());
  ASSERT_EQ(0, t.WriteField(1, "abcdefgh", 8));
  // The shorter text must clear the rest of the field; otherwise "xyzdefgh" would stay on disk,
  // which a read through the table would show as a longer name.
  ASSERT_EQ(0, t.WriteField(1, "xyz", 3));
  t.Close();
  auto b = ReadAll(path_);
  const std::vector<uint8_t> want = {'x', 'y', 'z', 0, 0, 0, 0, 0};
  EXPECT_EQ(want, std::vector<uint8_t>(b.begin() + kFirstRecord + 8, b.begin() + kFirstRecord + 16));
}

TEST_F(DbRecords, ErrorsOfFieldAccess) {
  CDbTable t;
  CByteBuffer b;
  int32_t v = 1;
  EXPECT_EQ(DBERR_NOT_OPEN, t.AppendBlank());
  EXPECT_EQ(DBERR_NOT_OPEN, t.ReadFieldAt(0, b));
  EXPECT_EQ(DBERR_NOT_OPEN, t.Skip(1));
  ASSERT_EQ(0, OpenShared(t));
  EXPECT_EQ(DBERR_NO_SUCH_FIELD, t.ReadFieldAt(4, b));
  EXPECT_EQ(DBERR_NO_SUCH_FIELD, t.WriteField(-1, &v, 4));
  EXPECT_EQ(DBERR_NO_CURRENT_RECORD, t.WriteField(0, &v, 4)) << "record 0 of an empty file";
  // Position -1 is the place before the first record, so there is nothing to read there.
  t.m_currentRecord = -1;
  EXPECT_EQ(DBERR_NO_CURRENT_RECORD, t.ReadFieldAt(0, b));
  int32_t prefix;
  EXPECT_EQ(DBERR_NO_CURRENT_RECORD, t.ReadPrefix(&prefix));
  // Field names are found whatever their case; the answer is the field's index, or -1 when there
  // is none.
  EXPECT_EQ(2, t.FindField("FLAG"));
  EXPECT_EQ(-1, t.FindField("nope"));
}

// Positions run from -1, before the first record, to the record count, after the last. An empty
// file is at both ends at once with position 0, and Goto and GoBottom succeed there without
// moving.
TEST_F(DbRecords, NavigationEdges) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  int bof = 0, eof = 0;
  EXPECT_EQ(0, t.IsBof(&bof));
  EXPECT_EQ(0, t.IsEof(&eof));
  EXPECT_EQ(1, bof);
  EXPECT_EQ(1, eof);
  EXPECT_EQ(DBERR_EOF, t.Skip(1));
  EXPECT_EQ(DBERR_BOF, t.Skip(-1));
  EXPECT_EQ(0, t.Goto(5));
  EXPECT_EQ(0, t.m_currentRecord);
  EXPECT_EQ(0, t.GoBottom());
  EXPECT_EQ(0, t.m_currentRecord);

  Fill(t, {10, 11, 12, 13, 14});
  EXPECT_EQ(5, t.GetRecordCount());
  EXPECT_EQ(4, t.m_currentRecord) << "the appended record is current";
  // Skip stops at the ends and fails only when it starts at the end it is heading for. From 3, a
  // skip of 10 lands on 5 and answers 0; another skip of 1 from 5 answers DBERR_EOF and stays.
  const struct {
    int from, skip, to, code;
  } skips[] = {{3, 10, 5, 0}, {5, 1, 5, DBERR_EOF}, {3, -10, -1, 0}, {-1, -1, -1, DBERR_BOF},
               {-1, 1, 0, 0},  {2, 0, 2, 0},         {4, 1, 5, 0},    {0, -1, -1, 0}};
  for (const auto& s : skips) {
    t.m_currentRecord = s.from;
    EXPECT_EQ(s.code, t.Skip(s.skip)) << s.from << " " << s.skip;
    EXPECT_EQ(s.to, t.m_currentRecord) << s.from << " " << s.skip;
  }
  // Goto is held to real records, unlike Skip: with five records 100 becomes 4, not 5, and -3
  // becomes 0, not -1.
  EXPECT_EQ(0, t.Goto(100));
  EXPECT_EQ(4, t.m_currentRecord);
  EXPECT_EQ(0, t.Goto(-3));
  EXPECT_EQ(0, t.m_currentRecord);
  EXPECT_EQ(0, t.GoBottom());
  EXPECT_EQ(4, t.m_currentRecord);
  t.m_currentRecord = 5;
  EXPECT_EQ(0, t.IsEof(&eof));
  EXPECT_EQ(1, eof);
  int valid = 1, count = 0;
  EXPECT_EQ(0, t.IsValidRecord(&valid, &count, -1));
  EXPECT_EQ(0, valid);
  EXPECT_EQ(5, count);
  // The count is optional: null is accepted when only the validity is wanted.
  EXPECT_EQ(0, t.IsValidRecord(&valid, nullptr, 4));
  EXPECT_EQ(1, valid);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(10 + r, IdAt(t, r));
}

TEST_F(DbRecords, DeleteFlagAndBookmarks) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2, 3});
  t.m_currentRecord = 1;
  int deleted = 0;
  int32_t bookmark = 0;
  ASSERT_EQ(0, t.SetDeleted(1));
  // Setting the flag twice must leave the record deleted. The flag is the sign of the prefix, so
  // simply negating it each time would undo the first call.
  ASSERT_EQ(0, t.SetDeleted(1));
  EXPECT_EQ(0, t.IsDeleted(&deleted));
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(0, t.GetBookmark(&bookmark));
  EXPECT_EQ(2, bookmark);
  int32_t prefix = 0;
  EXPECT_EQ(0, t.ReadPrefix(&prefix));
  // The prefix of a deleted record is its bookmark negated, here -2, while GetBookmark still
  // answers 2.
  EXPECT_EQ(-2, prefix);
  ASSERT_EQ(0, t.SetDeleted(0));
  EXPECT_EQ(0, t.IsDeleted(&deleted));
  EXPECT_EQ(0, deleted);
  t.m_currentRecord = 3;
  EXPECT_EQ(DBERR_NO_CURRENT_RECORD, t.SetDeleted(1)) << "after the last record";
}

// The open refuses a next bookmark of 0; another writer may still leave one.
TEST_F(DbRecords, NextBookmarkZeroStartsAtOne) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  // The table is already open for writing, so this second handle must share both reading and
  // writing, or the open would fail.
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const int32_t zero = 0;
  DWORD written = 0;
  SetFilePointer(h, 20, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(h, &zero, 4, &written, nullptr));
  CloseHandle(h);
  // A bookmark of 0 could not carry the deleted mark, since 0 has no sign. The append therefore
  // uses 1 and leaves 2 as the next one.
  ASSERT_EQ(0, t.AppendBlank());
  int32_t bookmark = 0;
  EXPECT_EQ(0, t.GetBookmark(&bookmark));
  EXPECT_EQ(1, bookmark);
  t.Close();
  EXPECT_EQ(2, Get32(ReadAll(path_), 20));
}

TEST_F(DbRecords, PackRangeKeepsOrderAndBookmarks) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true);
  // Removes three records starting at record 2, whether flagged as deleted or not. Ids 2, 3 and 4
  // go, and the rest move up in order.
  ASSERT_EQ(0, t.Pack(2, 3));
  ASSERT_EQ(7, t.GetRecordCount());
  EXPECT_EQ(0, t.m_currentRecord);
  const int32_t kept[] = {0, 1, 5, 6, 7, 8, 9};
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(kept[r], IdAt(t, r));
    int32_t bookmark = 0;
    EXPECT_EQ(0, t.GetBookmark(&bookmark));
    // Ids were filled from 0 and bookmarks start at 1, so each kept record must still have its id
    // plus 1, wherever it now stands.
    EXPECT_EQ(kept[r] + 1, bookmark);
    EXPECT_EQ("memo" + std::to_string(kept[r]), TextAt(t, 3));
  }
  t.Close();
  auto b = ReadAll(path_);
  EXPECT_EQ(static_cast<size_t>(kFirstRecord + 7 * kRecordLength), b.size());
  EXPECT_EQ(11, Get32(b, 20)) << "bookmarks are not reused";
  // The three removed memo chains went back to the auxiliary file.
  auto aux = ReadAll(Aux());
  // Ten memos and the header block make 11. The freed blocks lie in the middle of the file, so
  // they go on the free list, now 3 long, and the count does not drop.
  EXPECT_EQ(11, Get32(aux, 16));
  EXPECT_EQ(3, Get32(aux, 20));
}

TEST_F(DbRecords, PackFlaggedFreesChainsAndWithoutDeletedChangesNothing) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2, 3}, true);
  t.Close();
  const auto before = ReadAll(path_);
  ASSERT_EQ(0, OpenShared(t));
  t.m_currentRecord = 2;
  // A first argument of -1 packs away the flagged records instead of a range. None is flagged, so
  // the file stays the same byte for byte, yet the current record goes back to 0.
  ASSERT_EQ(0, t.Pack(-1, 0));
  EXPECT_EQ(0, t.m_currentRecord);
  t.Close();
  EXPECT_EQ(before, ReadAll(path_));

  ASSERT_EQ(0, OpenShared(t));
  t.m_currentRecord = 0;
  ASSERT_EQ(0, t.SetDeleted(1));
  t.m_currentRecord = 2;
  ASSERT_EQ(0, t.SetDeleted(1));
  ASSERT_EQ(0, t.Pack(-1, 0));
  ASSERT_EQ(1, t.GetRecordCount());
  EXPECT_EQ(2, IdAt(t, 0));
  EXPECT_EQ("memo2", TextAt(t, 3));
  // The last record's chain was the file's last block: the file shrinks.
  // The first record's chain (block 1) is on the free list.
  auto aux = ReadAll(Aux());
  // Blocks 1 to 3 held the memos. Block 3 is cut off, which leaves the header, the free block 1
  // and block 2 still in use: a count of 3.
  EXPECT_EQ(3, Get32(aux, 16));
  EXPECT_EQ(1, Get32(aux, 20));
  EXPECT_EQ(1, Get32(aux, 24));
  // A new value takes the freed block.
  ASSERT_EQ(0, t.AppendBlank());
  ASSERT_EQ(0, t.WriteField(3, "again", 5));
  EXPECT_EQ(0, Get32(ReadAll(Aux()), 20));
}

TEST_F(DbRecords, ZapKeepsNumberingAndEmptiesAuxFile) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2, 3}, true);
  ASSERT_EQ(0, t.Zap());
  EXPECT_EQ(0, t.GetRecordCount());
  EXPECT_EQ(0, t.m_currentRecord);
  ASSERT_EQ(0, t.AppendBlank());
  int32_t bookmark = 0;
  EXPECT_EQ(0, t.GetBookmark(&bookmark));
  // Zap removes the records but not the numbering: bookmarks 1 to 3 were used, so the next append
  // gets 4.
  EXPECT_EQ(4, bookmark);
  t.Close();
  EXPECT_EQ(static_cast<size_t>(kFirstRecord + kRecordLength), ReadAll(path_).size());
  auto aux = ReadAll(Aux());
  // Only the header block is left, because the record appended after the zap has no memo written.
  EXPECT_EQ(512u, aux.size());
  EXPECT_EQ(1, Get32(aux, 16));
}

TEST_F(DbRecords, ReopenSeesRecordsAndSecondHandleSeesAppends) {
  CDbTable a, b;
  ASSERT_EQ(0, OpenShared(a));
  ASSERT_EQ(0, OpenShared(b));
  Fill(a, {7, 8}, true);
  EXPECT_EQ(2, b.GetRecordCount()) << "the count is read from the file every time";
  // The second handle reads the record and its memo while the first is still open, with no flush
  // or close in between.
  EXPECT_EQ(8, IdAt(b, 1));
  EXPECT_EQ("memo8", TextAt(b, 3));
  a.Close();
  b.Close();
  ASSERT_EQ(0, OpenShared(a));
  EXPECT_EQ(0, a.m_currentRecord);
  EXPECT_EQ(2, a.GetRecordCount());
  EXPECT_EQ("n7", TextAt(a, 1));
}

TEST_F(DbRecords, FailedOpenKeepsTheOpenTable) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {5});
  EXPECT_EQ(DBERR_FILE_NOT_FOUND, t.Open(dir_.Path("missing").c_str(), nullptr, 0, 0, nullptr, nullptr));
  // The file itself can be opened here, so it is the alias, starting with a digit, that makes the
  // call fail. The table opened before must survive this failure as well.
  EXPECT_EQ(DBERR_BAD_ALIAS, t.Open(path_.c_str(), nullptr, 0, 0, "1bad", nullptr));
  EXPECT_TRUE(t.IsOpen());
  EXPECT_EQ(5, IdAt(t, 0));
  EXPECT_EQ(0, t.Flush());
}

TEST_F(DbRecords, ShareModesAndLockFreeDepth) {
  CDbTable ex;
  ASSERT_EQ(0, ex.Open(path_.c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr));
  // An exclusive open starts at depth 1, which keeps locking switched off, since no other handle
  // can be in the file. The deny-write open below starts at 0.
  EXPECT_EQ(1, ex.GetLockFreeDepth());
  CDbTable other;
  EXPECT_EQ(DBERR_SHARING_VIOLATION, OpenShared(other));
  ex.Close();
  // The third argument, 1, opens the table read-only.
  ASSERT_EQ(0, ex.Open(path_.c_str(), nullptr, 1, DBSHARE_DENY_WRITE, nullptr, nullptr));
  EXPECT_EQ(0, ex.GetLockFreeDepth());
  EXPECT_EQ(DBERR_ACCESS_DENIED, ex.AppendBlank()) << "read-only";
  // Flushing a handle without write access fails; the failure is answered.
  EXPECT_EQ(DBERR_ACCESS_DENIED, ex.Flush());
  ex.Close();
  EXPECT_EQ(DBERR_NOT_OPEN, ex.Flush());
}

TEST_F(DbRecords, BulkLocksRangesAroundHeldRecords) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2});
  // The second argument takes the lock when 1 and releases it when 0. Record 1 is held before the
  // bulk operation starts, so the bulk lock has to go around its byte: Windows refuses a second
  // exclusive lock on a locked byte, even through the same handle.
  ASSERT_EQ(0, t.LockRecord(1, 1));
  ASSERT_EQ(0, t.BeginBulk());
  ASSERT_EQ(0, t.BeginBulk());  // nested: nothing more
  EXPECT_EQ(0, t.LockRecord(0, 1)) << "no locks inside a bulk operation";
  // Another handle finds the file locked, record 1's byte included (held).
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // Windows file locks belong to the handle, so a second handle in the same process meets them
  // just as another program would.
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_FALSE(LockFile(h, 16, 0, 1, 0));
  EXPECT_FALSE(LockFile(h, kFirstRecord + kRecordLength, 0, 1, 0));
  EXPECT_EQ(0, t.EndBulk());
  EXPECT_FALSE(LockFile(h, 16, 0, 1, 0)) << "still inside the outer bulk operation";
  EXPECT_EQ(0, t.EndBulk());
  EXPECT_TRUE(LockFile(h, 16, 0, 1, 0));
  // The probe must give its lock back, or it would stand in the way of the table's own locking
  // later.
  UnlockFile(h, 16, 0, 1, 0);
  EXPECT_FALSE(LockFile(h, kFirstRecord + kRecordLength, 0, 1, 0)) << "the record lock stays";
  EXPECT_EQ(0, t.LockRecord(1, 0));
  EXPECT_TRUE(LockFile(h, kFirstRecord + kRecordLength, 0, 1, 0));
  UnlockFile(h, kFirstRecord + kRecordLength, 0, 1, 0);
  EXPECT_EQ(DBERR_UNLOCK_FAILED, t.LockRecord(1, 0));
  CloseHandle(h);
}

TEST_F(DbRecords, CountedLocksAndTheWholeFile) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2});
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // Tries to lock one byte and releases it at once, so asking whether the byte is free leaves
  // nothing behind.
  auto free = [h](DWORD at) {
    if (!LockFile(h, at, 0, 1, 0)) return false;
    UnlockFile(h, at, 0, 1, 0);
    return true;
  };
  const DWORD r0 = kFirstRecord, r1 = kFirstRecord + kRecordLength;
  ASSERT_EQ(0, t.LockRecord(0, 1));
  ASSERT_EQ(0, t.LockRecord(0, 1));
  ASSERT_EQ(0, t.LockRecord(0, 0));
  EXPECT_FALSE(free(r0)) << "one holder left";
  ASSERT_EQ(0, t.LockRecord(1, 1));
  // Offset -1 stands for the whole file. Records 0 and 1 are already held and keep their own locks
  // when it is released.
  ASSERT_EQ(0, t.LockOffset(-1, 1));
  EXPECT_FALSE(free(16));
  ASSERT_EQ(0, t.LockRecord(1, 1)) << "an extra holder, no system call";
  ASSERT_EQ(0, t.LockOffset(-1, 0));
  EXPECT_TRUE(free(16));
  EXPECT_FALSE(free(r0));
  EXPECT_FALSE(free(r1));
  // Record 1 has two holders, one from before the whole-file lock and one taken during it, so it
  // needs two releases; a third one fails.
  ASSERT_EQ(0, t.LockRecord(1, 0));
  ASSERT_EQ(0, t.LockRecord(1, 0));
  EXPECT_TRUE(free(r1));
  EXPECT_EQ(DBERR_UNLOCK_FAILED, t.LockRecord(1, 0));
  EXPECT_EQ(DBERR_LOCK_FAILED, t.LockRecord(-1, 1));
  // Record 0 still has one holder, two taken and one released, and UnlockAll drops it.
  ASSERT_EQ(0, t.UnlockAll());
  EXPECT_TRUE(free(r0));
  CloseHandle(h);

  CDbTable ex;
  // Both the probe handle and this table must be closed first, because an exclusive open fails
  // while another handle has the file.
  t.Close();
  ASSERT_EQ(0, ex.Open(path_.c_str(), nullptr, 0, DBSHARE_EXCLUSIVE, nullptr, nullptr));
  // Releasing a lock that was never taken answers 0 here, where a shared table answers
  // DBERR_UNLOCK_FAILED.
  EXPECT_EQ(0, ex.LockRecord(0, 0)) << "exclusive: no lock bookkeeping";
}

}  // namespace
