// Table cells: attributes and their limits, texts normalised by the input
// type, data cells, the picture cache, and the cell store's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cell_flags.h"
#include "picture_fixtures.h"
#include "table_cell.h"
#include "table_store_bytes.h"
#include "truth_text.h"

using namespace kotest;

namespace {

// Checks a table cell from its smallest part outward: construction and attribute limits first,
// then how the kind bits decide which setter and getter may use the data block, then text
// normalising, picture decoding and serialising. The kind, the input type and other attributes
// share one flags word, so tests set flags before giving data and read back both. The storing
// tests write a cell to bytes, load those bytes into another cell, and then damage single fields
// at known offsets. Two small helpers turn CString results into std::string so that they compare
// by content.
std::string Str(const CString& s) { return std::string(static_cast<const char*>(s), s.GetLength()); }

std::string FontName(const CTableCell& cell) {
  CString name;
  cell.GetFontName(name);
  return Str(name);
}

TEST(TableCell, DefaultsAndConstruction) {
  CTableCell cell;
  EXPECT_EQ(cell.GetFlags(), 1u);
  EXPECT_EQ(cell.GetBackground(), 0xFF000000u);
  EXPECT_EQ(cell.GetFontSize(), 40);
  EXPECT_EQ(cell.GetInset(), 9);
  // The default font name is supplied on reading: a new cell is stored with a name length of 0, as
  // the golden bytes show.
  EXPECT_EQ(FontName(cell), "宋体");
  EXPECT_STREQ(cell.GetText(), "");

  // The data kinds go, a picture file stays; a negative size is its magnitude.
  CTableCell made("ab", CELL_KIND_BINARY | CELL_KIND_PICTURE_DATA | CELL_KIND_PICTURE_FILE | CELL_BOLD, 0x123456,
                  0xFFFFFF, "黑体", -40, -3);
  EXPECT_EQ(made.GetFlags(), CELL_KIND_PICTURE_FILE | CELL_BOLD);
  EXPECT_EQ(made.GetFontSize(), 40);
  EXPECT_EQ(made.GetInset(), -3);  // unchanged, unlike SetInset
  EXPECT_EQ(FontName(made), "黑体");
  // The length counts the terminator, so "ab" takes 3 bytes.
  EXPECT_EQ(made.dataLength, 3);
  EXPECT_STREQ(made.GetText(), "ab");

  // A name longer than the field is cut inside it, never past it.
  const std::string longName(40, 'n');
  // The constructor cuts a long name to 31 bytes, while SetFontName replaces one of 31 bytes or
  // more with the default.
  CTableCell cut(nullptr, 0, 0, 0, longName.c_str(), 40, 9);
  EXPECT_EQ(FontName(cut), std::string(31, 'n'));
}

TEST(TableCell, AttributeLimits) {
  CTableCell cell;
  cell.SetInset(-1);
  EXPECT_EQ(cell.GetInset(), 9);
  // Only the low 16 bits are kept, read as a signed number: 0x12345 becomes 0x2345. The setter
  // also keeps a minus sign, which the constructor drops.
  cell.SetFontSize(0x12345);
  EXPECT_EQ(cell.GetFontSize(), 0x2345);
  cell.SetFontSize(-7);
  EXPECT_EQ(cell.GetFontSize(), -7);

  struct Case {
    const char* name;
    const char* stored;
  };
  const std::string thirty(30, 'x'), thirtyOne(31, 'x');
  // The limit is 30 bytes, not characters: fifteen two-byte characters make 30 and fit, sixteen
  // make 32 and do not. One cell serves all the cases, so 31 x's coming after 30 x's show that a
  // refused name puts the default in place and does not leave the old name.
  const Case cases[] = {{"Arial", "Arial"},           {thirty.c_str(), thirty.c_str()},
                        {thirtyOne.c_str(), "宋体"},   {"", "宋体"},
                        {nullptr, "宋体"},             {"宋宋宋宋宋宋宋宋宋宋宋宋宋宋宋", "宋宋宋宋宋宋宋宋宋宋宋宋宋宋宋"},
                        {"宋宋宋宋宋宋宋宋宋宋宋宋宋宋宋宋", "宋体"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // The result is the length of the name now in effect plus its terminator: 6 for "Arial", and
    // the default name's size after a refusal.
    EXPECT_EQ(cell.SetFontName(c.name), static_cast<int>(std::strlen(c.stored)) + 1);
    EXPECT_EQ(FontName(cell), c.stored);
  }
}

TEST(TableCell, KindsAndData) {
  CTableCell cell;
  EXPECT_EQ(cell.SetBinary("xy", 2), 0);  // a text cell takes no bytes
  cell.SetKind(3);
  EXPECT_EQ(cell.GetKind(), 3);
  // The refusal works both ways: a byte-set cell takes no text, so the kind must be set before the
  // data.
  EXPECT_EQ(cell.SetText("t"), 0);
  const uint8_t bytes[] = {1, 2, 3, 'q'};
  ASSERT_EQ(cell.SetBinary(bytes, 4), 1);
  int length = 0;
  const uint8_t* data = cell.GetBinary(&length);
  ASSERT_EQ(length, 4);
  EXPECT_EQ(std::memcmp(data, bytes, 4), 0);
  EXPECT_STREQ(cell.GetText(), "");
  CString shown;
  cell.GetDisplayText(shown);
  EXPECT_TRUE(shown.IsEmpty());

  // Back to text: the old bytes are the text, and they end inside the block.
  cell.SetKind(0);
  EXPECT_EQ(cell.GetBinary(&length), nullptr);
  EXPECT_EQ(length, 0);
  // Changing the kind leaves the data block alone. All four bytes come back, so the terminator has
  // to lie after the counted length. The escape stops at 'q' because that is no hex digit.
  EXPECT_EQ(std::string(cell.GetText()), std::string("\x01\x02\x03q"));

  // Kind priorities: byte set, then picture data, then picture file.
  cell.SetFlags(CELL_KIND_PICTURE_FILE | CELL_KIND_PICTURE_DATA);
  EXPECT_EQ(cell.GetKind(), 2);
  // A kind number outside the known ones clears the kind bits, which makes the cell a text cell.
  cell.SetKind(7);
  EXPECT_EQ(cell.GetKind(), 0);
  cell.SetKind(1);
  EXPECT_EQ(cell.GetFlags() & CELL_KIND_MASK, CELL_KIND_PICTURE_FILE);
}

TEST(TableCell, TextsAndPasswords) {
  CTableCell cell;
  ASSERT_EQ(cell.SetText("ab"), 1);
  EXPECT_EQ(cell.dataLength, 3);
  ASSERT_EQ(cell.SetText(""), 1);
  // An empty text holds no block at all, so code that reads the data field directly must expect
  // null; GetText gives "" instead.
  EXPECT_EQ(cell.data, nullptr);
  EXPECT_EQ(cell.dataLength, 0);
  ASSERT_EQ(cell.SetText(nullptr), 1);
  EXPECT_EQ(cell.data, nullptr);

  cell.SetText("a中");
  // The flag changes only what is displayed. The two-byte character counts twice, so "a中" shows
  // three stars.
  cell.AddFlags(CELL_PASSWORD);
  CString shown, text;
  cell.GetDisplayText(shown);
  cell.GetTextCopy(text);
  EXPECT_EQ(Str(shown), "***");  // one per byte
  EXPECT_EQ(Str(text), "a中");

  // A picture file keeps its name whatever the input type.
  CTableCell file;
  // Under a number type, "a.bmp" has no leading digits and would become empty, so the picture-file
  // kind has to be looked at before the input type.
  file.SetFlags(CELL_KIND_PICTURE_FILE | CELL_INPUT_INT);
  ASSERT_EQ(file.SetText("a.bmp"), 1);
  EXPECT_STREQ(file.GetText(), "a.bmp");

  // A cell's own text given back to it.
  file.SetFlags(0);
  // The argument points into the block being replaced, so the new text must be built before the
  // old block is released.
  ASSERT_EQ(file.SetText(file.GetText()), 1);
  EXPECT_STREQ(file.GetText(), "a.bmp");
}

TEST(TableCell, CopyAndNewFromDefault) {
  CTableCell source("text", CELL_ITALIC | CELL_MERGE_DOWN, 0x11, 0x22, "Arial", 50, 3);
  CTableCell copy;
  // A second argument of 0 copies the attributes alone, merge bits included; 1 copies the data
  // too.
  copy.CopyFrom(source, 0);
  EXPECT_EQ(copy.GetFlags(), source.GetFlags());
  EXPECT_EQ(copy.GetTextColour(), 0x11u);
  EXPECT_EQ(FontName(copy), "Arial");
  EXPECT_EQ(copy.data, nullptr);
  EXPECT_EQ(copy.dataLength, 0);
  copy.CopyFrom(source, 1);
  EXPECT_STREQ(copy.GetText(), "text");
  EXPECT_NE(copy.data, source.data);  // its own block
  copy.CopyFrom(copy, 1);
  EXPECT_STREQ(copy.GetText(), "text");

  CTableCell pattern(nullptr, CELL_BOLD | 5 | CELL_INPUT_INT | CELL_MERGE_MASK | CELL_KIND_PICTURE_FILE, 0x33, 0x44,
                     "Arial", 60, 4);
  CTableCell* made = CTableCell::NewFromDefault(pattern);
  ASSERT_NE(made, nullptr);
  // Merge and kind bits describe one cell's place and content, so a cell made from a pattern drops
  // them and keeps the rest.
  EXPECT_EQ(made->GetFlags(), CELL_BOLD | 5u | CELL_INPUT_INT);
  EXPECT_EQ(made->GetFontSize(), 60);
  EXPECT_EQ(made->GetInset(), 4);
  EXPECT_EQ(made->GetBackground(), 0x44u);
  CTableCell::Delete(made);
}

// One row: the input type bits, the text given, and the text the cell should hold afterwards.
struct Normal {
  uint32_t type;
  const char* text;
  const char* held;
};

TEST(TableCell, NormalizeTextByInputType) {
  // Whole numbers are read from the leading digits and clamped to the type's range, and zero is
  // held as an empty text, while a double keeps "-0". A bool is never empty: whatever is not a
  // true word becomes 假.
  const Normal cases[] = {
      {CELL_INPUT_BYTE, "300", "255"},
      {CELL_INPUT_BYTE, "-5", ""},
      {CELL_INPUT_BYTE, "abc", ""},
      {CELL_INPUT_BYTE, " \t 42x", "42"},
      {CELL_INPUT_BYTE, "+7", "7"},
      {CELL_INPUT_SHORT, "40000", "32767"},
      {CELL_INPUT_SHORT, "-40000", "-32768"},
      {CELL_INPUT_INT, "99999999999", "2147483647"},
      {CELL_INPUT_INT, "-3000000000", "-2147483648"},
      {CELL_INPUT_INT, "0", ""},
      {CELL_INPUT_INT64, "-12abc", "-12"},
      {CELL_INPUT_INT64, "123456789012", "123456789012"},
      {CELL_INPUT_INT64, "99999999999999999999", "9223372036854775807"},
      {CELL_INPUT_INT64, "-99999999999999999999", "-9223372036854775808"},
      {CELL_INPUT_FLOAT, "1.5", "1.5"},
      {CELL_INPUT_FLOAT, "0.1", "0.1"},
      {CELL_INPUT_FLOAT, "x", ""},
      {CELL_INPUT_DOUBLE, "3.25e2", "325"},
      {CELL_INPUT_DOUBLE, "0.1", "0.1"},
      {CELL_INPUT_DOUBLE, "-0", "-0"},
      {CELL_INPUT_BOOL, "true", "真"},
      {CELL_INPUT_BOOL, "TRUE", "真"},
      {CELL_INPUT_BOOL, "Zhen", "真"},
      {CELL_INPUT_BOOL, "真", "真"},
      {CELL_INPUT_BOOL, "1", "真"},
      {CELL_INPUT_BOOL, "Z", "真"},
      {CELL_INPUT_BOOL, "", "假"},
      {CELL_INPUT_BOOL, "yes", "假"},
      {CELL_INPUT_BOOL, "zhenx", "假"},
      {CELL_INPUT_BOOL, " true", "假"},
      {CELL_INPUT_DATETIME, "garbage", ""},
      {CELL_INPUT_DATETIME, "", ""},
      {CELL_INPUT_DATETIME, "2024年3月5日", "2024年3月5日"},
      {CELL_INPUT_DATETIME, "2024-03-05 10:30", "2024年3月5日10时30分"},
      {0, "  free 0 ", "  free 0 "},
      {9 * CELL_INPUT_UNIT, "300", "300"},  // no such type: unchanged
  };
  for (const Normal& c : cases) {
    SCOPED_TRACE(std::to_string(c.type / CELL_INPUT_UNIT) + " \"" + c.text + "\"");
    EXPECT_EQ(Str(CTableCell::NormalizeText(c.text, c.type)), c.held);
    // SetText normalises by the cell's own input type.
    CTableCell cell;
    // The alignment bits are set as well, to prove that SetText picks the input type out of the
    // flags word and is not misled by its neighbours.
    cell.SetFlags(c.type | CELL_ALIGN_MASK);
    ASSERT_EQ(cell.SetText(c.text), 1);
    EXPECT_STREQ(cell.GetText(), c.held);
  }
}

TEST(TruthText, WordsAndBool) {
  for (const char* word : {"1", "真", "TRUE", "t", "ZHENG", "Zhen", "zeng", "zEn", "z"}) EXPECT_EQ(IsTrueText(word), 1) << word;
  // The whole text must match a word, so a longer text such as "真的" or a part such as "zh" is
  // false.
  for (const char* word : {"", "0", "真的", "假", "tr", "11", "zh"}) EXPECT_EQ(IsTrueText(word), 0) << word;
  EXPECT_EQ(IsTrueText(nullptr), 0);
  EXPECT_STREQ(FormatBool(1), "真");
  EXPECT_STREQ(FormatBool(0), "假");
  // Only 1 counts as true here, not every nonzero value.
  EXPECT_STREQ(FormatBool(2), "假");
}

TEST(TableCell, PictureCache) {
  const Bytes bmp = FixtureBytes("t24.bmp");
  ASSERT_FALSE(bmp.empty());
  CTableCell cell;
  EXPECT_EQ(cell.GetPicture(), nullptr);  // a text cell
  cell.SetKind(2);
  ASSERT_EQ(cell.SetBinary(bmp.data(), static_cast<int>(bmp.size())), 1);
  // The cell owns this picture, so the pointer is good only until the cell's data changes.
  Picture* picture = cell.GetPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 37);
  EXPECT_EQ(cell.GetPicture(), picture);  // decoded once

  CTableCell copy;
  copy.CopyFrom(cell, 1);
  EXPECT_EQ(copy.picture, nullptr);  // never copied

  // Undecodable bytes are remembered as an empty picture, not decoded again.
  ASSERT_EQ(cell.SetBinary("not a picture", 13), 1);
  EXPECT_EQ(cell.picture, nullptr);  // a data change frees the cache
  EXPECT_EQ(cell.GetPicture(), nullptr);
  // The cached object exists although GetPicture answers null, so code reading the field directly
  // must check its kind.
  ASSERT_NE(cell.picture, nullptr);
  EXPECT_EQ(cell.picture->kind, PIC_NONE);

  CTableCell file;
  file.SetKind(1);
  file.SetText(PictureFixture("t24.bmp").c_str());
  ASSERT_NE(file.GetPicture(), nullptr);
  EXPECT_EQ(file.GetPicture()->height, 23);
}

TEST(CellStore, GoldenBytes) {
  CTableCell cell;
  cell.SetText("ab");
  const Bytes text = StoredBytes([&](CArchive& ar) { cell.Serialize(ar); });
  // Little-endian layout: flags, text colour and background in 4 bytes each, font size and inset
  // in 2 each, then the name length at offset 16. With no name, the data length 3 follows at
  // offset 20, then the text with its terminator.
  const Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 40, 0, 9, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0};
  EXPECT_EQ(text, expected);

