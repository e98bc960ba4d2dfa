// The byte-set commands as compiled programs call them: by number through
// CoreCommandTable, with real argument records and runtime-heap results.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime_values.h"
#include "scenario.h"
#include "core_data_types.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using namespace kotest::slots;
// Only the first name has a number, so the others count up from it: kCnvToBin is 102, kGetBinData
// 103, and kSplitBin ends at 113. A name inserted or moved in the middle renumbers those after it,
// and their tests would then call different commands.
enum : int {
  kBinLen = 101, kCnvToBin, kGetBinData, kBinLeft, kBinRight, kBinMid,
  kInBin, kInBinRev, kRpBin, kRpSubBin, kSpaceBin, kBin, kSplitBin
};

// Serves as the type of a value that is neither a basic type nor an array; converting it must give
// the empty set.
const TypeCode kUserType = 0x40000001;

// Byte sets built by the test; they live until the end of the run.
std::vector<std::vector<uint8_t>>& Keep() {
  // When the outer vector grows it moves the inner ones, and a moved vector keeps its heap buffer.
  // Pointers handed out earlier therefore stay valid however many sets are added.
  static std::vector<std::vector<uint8_t>> blocks;
  return blocks;
}

// Lays out a byte set as two 32-bit integers, 1 and the length, followed by the bytes: "abc"
// becomes an 11-byte block whose length field is 3. No bytes at all gives a null pointer rather
// than a block of length 0, since that is how the commands represent an empty set.
const uint8_t* MakeSet(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  std::vector<uint8_t> block(8 + bytes.size());
  int32_t head[2] = {1, static_cast<int32_t>(bytes.size())};
  std::memcpy(block.data(), head, 8);
  std::memcpy(block.data() + 8, bytes.data(), bytes.size());
  Keep().push_back(std::move(block));
  // The pointer is taken from the stored block, because the local one has been moved from by now.
  return Keep().back().data();
}

// The slot starts zeroed, so a value shorter than the field leaves zeros behind it: a one-byte
// TYPE_BYTE does not carry stray bytes into the call. The size must not exceed the value field.
ValueSlot Slot(TypeCode type, const void* bytes, int size) {
  ValueSlot s{};
  std::memcpy(s.value, bytes, size);
  s.type = type;
  return s;
}
// Copies the pointer itself, not what it points to, and takes four bytes of it, so the tests rely
// on a 32-bit build. The memory pointed to must outlive the call.
ValueSlot Ptr(TypeCode type, const void* p) { return Slot(type, &p, 4); }
// A plain literal converted to std::string ends at its first zero byte. Sets with zeros inside are
// therefore passed as std::string with an explicit length.
ValueSlot Set(const std::string& bytes) { return Ptr(TYPE_BYTES, MakeSet(bytes)); }


int32_t IntOf(const ValueSlot& s) {
  int32_t v;
  std::memcpy(&v, s.value, 4);
  return v;
}

// Overwrites exactly four bytes of an uninitialised pointer, which fills it completely only where
// pointers are 32 bits wide.
const uint8_t* PtrOf(const ValueSlot& s) {
  const uint8_t* p;
  std::memcpy(&p, s.value, 4);
  return p;
}

// "<null>" tells the empty byte set (a null pointer) from any real block.
std::string BytesOf(const uint8_t* set) {
  if (!set) return "<null>";
  // Built from pointer and length, so zero bytes inside the set are kept and compared too.
  return std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set));
}
std::string BytesOf(const ValueSlot& s) { return BytesOf(PtrOf(s)); }

// The elements of a one-dimensional array of byte sets.
std::vector<std::string> PiecesOf(const ValueSlot& s) {
  // The array block is a run of 32-bit values: the number of dimensions, the element count, then
  // one pointer for each element. Two pieces thus take four values, with the pointers at indexes 2
  // and 3.
  const auto* array = reinterpret_cast<const int32_t*>(PtrOf(s));
  EXPECT_NE(array, nullptr);
  // EXPECT_NE records a failure but lets the function go on, so this return is what prevents
  // reading through a null pointer. An array without elements must still be a real block.
  if (!array) return {};
  EXPECT_EQ(array[0], 1);
  std::vector<std::string> pieces;
  for (int i = 0; i < array[1]; ++i) {
    const uint8_t* piece;
    std::memcpy(&piece, &array[2 + i], 4);
    // A null element is an empty piece and appears as "<null>" in the list, so it can be told from
    // a missing one.
    pieces.push_back(BytesOf(piece));
  }
  return pieces;
}

