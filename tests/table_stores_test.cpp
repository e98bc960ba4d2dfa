// The table store and the cell-block store: their bytes, a table carried
// whole through them, pasting blocks (growth, merged areas, read-only
// cells), and a table of damaged stores, which must be refused before the
// table is reset or grown wherever the damage shows in the counts.
#include <gtest/gtest.h>

#include "cell_flags.h"
#include "table_provider_fixture.h"
#include "table_store_bytes.h"

using namespace kotest;
using Rows = std::vector<std::string>;

namespace {

// SerializeTable goes by the archive's direction: it stores here, and the load tests hand it a
// loading archive. Comparing two of these results compares everything the store holds, which is
// how the tests below tell that a table stayed as it was.
Bytes TableBytes(CDataProvider& p) {
  return StoredBytes([&](CArchive& ar) { p.SerializeTable(ar); });
}

// row and col name the block's top left cell, rows and cols its size: (1, 1, 1, 2) takes the cells
// (1, 1) and (1, 2).
Bytes BlockBytes(CDataProvider& p, int row, int col, int rows, int cols) {
  return StoredBytes([&](CArchive& ar) { p.SaveCellBlock(ar, row, col, rows, cols); });
}

// The default print settings' archive: margins 230, scale 100, portrait.
const Bytes kDefaultSettings = {0xE6, 0, 0, 0, 0xE6, 0, 0, 0, 0xE6, 0, 0, 0, 0xE6, 0, 0, 0, 0, 0,
                                100,  0, 0, 0, 1,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(TableStore, EmptyTableBytes) {
  CMemDataProvider p;
  ASSERT_EQ(p.Reset(0, 0), 1);
  // Four 32-bit counts, all zero. Without rows and columns there are no heights, widths or cells,
  // so the settings follow at once.
  Bytes expected(16, 0);
  expected.insert(expected.end(), kDefaultSettings.begin(), kDefaultSettings.end());
  EXPECT_EQ(TableBytes(p), expected);
}

TEST_F(MemTable, TableStoreCarriesTheWholeTable) {
  Make(2, 3);
  p.SetFixedRowCount(1);
  p.SetFixedColCount(2);
  p.SetRowHeight(1, 1, 120);
  p.SetColWidth(2, 1, 333);
  p.SetCellFlags(1, 2, CELL_BOLD | CELL_MERGE_LEFT | CELL_READONLY);
  p.SetCellFontName(0, 1, "Arial");
  p.SetCellKind(1, 0, 3);
  // The data begins with a NUL, so its length must be given. As text the cell reads empty, hence
  // nothing before the first '|' in the second row expected below.
  p.SetCellData(1, 0, "\x00\x01\x02", 3);
  CPrintSettings settings;
  settings.scale = -2;
  settings.copies = 5;  // not in the store
  p.SetPrintSettings(&settings);
  const Bytes stored = TableBytes(p);

  // The head: counts, then heights and widths.
  const int32_t h = p.GetDefaultRowHeight(), w = p.GetDefaultColWidth();
  // Nine values of 4 bytes: 2 rows, 3 columns, 1 fixed row, 2 fixed columns, two heights and three
  // widths, so 36 bytes stand before the first cell.
  Bytes head;
  for (int32_t v : {2, 3, 1, 2, h, 120, w, w, 333}) Append32(head, v);
  ASSERT_GT(stored.size(), head.size());
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + head.size()), head);

  CMemDataProvider other;
  // Another shape than the stored 2 by 3, so the load has to replace the counts as well as the
  // cells.
  ASSERT_EQ(other.Reset(5, 1), 1);
  ASSERT_EQ(LoadCause(stored, [&](CArchive& ar) { other.SerializeTable(ar); }), -1);
  EXPECT_EQ(TableBytes(other), stored);
  EXPECT_EQ(Texts(other), (Rows{"0,0|0,1|0,2", "|1,1|1,2"}));
  EXPECT_EQ(other.GetFixedColCount(), 2);
  EXPECT_EQ(other.GetPrintSettings()->scale, -2);
  EXPECT_EQ(other.GetPrintSettings()->copies, 1);
  CTableCell cell;
  ASSERT_EQ(other.GetCell(cell, 1, 0, 1), 1);
  int length = 0;
  ASSERT_NE(cell.GetBinary(&length), nullptr);
  EXPECT_EQ(length, 3);
}

