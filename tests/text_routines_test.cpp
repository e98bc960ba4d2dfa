// Character-level text routines on GBK text. The two-byte characters in the
// tables are written as bytes on purpose: their trail bytes are the ASCII
// characters being searched for ('\' in D5 5C, 'a' in B0 61, '|' in 81 7C,
// '[' and ']' in 81 5B and 81 5D).
#include <gtest/gtest.h>

#include <string>

#include "text_routines.h"

namespace {
// Copies the buffer by its size, not up to the first zero byte, so terminators and UTF-16 zero
// bytes take part in the comparison. A buffer with a null data pointer gives the empty string.
std::string Bytes(const CByteBuffer& b) {
  return b.GetData() ? std::string(reinterpret_cast<char*>(b.GetData()), b.GetSize()) : std::string();
}

// The converters count the terminator in the buffer size, so expected results need it too. Adding
// the literal "\0" would append nothing, because it is read as an empty C string.
std::string Z(const std::string& s) { return s + std::string(1, '\0'); }
}  // namespace

TEST(TextWalk, NeverFindsAnAsciiCharacterInsideATwoByteCharacter) {
  // A hex escape takes in all hex digits that follow it, so a literal is split where the next
  // character is one, as in "\x61" "a". In the second row the pair D5 5C fills offsets 0 and 1,
  // which leaves real backslashes at 2 and 4; a bytewise search would answer 1.
  struct Case {
    const char* text;
    char ch;
    int first, last;
  } cases[] = {
      {"\xD5\x5C", '\\', -1, -1},
      {"\xD5\x5C\\x\\", '\\', 2, 4},
      {"a\\\xD5\x5C", '\\', 1, 1},
      {"\xB0\x61" "a\xB0\x61", 'a', 2, 2},
      {"\x81\x7C|\x81\x7C", '|', 2, 2},
      {"\x81\x5B[", '[', 2, 2},
      {"x.y.z", '.', 1, 3},
      {"", 'a', -1, -1},
      {nullptr, 'a', -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCharInText(c.text, c.ch), c.first) << (c.text ? c.text : "(null)");
    EXPECT_EQ(FindLastCharInText(c.text, c.ch), c.last) << (c.text ? c.text : "(null)");
  }
}

TEST(TextWalk, ALeadByteBeforeTheNulEndsTheWalk) {
  // Skipping two bytes after the lead would step over the NUL onto the '\'.
  const char text[] = {'a', '\xB0', '\0', '\\', '\0'};
  EXPECT_EQ(FindCharInText(text, '\\'), -1);
  EXPECT_EQ(FindLastCharInText(text, '\\'), -1);
  // The part before the cut is still searched, so the -1 answers above do not come from rejecting
  // the whole text.
  EXPECT_EQ(FindCharInText(text, 'a'), 0);
}

// The cursor is passed by reference and moves by the size of the character read: one byte for 'A',
// two for B0 61, which comes back as 0xB061 with the lead in the high byte.
TEST(TextWalk, NextTextCharGivesLeadHighCodesAndStopsAtATrailingLead) {
  const char* text = "A\xB0\x61\xD5";
  const char* cursor = text;
  EXPECT_EQ(NextTextChar(cursor), 'A');
  EXPECT_EQ(cursor, text + 1);
  EXPECT_EQ(NextTextChar(cursor), 0xB061u);
  EXPECT_EQ(cursor, text + 3);
  EXPECT_EQ(NextTextChar(cursor), 0xD5u);  // no trail byte: the byte alone
  EXPECT_EQ(cursor, text + 4);
  // At the terminator the answer is 0, which a loop can use as its end condition.
  EXPECT_EQ(NextTextChar(cursor), 0u);
}

