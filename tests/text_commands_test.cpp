// The text commands called through the core command table with real argument
// records. GBK fixtures use characters whose trail bytes look like ASCII:
// 癆 = B0 41 ('A'), 癮 = B0 61 ('a'), 乗 = 81 5C ('\').
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command_slots.h"
#include "text_scan.h"
#include "value_slot.h"

namespace {
using namespace kotest::slots;

const char kGbkA[] = "\xB0\x41";      // 癆
const char kGbkLowA[] = "\xB0\x61";   // 癮
const char kWideBlank[] = "\xA1\xA1";  // full-width blank

const ValueSlot kOmitted{};

std::string TextOf(const ValueSlot& r) { return AsText(r); }
bool IsNullText(const ValueSlot& r) { return ValueOf<const char*>(r) == nullptr; }
int32_t IntOf(const ValueSlot& r) { return AsInt(r); }

std::vector<std::string> Pieces(const ValueSlot& r) {
  auto* array = ValueOf<int32_t*>(r);
  EXPECT_NE(array, nullptr);
  std::vector<std::string> out;
  if (!array) return out;
  EXPECT_EQ(array[0], 1);
  auto** elements = reinterpret_cast<char**>(array + 2);
  for (int i = 0; i < array[1]; ++i) out.push_back(elements[i] ? elements[i] : "<null>");
  return out;
}

enum { kLen = 76, kLeft, kRight, kMid, kChr, kAsc, kInStr, kInStrRev, kUCase, kLCase, kQJCase, kBJCase,
       kToTime, kVal };
enum { kLTrim = 91, kRTrim, kTrim, kTrimAll, kReplaceText, kRpSubText, kSpace, kString, kStrComp, kSplit };
enum { kToByte = 629, kToShort, kToInt, kToLong, kToFloat };

// The searching, replacing, splitting and trimming tests run on the SSE2 path
// and on the byte loop alike.
using textcmd::ScanPath;
class OnBothPaths : public ::testing::TestWithParam<ScanPath> {
 protected:
  void SetUp() override {
    saved_ = textcmd::CurrentScanPath();
    textcmd::SetScanPath(GetParam());
  }
  void TearDown() override { textcmd::SetScanPath(saved_); }

