// The file-number commands called by number with real argument records, on
// real disk files in a temporary folder and on memory files. Lock conflicts
// come from a second process that holds a range.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "cipher_file.h"
#include "command_slots.h"
#include "helper_table.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"
#include "value_slot.h"

namespace {
using namespace kotest::slots;

// Drives the file-number commands as a program would: an open call gives a number, FileNo::Do puts
// it first in the later calls, and reads and writes share that file's one position. Results are
// checked against bytes read through a separate handle, or against a memory file that went through
// the same steps. The fixture's TearDown closes what a test left open, and kBound sets
// RequestFunction before the tests run. For the lock test the program starts itself again, and two
// named events keep parent and child in step. The enumerators count up, so kLof is 175 and
// kRemoveData 421.
enum : int {
  kOpen = 156, kOpenMemFile, kClose, kReset, kLock, kUnlock, kFSeek, kSeekToBegin, kSeekToEnd, kReadBin,
  kWriteBin, kReadText, kWriteText, kReadLine, kWriteLine, kRead, kWrite, kFEof, kLoc, kLof,
  kInsBin = 418, kInsText, kInsLine, kRemoveData, kCryptOpen = 566
};
// kModeRead refuses writes, kModeReadWrite needs a file that exists, and the other two make a
// missing one. The open test takes 0 and 7 as the values just outside the range.
constexpr int kModeRead = 1, kModeReadWrite = 3, kModeNew = 4, kModeReadWriteAlways = 6;
// A type without a record form: kRead and kWrite both fail when they come to it.
constexpr TypeCode kUserType = 0x40000001;

// Shares reading and writing, so it can look at a file that a file number still holds open. A file
// whose opener denies reading also comes back as "<missing>".
std::string ReadDisk(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(GetFileSize(h, nullptr), '\0');
  DWORD got = 0;
  if (!bytes.empty()) ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(h);
  return bytes;
}

// Replaces the whole file and shares it with nobody, so it has to run before the file is opened
// under a number.
void WriteDisk(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
}

// A byte-set value on the runtime heap (the empty set: null).
uint8_t* HeapSet(const std::string& bytes) { return AllocByteSet(bytes.data(), static_cast<int>(bytes.size())); }
ValueSlot Set(const std::string& bytes) { return Of(TYPE_BYTES, HeapSet(bytes)); }
// Passes the variable's address together with the type of the value in it, which is how kRead can
// replace that value.
ValueSlot Ref(TypeCode type, void* variable) { return Of(type, variable); }

std::string BytesOf(const uint8_t* set) {
  // Keeps a null set apart from a block of length 0, which gives the empty string.
  return set ? std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set)) : "<null>";
}
std::string BytesOf(const ValueSlot& s) { return BytesOf(ValueOf<const uint8_t*>(s)); }
bool True(const ValueSlot& s) { return AsInt(s) == 1; }

// One file number with the calls the tests make on it.
struct FileNo {
  int32_t n = 0;
  // The list is taken by value so the number can be put in front: Do(kFSeek, {Int(1), Int(5)})
  // calls the command with n, 1, 5.
  ValueSlot Do(int command, std::vector<ValueSlot> more = {}) const {
    more.insert(more.begin(), Int(n));
    return Call(command, more);
  }
  int Loc() const { return AsInt(Do(kLoc)); }
  // Origin 1 counts from the start of the file.
  bool Seek(int position) const { return True(Do(kFSeek, {Int(1), Int(position)})); }
  std::string Line() const { return AsText(Do(kReadLine)); }
  // Reads the whole file and then goes back to where it was, so a test can look at the bytes
  // between two edits without disturbing them. It reads at most 1 MiB, and an empty file's null
  // set becomes the empty string.
  std::string All() const {
    int at = Loc();
    Seek(0);
    std::string bytes = BytesOf(Do(kReadBin, {Int(1 << 20)}));
    Seek(at);
    return bytes == "<null>" ? "" : bytes;
  }
};

FileNo OpenDisk(const std::string& path, int mode = kModeReadWriteAlways, int share = 1) {
  // A refused open leaves n at 0, which the tests check before going on.
  return {AsInt(Call(kOpen, {Text(path.c_str()), Int(mode), Int(share)}))};
}

// A memory file holding the bytes, positioned at `at`.
FileNo MemFileWith(const std::string& bytes, int at = 0) {
  FileNo f{AsInt(Call(kOpenMemFile, {}))};
  if (!bytes.empty()) f.Do(kWriteBin, {Set(bytes)});
  // Writing leaves the position behind the last byte, so it has to be set even when `at` is 0.
  f.Seek(at);
  return f;
}

// Requests reach the runtime as they do once a program has bound the core
// library.
struct BoundCoreLibrary {
  BoundCoreLibrary() { RequestFunction = ko_NotifySys; }
};
// Constructed during static initialization, ahead of main, so that the binding is in place for
// every test.
const BoundCoreLibrary kBound;

class FileNumbers : public ::testing::Test {
protected:
  // Runs before the fixture's members are destroyed, so the files are closed by the time the
  // temporary folder goes away.
  void TearDown() override { Call(kReset, {}); }
  // A disk file holding the bytes, positioned at `at`.
  FileNo DiskWith(const std::string& bytes, int at = 0) {
    // The counter gives each call a fresh name, so two disk files in one test do not share their
    // bytes.
    std::string path = dir.Path("f" + std::to_string(++files) + ".bin");
    WriteDisk(path, bytes);
    // This mode needs an existing file, which is why the bytes are written first.
    FileNo f = OpenDisk(path, kModeReadWrite);
    f.Seek(at);
    return f;
  }
  kotest::TempDir dir;
  // How many disk files DiskWith has made in this test.
  int files = 0;
};

// ---- typed records ----