// A point counts as the start of an extension only after the last real backslash. In
// "C:\dir.v1\file" the point is at 6 and the backslash at 9, so Set appends instead of cutting at
// the point. AddDefault treats a bare final point as no extension, and leaves an empty path empty
// where Set makes ".txt" of it.
TEST(PathEdit, EditsOnlyTheFileNamePart) {
  enum Op { Set, StripDir, StripExt, AddDefault };
  struct Case {
    Op op;
    const char* path;
    const char* result;
  } cases[] = {
      {Set, "C:\\dir.v1\\file", "C:\\dir.v1\\file.txt"},
      {Set, "C:\\dir\\file.doc", "C:\\dir\\file.txt"},
      {Set, "file.tar.gz", "file.tar.txt"},
      {Set, "", ".txt"},
      // The only backslash-looking byte is a trail byte: the point is in the file name.
      {Set, "a.b\xD5\x5C" "c", "a.txt"},
      {StripDir, "C:\\dir\\file.doc", "file.doc"},
      {StripDir, "file.doc", "file.doc"},
      {StripDir, "C:\\d\\\xD5\x5C" "a", "\xD5\x5C" "a"},
      {StripDir, "C:\\dir\\", ""},
      {StripExt, "C:\\dir.v1\\file", "C:\\dir.v1\\file"},
      {StripExt, "C:\\dir\\file.tar.gz", "C:\\dir\\file.tar"},
      {StripExt, "\xD5\x5C.x", "\xD5\x5C"},
      {AddDefault, "", ""},
      {AddDefault, "data", "data.txt"},
      {AddDefault, "data.", "data.txt"},
      {AddDefault, "data.vdb", "data.vdb"},
      {AddDefault, "C:\\dir.v1\\data", "C:\\dir.v1\\data.txt"},
      {AddDefault, "x.y\xD5\x5C", "x.y\xD5\x5C"},
  };
  for (const auto& c : cases) {
    // The routines edit the string in place, so each row starts from its own copy.
    CString path(c.path);
    switch (c.op) {
      case Set: SetExtension(path, "txt"); break;
      case StripDir: StripDirectory(path); break;
      case StripExt: StripExtension(path); break;
      case AddDefault: AddDefaultExtension(path, "txt"); break;
    }
    // The operation prints as its enum number, from 0 for Set to 3 for AddDefault.
    EXPECT_STREQ(path, c.result) << "op " << c.op << " on " << c.path;
  }
}

// The two tables use opposite byte orders. FullWidthToAscii takes the lead byte in the low half,
// so 0xB0A3 there is the pair A3 B0, the digit zero; in the second table the same number means
// lead B0 and is neither digit nor letter. An answer of 0 means there is no ASCII equivalent.
TEST(FullWidth, CharacterClassesAndAsciiEquivalents) {
  struct Ascii {
    unsigned leadLow;
    int ascii;
  } ascii[] = {{0xA1A3, '!'}, {0xC1A3, 'A'}, {0xFEA3, '~'}, {0xB0A3, '0'}, {0xA1A1, ' '}, {0xABA1, '~'},
               {0xEEA1, '*'}, {0xEFA1, '*'}, {0xA0A3, 0},   {0xFFA3, 0},   {0xA3A1, 0},   {0xA2A1, 0},
               {0x61B0, 0},   {0x41, 0}};
  for (auto c : ascii) EXPECT_EQ(FullWidthToAscii(c.leadLow), c.ascii) << std::hex << c.leadLow;

  // The rows sit on both sides of each range limit: digits are A3B0 to A3B9, letters A3C1 to A3DA
  // and A3E1 to A3FA.
  struct Class {
    unsigned leadHigh;
    int digit, letter;
  } classes[] = {{0xA3B0, 1, 0}, {0xA3B9, 1, 0}, {0xA3AF, 0, 0}, {0xA3BA, 0, 0}, {0xA3C1, 0, 1},
                 {0xA3DA, 0, 1}, {0xA3DB, 0, 0}, {0xA3E0, 0, 0}, {0xA3E1, 0, 1}, {0xA3FA, 0, 1},
                 {0xA3FB, 0, 0}, {0xA2B0, 0, 0}, {0xB0A3, 0, 0}};
  for (auto c : classes) {
    uint8_t lead = c.leadHigh >> 8, trail = c.leadHigh & 0xFF;
    EXPECT_EQ(IsFullWidthDigit(c.leadHigh), c.digit) << std::hex << c.leadHigh;
    EXPECT_EQ(IsFullWidthDigitPair(lead, trail), c.digit) << std::hex << c.leadHigh;
    EXPECT_EQ(IsFullWidthLetter(lead, trail), c.letter) << std::hex << c.leadHigh;
  }
}

// The drop flag removes ordinary and full-width spaces alike, as the third row shows. Two-byte
// characters with no ASCII equivalent are copied unchanged, and a lead byte with no trail is left
// out.
TEST(FullWidth, ToHalfWidthText) {
  struct Case {
    const char* text;
    int drop;
    std::string result;
  } cases[] = {
      {"ＡＢｃ１　x", 1, Z("ABc1x")},
      {"ＡＢｃ１　x", 0, Z("ABc1 x")},
      {"中 　文★～", 1, Z("中文*~")},
      {"\xB0\x61\xD5\x5C", 0, Z("\xB0\x61\xD5\x5C")},
      {"a\xB0", 0, Z("a")},
      {"", 0, Z("")},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    char* data = ToHalfWidthText(c.text, b, c.drop);
    EXPECT_EQ(Bytes(b), c.result) << c.text;
    EXPECT_EQ(data, reinterpret_cast<char*>(b.GetData()));
  }

  // The result is appended after what the buffer already holds, unlike the code page conversions
  // below, which replace the contents.
  CByteBuffer b;
  b.AppendByte('>');
  ToHalfWidthText("ｘ", b, 0);
  EXPECT_EQ(Bytes(b), Z(">x"));
  ToHalfWidthText(nullptr, b, 0);
  EXPECT_EQ(Bytes(b), Z(">x"));  // nothing at all, not even a NUL
}