 private:
  ScanPath saved_{};
};
const auto kBothPaths = ::testing::Values(ScanPath::Sse2, ScanPath::Bytes);
std::string PathName(const ::testing::TestParamInfo<ScanPath>& info) {
  return info.param == ScanPath::Sse2 ? "Sse2" : "Bytes";
}
#define ON_BOTH_PATHS(suite)                \
  class suite : public OnBothPaths {};      \
  INSTANTIATE_TEST_SUITE_P(, suite, kBothPaths, PathName)
ON_BOTH_PATHS(TextSearch);
ON_BOTH_PATHS(TextTrim);
ON_BOTH_PATHS(TextReplace);
ON_BOTH_PATHS(TextSplit);

TEST(TextCut, CountsBytesAndClamps) {
  EXPECT_EQ(IntOf(Call(kLen, {Text("a\xB0\x41")})), 3);
  EXPECT_EQ(IntOf(Call(kLen, {Text(nullptr)})), 0);
  EXPECT_EQ(TextOf(Call(kLeft, {Text("abcd"), Int(10)})), "abcd");
  EXPECT_TRUE(IsNullText(Call(kLeft, {Text("abcd"), Int(-1)})));
  EXPECT_EQ(TextOf(Call(kLeft, {Text("abcd"), Int(2)})), "ab");
  EXPECT_EQ(TextOf(Call(kRight, {Text("abcd"), Int(3)})), "bcd");
  EXPECT_EQ(TextOf(Call(kRight, {Text("abcd"), Int(9)})), "abcd");
  EXPECT_TRUE(IsNullText(Call(kRight, {Text("abcd"), Int(0)})));
  EXPECT_TRUE(IsNullText(Call(kMid, {Text("abcde"), Int(0), Int(2)})));
  EXPECT_TRUE(IsNullText(Call(kMid, {Text("abcde"), Int(6), Int(2)})));
  EXPECT_EQ(TextOf(Call(kMid, {Text("abcde"), Int(3), Int(100)})), "cde");
  EXPECT_EQ(TextOf(Call(kMid, {Text("abcde"), Int(2), Int(2)})), "bc");
  // Byte counts may cut a double-byte character.
  EXPECT_EQ(TextOf(Call(kLeft, {Text("\xB0\x41z"), Int(1)})), "\xB0");
}

TEST(TextCut, ChrAndAsc) {
  EXPECT_EQ(TextOf(Call(kChr, {Of<uint8_t>(TYPE_BYTE, 'A')})), "A");
  EXPECT_TRUE(IsNullText(Call(kChr, {Of<uint8_t>(TYPE_BYTE, 0)})));
  EXPECT_EQ(IntOf(Call(kAsc, {Text("\xB0\x41")})), -80);
  EXPECT_EQ(IntOf(Call(kAsc, {Text("\xB0\x41"), Int(2)})), 0x41);
  EXPECT_EQ(IntOf(Call(kAsc, {Text("ab"), Int(0)})), 0);
  EXPECT_EQ(IntOf(Call(kAsc, {Text("ab"), Int(3)})), 0);
  EXPECT_EQ(IntOf(Call(kAsc, {Text(nullptr)})), 0);
}

struct FindCase {
  const char* text;
  const char* sought;
  int start;  // 0: omitted
  int ignoreCase;
  int forward, reverse;
};

TEST_P(TextSearch, FindTable) {
  const FindCase cases[] = {
      {"abcabc", "c", 0, 0, 3, 6},
      {"abcabc", "c", 4, 0, 6, 3},
      {"abcabc", "c", 7, 0, -1, 6},
      {"abcabc", "c", 6, 0, 6, 3},  // reverse: the c at 6 does not lie before 6
      {"abcabc", "", 0, 0, 1, 1},
      {"", "", 0, 0, -1, -1},
      {"abcabc", "x", 0, 0, -1, -1},
      {"abcabc", "abc", 1, 0, 1, -1},
      {"xabc", "ABC", 0, 1, 2, 2},
      {"xabc", "ABC", 0, 0, -1, -1},
      {"xabc", "ABC", 0, 2, -1, -1},  // only exactly 1 ignores case
      // Never a match on a trail byte: 癮 ends in 'a', 乗 in '\'.
      {"\xB0\x61", "a", 0, 0, -1, -1},
      {"\xB0\x61" "a", "a", 0, 0, 3, 3},
      {"\x81\x5C\\", "\\", 0, 0, 3, 3},
      {"\xB0\xB0\xB0\x61" "a", "a", 0, 0, 5, 5},
      {"\xB0\xB0" "a", "a", 0, 0, 3, 3},
      {"z\xB0\x61" "a\xB0\x61", "\xB0\x61", 0, 0, 2, 5},
      // Case folding leaves trail bytes alone: 癆 (B0 41) is not 癮 (B0 61).
      {"\xB0\x41", "\xB0\x61", 0, 1, -1, -1},
      {"x\xB0\x61", "\xB0\x61", 0, 1, 2, 2},
      {"\xB0\x41" "A", "\xB0\x41" "a", 0, 1, 1, 1},
      // A lone lead byte at the end is still a candidate; the walk ends there.
      {"ab\xB0", "\xB0", 0, 0, 3, 3},
      {"ab\xB0", "\xB0", 0, 1, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sought + " start " + std::to_string(c.start));
    ValueSlot start = c.start ? Int(c.start) : kOmitted;
    EXPECT_EQ(IntOf(Call(kInStr, {Text(c.text), Text(c.sought), start, Int(c.ignoreCase)})), c.forward);
    EXPECT_EQ(IntOf(Call(kInStrRev, {Text(c.text), Text(c.sought), start, Int(c.ignoreCase)})), c.reverse);
  }
}

TEST_P(TextSearch, LongTextWithManyTrailByteDecoys) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "\x81\x5C" "\xB0\x61";
  std::string hay = text + "\\a" + text;
  EXPECT_EQ(IntOf(Call(kInStr, {Text(hay.c_str()), Text("\\a")})), 4001);
  EXPECT_EQ(IntOf(Call(kInStr, {Text(hay.c_str()), Text("\\a"), Int(4002)})), -1);
  EXPECT_EQ(IntOf(Call(kInStrRev, {Text(hay.c_str()), Text("\\a")})), 4001);
  // A start inside the text's first character pair lands on a trail byte and
  // walks from there, as the position says.
  EXPECT_EQ(IntOf(Call(kInStr, {Text("\x81\x5C\\"), Text("\\"), Int(2)})), 2);
}