TEST_F(FileNumbers, WriteRecordsAreTheGoldenBytesAndReadBack) {
  std::string path = dir.Path("records.bin");
  FileNo f = OpenDisk(path, kModeNew);
  ASSERT_NE(f.n, 0);
  EXPECT_TRUE(True(f.Do(kWrite, {Int(7), Text("ab"), Set("\x01\x02")})));
  // The int takes 4 bytes, low byte first; the text its two characters and a zero; the byte set a
  // 4-byte length and its data: 4 + 3 + 6 = 13. The literal is split before "ab" because those
  // letters would otherwise continue the hex escape.
  const std::string golden("\x07\x00\x00\x00" "ab\x00" "\x02\x00\x00\x00\x01\x02", 13);
  EXPECT_EQ(ReadDisk(path), golden);
  EXPECT_EQ(f.Loc(), 13);
  Call(kClose, {Int(f.n)});

  // Reading back replaces what the variables held.
  int32_t number = 0;
  // The old values come from the runtime heap, like those that replace them, so the variables can
  // be released in the same way whichever they hold.
  char* text = AllocText("old");
  uint8_t* set = HeapSet("old");
  f = OpenDisk(path, kModeRead);
  EXPECT_TRUE(True(f.Do(kRead, {Ref(TYPE_INT, &number), Ref(TYPE_TEXT, &text), Ref(TYPE_BYTES, &set)})));
  EXPECT_EQ(number, 7);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(BytesOf(set), "\x01\x02");
  EXPECT_EQ(f.Loc(), 13);
  HelperFree(text);
  HelperFree(set);
}

TEST_F(FileNumbers, EmptyValuesAndOtherTypesHaveTheirRecords) {
  FileNo f = MemFileWith("");
  ValueSlot empty = Of(TYPE_BYTES, static_cast<uint8_t*>(nullptr));
  EXPECT_TRUE(True(f.Do(kWrite, {Text(nullptr), empty, Of(TYPE_SHORT, int16_t{-2}), Of(TYPE_BYTE, uint8_t{9}),
                                 Bool(true), Double(1.5)})));
  double d = 1.5;
  // A null text is a single zero byte and a null set a length of 0. The short -2 is FE FF, the
  // byte stands alone, and true is a 4-byte 1: 1 + 4 + 2 + 1 + 4 = 12 bytes, followed by the 8 of
  // the double.
  std::string want("\x00" "\x00\x00\x00\x00" "\xFE\xFF" "\x09" "\x01\x00\x00\x00", 12);
  want.append(reinterpret_cast<const char*>(&d), 8);
  EXPECT_EQ(f.All(), want);

  // An empty text record gives the empty text; a stored length of 0 a new empty byte set.
  char* text = AllocText("x");
  uint8_t* set = nullptr;
  f.Seek(0);
  EXPECT_TRUE(True(f.Do(kRead, {Ref(TYPE_TEXT, &text), Ref(TYPE_BYTES, &set)})));
  EXPECT_EQ(text, nullptr);
  // Null does not survive the round trip for byte sets: the null set written above comes back as a
  // real block of length 0, which has to be freed.
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(ByteSetLength(set), 0);
  HelperFree(set);
}

// An array value as the runtime holds it: dimension count, sizes, elements.
int32_t* IntArray(std::vector<int32_t> dims, std::vector<int32_t> elements) {
  // One 32-bit cell for the dimension count, one for each size and one for each element: sizes {2,
  // 3} with six elements take 4 * (1 + 2 + 6) = 36 bytes.
  auto* a = static_cast<int32_t*>(HelperAlloc(static_cast<int>(4 * (1 + dims.size() + elements.size()))));
  a[0] = static_cast<int32_t>(dims.size());
  std::memcpy(a + 1, dims.data(), 4 * dims.size());
  std::memcpy(a + 1 + dims.size(), elements.data(), 4 * elements.size());
  return a;
}

TEST_F(FileNumbers, ArraysAreTheirElementsAndReadBackOneDimensional) {
  struct Case {
    std::vector<int32_t> dims;
    int elements;
  } cases[] = {{{3}, 3}, {{2, 3}, 6}};
  for (const Case& c : cases) {
    std::vector<int32_t> values;
    for (int i = 0; i < c.elements; ++i) values.push_back(100 + i);
    FileNo f = MemFileWith("");
    int32_t* source = IntArray(c.dims, values);
    EXPECT_TRUE(True(f.Do(kWrite, {Of(TYPE_INT | TYPE_ARRAY_FLAG, source)})));
    // Neither the dimension count nor the sizes are stored, so six ints make 24 bytes.
    EXPECT_EQ(f.All().size(), 4u * c.elements);
    std::string raw = f.All();
    EXPECT_EQ(std::memcmp(raw.data(), values.data(), raw.size()), 0);

    // The file does not say how many elements follow; the array already in the variable does. It
    // therefore needs the right size before the read, while its contents do not matter.
    int32_t* variable = IntArray(c.dims, std::vector<int32_t>(c.elements, 0));
    f.Seek(0);
    EXPECT_TRUE(True(f.Do(kRead, {Ref(TYPE_INT | TYPE_ARRAY_FLAG, &variable)})));
    ASSERT_NE(variable, nullptr);
    // The 2 by 3 array comes back as one dimension of 6, so the elements start at index 2.
    EXPECT_EQ(variable[0], 1);
    EXPECT_EQ(variable[1], c.elements);
    EXPECT_EQ(std::vector<int32_t>(variable + 2, variable + 2 + c.elements), values);
    EXPECT_EQ(f.Loc(), 4 * c.elements);
    HelperFree(source);
    HelperFree(variable);
  }
}