// Printable characters become A3 followed by the code plus 0x80, so 'a' (61) gives A3 E1. Space
// and '~' are exceptions, A1 A1 and A1 AB, and control characters stay single bytes. Null text
// still writes a terminator here, whereas ToHalfWidthText writes nothing.
TEST(FullWidth, ToFullWidthText) {
  struct Case {
    const char* text;
    std::string result;
  } cases[] = {
      {"a~ ", Z("\xA3\xE1\xA1\xAB\xA1\xA1")},
      {"!}", Z("\xA3\xA1\xA3\xFD")},
      {"\t\x7F\x01", Z("\t\x7F\x01")},
      {"中a", Z("中\xA3\xE1")},
      {"a\xB0", Z("\xA3\xE1")},
      {"", Z("")},
      {nullptr, Z("")},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    ToFullWidthText(c.text, b);
    EXPECT_EQ(Bytes(b), c.result) << (c.text ? c.text : "(null)");
  }
}

TEST(FullWidth, EveryPrintableAsciiCharacterSurvivesTheRoundTrip) {
  std::string ascii;
  for (int ch = 0x20; ch <= 0x7E; ++ch) ascii += static_cast<char>(ch);
  CByteBuffer full, half;
  ToFullWidthText(ascii.c_str(), full);
  // The range 0x20 to 0x7E has 95 characters, each of which doubles, so with the terminator the
  // size is 191.
  EXPECT_EQ(full.GetSize(), 2 * static_cast<int>(ascii.size()) + 1);
  // The drop flag must be 0, or the space in the sample would be lost.
  ToHalfWidthText(reinterpret_cast<char*>(full.GetData()), half, 0);
  EXPECT_EQ(Bytes(half), Z(ascii));
}

// The stop position is the end of the text for a valid name, otherwise the place where the rule
// broke. An unclosed bracket is reported at its opening: "a[1" stops at 1. Spaces may stand before
// a bracket but not after it, so "a [1] x" stops at 5. Half-width and full-width parentheses may
// close each other. A leading point needs both kLeading and kPoints.
TEST(NameRule, IsValidName) {
  enum { kPoints = 1, kBrackets = 2, kLeading = 4, kParens = 8 };
  struct Case {
    const char* text;
    int options;
    int valid;
    int stop;  // offset of the stop position
  } cases[] = {
      {"名称_1", 0, 1, 6},
      {"ＡＢｃ＿１", 0, 1, 10},
      {"\xA4\xA2\xA5\xA2\xA9\x60", 0, 1, 6},  // hiragana, katakana, A960
      {"_x", 0, 1, 2},
      {"1abc", 0, 0, 0},
      {"1abc", kLeading, 1, 4},
      {".abc", kLeading | kPoints, 1, 4},
      {".abc", kPoints, 0, 0},
      {"１abc", kLeading, 0, 0},
      {"a.b", 0, 0, 1},
      {"a.b.c", kPoints, 1, 5},
      {"a..b", kPoints, 0, 2},
      {"ab-c", 0, 0, 2},
      {"a\xA1\xA2" "b", 0, 0, 1},  // symbol block
      {"a\xA1\xEF", 0, 0, 1},
      {"a\x80\x41", 0, 0, 1},
      {"a\xFF\x41", 0, 0, 1},
      {"a\xB0", 0, 0, 1},
      {"数组  [1]", kBrackets, 1, 9},
      {"a[1][2]", kBrackets, 1, 7},
      {"a[b[c]]x", kBrackets, 1, 8},
      {"a[\x81\x5D]", kBrackets, 1, 5},  // the trail byte 5D is not a ']'
      {"a[1", kBrackets, 0, 1},
      {"a [1] x", kBrackets, 0, 5},
      {"a[1]", 0, 0, 1},
      {"f（x）", kParens, 1, 6},
      {"f(x(y))", kParens, 1, 7},
      {"f(x（y)）", kParens, 1, 9},
      {"f(x", kParens, 0, 1},
      {"f(x)", 0, 0, 1},
      {"f(x)", kBrackets, 0, 1},
      {"a[1](2)", kBrackets | kParens, 1, 7},
      {"", kLeading, 0, 0},
  };
  for (const auto& c : cases) {
    const char* stop = nullptr;
    // The masked values arrive as 1, 2, 4 or 8, so the function has to take any nonzero value as
    // set, not just 1.
    int valid = IsValidName(c.text, &stop, c.options & kPoints, c.options & kBrackets, c.options & kLeading,
                            c.options & kParens);
    EXPECT_EQ(valid, c.valid) << c.text << " options " << c.options;
    EXPECT_EQ(stop - c.text, c.stop) << c.text << " options " << c.options;
  }
  // Starts non-null so that the check below proves that the call cleared it.
  const char* stop = "x";
  EXPECT_EQ(IsValidName(nullptr, &stop, 1, 1, 1, 1), 0);
  EXPECT_EQ(stop, nullptr);
  EXPECT_EQ(IsValidName("name", nullptr, 0, 0, 0, 0), 1);
}