TEST(TextCase, FoldsSingleByteLettersOnly) {
  std::string mixed = std::string("ab") + kGbkLowA + "Z" + kGbkA;
  EXPECT_EQ(TextOf(Call(kUCase, {Text(mixed.c_str())})), std::string("AB") + kGbkLowA + "Z" + kGbkA);
  EXPECT_EQ(TextOf(Call(kLCase, {Text(mixed.c_str())})), std::string("ab") + kGbkLowA + "z" + kGbkA);
  EXPECT_TRUE(IsNullText(Call(kUCase, {Text(nullptr)})));
}

TEST(TextCase, FullAndHalfWidth) {
  EXPECT_EQ(TextOf(Call(kQJCase, {Text("A1 ")})), "\xA3\xC1\xA3\xB1\xA1\xA1");
  EXPECT_EQ(TextOf(Call(kBJCase, {Text("\xA3\xC1\xA3\xB1\xA1\xA1x")})), "A1 x");
}

struct TrimCase {
  const char* text;
  const char* left;
  const char* right;
  const char* both;
  const char* all;
};

TEST_P(TextTrim, Table) {
  const TrimCase cases[] = {
      {" \xA1\xA1 a b\xA1\xA1 ", "a b\xA1\xA1 ", " \xA1\xA1 a b", "a b", "ab"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {"  ", "", "", "", ""},
      // A1 A1 counts only as a pair: A1 with another trail byte is a character.
      {"\xA1\xA2 ", "\xA1\xA2 ", "\xA1\xA2", "\xA1\xA2", "\xA1\xA2"},
      // A blank-looking trail byte is not a blank: B0 20 is invalid but one pair.
      {"x\xB0 ", "x\xB0 ", "x\xB0 ", "x\xB0 ", "x\xB0 "},
      // A lone lead byte at the end goes, and the blanks before it with it.
      {"ab \xB0", "ab \xB0", "ab", "ab", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextOf(Call(kLTrim, {Text(c.text)})), c.left);
    EXPECT_EQ(TextOf(Call(kRTrim, {Text(c.text)})), c.right);
    EXPECT_EQ(TextOf(Call(kTrim, {Text(c.text)})), c.both);
    EXPECT_EQ(TextOf(Call(kTrimAll, {Text(c.text)})), c.all);
  }
  EXPECT_TRUE(IsNullText(Call(kTrim, {Text(nullptr)})));
}

TEST_P(TextReplace, ReplaceTextByBytes) {
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abcdef"), Int(2), Int(3), Text("XY")})), "aXYef");
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abcdef"), Int(2), Int(3)})), "aef");
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abc"), Int(-5), Int(1), Text("X")})), "Xbc");
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abc"), Int(10), Int(5), Text("X")})), "abcX");
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abc"), Int(2), Int(100), Text("X")})), "aX");
  EXPECT_EQ(TextOf(Call(kReplaceText, {Text("abc"), Int(2), Int(-1), Text("X")})), "aXbc");
  EXPECT_TRUE(IsNullText(Call(kReplaceText, {Text("abc"), Int(1), Int(3)})));
}

struct ReplaceCase {
  const char* text;
  const char* sought;
  ValueSlot replacement, start, count, caseSensitive;
  const char* expected;
};

TEST_P(TextReplace, RpSubTextTable) {
  const ReplaceCase cases[] = {
      {"aAa", "a", Text("x"), kOmitted, kOmitted, kOmitted, "xxx"},
      {"aAa", "a", Text("x"), kOmitted, kOmitted, Bool(true), "xAx"},
      {"aAa", "a", Text("x"), kOmitted, Int(1), kOmitted, "xAa"},
      {"aAa", "a", Text("x"), Int(2), kOmitted, kOmitted, "axx"},
      {"aAa", "a", Text("x"), kOmitted, Int(-3), kOmitted, "xxx"},
      {"aAa", "a", Text("x"), kOmitted, Int(0), kOmitted, "aAa"},
      {"aAa", "a", Text("x"), Int(4), kOmitted, kOmitted, "aAa"},
      {"aAa", "a", kOmitted, kOmitted, kOmitted, kOmitted, "<null>"},
      {"abc", "", Text("x"), kOmitted, kOmitted, kOmitted, "abc"},
      // Trail bytes are neither matched nor folded.
      {"\xB0\x61" "a", "a", Text("x"), kOmitted, kOmitted, kOmitted, "\xB0\x61x"},
      {"\xB0\x41\xB0\x61", "\xB0\x61", Text("x"), kOmitted, kOmitted, kOmitted, "\xB0\x41x"},
      {"\x81\x5C\\\\", "\\\\", Text("/"), kOmitted, kOmitted, kOmitted, "\x81\x5C/"},
      // A lone lead byte the walk reaches is dropped.
      {"ab\xB0", "x", Text("y"), kOmitted, kOmitted, kOmitted, "ab"},
      {"ab\xB0", "b", Text("y"), kOmitted, kOmitted, kOmitted, "ay"},
      // Where fewer bytes than the sought text remain, they are kept as they are.
      {"ab\xB0", "xy", Text("y"), kOmitted, kOmitted, kOmitted, "ab\xB0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sought);
    ValueSlot r = Call(kRpSubText, {Text(c.text), Text(c.sought), c.replacement, c.start, c.count, c.caseSensitive});
    EXPECT_EQ(IsNullText(r) ? "<null>" : TextOf(r), c.expected);
  }
}

TEST(TextRepeat, SpaceAndString) {
  EXPECT_EQ(TextOf(Call(kSpace, {Int(3)})), "   ");
  EXPECT_TRUE(IsNullText(Call(kSpace, {Int(0)})));
  EXPECT_EQ(TextOf(Call(kString, {Int(3), Text("ab")})), "ababab");
  EXPECT_EQ(TextOf(Call(kString, {Int(4), Text("z")})), "zzzz");
  EXPECT_TRUE(IsNullText(Call(kString, {Int(-1), Text("ab")})));
  EXPECT_TRUE(IsNullText(Call(kString, {Int(3), Text(nullptr)})));
  // A count whose result could not be a text gives the empty text, not a wrapped size.
  EXPECT_TRUE(IsNullText(Call(kString, {Int(0x40000001), Text("abcd")})));
}

TEST(TextCompare, StrComp) {
  struct {
    const char* a;
    const char* b;
    bool caseSensitive;
    int expected;
  } cases[] = {
      {"abc", "abc", true, 0}, {"abc", "abd", true, -1}, {"abd", "abc", true, 1}, {"ab", "abc", true, -1},
      {"ABC", "abc", true, -1}, {"ABC", "abc", false, 0}, {"", "", true, 0}, {"a", "", true, 1},
      // A double-byte character is one value above every ASCII byte, and its
      // trail byte is not folded: 癆 and 癮 differ without regard to case.
      {"\xB0\x41", "z", false, 1}, {"\xB0\x41", "\xB0\x61", false, -1}, {"\xB0\x41", "\xB1\x40", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(IntOf(Call(kStrComp, {Text(c.a), Text(c.b), Bool(c.caseSensitive)})), c.expected);
  }
}

TEST_P(TextSplit, Table) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,,b")})), (V{"a", "<null>", "b"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b,")})), (V{"a", "b"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text(",a")})), (V{"<null>", "a"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b,c"), Text(","), Int(1)})), (V{"a"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b,c"), Text(","), Int(2)})), (V{"a", "b"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b"), Text(","), Int(0)})), (V{}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b"), Text(","), Int(-2)})), (V{}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("abc"), Text(","), Int(1)})), (V{"abc"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("")})), (V{}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a,b"), Text("")})), (V{"a,b"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("a::b::"), Text("::")})), (V{"a", "b"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("aXbxc"), Text("x")})), (V{"aXb", "c"}));
  // The delimiter is not found inside a double-byte character.
  EXPECT_EQ(Pieces(Call(kSplit, {Text("\x81\x5C\\x"), Text("\\")})), (V{"\x81\x5C", "x"}));
  EXPECT_EQ(Pieces(Call(kSplit, {Text("\xB0\x61" "a\xB0\x61"), Text("a")})), (V{"\xB0\x61", "\xB0\x61"}));
}