TEST_F(FileNumbers, TextAndByteSetArraysAreRecordsEach) {
  FileNo f = MemFileWith("");
  // Four 32-bit cells: one dimension, its size 2, and two pointers. Copying 8 bytes for the two
  // pointers relies on a 32-bit build.
  auto* texts = static_cast<int32_t*>(HelperAlloc(16));
  texts[0] = 1;
  texts[1] = 2;
  char* elements[2] = {AllocText("hi"), nullptr};
  std::memcpy(texts + 2, elements, 8);
  EXPECT_TRUE(True(f.Do(kWrite, {Of(TYPE_TEXT | TYPE_ARRAY_FLAG, texts)})));
  EXPECT_EQ(f.All(), std::string("hi\0\0", 4));
  f.Seek(0);
  EXPECT_TRUE(True(f.Do(kRead, {Ref(TYPE_TEXT | TYPE_ARRAY_FLAG, &texts)})));
  // Taken after the read, because the read may put another array into the variable.
  auto** got = reinterpret_cast<char**>(texts + 2);
  EXPECT_EQ(texts[1], 2);
  EXPECT_STREQ(got[0], "hi");
  EXPECT_EQ(got[1], nullptr);
  // Each element is a heap block of its own, so the array goes through the runtime's request;
  // HelperFree on the outer block would leave the texts behind.
  SendRequest(REQ_FREE_ARRAY, static_cast<int>(TYPE_TEXT), reinterpret_cast<int>(texts));
}