// The answer is 1 for a name character, 0 for an accepted point and -1 for a refusal. The second
// argument permits points and the third says that the previous character was one, which is how
// "a..b" fails at its second point.
TEST(NameRule, ClassifyNameCharFollowsThePreviousPoint) {
  EXPECT_EQ(ClassifyNameChar(".", 1, 0), 0);
  EXPECT_EQ(ClassifyNameChar(".", 1, 1), -1);
  EXPECT_EQ(ClassifyNameChar(".", 0, 0), -1);
  EXPECT_EQ(ClassifyNameChar("中", 0, 1), 1);
  EXPECT_EQ(ClassifyNameChar("\xA3\xDF", 0, 0), 1);
  // A full-width opening parenthesis is not a name character, so IsValidName has to handle
  // parentheses apart from this classification.
  EXPECT_EQ(ClassifyNameChar("\xA3\xA8", 0, 0), -1);
  EXPECT_EQ(ClassifyNameChar("", 1, 0), -1);
}

// An error does not end the conversion. A high surrogate consumes the unit after it even when the
// two do not pair, so D800 0041 gives nothing and D800 D800 0042 gives "B"; a lone low surrogate
// drops only itself.
TEST(CodePage, Utf16ToUtf8) {
  struct Case {
    std::u16string text;
    std::string result;
    int error;
  } cases[] = {
      {u"A", "A", 0},
      {u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD", 0},
      {u"\U0001F600", "\xF0\x9F\x98\x80", 0},
      {{0xD800, 0x0041}, "", 1},
      {{0xDC00, 0x0041}, "A", 1},
      {{0x0041, 0xD800}, "A", 1},
      {{0xD800, 0xD800, 0x0042}, "B", 1},
      {{0xD83D, 0xDE00, 0x0043}, "\xF0\x9F\x98\x80" "C", 0},
      {u"", "", 0},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    int count = -1, error = -1;
    // The cast relies on wchar_t being 16 bits wide, as it is on Windows.
    const auto* units = reinterpret_cast<const wchar_t*>(c.text.c_str());
    char* out = Utf16ToUtf8(units, static_cast<int>(c.text.size()), b, &count, &error);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out, count), c.result);
    EXPECT_EQ(out[count], '\0');
    EXPECT_EQ(error, c.error) << c.result;
    // The same with the length taken up to the zero unit.
    Utf16ToUtf8(units, -1, b, &count, nullptr);
    // The buffer still held the first result, so this also shows that a call replaces the
    // contents. The size includes the terminator, while count does not.
    EXPECT_EQ(Bytes(b), Z(c.result));
  }
}