const std::string kNull = "<null>";
}  // namespace

// The second set has a zero byte and a two-byte character. The answer 4 shows that counting
// neither stops at the zero nor treats B0 5C as one.
TEST(ByteSetCommands, LengthCountsBytesAndANullSetIsEmpty) {
  EXPECT_EQ(IntOf(Call(kBinLen, {Set("")})), 0);
  EXPECT_EQ(IntOf(Call(kBinLen, {Set(std::string("a\0\xB0\x5C", 4))})), 4);
}

// Positions count from 1. For kBinMid a start below 1 is taken as 1, so start -5 with count 1
// gives "a"; start 5 with count 10 is cut to the two bytes left, "ef"; start 7 lies past the six
// bytes and gives the empty set. Counts of zero or less in the table also give the empty set,
// never a block of length 0.
TEST(ByteSetCommands, CuttingClampsPositionsAndCounts) {
  struct Case {
    int command;
    std::vector<ValueSlot> args;
    std::string expected;
  } cases[] = {
      {kBinLeft, {Set("abcdef"), Int(2)}, "ab"},
      {kBinLeft, {Set("abcdef"), Int(10)}, "abcdef"},
      {kBinLeft, {Set("abcdef"), Int(0)}, kNull},
      {kBinLeft, {Set("abcdef"), Int(-1)}, kNull},
      {kBinLeft, {Set(""), Int(3)}, kNull},
      {kBinRight, {Set("abcdef"), Int(2)}, "ef"},
      {kBinRight, {Set("abcdef"), Int(10)}, "abcdef"},
      {kBinRight, {Set("abcdef"), Int(-4)}, kNull},
      {kBinMid, {Set("abcdef"), Int(0), Int(2)}, "ab"},
      {kBinMid, {Set("abcdef"), Int(-5), Int(1)}, "a"},
      {kBinMid, {Set("abcdef"), Int(3), Int(2)}, "cd"},
      {kBinMid, {Set("abcdef"), Int(5), Int(10)}, "ef"},
      {kBinMid, {Set("abcdef"), Int(6), Int(1)}, "f"},
      {kBinMid, {Set("abcdef"), Int(7), Int(1)}, kNull},
      {kBinMid, {Set("abcdef"), Int(2), Int(-1)}, kNull},
      // A trail byte is cut off like any other byte.
      {kBinMid, {Set("\xB0\x5C\xB0\x5C"), Int(2), Int(2)}, "\x5C\xB0"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Reads the second argument to label a failure, so a row added here needs at least two
    // arguments.
    SCOPED_TRACE(IntOf(c.args[1]));
    EXPECT_EQ(BytesOf(Call(c.command, c.args)), c.expected);
  }
}

// Results are 1-based positions, with -1 for no match. Forward, the third argument is the first
// position tried. Backward, it is how many leading bytes may be used, and the match must fit
// inside them: in 00 01 00 01, limit 3 rejects the match at 3, which ends at byte 4, and answers
// 1. "aab" searched for "ab" checks that a failed partial match at 1 does not hide the real one at
// 2.
TEST(ByteSetCommands, SearchingForwardFromAStartAndBackwardWithinALimit) {
  const std::string set("\x00\x01\x00\x01", 4);
  const std::string sought("\x00\x01", 2);
  struct Case {
    int command;
    std::vector<ValueSlot> args;
    int expected;
  } cases[] = {
      {kInBin, {Set(set), Set(sought)}, 1},
      {kInBin, {Set(set), Set(sought), Int(2)}, 3},
      {kInBin, {Set(set), Set(sought), Int(3)}, 3},
      {kInBin, {Set(set), Set(sought), Int(4)}, -1},
      {kInBin, {Set(set), Set(sought), Int(5)}, -1},
      {kInBin, {Set(set), Set(sought), Int(-3)}, 1},
      {kInBin, {Set(set), Set("")}, -1},
      {kInBin, {Set(""), Set(sought)}, -1},
      {kInBin, {Set("xxa"), Set("ab")}, -1},
      {kInBin, {Set("aab"), Set("ab")}, 2},
      {kInBinRev, {Set(set), Set(sought)}, 3},
      {kInBinRev, {Set(set), Set(sought), Int(3)}, 1},
      {kInBinRev, {Set(set), Set(sought), Int(4)}, 3},
      {kInBinRev, {Set(set), Set(sought), Int(100)}, 3},
      {kInBinRev, {Set(set), Set(sought), Int(1)}, -1},
      {kInBinRev, {Set(set), Set(sought), Int(-2)}, -1},
      {kInBinRev, {Set(set), Set("")}, -1},
      {kInBinRev, {Set("aaaa"), Set("aa")}, 3},
      // Bytes are bytes: the 5C inside a two-byte character is found.
      {kInBin, {Set("\xB0\x5C\\"), Set("\\")}, 2},
  };
  for (auto& c : cases) {
    // The row's index identifies the failing case. Taking the address works because c is a
    // reference into the array, not a copy.
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(IntOf(Call(c.command, c.args)), c.expected);
  }
}

// The arguments are the set, a 1-based start, the number of bytes to take out, and what goes in.
// "abcd" with start 2 and count 2 loses "bc" and becomes "aXYd". A start past the end appends, a
// start of -7 acts as 1, and a negative count removes nothing. An omitted replacement and an empty
// one both just delete.
TEST(ByteSetCommands, ReplacingARangeInsertsRemovesOrAppends) {
  struct Case {
    std::vector<ValueSlot> args;
    std::string expected;
  } cases[] = {
      {{Set("abcd"), Int(2), Int(2), Set("XY")}, "aXYd"},
      {{Set("abcd"), Int(1), Int(0), Set("XY")}, "XYabcd"},
      {{Set("abcd"), Int(100), Int(0), Set("XY")}, "abcdXY"},
      {{Set("abcd"), Int(100), Int(3), Set("XY")}, "abcdXY"},
      {{Set("abcd"), Int(3), Int(10), Set("XY")}, "abXY"},
      {{Set("abcd"), Int(-7), Int(1), Omitted()}, "bcd"},
      {{Set("abcd"), Int(3), Int(10), Omitted()}, "ab"},
      {{Set("abcd"), Int(2), Int(-1), Omitted()}, "abcd"},
      {{Set("abcd"), Int(2), Int(1), Set("")}, "acd"},
      {{Set("abcd"), Int(1), Int(4), Omitted()}, kNull},
      {{Set(""), Int(1), Int(0), Set("XY")}, "XY"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(BytesOf(Call(kRpBin, c.args)), c.expected);
  }
}

// After the set, the sought bytes and the replacement come an optional start and an optional
// count. In "aXbXcX" the X's stand at 2, 4 and 6, so start 3 leaves the first alone, and the bytes
// before the start stay in the result. Leaving the count out replaces to the end, while zero or a
// negative count replaces nothing. Matches do not overlap: "aaa" with "aa" gives "-a".
TEST(ByteSetCommands, ReplacingOccurrencesFromAStartUpToACount) {
  struct Case {
    std::vector<ValueSlot> args;
    std::string expected;
  } cases[] = {
      {{Set("aXbXcX"), Set("X"), Set("--")}, "a--b--c--"},
      {{Set("aXbXcX"), Set("X"), Omitted()}, "abc"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(3)}, "aXb--c--"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(-3)}, "a--b--c--"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Omitted(), Int(1)}, "a--bXcX"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(1), Int(2)}, "a--b--cX"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(1), Int(-5)}, "aXbXcX"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(1), Int(-1)}, "aXbXcX"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(1), Int(0)}, "aXbXcX"},
      {{Set("aXbXcX"), Set("X"), Set("--"), Int(7)}, "aXbXcX"},
      {{Set("aXbXcX"), Set(""), Set("--")}, "aXbXcX"},
      {{Set(""), Set("X"), Set("--")}, kNull},
      {{Set("aaa"), Set("aa"), Set("-")}, "-a"},
      {{Set("aab"), Set("ab"), Set("-")}, "a-"},
      {{Set("abca"), Set("ab"), Set("-")}, "-ca"},
      {{Set("ab"), Set("abc"), Set("-")}, "ab"},
      {{Set("abab"), Set("ab"), Omitted()}, kNull},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(BytesOf(Call(kRpSubBin, c.args)), c.expected);
  }
}