// Damaged records: the read fails, the position goes back, and the variable
// keeps its old value (nothing released, nothing allocated for a bad length).
TEST_F(FileNumbers, DamagedRecordsFailAndLeaveTheVariable) {
  // The lengths are checked against what the file holds. A length of 0x7FFFFFFF would overflow a
  // signed 32-bit int as soon as 4 were added to it, so it must be caught before any sum. The
  // array case has 8 bytes where three ints need 12, and the text array has one terminated text
  // where its variable asks for two.
  struct Case {
    const char* what;
    std::string bytes;
    TypeCode type;
  } cases[] = {
      {"byte-set length past the end", std::string("\x64\x00\x00\x00" "abc", 7), TYPE_BYTES},
      {"byte-set length below 0", std::string("\xFF\xFF\xFF\xFF" "abc", 7), TYPE_BYTES},
      {"huge byte-set length", std::string("\xFF\xFF\xFF\x7F", 4), TYPE_BYTES},
      {"short byte-set length", std::string("\x01\x00", 2), TYPE_BYTES},
      {"text at the end", "", TYPE_TEXT},
      {"short int", std::string("\x01\x02\x03", 3), TYPE_INT},
      {"array past the end", std::string(8, '\x01'), TYPE_INT | TYPE_ARRAY_FLAG},
      {"second text of an array missing", std::string("a\0", 2), TYPE_TEXT | TYPE_ARRAY_FLAG},
      {"user type", "abcd", kUserType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileNo f = MemFileWith(c.bytes);
    // The variable gets a value whose pointer and contents can be checked afterwards. For array
    // types it must be a true array of three, because its size decides how much is read.
    void* old = (c.type & TYPE_ARRAY_FLAG) ? static_cast<void*>(IntArray({3}, {0, 0, 0})) : HeapSet("keep");
    void* variable = old;
    EXPECT_FALSE(True(f.Do(kRead, {Ref(c.type, &variable)})));
    EXPECT_EQ(variable, old);
    EXPECT_EQ(f.Loc(), 0);
    if (!(c.type & TYPE_ARRAY_FLAG)) EXPECT_EQ(BytesOf(static_cast<uint8_t*>(variable)), "keep");
    HelperFree(old);
  }
}

TEST_F(FileNumbers, ReadKeepsTheVariablesReadBeforeAFailure) {
  // A complete int 5, then a byte set that claims 9 bytes with one left. The int variable is
  // already set when the failure shows, yet the position returns to where the whole call began, 0
  // and not 4.
  FileNo f = MemFileWith(std::string("\x05\x00\x00\x00" "\x09\x00\x00\x00" "x", 9), 0);
  int32_t first = 0;
  uint8_t* set = nullptr;
  EXPECT_FALSE(True(f.Do(kRead, {Ref(TYPE_INT, &first), Ref(TYPE_BYTES, &set)})));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(f.Loc(), 0);
}

TEST_F(FileNumbers, WriteOfAUserTypeKeepsTheRecordsBeforeIt) {
  FileNo f = MemFileWith("");
  // Writing stops at the user type, so the 2 behind it is not written. The first record stays in
  // the file although the position goes back to 0, so the next write would land on top of it.
  EXPECT_FALSE(True(f.Do(kWrite, {Int(1), Of(kUserType, 0), Int(2)})));
  EXPECT_EQ(f.All(), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(f.Loc(), 0);
}

// ---- texts and lines ----

TEST_F(FileNumbers, ReadTextEndsAtZeroOr26AndStepsOverTwoByteCharacters) {
  // The position stops on the byte that ended the text and not behind it: "ab", 0, "cd" gives "ab"
  // and position 2. A lead byte directly before a 0 is left out of the text but passed over, so
  // "x", B0, 0 also ends at 2.
  struct Case {
    const char* what;
    std::string bytes;
    int length;  // 0: omitted
    std::string text;
    int position;
  } cases[] = {
      {"a b 0 c d", std::string("ab\0cd", 5), 0, "ab", 2},
      {"Ctrl-Z", "ab\x1A" "cd", 0, "ab", 2},
      {"length beyond the end", "abc", 100, "abc", 3},
      {"length within", "abcdef", 4, "abcd", 4},
      {"trail byte 26 is not an end", "\xB0\x1A" "c", 0, "\xB0\x1A" "c", 3},
      {"lead byte then 0", std::string("x\xB0\0y", 4), 0, "x", 2},
      {"length 0", "abc", -1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileNo f = DiskWith(c.bytes);
    // In the table 0 stands for an omitted length and -1 for a passed length of 0, since these two
    // behave differently: the first reads to the end mark, the second reads nothing.
    ValueSlot r = c.length == 0 ? f.Do(kReadText) : f.Do(kReadText, {Int(c.length < 0 ? 0 : c.length)});
    EXPECT_EQ(AsText(r), c.text);
    EXPECT_EQ(f.Loc(), c.position);
  }
}

TEST_F(FileNumbers, FEofCountsZeroAnd26OnlyWhenAsked) {
  FileNo f = DiskWith(std::string("ab\0cd", 5));
  EXPECT_EQ(AsText(f.Do(kReadText)), "ab");
  // The position is on the 0 that stopped the text. That is an end when the argument asks for it,
  // while without the argument the two letters after it still count as data.
  EXPECT_TRUE(True(f.Do(kFEof, {Bool(true)})));
  EXPECT_FALSE(True(f.Do(kFEof)));
  EXPECT_EQ(f.Loc(), 2);
  f.Seek(3);
  EXPECT_FALSE(True(f.Do(kFEof, {Bool(true)})));
  f.Seek(5);
  EXPECT_TRUE(True(f.Do(kFEof)));
}

TEST_F(FileNumbers, ReadLineSplitsAtLineFeedsAndDropsOneCr) {
  FileNo f = DiskWith("x\r\ny");
  EXPECT_EQ(f.Line(), "x");
  EXPECT_EQ(f.Line(), "y");
  // At the end of the file the answer is an empty text, just as for an empty line; kFEof is what
  // tells them apart.
  EXPECT_EQ(f.Line(), "");
  EXPECT_EQ(f.Loc(), 4);

  // A trail byte 10 is no line end; a 0 ends the line and stays.
  FileNo g = MemFileWith(std::string("\x81\x0A" "z\r\r\n" "ab\0c", 10));
  EXPECT_EQ(g.Line(), "\x81\x0A" "z\r");
  EXPECT_EQ(g.Line(), "ab");
  EXPECT_EQ(g.Loc(), 8);
}

TEST_F(FileNumbers, ReadLineKeepsATwoByteCharacterSplitAcrossChunksWhole) {
  // The chunk of 512 ends with a lead byte; its trail byte (itself 0x80 or
  // above) opens the next chunk and must not pair with the line feed after it.
  std::string first = std::string(511, 'a') + "\xD6\xD0";
  // The lead byte D6 is byte 511 of the first line, the last one in its chunk. The third line
  // repeats this with 511 letters and B0, this time followed by a 0.
  FileNo f = DiskWith(first + "\n" + "next\n" + std::string(511, 'b') + std::string("\xB0\0" "c", 3));
  EXPECT_EQ(f.Line(), first);
  EXPECT_EQ(f.Line(), "next");
  // A lead byte at the chunk's end followed by 0: the line ends before it, at the 0.
  int start = f.Loc();
  EXPECT_EQ(f.Line(), std::string(511, 'b'));
  // The lead byte is missing from the text but counts in the position, which is now on the 0.
  EXPECT_EQ(f.Loc(), start + 512);
}

TEST_F(FileNumbers, WriteTextAndLineMakeTheValuesTexts) {
  FileNo f = MemFileWith("");
  // Each value gets a line of its own, and an empty text adds nothing, not even a line end.
  EXPECT_TRUE(True(f.Do(kWriteLine, {Int(1), Text(""), Text("a")})));
  EXPECT_EQ(f.All(), "1\r\na\r\n");
  FileNo g = MemFileWith("");
  // The byte set has no text and is skipped without failing the call. Date 2.0 is two days after
  // 1899-12-30, which is 1900-01-01, and its year follows directly on "2.5" because nothing
  // separates the values.
  EXPECT_TRUE(True(g.Do(kWriteText, {Bool(true), Double(2.5), Set("skipped"), Date(2.0), Text("z")})));
  EXPECT_EQ(g.All(), "真2.51900年1月1日z");
}

TEST_F(FileNumbers, BinaryReadsAndWrites) {
  FileNo f = MemFileWith("");
  EXPECT_TRUE(True(f.Do(kWriteBin, {Set("ab"), Of(TYPE_BYTES, static_cast<uint8_t*>(nullptr)), Set("c")})));
  EXPECT_EQ(f.Loc(), 3);
  f.Seek(1);
  // Asking for more than is left gives what is there. At the end of the file, and for a length of
  // 0, the answer is the null set.
  EXPECT_EQ(BytesOf(f.Do(kReadBin, {Int(10)})), "bc");
  EXPECT_EQ(BytesOf(f.Do(kReadBin, {Int(10)})), "<null>");
  EXPECT_EQ(BytesOf(f.Do(kReadBin, {Int(0)})), "<null>");
}

// ---- inserting and removing ----

TEST_F(FileNumbers, InsertAndRemoveAtThePosition) {
  FileNo f = DiskWith("abc", 1);
  EXPECT_TRUE(True(f.Do(kInsText, {Text("XY")})));
  EXPECT_EQ(f.All(), "aXYbc");
  // The position moves behind the inserted bytes, so the next insertion follows on. The looks at
  // the whole file in between do not spoil that, because All restores the position.
  EXPECT_EQ(f.Loc(), 3);
  // The empty text inserts no line, just as when writing lines.
  EXPECT_TRUE(True(f.Do(kInsLine, {Text("L"), Text("")})));
  EXPECT_EQ(f.All(), "aXYL\r\nbc");
  EXPECT_TRUE(True(f.Do(kInsBin, {Set("1"), Set("23")})));
  EXPECT_EQ(f.All(), "aXYL\r\n123bc");

  FileNo g = DiskWith("abcdef", 1);
  // Removes exactly the five bytes that are left, the boundary where no tail has to be moved up.
  EXPECT_TRUE(True(g.Do(kRemoveData, {Int(5)})));
  EXPECT_EQ(g.All(), "a");
  EXPECT_EQ(g.Loc(), 1);
}

TEST_F(FileNumbers, RemoveDataClampsToTheBytesAfterThePosition) {
  // Counts of 0 or less remove nothing and still succeed. The count 0x7FFFFFFF must be cut down
  // before it is added to the position, or the sum overflows. In the last case "cdef" moves to the
  // front and the position ends behind it, at 4, not back at 0 where the removal began.
  struct Case {
    int at, n;
    std::string left;
    int position;
  } cases[] = {{2, 100, "ab", 2}, {2, 0x7FFFFFFF, "ab", 2}, {1, 0, "abcdef", 1}, {1, -3, "abcdef", 1},
               {6, 4, "abcdef", 6}, {0, 2, "cdef", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    FileNo f = DiskWith("abcdef", c.at);
    EXPECT_TRUE(True(f.Do(kRemoveData, {Int(c.n)})));
    EXPECT_EQ(f.All(), c.left);
    EXPECT_EQ(AsInt(f.Do(kLof)), static_cast<int>(c.left.size()));
    EXPECT_EQ(f.Loc(), c.position);
  }
}

std::string Pattern(int n, int seed) {
  std::string s(n, '\0');
  // Neighbouring bytes differ by 7 modulo 256, so a lost or doubled byte shows. Different seeds
  // keep the inserted data distinguishable from the body.
  for (int i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

TEST_F(FileNumbers, InsertAndRemoveMoreThanABlock) {
  const std::string body = Pattern(10000, 1), data = Pattern(5000, 3);
  for (bool disk : {true, false}) {
    SCOPED_TRACE(disk ? "disk file" : "memory file");
    FileNo f = disk ? DiskWith(body, 3000) : MemFileWith(body, 3000);
    // The 7000 bytes behind position 3000 move up by 5000, so their old and new places overlap.
    // The order in which blocks are copied matters, and a wrong one would overwrite bytes not yet
    // moved.
    EXPECT_TRUE(True(f.Do(kInsBin, {Set(data)})));
    EXPECT_EQ(f.All(), body.substr(0, 3000) + data + body.substr(3000));
    EXPECT_EQ(f.Loc(), 8000);
    f.Seek(3000);
    // Removing what was inserted moves the same tail the other way and must give back the original
    // body byte for byte.
    EXPECT_TRUE(True(f.Do(kRemoveData, {Int(5000)})));
    EXPECT_EQ(f.All(), body);
  }
}

// ---- the disk file under each share mode ----

// The same edits on a memory file and on disk files opened under every share
// mode (read-ahead, gathered writes and plain transfers) give the same answers
// and the same bytes. The data cross the 64 KiB block several times.
std::string RunEdits(const FileNo& f) {
  std::string log;
  // Answers go into one string next to the data read, so comparing that string covers every step
  // at once.
  auto note = [&](const ValueSlot& r) { log += std::to_string(AsInt(r)) + ","; };
  for (int i = 0; i < 3000; ++i) note(f.Do(kWriteLine, {Int(i), Text("\xD6\xD0\xCE\xC4 line")}));
  note(f.Do(kSeekToBegin));
  // Each call above wrote two lines, the number and the text, so these three reads give "0", the
  // text and "1".
  for (int i = 0; i < 3; ++i) log += f.Line() + "|";
  f.Seek(40000);
  note(f.Do(kInsText, {Text("inserted")}));
  // Reads right behind the insertion without a seek, so the insertion must have left both the
  // position and any buffered bytes correct.
  log += BytesOf(f.Do(kReadBin, {Int(20)})) + "|";
  f.Seek(70000);
  note(f.Do(kRemoveData, {Int(100)}));
  note(f.Do(kLof));
  note(f.Do(kWrite, {Int(42), Text("tail")}));
  // The record just written is 9 bytes long, 4 for the int and 5 for "tail" with its zero; this
  // goes back by that much from the end.
  f.Seek(AsInt(f.Do(kLof)) - 9);
  int32_t number = 0;
  char* text = nullptr;
  note(f.Do(kRead, {Ref(TYPE_INT, &number), Ref(TYPE_TEXT, &text)}));
  log += std::to_string(number) + (text ? text : "") + "|";
  HelperFree(text);
  note(f.Do(kFEof));
  // A jump far back, so that bytes read ahead near the end must not be served for this place.
  f.Seek(10);
  log += f.Line() + "|" + std::to_string(f.Loc());
  return log;
}

TEST_F(FileNumbers, DiskFilesUnderEveryShareModeAgreeWithAMemoryFile) {
  FileNo memory = MemFileWith("");
  // The declarators run from left to right, so the bytes are taken after the edits.
  const std::string want = RunEdits(memory), wantBytes = memory.All();
  for (int share = 1; share <= 4; ++share) {
    SCOPED_TRACE(share);
    std::string path = dir.Path("share" + std::to_string(share) + ".txt");
    FileNo f = OpenDisk(path, kModeReadWriteAlways, share);
    ASSERT_NE(f.n, 0);
    EXPECT_EQ(RunEdits(f), want);
    // Closing comes before the look at the disk: writes may still be gathered, and some share
    // modes keep other readers out until then.
    Call(kClose, {Int(f.n)});
    EXPECT_EQ(ReadDisk(path), wantBytes);
  }
}

// Reading only: the lines, a jump back and a read across the 64 KiB block.
std::string RunReads(const FileNo& f) {
  std::string log;
  while (!True(f.Do(kFEof))) log += f.Line() + "|";
  // Twelve bytes from 65530 reach to 65542, six on each side of the block boundary at 65536.
  f.Seek(65530);
  // The first 20 bytes of the long text are enough for the log, because the position added at the
  // end shows how far the read went.
  log += BytesOf(f.Do(kReadBin, {Int(12)})) + "|" + AsText(f.Do(kReadText, {Int(70000)})).substr(0, 20);
  return log + std::to_string(f.Loc());
}

TEST_F(FileNumbers, ReadingUnderEveryShareModeAgreesWithAMemoryFile) {
  std::string text;
  // More than two blocks of 64 KiB. The changing number shifts the line lengths, and the two-byte
  // character has an ASCII letter as its trail byte.
  for (int i = 0; text.size() < 150000; ++i) text += std::to_string(i) + " \xB0\x61 line\r\n";
  const std::string want = RunReads(MemFileWith(text));
  std::string path = dir.Path("lines.txt");
  WriteDisk(path, text);
  for (int share = 1; share <= 4; ++share) {
    FileNo f = OpenDisk(path, kModeRead, share);
    EXPECT_EQ(RunReads(f), want) << share;
    Call(kClose, {Int(f.n)});
  }
}

TEST_F(FileNumbers, AFileOpenForReadingRefusesWritesUnderEveryShareMode) {
  std::string path = dir.Path("read-only.txt");
  WriteDisk(path, "abc");
  for (int share = 1; share <= 4; ++share) {
    FileNo f = OpenDisk(path, kModeRead, share);
    f.Seek(1);
    EXPECT_FALSE(True(f.Do(kWriteText, {Text("x")}))) << share;
    EXPECT_FALSE(True(f.Do(kInsBin, {Set("y")}))) << share;
    // The refused write and the refused insertion must not move the position either.
    EXPECT_EQ(f.Loc(), 1);
    Call(kClose, {Int(f.n)});
    EXPECT_EQ(ReadDisk(path), "abc");
  }
}

// What others see: writes reach the file at once unless nobody else may open
// it, and while others may write, every read comes from the file.
TEST_F(FileNumbers, OtherOpenersSeeWritesAndAreSeen) {
  std::string path = dir.Path("seen.txt");
  FileNo f = OpenDisk(path, kModeReadWriteAlways, 3);
  f.Do(kWriteText, {Text("abc")});
  // The number is still open here, so the text must have reached the file without a close.
  EXPECT_EQ(ReadDisk(path), "abc");
  Call(kClose, {Int(f.n)});

  FileNo g = OpenDisk(path, kModeReadWrite, 1);
  // Asks for one byte, but the command may fetch more. The rewrite that follows makes such bytes
  // stale, so "bc" in the next read would mean they had been kept.
  EXPECT_EQ(AsText(g.Do(kReadText, {Int(1)})), "a");
  HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(other, "XYZW", 4, &put, nullptr);
  CloseHandle(other);
  EXPECT_EQ(AsText(g.Do(kReadText)), "YZW");
  // The other opener made the file one byte longer, and the length is asked for anew.
  EXPECT_EQ(AsInt(g.Do(kLof)), 4);
}

// A Chinese file name reaches the disk as its own name, and opens again.
TEST_F(FileNumbers, AFileWithAChineseNameIsMadeAndOpenedAgain) {
  std::string path = dir.Path("中文名的文件.txt");
  FileNo f = OpenDisk(path, kModeReadWriteAlways);
  ASSERT_NE(f.n, 0);
  f.Do(kWriteText, {Text("内容")});
  Call(kClose, {Int(f.n)});
  EXPECT_EQ(ReadDisk(path), "内容");
  FileNo g = OpenDisk(path, kModeReadWrite);
  ASSERT_NE(g.n, 0);
  // The length counts bytes: the two characters take four.
  EXPECT_EQ(AsText(g.Do(kReadText, {Int(4)})), "内容");
}

// ---- opening, kinds, seeking ----

TEST_F(FileNumbers, OpenRefusesBadArgumentsWithoutTouchingTheDisk) {
  std::string path = dir.Path("never.bin");
  // Names that are empty or null, then a mode and a share just outside either end of their ranges.
  // The last case has valid arguments but wants an existing file, and must not make one.
  struct Case {
    const char* name;
    int mode, share;
  } cases[] = {{"", 6, 1}, {nullptr, 6, 1}, {path.c_str(), 0, 1}, {path.c_str(), 7, 1},
               {path.c_str(), 6, 0}, {path.c_str(), 6, 5}, {path.c_str(), kModeReadWrite, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(AsInt(Call(kOpen, {Text(c.name), Int(c.mode), Int(c.share)})), 0) << c.mode << "/" << c.share;
    EXPECT_EQ(AsInt(Call(kCryptOpen, {Text(c.name), Int(c.mode), Int(c.share), Text("pw")})), 0);
    EXPECT_EQ(ReadDisk(path), "<missing>");
  }
  // The counterpart to the refusals: the same path is made as soon as the arguments fit, so the
  // path was not what stopped them.
  FileNo made = OpenDisk(path, kModeReadWriteAlways);
  EXPECT_NE(made.n, 0);
  EXPECT_EQ(ReadDisk(path), "");
}

TEST_F(FileNumbers, KindsAsRegistered) {
  std::string path = dir.Path("kinds.bin");
  WriteDisk(path, "x");
  int plain = AsInt(Call(kOpen, {Text(path.c_str())}));
  int crypt = AsInt(Call(kCryptOpen, {Text(path.c_str()), Omitted(), Omitted(), Text("pw"), Int(0)}));
  // With an empty password the encrypting open gives a plain file, registered as kind 1 like the
  // one from kOpen.
  int emptyPassword = AsInt(Call(kCryptOpen, {Text(path.c_str()), Omitted(), Omitted(), Text("")}));
  int memory = AsInt(Call(kOpenMemFile, {}));
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, plain, 0), 1);
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, crypt, 0), 3);
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, emptyPassword, 0), 1);
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, memory, 0), 2);
  Call(kClose, {Int(plain)});
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, plain, 0), -1);
  // The reset closes both remaining numbers, and a number that is no longer registered has kind
  // -1.
  Call(kReset, {});
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, crypt, 0), -1);
  EXPECT_EQ(SendRequest(REQ_GET_FILE_KIND, memory, 0), -1);
}