// What every scanning command answers for one text, on the given path.
std::vector<std::string> Answers(ScanPath path, const char* text, const char* sought, int start) {
  ScanPath saved = textcmd::CurrentScanPath();
  textcmd::SetScanPath(path);
  std::vector<std::string> out;
  auto add = [&out](const ValueSlot& r) { out.push_back(IsNullText(r) ? "<null>" : TextOf(r)); };
  for (int ignoreCase : {0, 1}) {
    out.push_back(std::to_string(IntOf(Call(kInStr, {Text(text), Text(sought), kOmitted, Int(ignoreCase)}))));
    out.push_back(std::to_string(IntOf(Call(kInStr, {Text(text), Text(sought), Int(start), Int(ignoreCase)}))));
    out.push_back(std::to_string(IntOf(Call(kInStrRev, {Text(text), Text(sought), kOmitted, Int(ignoreCase)}))));
    out.push_back(std::to_string(IntOf(Call(kInStrRev, {Text(text), Text(sought), Int(start), Int(ignoreCase)}))));
    add(Call(kRpSubText, {Text(text), Text(sought), Text("<>"), Int(start), kOmitted, Bool(ignoreCase == 0)}));
  }
  for (const std::string& piece : Pieces(Call(kSplit, {Text(text), Text(sought)}))) out.push_back(piece);
  for (int trim : {kLTrim, kRTrim, kTrim, kTrimAll}) add(Call(trim, {Text(text)}));
  textcmd::SetScanPath(saved);
  return out;
}