// Three zero bytes are a real set and differ from the null that a count of 0 gives. In the last
// case 0x40000000 copies of four bytes make 2 to the power of 32, which would wrap to a size of 0
// in 32 bits.
TEST(ByteSetCommands, ZeroFilledAndRepeatedSets) {
  EXPECT_EQ(BytesOf(Call(kSpaceBin, {Int(3)})), std::string(3, '\0'));
  EXPECT_EQ(BytesOf(Call(kSpaceBin, {Int(0)})), kNull);
  EXPECT_EQ(BytesOf(Call(kSpaceBin, {Int(-2)})), kNull);
  EXPECT_EQ(BytesOf(Call(kBin, {Int(3), Set("ab")})), "ababab");
  EXPECT_EQ(BytesOf(Call(kBin, {Int(1), Set("ab")})), "ab");
  EXPECT_EQ(BytesOf(Call(kBin, {Int(0), Set("ab")})), kNull);
  EXPECT_EQ(BytesOf(Call(kBin, {Int(-1), Set("ab")})), kNull);
  EXPECT_EQ(BytesOf(Call(kBin, {Int(4), Set("")})), kNull);
  // A result beyond the 32-bit size range answers the empty set, not a wrapped size.
  EXPECT_EQ(BytesOf(Call(kBin, {Int(0x40000000), Set("abcd")})), kNull);
}