TEST_F(MemTable, CellBlockBytes) {
  Make(3, 3);
  const Bytes block = BlockBytes(p, 1, 1, 1, 2);
  CTableCell a, b;
  p.GetCell(a, 1, 1, 1);
  p.GetCell(b, 1, 2, 1);
  Bytes expected;
  Append32(expected, 1);
  Append32(expected, 2);
  for (CTableCell* cell : {&a, &b}) {
    // A cell stored alone gives the bytes it must have inside the block, after the two counts and
    // in column order.
    const Bytes one = StoredBytes([&](CArchive& ar) { cell->Serialize(ar); });
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(block, expected);
  EXPECT_EQ(block.size(), 8u + 2 * (24 + 4));  // "1,1" and "1,2" with their NULs
}

TEST_F(MemTable, PastingGrowsOnlyWhenAllowed) {
  Make(2, 2);
  // The block keeps the texts of this small table, so once p is made anew the pasted cells stand
  // out: "0,0" will be found at (4, 4).
  const Bytes block = BlockBytes(p, 0, 0, 2, 2);
  Make(5, 5);
  const Bytes before = TableBytes(p);
  // A 2 by 2 block at (4, 4) needs 6 rows and 6 columns. With growth off the 5 by 5 table refuses
  // it whole, even the one cell that would fit.
  EXPECT_EQ(LoadCause(block, [&](CArchive& ar) { p.LoadCellBlock(ar, 4, 4, 0, nullptr, nullptr, 0); }),
            CArchiveException::genericException);
  EXPECT_EQ(TableBytes(p), before);

  int rows = 0, cols = 0;
  ASSERT_EQ(LoadCause(block, [&](CArchive& ar) { p.LoadCellBlock(ar, 4, 4, 1, &rows, &cols, 0); }), -1);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(p.GetRowCount(), 6);
  EXPECT_EQ(p.GetColCount(), 6);
  EXPECT_EQ(Texts(p)[4], "4,0|4,1|4,2|4,3|0,0|0,1");
  EXPECT_EQ(Texts(p)[5], "||||1,0|1,1");

  // Just past the end, below the table.
  ASSERT_EQ(LoadCause(block, [&](CArchive& ar) { p.LoadCellBlock(ar, 6, 0, 1, nullptr, nullptr, 0); }), -1);
  EXPECT_EQ(p.GetRowCount(), 8);
  EXPECT_EQ(Texts(p)[7], "1,0|1,1||||");
}

TEST_F(MemTable, PastingKeepsMergedAreasAndReadOnlyCells) {
  Make(2, 2);
  // These merge flags do not match the area the block is pasted on, so they would show if the
  // paste carried them over.
  p.SetCellFlags(0, 0, CELL_MERGE_RIGHT | CELL_BOLD);
  p.SetCellFlags(1, 1, CELL_MERGE_UP);
  const Bytes block = BlockBytes(p, 0, 0, 2, 2);

  Make(3, 3);
  // The four cells from (1, 1) to (2, 2) form one merged area, each pointing to its neighbours
  // inside it.
  p.SetCellFlags(1, 1, CELL_MERGE_DOWN | CELL_MERGE_RIGHT);
  p.SetCellFlags(1, 2, CELL_MERGE_DOWN | CELL_MERGE_LEFT | CELL_READONLY);
  p.SetCellFlags(2, 1, CELL_MERGE_UP | CELL_MERGE_RIGHT);
  p.SetCellFlags(2, 2, CELL_MERGE_UP | CELL_MERGE_LEFT);
  // The last argument, 1, spares read-only cells: the block's (0, 1) meets (1, 2) and is skipped.
  // Bold comes from the block, while the merge flags stay those of the table.
  ASSERT_EQ(LoadCause(block, [&](CArchive& ar) { p.LoadCellBlock(ar, 1, 1, 0, nullptr, nullptr, 1); }), -1);
  EXPECT_EQ(Flags(1, 1), CELL_BOLD | CELL_MERGE_DOWN | CELL_MERGE_RIGHT);
  EXPECT_EQ(Flags(2, 2) & CELL_MERGE_MASK, CELL_MERGE_UP | CELL_MERGE_LEFT);
  EXPECT_EQ(Texts(p), (Rows{"0,0|0,1|0,2", "1,0|0,0|1,2", "2,0|1,0|1,1"}));  // (1, 2) is read-only

  // With 0 the read-only cell takes the block's text too, but its merge flags still stay.
  ASSERT_EQ(LoadCause(block, [&](CArchive& ar) { p.LoadCellBlock(ar, 1, 1, 0, nullptr, nullptr, 0); }), -1);
  EXPECT_EQ(CellText(p, 1, 2), "0,1");
  EXPECT_EQ(Flags(1, 2) & CELL_MERGE_MASK, CELL_MERGE_DOWN | CELL_MERGE_LEFT);

  // An empty block changes nothing and says so.
  Bytes empty;
  Append32(empty, 0);
  Append32(empty, 7);
  // Starting at -1 shows that both were written. (9, 9) lies outside the 3 by 3 table and growth
  // is off, yet a block of no rows is accepted.
  int rows = -1, cols = -1;
  const Bytes before = TableBytes(p);
  ASSERT_EQ(LoadCause(empty, [&](CArchive& ar) { p.LoadCellBlock(ar, 9, 9, 0, &rows, &cols, 0); }), -1);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cols, 7);
  EXPECT_EQ(TableBytes(p), before);
}

