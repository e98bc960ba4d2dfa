// The commands on files and directories by name, called through the core
// command table with real files in the test's own folder. The test runs with
// TZ=Asia/Shanghai, so that a file time shows whether it was turned from UTC
// into local time exactly once.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "command_slots.h"
#include "raw_files.h"
#include "runtime_values.h"
#include "temp_dir.h"
#include "value_slot.h"

namespace {
using namespace kotest::slots;

// Calls the path-taking commands by slot number through Call and checks both the answer and what
// the disk shows afterwards, so a command that reports success without doing its work fails too.
// Arguments are built by helpers such as Text, Int, Omitted and the local Set; answers come back
// through IsTrue, AsInt, AsText, AsDouble or BytesOf. The tests build their paths from a TempDir
// of their own, but the current directory belongs to the whole process and has to be put back.
// Enumerators without a value count up from the one before, so kName is 146 and kWriteFile 155,
// and their order must not change.
enum : int {
  kChDir = 139, kCurDir, kMkDir, kRmDir, kFileCopy, kFileMove, kKill, kName, kIsFileExist,
  kFileDateTime = 149, kFileLen, kGetAttr, kSetAttr, kGetTempFileName, kReadFile, kWriteFile
};
// What the file time command answers when no file matches. The whole number is exact in a double,
// so the tests compare it with EXPECT_EQ and not with a tolerance.
const double kNoFileDate = -657434.0;
const char kGbkBackslash[] = "\x81\x5C";  // 乗: its trail byte is '\'

// Copies by iterator and not up to a terminator, so zero bytes inside the text reach the file.
// GetText keeps them in the same way on the way back.
bool PutText(const std::string& path, const std::string& text) {
  return WriteRawFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}
std::string GetText(const std::string& path) {
  auto bytes = ReadRawFile(path);
  return std::string(bytes.begin(), bytes.end());
}
// Holds for directories as well as files, because the name merely has to have attributes.
// Wildcards are not expanded here, unlike in the existence command under test.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
// Exactly 1 counts as true; another nonzero answer would make the expectation fail.
bool IsTrue(const ValueSlot& r) { return AsInt(r) == 1; }

// Byte sets built by the test; they live until the end of the run.
ValueSlot Set(const std::string& bytes) {
  // The slots hold raw pointers into the inner vectors. When the outer vector grows it moves those
  // vectors, which leaves their heap blocks where they are, so slots handed out earlier stay
  // valid.
  static std::vector<std::vector<uint8_t>> keep;
  // The empty set is a null pointer and not a block with length 0, so a command has to cope with
  // null.
  if (bytes.empty()) return Of<const uint8_t*>(TYPE_BYTES, nullptr);
  std::vector<uint8_t> block(8 + bytes.size());
  // A set starts with two 32-bit numbers, 1 and the byte count, and the data follow. For "ab" that
  // is 1, 2, 'a', 'b', ten bytes in all.
  int32_t head[2] = {1, static_cast<int32_t>(bytes.size())};
  std::memcpy(block.data(), head, 8);
  std::memcpy(block.data() + 8, bytes.data(), bytes.size());
  keep.push_back(std::move(block));
  return Of<const uint8_t*>(TYPE_BYTES, keep.back().data());
}
// "<null>" tells the empty byte set (a null pointer) from any real block.
std::string BytesOf(const ValueSlot& r) {
  auto* set = ValueOf<const uint8_t*>(r);
  if (!set) return "<null>";
  // The length is passed explicitly, so zero bytes in the set stay part of the compared string.
  return std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set));
}