// Random texts of up to some hundreds of bytes, at every alignment, built
// from characters whose trail bytes look like the sought bytes, blanks and
// blank-like pairs, and runs of double-byte characters longer than a block:
// the SSE2 path answers what the byte loop answers.
TEST(TextScanPaths, AgreeOnRandomMixedText) {
  const char* tokens[] = {"a", "A", "b", "ab", ",", " ", "  ", "\xA1\xA1", "\xA1\xA2", "\xB0\x61", "\xB0\x41",
                          "\x81\x5C", "\\", "\xB0\x20", "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1",
                          "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\xCA\xFD\xBE\xDD\xD6\xD0\xCE\xC4\xB0\x61\xB0\x61", "x"};
  const char* sought[] = {"a", "A", "ab", "aB", "\xB0\x61", "\x61\xB0", " ", "\\", ",", "\xA1\xA1", "\xCA\xD4", "\xA1"};
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (uint32_t k = next(80); k > 0; --k) text += tokens[next(std::size(tokens))];
    if (next(4) == 0) text += "\xB0";  // a lead byte with no trail byte
    std::vector<char> storage(round % 16, 'q');
    storage.insert(storage.end(), text.begin(), text.end() + 1);
    const char* placed = storage.data() + round % 16;
    const char* s = sought[next(std::size(sought))];
    int start = static_cast<int>(next(static_cast<uint32_t>(text.size()) + 2));
    SCOPED_TRACE("round " + std::to_string(round) + ", sought " + s + ", start " + std::to_string(start));
    ASSERT_EQ(Answers(ScanPath::Sse2, placed, s, start), Answers(ScanPath::Bytes, placed, s, start));
  }
}