// Without a delimiter the set is split at single zero bytes. A delimiter at the very end adds no
// empty piece, but a leading or doubled one does. The limit drops what is left over instead of
// joining it to the last piece: "a,b,c" with limit 2 gives "a" and "b", not "b,c". An empty
// delimiter leaves the set whole.
TEST(ByteSetCommands, SplittingAtADelimiterWithAnOptionalLimit) {
  using Pieces = std::vector<std::string>;
  struct Case {
    std::vector<ValueSlot> args;
    Pieces expected;
  } cases[] = {
      {{Set(std::string("a\0b\0", 4))}, {"a", "b"}},
      {{Set(std::string("a\0b\0", 4)), Omitted(), Omitted()}, {"a", "b"}},
      {{Set("a,,b"), Set(",")}, {"a", kNull, "b"}},
      {{Set(",a"), Set(",")}, {kNull, "a"}},
      {{Set("ab--cd--"), Set("--")}, {"ab", "cd"}},
      {{Set("ab-cd"), Set("--")}, {"ab-cd"}},
      {{Set("a,b,c"), Set(","), Int(2)}, {"a", "b"}},
      {{Set("a,b,c"), Set(","), Int(1)}, {"a"}},
      {{Set("a,b,c"), Set(","), Int(3)}, {"a", "b", "c"}},
      {{Set("a,b,c"), Set(","), Int(0)}, {}},
      {{Set("a,b,c"), Set(","), Int(-3)}, {}},
      {{Set("a,b,c"), Set(""), Int(2)}, {"a,b,c"}},
      {{Set(""), Set(",")}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(PiecesOf(Call(kSplitBin, c.args)), c.expected);
  }
}

TEST(ByteSetCommands, ConvertingValuesGivesTheirRawBytes) {
  const int16_t shorts[] = {1, 2};
  // The header is one dimension of two elements; the third value is room for both 16-bit elements,
  // packed together without padding.
  std::vector<int32_t> shortArray = {1, 2, 0};
  std::memcpy(&shortArray[2], shorts, 4);
  // Two dimensions of 2: every element in storage order.
  std::vector<int32_t> grid = {2, 2, 2, 1, 2, 3, 4};
  // One dimension of length zero: a real block with no data, which must convert to the same empty
  // set as a null array pointer.
  std::vector<int32_t> noElements = {1, 0};
  const char* texts[] = {"a", "b"};
  std::vector<int32_t> textArray = {1, 2, 0, 0};
  // Two four-byte pointers fill the eight bytes after the header. The slots below keep the
  // addresses of these local arrays, so none may be resized once the table is built.
  std::memcpy(&textArray[2], texts, 8);
  const double half = 0.5;
  const uint8_t byte = 0xFE;
  const int32_t one = 1;
  struct Case {
    ValueSlot value;
    std::string expected;
  } cases[] = {
      {Int(1), std::string("\x01\x00\x00\x00", 4)},
      {Ptr(TYPE_TEXT, "abc"), "abc"},
      {Ptr(TYPE_TEXT, nullptr), kNull},
      {Slot(TYPE_BOOL, &one, 4), std::string("\x01\x00\x00\x00", 4)},
      {Slot(TYPE_BYTE, &byte, 1), "\xFE"},
      {Slot(TYPE_DOUBLE, &half, 8), std::string(reinterpret_cast<const char*>(&half), 8)},
      {Slot(TYPE_DATETIME, &half, 8), std::string(reinterpret_cast<const char*>(&half), 8)},
      {Slot(TYPE_SUBPTR, &one, 4), std::string("\x01\x00\x00\x00", 4)},
      {Set("xyz"), "xyz"},
      {Set(""), kNull},
      {Ptr(TYPE_SHORT | TYPE_ARRAY_FLAG, shortArray.data()), std::string("\x01\x00\x02\x00", 4)},
      {Ptr(TYPE_INT | TYPE_ARRAY_FLAG, grid.data()),
       std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0", 16)},
      {Ptr(TYPE_INT | TYPE_ARRAY_FLAG, noElements.data()), kNull},
      {Ptr(TYPE_INT | TYPE_ARRAY_FLAG, nullptr), kNull},
      {Ptr(TYPE_TEXT | TYPE_ARRAY_FLAG, textArray.data()), kNull},
      {Slot(kUserType, &one, 4), kNull},
      {Slot(CORE_WINDOW, &one, 4), kNull},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(BytesOf(Call(kCnvToBin, {c.value})), c.expected);
  }
}

// Comparing all eight value bytes also catches leftovers behind a short type. Kind 7 turns a
// nonzero input into 1 instead of copying it: 00 02 00 00 reads as 01 00 00 00. An empty set still
// yields the requested type, with a zero value.
TEST(ByteSetCommands, ReadingEachKindSetsItsTypeAndZeroFillsMissingBytes) {
  const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    std::string set;
    int kind;
    TypeCode type;
    std::string value;  // the eight value bytes expected
  } cases[] = {
      {"\x01\x02", 3, TYPE_INT, std::string("\x01\x02\0\0\0\0\0\0", 8)},
      {bytes, 1, TYPE_BYTE, std::string("\x01\0\0\0\0\0\0\0", 8)},
      {bytes, 2, TYPE_SHORT, std::string("\x01\x02\0\0\0\0\0\0", 8)},
      {bytes, 4, TYPE_INT64, bytes},
      {bytes, 5, TYPE_FLOAT, std::string("\x01\x02\x03\x04\0\0\0\0", 8)},
      {bytes, 6, TYPE_DOUBLE, bytes},
      {bytes, 9, TYPE_SUBPTR, std::string("\x01\x02\x03\x04\0\0\0\0", 8)},
      {std::string("\x00\x02\x00\x00", 4), 7, TYPE_BOOL, std::string("\x01\0\0\0\0\0\0\0", 8)},
      {std::string("\0\0\0\0", 4), 7, TYPE_BOOL, std::string(8, '\0')},
      {"", 3, TYPE_INT, std::string(8, '\0')},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    ValueSlot r = Call(kGetBinData, {Set(c.set), Int(c.kind)});
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.value), 8), c.value);
  }

  // A date past the upper limit is pulled back to it, so 3000000.0 comes out as 2958465.0 rather
  // than unchanged or zero.
  double late = 3000000.0;
  ValueSlot date = Call(kGetBinData, {Set(std::string(reinterpret_cast<char*>(&late), 8)), Int(8)});
  double got;
  std::memcpy(&got, date.value, 8);
  EXPECT_EQ(date.type, TYPE_DATETIME);
  EXPECT_EQ(got, 2958465.0);

  // Text ends at the first zero byte, so the "c" behind it is not returned.
  ValueSlot text = Call(kGetBinData, {Set(std::string("ab\0c", 4)), Int(10)});
  EXPECT_EQ(text.type, TYPE_TEXT);
  EXPECT_STREQ(reinterpret_cast<const char*>(PtrOf(text)), "ab");
  // This set has no zero byte, so the command must add the terminator itself. The literal is split
  // because "c" is a hex digit and would otherwise be absorbed into the \x5C escape.
  EXPECT_STREQ(reinterpret_cast<const char*>(PtrOf(Call(kGetBinData, {Set("\xB0\x5C" "c"), Int(10)}))), "\xB0\x5C" "c");
}

