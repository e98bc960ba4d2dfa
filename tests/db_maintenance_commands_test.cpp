// Flushing, renaming fields and database passwords through the commands,
// and the refusal of renames and password changes on a table that a running
// command holds.
#include <gtest/gtest.h>

#include <cstring>

#include "db_command_fixture.h"
#include "db_record_scan.h"
#include "index_file.h"
#include "index_format.h"
#include "scenario.h"

using namespace kotest::db;

namespace {
// Changes field names and passwords through the commands, then checks the result twice: through
// the open table, and in the raw bytes on disk after closing. Most tests take a copy of the bytes
// first, so a refused command can be shown to have changed nothing. Closing before reading matters
// after an exclusive open, which denies other readers and holds writes in memory. The commands act
// on the current database, the last one opened, while other databases stay open beside it. The
// last scenario ends its process and is judged from outside.
constexpr int kExclusive = 4;
constexpr int kShared = 1;

class DbMaintenanceCommands : public DbCommandFixture {
protected:
  static bool Rename(const ValueSlot& field, const ValueSlot& name) {
    return Ok(Call(kModiFieldName, {field, name}));
  }
  static std::string FieldName(int n) { return AsText(Call(kGetFieldName, {Int(n)})); }
  static bool IsEncrypted(const std::string& name) { return Ok(Call(kIsEncrypted, {HeapText(name)})); }
  // The first four bytes tell the state of the file: "KVDB" when plain, "KCDB" when enciphered. A
  // shorter file gives an empty text, which matches neither.
  static std::string Magic(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 ? std::string(bytes.begin(), bytes.begin() + 4) : "";
  }
  // Reads the name straight from the field's descriptor, counting fields from 0. It asks for 17
  // bytes, room for a name of 16 and its closing zero; a shorter file gives "<short>", so the
  // comparison fails instead of reading past the end.
  static std::string NameInFile(const std::vector<uint8_t>& bytes, int field) {
    const size_t at = kDbFirstDescOffset + kDbFieldDescSize * static_cast<size_t>(field);
    return bytes.size() >= at + 17 ? std::string(reinterpret_cast<const char*>(bytes.data() + at)) : "<short>";
  }
  // The record the open index of the slot finds for a raw key; -1 for none.
  static int SeekKey(int slot, const std::string& key) {
    CDbTable& t = Current();
    CDbIndexFile index(t.GetIndexFile(slot), t.GetIndexDesc(slot));
    // Starts at -2, so a seek that sets nothing is not mistaken for -1, the answer for no match.
    int record = -2;
    EXPECT_EQ(0, index.Seek(reinterpret_cast<const uint8_t*>(key.data()), &record, 0));
    return record;
  }
  // Pads the name with zero bytes to the 8-byte key: "n1" gets six. A name longer than 8 would
  // make the count wrap around and the string constructor throw.
  static std::string NameKey(const std::string& name) { return name + std::string(8 - name.size(), '\0'); }
  std::string Aux() const { return Path("t.VDT"); }
};

// An exclusive open keeps its writes waiting; the file's size on disk (read
// from the directory: the open denies reading) shows when they reach it.
TEST_F(DbMaintenanceCommands, FlushWritesWhatAnExclusiveOpenHolds) {
  const std::string other = CreateDb("other", {{"x", DBF_INT}});
  auto sizeOnDisk = [](const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? static_cast<int>(data.nFileSizeLow) : -1;
  };
  const int emptyT = sizeOnDisk(path_), emptyOther = sizeOnDisk(other);
  // This database gets a waiting record of its own and stays open when the next one becomes
  // current, so the two flush commands can be told apart.
  ASSERT_TRUE(Use(other, "", 0, kExclusive));
  Call(kAppendBlank, {});
  ASSERT_TRUE(Use(path_, "", 0, kExclusive));
  Append({1, 2});
  ASSERT_EQ(sizeOnDisk(path_), emptyT) << "the appends wait in memory";
  // Leaves an error behind, so the 0 after the flush is the flush's own doing.
  Call(kDbf, {});
  Call(kFlush, {});
  EXPECT_EQ(ErrCode(), 0);
  EXPECT_EQ(sizeOnDisk(path_), emptyT + 2 * Current().GetRecordLength());
  EXPECT_EQ(sizeOnDisk(other), emptyOther) << "only the current database";
  Call(kDbf, {});
  Call(kFlushAll, {});
  EXPECT_EQ(ErrCode(), 0);
  // The one blank record waiting here takes 8 bytes.
  EXPECT_EQ(sizeOnDisk(other), emptyOther + 8);
}


// The cases run in order on one database, each in an exclusive open of its
// own; a refused rename leaves the file's bytes as they were.
TEST_F(DbMaintenanceCommands, RenamingAFieldInAnExclusiveOpen) {
  using Names = std::vector<std::string>;
  // "names" is the expected state after the case, and each case starts from what the one before
  // left, so they can't be reordered. A field doesn't count as its own duplicate: "name" may
  // become "NAME", but "id" may not become "nAME". A number counts fields from 1 and loses its
  // fraction, so 3.5 means field 3.
  struct Case {
    const char* what;
    ValueSlot field, name;
    int code;
    Names names;
  } cases[] = {
      {"only the letter case", Text("name"), Text("NAME"), 0, {"id", "NAME", "note"}},
      {"another field's name in other case", Text("id"), Text("nAME"), DBERR_DUPLICATE_FIELD, {"id", "NAME", "note"}},
      {"16 bytes", Int(1), Text("abcdefghijklmnop"), 0, {"abcdefghijklmnop", "NAME", "note"}},
      {"17 bytes", Int(1), Text("abcdefghijklmnopq"), DBERR_BAD_FIELD_NAME, {"abcdefghijklmnop", "NAME", "note"}},
      {"empty", Int(1), Text(""), DBERR_BAD_FIELD_NAME, {"abcdefghijklmnop", "NAME", "note"}},
      {"null", Int(1), Text(nullptr), DBERR_BAD_FIELD_NAME, {"abcdefghijklmnop", "NAME", "note"}},
      {"omitted", Int(1), Omitted(), DBERR_BAD_FIELD_NAME, {"abcdefghijklmnop", "NAME", "note"}},
      {"no such field", Text("nosuch"), Text("x"), DBERR_NO_SUCH_FIELD, {"abcdefghijklmnop", "NAME", "note"}},
      {"number past the last", Int(4), Text("x"), DBERR_NO_SUCH_FIELD, {"abcdefghijklmnop", "NAME", "note"}},
      {"number 0", Int(0), Text("x"), DBERR_NO_SUCH_FIELD, {"abcdefghijklmnop", "NAME", "note"}},
      {"a double-byte name", Double(3.5), Text("备注"), 0, {"abcdefghijklmnop", "NAME", "备注"}},
      {"taken by another field", Text("NAME"), Text("备注"), DBERR_DUPLICATE_FIELD, {"abcdefghijklmnop", "NAME", "备注"}},
      {"the same name", Text("备注"), Text("备注"), 0, {"abcdefghijklmnop", "NAME", "备注"}},
  };
  for (const Case& c : cases) {
    // Taken before the open, as the file can't be read while it is held exclusively.
    const std::vector<uint8_t> before = Bytes(path_);
    ASSERT_TRUE(Use(path_, "", 0, kExclusive)) << c.what;
    EXPECT_EQ(Rename(c.field, c.name), c.code == 0) << c.what;
    EXPECT_EQ(ErrCode(), c.code) << c.what;
    EXPECT_EQ((Names{FieldName(1), FieldName(2), FieldName(3)}), c.names) << c.what;
    Call(kCloseAll, {});
    const std::vector<uint8_t> after = Bytes(path_);
    // Renaming to the same name succeeds, yet it must leave the bytes alone just like a refusal.
    if (c.code || std::string(c.what) == "the same name")
      EXPECT_EQ(after, before) << c.what;
    else
      EXPECT_EQ((Names{NameInFile(after, 0), NameInFile(after, 1), NameInFile(after, 2)}), c.names) << c.what;
  }
}

// Two separate refusals: a shared open fails for not being exclusive, and an exclusive one that is
// read-only fails on access. In the second, the name in memory must stay "id" as well, or the open
// table would disagree with its file.
TEST_F(DbMaintenanceCommands, RenamingNeedsAWritableExclusiveOpen) {
  const std::vector<uint8_t> before = Bytes(path_);
  ASSERT_TRUE(Use(path_, "", 0, kShared));
  EXPECT_FALSE(Rename(Text("id"), Text("x")));
  EXPECT_EQ(ErrCode(), DBERR_NOT_EXCLUSIVE);
  Call(kCloseAll, {});
  ASSERT_TRUE(Use(path_, "", 1, kExclusive)) << "read-only";
  EXPECT_FALSE(Rename(Text("id"), Text("x")));
  EXPECT_EQ(ErrCode(), DBERR_ACCESS_DENIED);
  EXPECT_EQ(FieldName(1), "id") << "a name that could not be written is not taken";
  Call(kCloseAll, {});
  EXPECT_EQ(Bytes(path_), before);
}

// The new name has to be written under the key in force. The raw bytes must not show "ident",
// while a fresh open with the password must read it back; a descriptor written plain would fail
// both checks.
TEST_F(DbMaintenanceCommands, RenamingInAnEncipheredDatabase) {
  ASSERT_TRUE(Use(path_));
  ASSERT_TRUE(Ok(Call(kSetPassword, {Text("pw")})));
  Call(kCloseAll, {});
  ASSERT_TRUE(Use(path_, "", 0, kExclusive, "pw"));
  EXPECT_TRUE(Rename(Text("id"), Text("ident"))) << ErrCode();
  Call(kCloseAll, {});
  EXPECT_NE(NameInFile(Bytes(path_), 0), "ident") << "the descriptor is enciphered too";
  ASSERT_TRUE(Use(path_, "", 0, kShared, "pw")) << ErrCode();
  EXPECT_EQ(FieldName(1), "ident");
}

// The index headers name their key fields: they follow the rename, so the
// database opens with them again and they still find their records.
TEST_F(DbMaintenanceCommands, RenamingAKeyFieldRenamesItInTheOpenIndexes) {
  ASSERT_TRUE(Use(path_, "", 0, kExclusive));
  // Records count from 0 in the order appended, so id 1, named "n1", is record 1, and the 7 added
  // later becomes record 3.
  Append({3, 1, 2});
  ASSERT_TRUE(Ok(Call(kCreateIndex, {Text("byname"), Omitted(), Omitted(), Omitted(), Text("name")})));
  ASSERT_TRUE(Ok(Call(kCreateIndex, {Text("byboth"), Omitted(), Omitted(), Omitted(), TextArray({"id", "name"})})));
  ASSERT_TRUE(Ok(Call(kCreateIndex, {Text("byid"), Omitted(), Omitted(), Omitted(), Text("id")})));
  Call(kCloseAll, {});
  const std::vector<uint8_t> byIdBefore = Bytes(Path("byid.VNX"));
  const ValueSlot indexes = TextArray({"byname", "byboth", "byid"});

  ASSERT_TRUE(Use(path_, "", 0, kExclusive, nullptr, {indexes}));
  EXPECT_TRUE(Rename(Text("NAME"), Text("title"))) << ErrCode();
  // The command counts indexes from 1, so 2 is "byboth"; SeekKey counts slots from 0.
  EXPECT_EQ(AsTexts(Call(kGetIndexField, {Int(2)})), (std::vector<std::string>{"id", "title"}));
  Call(kCloseAll, {});

  // Reads a key field's name from the index header on disk. The length is bounded because a name
  // may fill its space with no closing zero; a file too short leaves the header zeroed and gives
  // an empty name.
  auto keyName = [&](const char* index, int k) {
    const std::vector<uint8_t> bytes = Bytes(Path(std::string(index) + ".VNX"));
    DbIndexHeader h{};
    if (bytes.size() >= sizeof(h)) std::memcpy(&h, bytes.data(), sizeof(h));
    return std::string(h.keyFieldNames[k], strnlen(h.keyFieldNames[k], kIndexFieldNameSize));
  };
  EXPECT_EQ(keyName("byname", 0), "title");
  EXPECT_EQ(keyName("byboth", 0), "id");
  EXPECT_EQ(keyName("byboth", 1), "title");
  EXPECT_EQ(Bytes(Path("byid.VNX")), byIdBefore) << "an index on other fields is not touched";

  ASSERT_TRUE(Use(path_, "", 0, kShared, nullptr, {indexes})) << ErrCode();
  EXPECT_EQ(SeekKey(0, NameKey("n1")), 1);
  // The append has to add a key to the reopened indexes, which shows that they are still kept up
  // under the new field name and not merely readable.
  Append({7});
  EXPECT_EQ(SeekKey(0, NameKey("n7")), 3);
  EXPECT_EQ(AsText(Call(kRd, {Text("TITLE")})), "n7");
}

// Program code of a running command (a scan's condition) cannot rename the
// table's fields or change its password, nor can anything while a command
// holds the table.
TEST_F(DbMaintenanceCommands, ATableInUseKeepsItsNamesAndPassword) {
  const std::string keyed = CreateDb("k", {{"x", DBF_INT}});
  // Stays open under the name "k" as a source with a password, so the copy below is refused
  // because the table is in use and not for want of a source.
  ASSERT_TRUE(Use(keyed));
  ASSERT_TRUE(Ok(Call(kSetPassword, {Text("pw")})));
  ASSERT_TRUE(Use(path_, "", 0, kExclusive));
  Append({1, 2});
  // Closing writes the waiting appends out, so the bytes taken next are the settled state that the
  // end of the test compares with.
  Call(kCloseDBF, {});
  const std::vector<uint8_t> mainBefore = Bytes(path_), auxBefore = Bytes(Aux());
  ASSERT_TRUE(Use(path_, "", 0, kExclusive));

  Routines r;
  using kobuild::Slot;
  // Each routine runs one command and answers its truth value. As a scan condition, a refused
  // command answers false, and the record is passed over.
  const kobuild::Label routines[] = {
      r.Answer(kModiFieldName, {Slot::Text(r.ConstText("id")), Slot::Text(r.ConstText("ident"))}, TYPE_BOOL),
      r.Answer(kSetPassword, {Slot::Text(r.ConstText("new"))}, TYPE_BOOL),
      r.Answer(kCopyPassword, {Slot::Text(r.ConstText("k"))}, TYPE_BOOL),
  };
  r.Load();
  for (const kobuild::Label& routine : routines) {
    const ValueSlot condition = r.Lazy(routine);
    int passed = 0;
    auto visit = [&](int, const uint8_t*) {
      ++passed;
      return 0;
    };
    // The scan itself succeeds: the refusal shows only in the count of visited records and in the
    // error the inner call leaves.
    EXPECT_EQ(0, dbcmd::ScanRecords(Current(), &condition, dbcmd::Visitor(visit)));
    EXPECT_EQ(passed, 0) << "every call was refused";
    EXPECT_EQ(ErrCode(), DBERR_SHARING_VIOLATION);
  }
  {
    // Holds the table for this block without a scan, to show that the hold alone brings the
    // refusal.
    CDbTableUse use(Current());
    EXPECT_FALSE(Ok(Call(kCopyPassword, {Text("k")})));
    EXPECT_EQ(ErrCode(), DBERR_SHARING_VIOLATION);
  }
  EXPECT_EQ(FieldName(1), "id");
  EXPECT_FALSE(IsEncrypted("t"));
  Call(kCloseAll, {});
  EXPECT_EQ(Bytes(path_), mainBefore);
  EXPECT_EQ(Bytes(Aux()), auxBefore);
}

TEST_F(DbMaintenanceCommands, SetPasswordEnciphersBothFilesAndEmptyRemovesIt) {
  // A shared open is enough for a password change, and it lets the test read both files while the
  // table stays open.
  ASSERT_TRUE(Use(path_, "", 0, kShared));
  Append({1});
  // The memo gives the second file content of its own, so comparing its bytes before and after
  // means something.
  ASSERT_EQ(0, Current().WriteField(2, "memo text", 9));
  const std::vector<uint8_t> plainMain = Bytes(path_), plainAux = Bytes(Aux());

  EXPECT_FALSE(Ok(Call(kSetPassword, {Text("?")})));
  EXPECT_EQ(ErrCode(), DBERR_BAD_PASSWORD_TEXT);
  EXPECT_EQ(Bytes(path_), plainMain);
  EXPECT_EQ(Bytes(Aux()), plainAux);

  EXPECT_TRUE(Ok(Call(kSetPassword, {Text("secret")}))) << ErrCode();
  EXPECT_TRUE(IsEncrypted("T"));
  EXPECT_EQ(AsText(Call(kRd, {Text("note")})), "memo text") << "the open database goes on under the new key";
  Call(kCloseAll, {});
  EXPECT_EQ(Magic(Bytes(path_)), "KCDB");
  EXPECT_NE(Bytes(Aux()), plainAux);
  EXPECT_TRUE(IsEncrypted(path_.substr(0, path_.size() - 4))) << "the extension is added";
  EXPECT_FALSE(IsEncrypted(Path("missing")));
  EXPECT_FALSE(Use(path_));
  EXPECT_EQ(ErrCode(), DBERR_PASSWORD);
  ASSERT_TRUE(Use(path_, "", 0, kShared, "secret"));
  EXPECT_EQ(AsText(Call(kRd, {Text("note")})), "memo text");

  const std::vector<uint8_t> keyedMain = Bytes(path_), keyedAux = Bytes(Aux());
  EXPECT_TRUE(Ok(Call(kSetPassword, {Text("secret")})));
  EXPECT_EQ(Bytes(path_), keyedMain) << "the password in force: nothing changes";
  EXPECT_EQ(Bytes(Aux()), keyedAux);

  // An empty text and a call without arguments both remove the password. Round one goes from
  // "secret" to "again" to none; round two starts from the plain database reopened at the end of
  // round one, so "again" is also set on a file without a password.
  for (const std::vector<ValueSlot>& none : {std::vector<ValueSlot>{Text("")}, std::vector<ValueSlot>{}}) {
    ASSERT_TRUE(Ok(Call(kSetPassword, {Text("again")})));
    EXPECT_TRUE(Ok(Call(kSetPassword, none))) << ErrCode();
    Call(kCloseAll, {});
    const std::vector<uint8_t> main = Bytes(path_);
    EXPECT_EQ(Magic(main), "KVDB");
    // The 36 bytes of the verifier must be zero again; leftovers would keep the file from matching
    // its first plain state.
    EXPECT_EQ(std::vector<uint8_t>(main.begin() + kDbVerifierOffset, main.begin() + kDbVerifierOffset + 36),
              std::vector<uint8_t>(36, 0));
    EXPECT_EQ(main, plainMain) << "the plain bytes come back";
    EXPECT_EQ(Bytes(Aux()), plainAux);
    ASSERT_TRUE(Use(path_, "", 0, kShared)) << "no password needed";
    EXPECT_EQ(AsText(Call(kRd, {Text("note")})), "memo text");
  }
}

// The source must be an open database, found by its name in either letter case or by its path. Its
// key, or the lack of one, replaces that of the current database: copying from "k" makes "k1" open
// this file, and copying from "plain" makes it open with no password.
TEST_F(DbMaintenanceCommands, CopyPasswordGivesTheSourcesKeyOrNone) {
  const std::string plain = CreateDb("plain", {{"x", DBF_INT}});
  const std::string keyed = CreateDb("keyed", {{"x", DBF_INT}});
  ASSERT_TRUE(Use(keyed, "K"));
  ASSERT_TRUE(Ok(Call(kSetPassword, {Text("k1")})));
  ASSERT_TRUE(Use(plain));
  ASSERT_TRUE(Use(path_));
  Append({5});
  ASSERT_EQ(0, Current().WriteField(2, "memo", 4));
  const std::vector<uint8_t> before = Bytes(path_);

  EXPECT_FALSE(Ok(Call(kCopyPassword, {Text("nosuch")})));
  EXPECT_EQ(ErrCode(), DBERR_DB_NOT_OPEN);
  EXPECT_EQ(Bytes(path_), before);

  EXPECT_TRUE(Ok(Call(kCopyPassword, {Text("k")}))) << ErrCode();
  EXPECT_TRUE(IsEncrypted("t"));
  EXPECT_TRUE(IsEncrypted(keyed)) << "an open database by its path";
  // Closes the current database only; closing all would take away the sources that the next copy
  // needs.
  Call(kCloseDBF, {});
  ASSERT_TRUE(Use(path_, "", 0, 0, "k1")) << ErrCode();
  EXPECT_EQ(AsText(Call(kRd, {Text("note")})), "memo");

  EXPECT_TRUE(Ok(Call(kCopyPassword, {Text("plain")}))) << ErrCode();
  EXPECT_FALSE(IsEncrypted("t"));
  Call(kCloseDBF, {});
  EXPECT_EQ(Magic(Bytes(path_)), "KVDB");
  ASSERT_TRUE(Use(path_));
  EXPECT_EQ(AsText(Call(kRd, {Text("note")})), "memo");
}
}  // namespace

// Unlike a wrong name or number, which is refused with an error code, an argument of the wrong
// type ends the program with a message box. The table is opened exclusively and writable, so
// nothing else stands in the way of the rename.
FATAL_SCENARIO(DbRenameArgument, AFieldNamedByNeitherTextNorNumberEndsTheProgram, true,
               [](const kotest::FatalRun& run) { kotest::ExpectFatalBox(run, "所提供参数的数据类型不符合要求"); }) {
  kotest::TempDir dir;
  const std::string path = dir.Path("f.vdb");
  ASSERT_TRUE(Ok(Call(kCreate, {Text(path.c_str()), FieldInfArray({{"id", DBF_INT}})})));
  ASSERT_TRUE(Ok(Call(kUse, {Text(path.c_str()), Omitted(), Omitted(), Int(4)})));
  Call(kModiFieldName, {Bool(true), Text("x")});
}