// The SSE2 scans read whole aligned blocks, and a block is never read past
// the one that holds the NUL: a text ending on the last byte of its page,
// before a page that cannot be read, is scanned without a fault.
TEST(TextScanPaths, ReadNothingPastTheTextsPage) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const DWORD page = info.dwPageSize;
  auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  const char pattern[] = "\xB0\x61z \xA1\xA1";
  for (int length : {1, 15, 16, 17, 63, 64, 65, 130, 1000}) {
    char* text = pages + page - length - 1;
    for (int i = 0; i < length; ++i) text[i] = pattern[i % (sizeof pattern - 1)];
    text[length] = 0;
    SCOPED_TRACE(length);
    EXPECT_EQ(Answers(ScanPath::Sse2, text, "Q", 1), Answers(ScanPath::Bytes, text, "Q", 1));
    EXPECT_EQ(Answers(ScanPath::Sse2, text, "\xA1\xA1", 2), Answers(ScanPath::Bytes, text, "\xA1\xA1", 2));
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(TextConvert, IntegerTargets) {
  EXPECT_EQ(IntOf(Call(kToInt, {Text("\xA3\xB1\xA3\xB2\xA3\xB3")})), 123);
  EXPECT_EQ(IntOf(Call(kToInt, {Text("12abc")})), 12);
  EXPECT_EQ(IntOf(Call(kToInt, {Text(" \t-7")})), -7);
  EXPECT_EQ(IntOf(Call(kToInt, {Text("abc")})), 0);
  EXPECT_EQ(IntOf(Call(kToInt, {Text(nullptr)})), 0);
  EXPECT_EQ(IntOf(Call(kToInt, {Of<double>(TYPE_DOUBLE, -2.7)})), -2);
  EXPECT_EQ(IntOf(Call(kToInt, {Bool(true)})), 1);
  EXPECT_EQ(IntOf(Call(kToInt, {Of<int64_t>(TYPE_INT64, 0x100000005LL)})), 5);
  EXPECT_EQ(IntOf(Call(kToInt, {Of<double>(TYPE_DATETIME, 3.0)})), 0);
  EXPECT_EQ(ValueOf<uint8_t>(Call(kToByte, {Int(300)})), 44);
  EXPECT_EQ(ValueOf<uint8_t>(Call(kToByte, {Text("300")})), 44);
  EXPECT_EQ(ValueOf<int16_t>(Call(kToShort, {Int(70000)})), 4464);
  EXPECT_EQ(ValueOf<int16_t>(Call(kToShort, {Of<uint8_t>(TYPE_BYTE, 200)})), 200);
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Text("-9000000000")})), -9000000000LL);
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Of<uint32_t>(TYPE_SUBPTR, 0xFFFFFFFFu)})), 0xFFFFFFFFLL);
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Of<int16_t>(TYPE_SHORT, -3)})), -3);
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Of<float>(TYPE_FLOAT, -9.9f)})), -9);
  // Wraps rather than detecting overflow.
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Text("18446744073709551617")})), 1);
  // NaN and values beyond 64 bits give the integer indefinite (no undefined conversion).
  EXPECT_EQ(ValueOf<int64_t>(Call(kToLong, {Of<double>(TYPE_DOUBLE, 1e300)})), INT64_MIN);
}

TEST(TextConvert, FloatingTargets) {
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text(" 1.5e2x")})), 150.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text("\xA3\xAD\xA3\xB2\xA3\xAE\xA3\xB5")})), -2.5);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text("3e")})), 3.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text(".5")})), 0.5);
  // Decimal only: no hexadecimal and no infinity.
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text("0x10")})), 0.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Text("inf")})), 0.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Of<uint32_t>(TYPE_SUBPTR, 0x80000000u)})), 2147483648.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Of<float>(TYPE_FLOAT, 0.5f)})), 0.5);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Bool(true)})), 1.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kVal, {Of<double>(TYPE_DATETIME, 3.0)})), 0.0);
  EXPECT_FLOAT_EQ(ValueOf<float>(Call(kToFloat, {Text("2.25")})), 2.25f);
  EXPECT_FLOAT_EQ(ValueOf<float>(Call(kToFloat, {Of<int64_t>(TYPE_INT64, -4)})), -4.0f);
}

TEST(TextConvert, ToTime) {
  const double date = 45000.5;
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kToTime, {Of<double>(TYPE_DATETIME, date)})), date);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kToTime, {Text("not a date")})), -657434.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kToTime, {Int(5)})), -657434.0);
  // 2000-01-01 is day 36526.
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kToTime, {Text("2000-01-01")})), 36526.0);
  EXPECT_DOUBLE_EQ(ValueOf<double>(Call(kToTime, {Text("2000年1月1日")})), 36526.0);
}

}  // namespace