// Bytes are read low first: from position 2, 02 03 04 05 gives 0x05040302, and from position 4 the
// two bytes left give 0x0504. Unlike the start of kBinMid, a position of 0 or -1 is not raised to
// 1 but yields zero, as one past the end does. For text the result is then a null pointer.
TEST(ByteSetCommands, APositionByValueChoosesTheFirstByteRead) {
  const std::string bytes("\x01\x02\x03\x04\x05", 5);
  EXPECT_EQ(IntOf(Call(kGetBinData, {Set(bytes), Int(3), Int(2)})), 0x05040302);
  EXPECT_EQ(IntOf(Call(kGetBinData, {Set(bytes), Int(3), Int(4)})), 0x0504);
  EXPECT_EQ(IntOf(Call(kGetBinData, {Set(bytes), Int(3), Int(6)})), 0);
  EXPECT_EQ(IntOf(Call(kGetBinData, {Set(bytes), Int(3), Int(0)})), 0);
  EXPECT_EQ(IntOf(Call(kGetBinData, {Set(bytes), Int(3), Int(-1)})), 0);
  EXPECT_EQ(PtrOf(Call(kGetBinData, {Set(bytes), Int(10), Int(9)})), nullptr);
}

TEST(ByteSetCommands, APositionVariableWalksASequenceUntilMinusOne) {
  int32_t position = 1;
  // The slot holds the address of position, so the command can write the next position back. The
  // same slot serves each walk below once position is reset.
  ValueSlot where = Ptr(TYPE_INT | TYPE_ARRAY_FLAG, &position);
  ValueSlot ints = Set(std::string("\x01\0\0\0\x02\0\0\0", 8));
  EXPECT_EQ(IntOf(Call(kGetBinData, {ints, Int(3), where})), 1);
  // Four bytes read from position 1 make 5 the next one. The second read uses up the eight bytes
  // and leaves -1 instead of 9.
  EXPECT_EQ(position, 5);
  EXPECT_EQ(IntOf(Call(kGetBinData, {ints, Int(3), where})), 2);
  EXPECT_EQ(position, -1);

  position = 1;
  ValueSlot texts = Set(std::string("ab\0c", 4));
  EXPECT_STREQ(reinterpret_cast<const char*>(PtrOf(Call(kGetBinData, {texts, Int(10), where}))), "ab");
  // The walk skips the text and its zero byte: "ab" fills positions 1 and 2, the zero is 3, so the
  // next text starts at 4.
  EXPECT_EQ(position, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(PtrOf(Call(kGetBinData, {texts, Int(10), where}))), "c");
  EXPECT_EQ(position, -1);

  // A short tail is read zero-filled and ends the walk.
  position = 4;
  ValueSlot shorts = Set("\x01\x02\x03\x04\x05");
  // Positions 4 and 5 hold 04 and 05, and nothing follows them, so the position becomes -1.
  EXPECT_EQ(IntOf(Call(kGetBinData, {shorts, Int(2), where})), 0x0504);
  EXPECT_EQ(position, -1);
  position = 1;
  EXPECT_EQ(IntOf(Call(kGetBinData, {shorts, Int(1), where})), 1);
  EXPECT_EQ(position, 2);
}

namespace {
// Judges the finished run from outside: the exit code is -1 seen as unsigned, and the message box
// must contain this phrase. Searching for a part leaves the rest of the message free to vary.
void ExpectBadKindBox(const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
  EXPECT_NE(run.box.text.find("“欲取出数据的类型”参数值无效"), std::string::npos) << run.box.text;
}
}  // namespace

// Kind 10, text, is the highest one read in the tests above, so 11 is the first value past it.
FATAL_SCENARIO(ByteSetCommands, AKindPastTextEndsTheProgram, true, ExpectBadKindBox) {
  Call(kGetBinData, {Set("\x01\x02"), Int(11)});
}

// The lower edge: kinds start at 1, and 0 must not be taken as a default.
FATAL_SCENARIO(ByteSetCommands, AKindOfZeroEndsTheProgram, true, ExpectBadKindBox) {
  Call(kGetBinData, {Set("\x01\x02"), Int(0)});
}