struct Damage {
  const char* what;
  Bytes bytes;
  int cause;
  bool unchanged;  // refused before the table changed
};

// The padding is zero bytes after the counts, so that a load has something left to read and bad
// counts are told apart from a store that simply ends.
Bytes Counts(std::initializer_list<int32_t> values, size_t padding = 0) {
  Bytes b;
  for (int32_t v : values) Append32(b, v);
  b.resize(b.size() + padding);
  return b;
}

TEST_F(MemTable, DamagedTableStores) {
  Make(2, 2);
  const Bytes good = TableBytes(p);
  Bytes longName = good, dataPast = good, cut = good, emptyCut(16, 0);
  // 16 bytes of counts, two heights and two widths make 32, where the first cell starts; its name
  // length lies 16 bytes in.
  Put32(longName, 32 + 16, 40);  // the first cell's name length
  // The data length follows the name length, and 10000 is more than the whole store has left.
  Put32(dataPast, 32 + 20, 10000);
  cut.pop_back();
  emptyCut.insert(emptyCut.end(), kDefaultSettings.begin(), kDefaultSettings.end() - 1);
  const int general = CArchiveException::genericException;
  // The counts are picked to break a size check that is too simple: 0x10000 * 0x10000 is 2^32,
  // which wraps to 0 in 32 bits, and 0x10000000 columns need widths although the table has no
  // cells.
  const Damage cases[] = {
      {"negative rows", Counts({-1, 2, 0, 0}, 200), general, true},
      {"negative columns", Counts({2, -1, 0, 0}, 200), general, true},
      {"rows the bytes cannot hold", Counts({0x7FFFFFFF, 1, 0, 0}, 200), general, true},
      {"columns of an empty table the bytes cannot hold", Counts({0, 0x10000000, 0, 0}, 200), general, true},
      {"a million cells", Counts({1000, 1000, 0, 0}, 4000), general, true},
      {"cells past 32 bits", Counts({0x10000, 0x10000, 0, 0}, 200), general, true},
      {"fixed rows past the rows", Counts({1, 1, 2, 0}, 200), general, true},
      {"negative fixed columns", Counts({1, 1, 0, -1}, 200), general, true},
      {"an empty table without its settings", emptyCut, general, true},
      {"no counts", Counts({1}), CArchiveException::endOfFile, true},
      {"a name of 40 bytes", longName, general, false},
      {"data past the end", dataPast, general, false},
      {"settings cut short", cut, CArchiveException::endOfFile, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, since a load that fails after the counts may leave the table partly
    // replaced.
    Make(3, 1);
    const Bytes before = TableBytes(p);
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { p.SerializeTable(ar); }), c.cause);
    if (c.unchanged) {
      EXPECT_EQ(TableBytes(p), before);
    }
  }
  // After all the refusals the same provider must still load a sound store.
  ASSERT_EQ(LoadCause(good, [&](CArchive& ar) { p.SerializeTable(ar); }), -1);
  EXPECT_EQ(TableBytes(p), good);
}

TEST_F(MemTable, DamagedCellBlocks) {
  Make(1, 1);
  const Bytes good = BlockBytes(p, 0, 0, 1, 1);
  Bytes dataPast = good;
  // The cell starts after the block's two counts, 8 bytes in. Its data length becomes 50 where
  // only the 4 bytes of "0,0" and its NUL follow.
  Put32(dataPast, 8 + 20, 50);
  const int general = CArchiveException::genericException;
  const Damage cases[] = {
      {"negative rows", Counts({-1, 1}, 100), general, true},
      {"negative columns", Counts({1, -2}, 100), general, true},
      // Growth is allowed: a block the bytes cannot hold must not grow the table.
      {"rows the bytes cannot hold", Counts({0x100000, 1}, 100), general, true},
      {"cells past 32 bits", Counts({0x10000, 0x10000}, 100), general, true},
      {"no counts", Counts({1}), CArchiveException::endOfFile, true},
      {"data past the end", dataPast, general, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    Make(2, 2);
    const Bytes before = TableBytes(p);
    // 99 is no count of any case, so finding it afterwards shows that a refused block did not
    // report its size.
    int rows = 99, cols = 99;
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { p.LoadCellBlock(ar, 1, 1, 1, &rows, &cols, 0); }), c.cause);
    if (c.unchanged) {
      EXPECT_EQ(TableBytes(p), before);
      EXPECT_EQ(rows, 99);
    }
  }
}

}  // namespace