TEST(DirectoryCommands, MakeChangeAndRemove) {
  kotest::TempDir dir;
  std::string made = dir.Path("made");
  EXPECT_TRUE(IsTrue(Call(kMkDir, {Text(made.c_str())})));
  EXPECT_FALSE(IsTrue(Call(kMkDir, {Text(made.c_str())}))) << "it exists";
  EXPECT_FALSE(IsTrue(Call(kMkDir, {Text(dir.Path("a\\b\\c").c_str())}))) << "one level only";
  // The refused call must not leave the first level behind as half a result.
  EXPECT_FALSE(Exists(dir.Path("a")));

  // Kept for the last step. While the process stands in a directory, Windows will not remove it,
  // so the test has to leave "made" before its folder can be cleaned up.
  std::string before = AsText(Call(kCurDir, {}));
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(IsTrue(Call(kChDir, {Text(made.c_str())})));
  EXPECT_EQ(AsText(Call(kCurDir, {})), made);
  EXPECT_FALSE(IsTrue(Call(kChDir, {Text(dir.Path("missing").c_str())})));
  EXPECT_EQ(AsText(Call(kCurDir, {})), made) << "a failed change keeps the directory";
  EXPECT_TRUE(IsTrue(Call(kChDir, {Text(before.c_str())})));
}

// The walk takes dot-names too.
TEST(DirectoryCommands, RemoveTakesDotNames) {
  kotest::TempDir dir;
  std::string tree = dir.Path("tree");
  // Parents come before children, since CreateDirectoryA makes one level at a time; the empty
  // suffix makes the tree itself.
  for (const char* sub : {"", "\\.git", "\\.git\\objects", "\\inner"}) CreateDirectoryA((tree + sub).c_str(), nullptr);
  // There is a file on every level, some with dot-names and some without. A walk that stepped over
  // one of them would leave its directory non-empty, and the removal of the tree would fail.
  for (const char* file : {"\\.hidden", "\\.git\\HEAD", "\\.git\\objects\\x", "\\inner\\b.txt", "\\a.txt"})
    ASSERT_TRUE(PutText(tree + file, "x")) << file;
  EXPECT_TRUE(IsTrue(Call(kRmDir, {Text(tree.c_str())})));
  EXPECT_FALSE(Exists(tree));
  EXPECT_FALSE(IsTrue(Call(kRmDir, {Text(tree.c_str())}))) << "nothing left to remove";
  // A blank or omitted name is refused and not taken for some default directory, which matters for
  // a command that removes a whole tree.
  for (ValueSlot bad : {Text(""), Text("   "), Omitted()}) EXPECT_FALSE(IsTrue(Call(kRmDir, {bad})));
}

TEST(FileCommands, CopyKillRenameAndExistence) {
  kotest::TempDir dir;
  std::string a = dir.Path("a.txt"), b = dir.Path("b.txt"), c = dir.Path("c.txt");
  ASSERT_TRUE(PutText(a, "first"));
  ASSERT_TRUE(PutText(b, "old"));
  EXPECT_TRUE(IsTrue(Call(kFileCopy, {Text(a.c_str()), Text(b.c_str())}))) << "an existing destination is replaced";
  EXPECT_EQ(GetText(b), "first");
  // A missing source must fail before the destination is opened for writing; otherwise b would
  // lose the bytes checked next.
  EXPECT_FALSE(IsTrue(Call(kFileCopy, {Text(dir.Path("none").c_str()), Text(b.c_str())})));
  EXPECT_EQ(GetText(b), "first");

  // The copy above replaced b, but a rename onto the same existing name is refused and leaves the
  // source in place.
  EXPECT_FALSE(IsTrue(Call(kName, {Text(a.c_str()), Text(b.c_str())}))) << "a rename never replaces";
  EXPECT_EQ(GetText(a), "first");
  CreateDirectoryA(dir.Path("sub").c_str(), nullptr);
  // The new name may lie in another directory, so a rename also moves the file.
  EXPECT_TRUE(IsTrue(Call(kName, {Text(a.c_str()), Text(dir.Path("sub\\moved.txt").c_str())})));
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(GetText(dir.Path("sub\\moved.txt")), "first");

  EXPECT_TRUE(IsTrue(Call(kKill, {Text(b.c_str())})));
  EXPECT_FALSE(IsTrue(Call(kKill, {Text(b.c_str())})));
  // The directory still holds moved.txt here, and it has to survive the refused call.
  EXPECT_FALSE(IsTrue(Call(kKill, {Text(dir.Path("sub").c_str())}))) << "a directory is no file";
  EXPECT_TRUE(Exists(dir.Path("sub")));

  ASSERT_TRUE(PutText(c, "c"));
  // By now a.txt has moved into sub, b.txt is deleted and c.txt is new. So "?.txt" can match
  // nothing but c.txt, and "sub\*.txt" finds the moved file. Directories count as found, and an
  // empty name does not.
  struct { std::string name; bool found; } cases[] = {
      {c, true}, {dir.Path("sub"), true}, {dir.Path("?.txt"), true}, {dir.Path("sub\\*.txt"), true},
      {dir.Path("*.none"), false}, {dir.Path("b.txt"), false}, {"", false}};
  for (const auto& t : cases) EXPECT_EQ(IsTrue(Call(kIsFileExist, {Text(t.name.c_str())})), t.found) << t.name;
}