// A malformed sequence ends the conversion and keeps what came before it, but a well-formed value
// beyond U+10FFFF is skipped and the walk goes on to "B". F8 88 80 80 80 is such a value: 8
// shifted left by 18 bits is 0x200000. The overlong C1 81 decodes as 1 * 64 + 1 = 0x41, 'A'.
TEST(CodePage, Utf8ToUtf16) {
  struct Case {
    std::string bytes;
    std::u16string result;
    int error;
  } cases[] = {
      {"A", u"A", 0},
      {"\xE4\xB8\xAD", u"\u4E2D", 0},
      {"\xF0\x9F\x98\x80", u"\U0001F600", 0},
      {"\xE4\xB8", u"", 1},             // cut by the end
      {"a\x80" "b", u"a", 1},           // cannot start a sequence
      {"a\xE4\x41\xAD", u"a", 1},       // not a continuation byte
      {"x\xFE", u"x", 1},
      {"\xC1\x81", u"A", 0},            // overlong forms pass as they come
      {"\xF8\x80\x80\x81\x81" "B", u"AB", 0},
      {"\xF8\x88\x80\x80\x80" "B", u"B", 1},  // beyond U+10FFFF
      {"", u"", 0},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    int count = -1, error = -1;
    wchar_t* out = Utf8ToUtf16(c.bytes.data(), static_cast<int>(c.bytes.size()), b, &count, &error);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out), count), c.result) << c.bytes;
    EXPECT_EQ(out[count], 0);
    EXPECT_EQ(error, c.error) << c.bytes;
  }
  CByteBuffer b;
  int count = 0;
  // An explicit length limits the input in bytes, while -1 reads up to the terminator.
  Utf8ToUtf16("AB", 1, b, &count, nullptr);
  EXPECT_EQ(count, 1);
  Utf8ToUtf16("AB", -1, b, &count, nullptr);
  EXPECT_EQ(count, 2);
}

// The utf16 flag selects little-endian UTF-16 output, so U+4E2D is stored as 2D 4E. The terminator
// is then two zero bytes instead of one, and without the flag none is counted.
TEST(CodePage, AnsiToUtf8) {
  struct Case {
    const char* text;
    int utf16, terminator;
    std::string result;
  } cases[] = {
      {"中文a", 0, 0, "\xE4\xB8\xAD\xE6\x96\x87" "a"},
      {"中文a", 0, 1, Z("\xE4\xB8\xAD\xE6\x96\x87" "a")},
      {"中a", 1, 0, std::string("\x2D\x4E\x61\x00", 4)},
      {"中a", 1, 1, std::string("\x2D\x4E\x61\x00\x00\x00", 6)},
      {"", 0, 1, std::string(1, '\0')},
      {"", 1, 1, std::string(2, '\0')},
      {"", 0, 0, ""},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    // The earlier content must be gone from the result.
    b.AppendText("old");
    AnsiToUtf8(b, c.text, c.utf16, c.terminator);
    EXPECT_EQ(Bytes(b), c.result) << c.text << " " << c.utf16 << c.terminator;
  }
}

// The length counts UTF-8 bytes, so 3 takes just the first character. Zero means empty input and
// is distinct from -1, and a sequence cut by the end is dropped. A terminator is written in each
// case.
TEST(CodePage, Utf8ToAnsi) {
  struct Case {
    std::string bytes;
    int length;
    std::string result;
  } cases[] = {
      {"\xE4\xB8\xAD\xE6\x96\x87" "a", -1, Z("中文a")},
      {"\xE4\xB8\xAD\xE6\x96\x87", 3, Z("中")},
      {"", -1, Z("")},
      {"abc", 0, Z("")},
      {"ab\xE4\xB8", -1, Z("ab")},
  };
  for (const auto& c : cases) {
    CByteBuffer b;
    b.AppendText("old");
    char* out = Utf8ToAnsi(b, c.bytes.c_str(), c.length);
    EXPECT_EQ(Bytes(b), c.result) << c.bytes;
    EXPECT_EQ(out, reinterpret_cast<char*>(b.GetData()));
  }
}

TEST(CodePage, AnsiAndWideRoundTrip) {
  CByteBuffer wide, narrow;
  wchar_t* w = AnsiToWide("中a\xD5\x5C", wide);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(w)), u"\u4E2Da\u8AA0");
  // The wide text lives in the first buffer, so it has to be used before that buffer is passed to
  // another conversion.
  char* back = WideToAnsi(w, narrow);
  EXPECT_STREQ(back, "中a\xD5\x5C");
  // Null input gives a null result, while empty text gives a pointer to a terminator, so callers
  // can tell the two apart.
  EXPECT_EQ(AnsiToWide(nullptr, wide), nullptr);
  EXPECT_EQ(WideToAnsi(nullptr, narrow), nullptr);
  ASSERT_NE(AnsiToWide("", wide), nullptr);
  EXPECT_EQ(*AnsiToWide("", wide), 0);
  EXPECT_STREQ(WideToAnsi(L"", narrow), "");
}

// The old content is replaced, and the answer is a reference to the same string, not a copy.
TEST(FormatText, StoresAndAnswersTheText) {
  CString text("old");
  CString& answer = FormatText(text, "%d-%s-%.2f", 5, "ab", 1.5);
  EXPECT_EQ(&answer, &text);
  EXPECT_STREQ(text, "5-ab-1.50");
}