TEST_F(FileNumbers, CryptOpenWritesWhatTheEnginesCipherFileReads) {
  std::string path = dir.Path("secret.bin");
  // The last argument, 2, is how many bytes at the start stay unencrypted. The text begins with
  // two marker letters, so both parts can be checked.
  FileNo f{AsInt(Call(kCryptOpen, {Text(path.c_str()), Int(kModeNew), Int(1), Text("pw"), Int(2)}))};
  ASSERT_NE(f.n, 0);
  EXPECT_TRUE(True(f.Do(kWriteText, {Text("HEsecret text")})));
  Call(kClose, {Int(f.n)});
  std::string raw = ReadDisk(path);
  EXPECT_EQ(raw.substr(0, 2), "HE");  // the plain prefix
  EXPECT_NE(raw.substr(2), "secret text");

  // Needs the same password and the same prefix length as the command, or the bytes would not
  // decode.
  CCipherFile engine("pw", 2);
  ASSERT_TRUE(engine.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
  char back[14] = {};  // 13 bytes and the NUL after them
  EXPECT_EQ(engine.Read(back, 13), 13u);
  EXPECT_STREQ(back, "HEsecret text");
}

TEST_F(FileNumbers, SeekingRefusesBadOriginsAndThePlaceBeforeTheStart) {
  for (bool disk : {true, false}) {
    SCOPED_TRACE(disk ? "disk file" : "memory file");
    FileNo f = disk ? DiskWith("abcdef", 2) : MemFileWith("abcdef", 2);
    // Origins are 1 for the start, 2 for the end and 3 for the current position. From 2, origin 3
    // with -3 would land on -1 and is refused. Later, origin 2 with -1 gives 5, and origin 3 with
    // -4 from there gives 1.
    EXPECT_FALSE(True(f.Do(kFSeek, {Int(4), Int(1)})));
    EXPECT_FALSE(True(f.Do(kFSeek, {Int(0), Int(1)})));
    EXPECT_FALSE(True(f.Do(kFSeek, {Int(1), Int(-1)})));
    EXPECT_FALSE(True(f.Do(kFSeek, {Int(3), Int(-3)})));
    EXPECT_EQ(f.Loc(), 2);
    EXPECT_TRUE(True(f.Do(kFSeek, {Int(2), Int(-1)})));
    EXPECT_EQ(f.Loc(), 5);
    EXPECT_TRUE(True(f.Do(kFSeek, {Int(3), Int(-4)})));
    EXPECT_EQ(f.Loc(), 1);
    // An omitted origin counts from the start.
    EXPECT_TRUE(True(f.Do(kFSeek, {Omitted(), Int(4)})));
    EXPECT_EQ(f.Loc(), 4);
    EXPECT_TRUE(True(f.Do(kSeekToEnd)));
    EXPECT_EQ(f.Loc(), 6);
    EXPECT_TRUE(True(f.Do(kSeekToBegin)));
    EXPECT_EQ(f.Loc(), 0);
  }
}

TEST_F(FileNumbers, ReadBinOfTheLargestLengthAnswersEmpty) {
  FileNo f = DiskWith("abcdef", 1);
  // The length is the largest int, so adding the size of a header to it would overflow. The answer
  // is the null set, not an attempt at a small block.
  EXPECT_EQ(BytesOf(f.Do(kReadBin, {Int(0x7FFFFFFF)})), "<null>");
  EXPECT_EQ(f.All(), "abcdef");
  EXPECT_EQ(f.Loc(), 6);  // a failed read leaves the position at the end
}

// Every command on a number that names no registered file answers its failure
// value and touches nothing.
TEST_F(FileNumbers, NumbersThatAreNotFilesAnswerFailure) {
  FileNo closed = MemFileWith("abc");
  Call(kClose, {Int(closed.n)});
  int32_t local = 0;
  int32_t variable = 5;
  // Zero, a number that was valid until its close, the address of readable memory that is no file,
  // and -1. The address shows that a number must be looked up before it is used, and the local is
  // checked afterwards for stray writes.
  const int32_t numbers[] = {0, closed.n, static_cast<int32_t>(reinterpret_cast<intptr_t>(&local)), -1};
  // Most failures are 0, which for texts and byte sets is the null pointer. kFEof answers 1, so a
  // loop that reads until the end stops on a bad number, and kLoc and kLof answer -1 because 0 is
  // a real position and length.
  struct Command {
    int number;
    std::vector<ValueSlot> args;
    int32_t failure;
  } commands[] = {
      {kLock, {Int(0), Int(1)}, 0},         {kUnlock, {Int(0), Int(1)}, 0},     {kFSeek, {Int(1), Int(0)}, 0},
      {kSeekToBegin, {}, 0},                {kSeekToEnd, {}, 0},                {kReadBin, {Int(3)}, 0},
      {kWriteBin, {Set("x")}, 0},           {kReadText, {}, 0},                 {kWriteText, {Text("x")}, 0},
      {kReadLine, {}, 0},                   {kWriteLine, {Text("x")}, 0},       {kRead, {Ref(TYPE_INT, &variable)}, 0},
      {kWrite, {Int(1)}, 0},                {kFEof, {}, 1},                     {kLoc, {}, -1},
      {kLof, {}, -1},                       {kInsBin, {Set("x")}, 0},           {kInsText, {Text("x")}, 0},
      {kInsLine, {Text("x")}, 0},           {kRemoveData, {Int(1)}, 0},         {kClose, {}, 0},
  };
  for (int32_t n : numbers) {
    for (const Command& c : commands) {
      FileNo f{n};
      EXPECT_EQ(AsInt(f.Do(c.number, c.args)), c.failure) << "command " << c.number << " on " << n;
    }
  }
  EXPECT_EQ(variable, 5);
  EXPECT_EQ(local, 0);
}

// ---- locks ----

TEST_F(FileNumbers, MemoryFilesLockAndUnlock) {
  FileNo f = MemFileWith("abc");
  EXPECT_TRUE(True(f.Do(kLock, {Int(0), Int(3), Int(0)})));
  EXPECT_TRUE(True(f.Do(kUnlock, {Int(0), Int(3)})));
  // A range of length 0 is accepted as well.
  EXPECT_TRUE(True(f.Do(kLock, {Int(0), Int(0)})));
}

// Milliseconds the child keeps its lock after being told to let go, so that the parent is already
// waiting for the range when it comes free.
constexpr DWORD kChildHoldsAfterRelease = 300;

// The child: locks bytes 0-9 of the file until the parent says release, then
// a moment longer.
TEST(Scenario, HoldRange) {
  // The parent passes the tag and the file through the environment, and the tag leads both
  // processes to the same two events.
  std::string tag = kotest::EnvText("KOVERT_FNUM_TAG");
  HANDLE locked = kotest::NamedEvent(tag, "_locked"), release = kotest::NamedEvent(tag, "_release");
  FileNo f = OpenDisk(kotest::EnvText("KOVERT_FNUM_FILE"), kModeReadWrite);
  ASSERT_NE(f.n, 0);
  ASSERT_TRUE(True(f.Do(kLock, {Int(0), Int(10)})));
  // Signalled after the lock is held; any earlier, and the parent could take the range first.
  SetEvent(locked);
  // The limit ends the child even if the parent is gone.
  ASSERT_EQ(WaitForSingleObject(release, 30000), WAIT_OBJECT_0);
  Sleep(kChildHoldsAfterRelease);
  EXPECT_TRUE(True(f.Do(kUnlock, {Int(0), Int(10)})));
  Call(kClose, {Int(f.n)});
}

// What the parent test hands through RunChild's untyped context pointer: the shared file and the
// two events.
struct LockParent {
  std::string file;
  HANDLE locked, release;
};

// The unsigned subtraction stays right when the tick count wraps around to 0 between the two
// readings.
DWORD Since(DWORD start) { return GetTickCount() - start; }

// Runs in the parent while the child is alive. The steps depend on the order: first the refusals
// while the range is held, then the release, then the lock that has to wait for it.
void WhileChildHoldsRange(DWORD, void* context) {
  auto& p = *static_cast<LockParent*>(context);
  // A failed ASSERT returns from the function at once. The destructor still signals the release,
  // so the child does not sit out its 30 seconds.
  struct LetGo {
    HANDLE release;
    ~LetGo() { SetEvent(release); }
  } letGo{p.release};
  ASSERT_EQ(WaitForSingleObject(p.locked, 30000), WAIT_OBJECT_0);
  FileNo f = OpenDisk(p.file, kModeReadWrite);
  ASSERT_NE(f.n, 0);

  DWORD start = GetTickCount();
  // The arguments are start, length and time-out. Bytes 5 and 6 lie inside the child's range of 0
  // to 9.
  EXPECT_FALSE(True(f.Do(kLock, {Int(5), Int(2), Int(0)})));
  EXPECT_LT(Since(start), 200u) << "time-out 0 never retries";
  EXPECT_TRUE(True(f.Do(kLock, {Int(10), Int(2), Int(0)})));  // beside the held range
  EXPECT_TRUE(True(f.Do(kUnlock, {Int(10), Int(2)})));
  EXPECT_FALSE(True(f.Do(kUnlock, {Int(0), Int(10)})));  // not ours to unlock

  start = GetTickCount();
  // With a time-out the command keeps trying and gives up no sooner than the 250 ms, since the
  // child has not been told to release yet.
  EXPECT_FALSE(True(f.Do(kLock, {Int(0), Int(1), Int(250)})));
  EXPECT_GE(Since(start), 250u);

  SetEvent(p.release);
  start = GetTickCount();
  // Time-out -1 keeps waiting until the range is free. The child holds it for another 300 ms, and
  // asking for half of that leaves room for the time that passes before the clock is read.
  EXPECT_TRUE(True(f.Do(kLock, {Int(0), Int(1), Int(-1)})));
  EXPECT_GE(Since(start), kChildHoldsAfterRelease / 2) << "waited for the child's release";
  EXPECT_TRUE(True(f.Do(kUnlock, {Int(0), Int(1)})));
  Call(kClose, {Int(f.n)});
}

TEST_F(FileNumbers, LockAgainstARangeAnotherProcessHolds) {
  LockParent p{dir.Path("shared.bin")};
  WriteDisk(p.file, std::string(64, 'x'));
  // The process id keeps the event names of two runs at the same time apart.
  std::string tag = "kovert_fnum_" + std::to_string(GetCurrentProcessId());
  p.locked = kotest::NamedEvent(tag, "_locked");
  p.release = kotest::NamedEvent(tag, "_release");
  // The child inherits the environment as it stands at its start, so the variables and the events
  // must be ready before RunChild.
  SetEnvironmentVariableA("KOVERT_FNUM_TAG", tag.c_str());
  SetEnvironmentVariableA("KOVERT_FNUM_FILE", p.file.c_str());
  kotest::ChildResult r = kotest::RunChild(
      "\"" + kotest::SelfPath() + "\" --gtest_filter=Scenario.HoldRange --kovert-child", 60000, WhileChildHoldsRange,
      &p);
  // Set once more in case the callback did not run; setting an event that is already set does no
  // harm.
  SetEvent(p.release);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  // A filter that matches no test also ends with exit code 0, so the output has to show that one
  // test really ran and passed.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  CloseHandle(p.locked);
  CloseHandle(p.release);
}

}  // namespace