TEST(FileCommands, MoveAnswersWhetherTheSourceIsGone) {
  kotest::TempDir dir;
  std::string src = dir.Path("src.txt"), dst = dir.Path("dst.txt");
  ASSERT_TRUE(PutText(src, "moving"));
  // The target directory does not exist, so neither a move nor a copy can succeed, and the source
  // must not be deleted.
  EXPECT_FALSE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dir.Path("missing\\dst.txt").c_str())})));
  EXPECT_EQ(GetText(src), "moving") << "a failed move leaves the source";

  // An existing destination makes the plain move fail: the copy and the
  // delete do it.
  ASSERT_TRUE(PutText(dst, "old"));
  EXPECT_TRUE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dst.c_str())})));
  EXPECT_FALSE(Exists(src));
  EXPECT_EQ(GetText(dst), "moving");

  // A read-only source is copied but stays behind: that is no move.
  ASSERT_TRUE(PutText(src, "stays"));
  // Windows refuses to delete a read-only file, so the copy succeeds and the delete after it
  // fails.
  SetFileAttributesA(src.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dst.c_str())})));
  EXPECT_EQ(GetText(src), "stays");
  // Copying a file carries its attributes along, so both files may be read-only now. Clearing the
  // bit on both lets the folder be removed.
  SetFileAttributesA(src.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Wine keeps the archive bit on every file and no read-only bit on
// directories, so the cases compare what the commands may change.
TEST(FileCommands, AttributesAreMasked) {
  kotest::TempDir dir;
  std::string file = dir.Path("f.txt");
  ASSERT_TRUE(PutText(file, "x"));
  // Of the given bits, 1, 2 and 4 get through. 16 + 1 gives 1, because the directory bit is
  // dropped, and 0x80 | 0x100 | 2 gives 2.
  struct { int32_t set; int32_t got; } cases[] = {
      {16 + 1, 1}, {2, 2}, {4, 4}, {1 + 2 + 4, 7}, {0x80 | 0x100 | 2, 2}, {0x1000 | 0x400, 0}, {0, 0}};
  for (const auto& t : cases) {
    EXPECT_TRUE(IsTrue(Call(kSetAttr, {Text(file.c_str()), Int(t.set)}))) << t.set;
    int32_t got = AsInt(Call(kGetAttr, {Text(file.c_str())}));
    // The archive bit 0x20 is masked out before comparing, since it may be set whatever was asked
    // for.
    EXPECT_EQ(got & ~0x20, t.got) << t.set;
    // 0x37 is 1 + 2 + 4 + 0x10 + 0x20, the bits an answer may hold. Windows reports a file without
    // attributes as 0x80, so that value must not come through for the case that sets 0.
    EXPECT_EQ(got & ~0x37, 0) << t.set;
  }
  EXPECT_EQ(AsInt(Call(kGetAttr, {Text(dir.Path().c_str())})), 16);
  // Missing names give -1, which cannot be mistaken for a file without attributes, whose answer is
  // 0.
  EXPECT_EQ(AsInt(Call(kGetAttr, {Text(dir.Path("none").c_str())})), -1);
  EXPECT_FALSE(IsTrue(Call(kSetAttr, {Text(dir.Path("none").c_str()), Int(1)})));
  EXPECT_FALSE(Exists(dir.Path("none")));
}

FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  // The third member is the day of the week, which SystemTimeToFileTime ignores, so 0 serves for
  // every date.
  SYSTEMTIME st = {year, month, 0, day, hour, minute, second, 0};
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

// Days since 1899-12-30 of a date from 1900 on.
double OleDate(int year, int month, int day, int hour, int minute, int second) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Counts the days of the full years before this one, then those of the current year. For
  // 2021-03-05, y is 2020: 737300 + 505 - 20 + 5 + 59 + 5 = 737854, and less 693594 this is day
  // 44260.
  int y = year - 1;
  long days = 365L * y + y / 4 - y / 100 + y / 400 + kDaysBefore[month - 1] + day;
  // The month table is for common years, so a leap year adds its extra day once February is over.
  if (month > 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) ++days;
  const long kDay18991230 = 693594;  // the same count for 1899-12-30
  return double(days - kDay18991230) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TEST(FileCommands, LengthAndTimeOfTheFirstMatch) {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes, so UTC+8 gives -480. In another zone the expected
  // local time below would be wrong, hence the stop.
  ASSERT_EQ(zone.Bias, -480) << "the test runs in UTC+8";

  kotest::TempDir dir;
  std::string data = dir.Path("data.bin");
  ASSERT_TRUE(PutText(data, std::string(1234, 'd')));
  ASSERT_TRUE(PutText(dir.Path("note.txt"), "12345"));
  HANDLE h = CreateFileA(data.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Late evening in UTC, so that the conversion crosses midnight. Without conversion the answer
  // would be 20:06:08 on the 4th, and with two of them 12:06:08 on the 5th; both miss the expected
  // value.
  FILETIME written = Utc(2021, 3, 4, 20, 6, 8);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);
  const double local = OleDate(2021, 3, 5, 4, 6, 8);  // 20:06:08 UTC is 04:06:08 the next day

  // Each pattern that matches fits a single file, so the result does not hang on the order in
  // which the directory is listed. The note's time is whatever the clock said, so it is not
  // compared. A length of -1 marks the names without a match, whose date must be kNoFileDate.
  struct { std::string name; int32_t length; bool dated; } cases[] = {
      {data, 1234, true}, {dir.Path("*.bin"), 1234, true}, {dir.Path("d?ta.*"), 1234, true},
      {dir.Path("n*.txt"), 5, false}, {dir.Path("*.none"), -1, false}, {dir.Path("none\\*"), -1, false},
      {"", -1, false}};
  for (const auto& t : cases) {
    EXPECT_EQ(AsInt(Call(kFileLen, {Text(t.name.c_str())})), t.length) << t.name;
    double date = AsDouble(Call(kFileDateTime, {Text(t.name.c_str())}));
    if (t.dated) {
      // Half a second of tolerance absorbs rounding in the day fraction.
      EXPECT_NEAR(date, local, 0.5 / 86400) << t.name;
    }
    if (t.length < 0) {
      EXPECT_EQ(date, kNoFileDate) << t.name;
    }
  }
}

TEST(FileCommands, TempFileNames) {
  kotest::TempDir dir;
  auto named = [](const ValueSlot& directory) { return AsText(Call(kGetTempFileName, {directory})); };
  auto leafOf = [](const std::string& path) { return path.substr(path.rfind('\\') + 1); };
  // Accepts one to eight lowercase hex digits and then ".tmp". The first character that is no hex
  // digit must be the dot, which stands four places before the end.
  auto isHexName = [](const std::string& leaf) {
    return leaf.size() > 4 && leaf.size() <= 12 && leaf.compare(leaf.size() - 4, 4, ".tmp") == 0 &&
           leaf.find_first_not_of("0123456789abcdef") == leaf.size() - 4;
  };

  // The directory need not exist; one whose last byte is the trail byte '\'
  // of a two-byte character still gets its backslash.
  const std::string plain = dir.Path(), slashed = dir.Path() + "\\", gbk = dir.Path(std::string("x") + kGbkBackslash);
  // The table holds references, so the directories have to be variables that outlive it. The
  // slashed one must not get a second backslash.
  struct { const std::string& directory; std::string inside; } cases[] = {
      {plain, plain + "\\"}, {slashed, slashed}, {gbk, gbk + "\\"}};
  for (const auto& t : cases) {
    std::string path = named(Text(t.directory.c_str()));
    EXPECT_EQ(path.substr(0, t.inside.size()), t.inside) << path;
    EXPECT_TRUE(isHexName(path.substr(t.inside.size()))) << path;
    EXPECT_FALSE(Exists(path)) << "no file is made";
  }
  char temp[MAX_PATH];
  // The system's temporary path ends with a backslash, so it can be compared directly as the
  // prefix of the answer.
  GetTempPathA(MAX_PATH, temp);
  std::string fromSystem = named(Omitted());
  EXPECT_EQ(fromSystem.substr(0, std::strlen(temp)), temp);
  EXPECT_TRUE(isHexName(leafOf(fromSystem)));

  // Names taken right after the first answer are stepped over; the calls
  // after that, in the same millisecond, still answer names of their own.
  std::string first = named(Text(dir.Path().c_str()));
  // The leaf is a hex number, and stoul stops at the dot: "1a2b.tmp" gives 0x1a2b.
  unsigned long seed = std::stoul(leafOf(first), nullptr, 16);
  for (unsigned long n = seed + 1; n <= seed + 40; ++n) {
    char leaf[16];
    std::snprintf(leaf, sizeof leaf, "%lx.tmp", n);
    ASSERT_TRUE(PutText(dir.Path(leaf), ""));
  }
  std::set<std::string> answers = {first};
  for (int i = 0; i < 5; ++i) {
    std::string next = named(Text(dir.Path().c_str()));
    // Two separate checks: the name must not be one of the forty files, and it must differ from
    // the earlier answers. The disk cannot show the second, because answering a name makes no
    // file.
    EXPECT_FALSE(Exists(next)) << next;
    EXPECT_TRUE(answers.insert(next).second) << "answered twice: " << next;
  }

  // The folder, one backslash and the run of 'd' make exactly 300 characters. With a folder of 40
  // characters the run is 259 long.
  std::string tooLong = dir.Path(std::string(300 - dir.Path().size() - 1, 'd'));
  ASSERT_EQ(tooLong.size(), 300u);
  // A directory that is too long gives a null text and not a shortened path.
  EXPECT_EQ(ValueOf<const char*>(Call(kGetTempFileName, {Text(tooLong.c_str())})), nullptr);
}

TEST(FileCommands, WholeFilesAsByteSets) {
  kotest::TempDir dir;
  std::string file = dir.Path("whole.bin");
  // The sets are written one after another and the empty one adds nothing. The last is built with
  // its length because the literal starts with a zero byte.
  EXPECT_TRUE(IsTrue(Call(kWriteFile, {Text(file.c_str()), Set("ab"), Set(""), Set(std::string("\0c", 2))})));
  EXPECT_EQ(GetText(file), std::string("ab\0c", 4));
  EXPECT_EQ(BytesOf(Call(kReadFile, {Text(file.c_str())})), std::string("ab\0c", 4));

  EXPECT_TRUE(IsTrue(Call(kWriteFile, {Text(file.c_str())}))) << "no byte set empties the file";
  EXPECT_TRUE(Exists(file));
  EXPECT_EQ(GetText(file), "");
  // An empty file reads as the null set, the same answer as for the missing file below, so the
  // caller cannot tell the two apart by it.
  EXPECT_EQ(BytesOf(Call(kReadFile, {Text(file.c_str())})), "<null>") << "an empty file";

  for (ValueSlot name : {Text(""), Omitted(), Text(dir.Path("none").c_str())})
    EXPECT_EQ(BytesOf(Call(kReadFile, {name})), "<null>");
  EXPECT_FALSE(IsTrue(Call(kWriteFile, {Text(""), Set("x")})));
  // A missing directory is not made for the file, as the check after it confirms.
  EXPECT_FALSE(IsTrue(Call(kWriteFile, {Text(dir.Path("none\\f.bin").c_str()), Set("x")})));
  EXPECT_FALSE(Exists(dir.Path("none")));

  // The file is written without sharing: an open reader makes the write fail
  // and leaves the bytes as they were.
  ASSERT_TRUE(PutText(file, "kept"));
  HANDLE reader = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(IsTrue(Call(kWriteFile, {Text(file.c_str()), Set("new")})));
  CloseHandle(reader);
  // The old bytes are still there, so the refusal came before anything was truncated.
  EXPECT_EQ(GetText(file), "kept");
}
}  // namespace