  CTableCell named("", CELL_BOLD, 0x0A0B0C, 0x010203, "Arial", 50, 7);
  const Bytes face = StoredBytes([&](CArchive& ar) { named.Serialize(ar); });
  // The name is stored without a terminator, its length 5 in front; the last four zeros are the
  // data length.
  const Bytes expectedFace = {0, 8, 0, 0, 0x0C, 0x0B, 0x0A, 0, 3, 2, 1, 0, 50, 0, 7, 0,
                              5, 0, 0, 0, 'A', 'r', 'i', 'a', 'l', 0, 0, 0, 0};
  EXPECT_EQ(face, expectedFace);

  CTableCell loaded;
  // The target starts with another kind and old bytes, to show that a load replaces both and does
  // not merge with them.
  loaded.SetKind(3);
  loaded.SetBinary("old", 3);
  ASSERT_EQ(LoadCause(face, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
  EXPECT_EQ(loaded.GetFlags(), CELL_BOLD);
  EXPECT_EQ(FontName(loaded), "Arial");
  EXPECT_EQ(loaded.data, nullptr);
  ASSERT_EQ(LoadCause(text, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
  EXPECT_EQ(loaded.dataLength, 3);
  EXPECT_STREQ(loaded.GetText(), "ab");
  EXPECT_EQ(FontName(loaded), "宋体");  // the name field is cleared first
}

TEST(CellStore, DamagedStoresAreRefused) {
  CTableCell cell;
  cell.SetText("ab");
  const Bytes good = StoredBytes([&](CArchive& ar) { cell.Serialize(ar); });
  // A cell store whose name length says `length` and that holds `bytes` name bytes.
  auto withName = [](int32_t length, int bytes) {
    // The 16 bytes before the name length: flags 1, two colours, font size 40 and inset 9.
    Bytes b = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 9, 0};
    Append32(b, length);
    b.insert(b.end(), bytes, 'n');
    Append32(b, 0);
    return b;
  };
  // A cause of -1 means that the load ended without an exception.
  struct Damage {
    const char* what;
    Bytes bytes;
    int cause;
  };
  Bytes hugeData = good;
  Put32(hugeData, 20, 0x7FFFFFFF);
  Bytes negativeData = good;
  Put32(negativeData, 20, -1);
  Bytes pastEnd = good;
  // Three data bytes remain, so a length of 4 is the smallest that runs past the end.
  Put32(pastEnd, 20, 4);
  Bytes negativeName = good;
  Put32(negativeName, 16, -2);
  const Damage cases[] = {
      {"name of 31 bytes", withName(31, 31), -1},
      {"name of 32 bytes", withName(32, 32), CArchiveException::genericException},
      {"name of 2 GB", withName(0x7FFFFFFF, 8), CArchiveException::genericException},
      {"name past the end", withName(20, 2), CArchiveException::genericException},
      {"negative name length", negativeName, CArchiveException::genericException},
      {"data of 2 GB", hugeData, CArchiveException::genericException},
      {"negative data length", negativeData, CArchiveException::genericException},
      {"data past the end", pastEnd, CArchiveException::genericException},
      {"cut in the head", Bytes(good.begin(), good.begin() + 10), CArchiveException::endOfFile},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    CTableCell target;
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { target.Serialize(ar); }), c.cause);
    // Even after a refused load the name must still end inside its field, or the next read of it
    // would run on.
    EXPECT_LT(std::strlen(target.fontName), sizeof target.fontName);
  }
}

}  // namespace
