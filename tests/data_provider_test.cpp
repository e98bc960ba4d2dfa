// The providers' array growth, the in-memory provider's operations, and the
// base algorithms that carry lines, merged areas and the fixed part along
// when rows and columns come and go.
#include <gtest/gtest.h>

#include <algorithm>

#include "cell_flags.h"
#include "int_array.h"
#include "table_provider_fixture.h"

using namespace kotest;
using Rows = std::vector<std::string>;

namespace {

// The steps build on one another, since each new capacity starts from the one before: 0 + 5 gives
// 5, then 5 + 5 gives 10, and 30 is taken as it is because 10 + 5 falls short. Size 0 gives the
// block up, while a smaller non-zero size does not.
TEST(IntArray, GrowthRule) {
  IntArray a(5);
  ASSERT_TRUE(a.SetSize(1));
  EXPECT_EQ(a.GetCapacity(), 5);  // capacity + grow-by
  a[0] = 7;
  ASSERT_TRUE(a.SetSize(6));
  EXPECT_EQ(a.GetCapacity(), 10);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[5], 0);  // new entries are zero
  ASSERT_TRUE(a.SetSize(30));
  EXPECT_EQ(a.GetCapacity(), 30);  // the size when that is more
  int32_t* block = a.GetData();
  ASSERT_TRUE(a.SetSize(2));
  EXPECT_EQ(a.GetData(), block);  // shrinking keeps the block
  EXPECT_EQ(a.GetCapacity(), 30);
  ASSERT_TRUE(a.SetSize(0));
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_FALSE(a.SetSize(-1));

  // Grow-by 0: a step of size / 8, at least 4 and at most 1024.
  IntArray b;
  // The pairs are size and expected capacity, and their order matters because one array runs
  // through them all. From 80, size 81 adds 10 to give 90; from 16000, an eighth would be 2000, so
  // the cap of 1024 applies and gives 17024.
  const int steps[][2] = {{1, 4}, {5, 8}, {80, 80}, {81, 90}, {16000, 16000}, {16001, 17024}};
  for (const auto& s : steps) {
    ASSERT_TRUE(b.SetSize(s[0]));
    EXPECT_EQ(b.GetCapacity(), s[1]) << s[0];
  }
  // Emptying the array first makes the next capacity show the grow-by alone, 0 + 3. A negative
  // second argument keeps the grow-by already set.
  ASSERT_TRUE(b.SetSize(0, 3));
  ASSERT_TRUE(b.SetSize(1, -1));
  EXPECT_EQ(b.GetGrowBy(), 3);
  EXPECT_EQ(b.GetCapacity(), 3);
}

TEST(IntArray, GapsAndRemoval) {
  IntArray a(5);
  ASSERT_TRUE(a.SetSize(4));
  for (int i = 0; i < 4; ++i) a[i] = i + 1;
  // The entries from index 1 on move up by two and the opened places are zeroed, so 1 2 3 4
  // becomes 1 0 0 2 3 4.
  ASSERT_TRUE(a.InsertGap(1, 2));
  const int32_t opened[] = {1, 0, 0, 2, 3, 4};
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_TRUE(std::equal(opened, opened + 6, a.GetData()));
  // A gap at the index equal to the size is legal and appends.
  ASSERT_TRUE(a.InsertGap(6, 1));
  EXPECT_EQ(a[6], 0);
  a.RemoveAt(0, 3);
  const int32_t closed[] = {2, 3, 4, 0};
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_TRUE(std::equal(closed, closed + 4, a.GetData()));
}

TEST_F(MemTable, ResetShapes) {
  ASSERT_EQ(p.Reset(3, 0), 1);
  EXPECT_EQ(p.GetRowCount(), 3);
  EXPECT_EQ(p.GetColCount(), 0);
  EXPECT_EQ(p.GetRowHeight(2), p.GetDefaultRowHeight());
  ASSERT_EQ(p.InsertRows(1, 2), 1);  // rows without columns hold no cells
  EXPECT_EQ(p.GetRowCount(), 5);
  // The first column has to create a cell for each of the five rows that existed without any.
  ASSERT_EQ(p.InsertCols(0, 1), 1);
  EXPECT_EQ(Texts(p), Rows(5, ""));

  // Non-zero fixed counts are set first so that the zeros read after Reset prove it clears them.
  p.SetFixedRowCount(2);
  p.SetFixedColCount(1);
  ASSERT_EQ(p.Reset(0, 4), 1);
  EXPECT_EQ(p.GetRowCount(), 0);
  EXPECT_EQ(p.GetColCount(), 4);
  EXPECT_EQ(p.GetColWidth(3), p.GetDefaultColWidth());
  EXPECT_EQ(p.GetFixedRowCount(), 0);
  EXPECT_EQ(p.GetFixedColCount(), 0);
  // A refused Reset does not keep the former shape: the four columns are gone as well.
  EXPECT_EQ(p.Reset(-1, 2), 0);
  EXPECT_EQ(p.GetColCount(), 0);
}

TEST_F(MemTable, InsertAndRemoveMoveCells) {
  Make(2, 3);
  ASSERT_EQ(p.InsertCols(0, 2), 1);
  EXPECT_EQ(CellText(p, 1, 2), "1,0");
  EXPECT_EQ(Texts(p), (Rows{"||0,0|0,1|0,2", "||1,0|1,1|1,2"}));
  ASSERT_EQ(p.InsertCols(5, 1), 1);  // appended
  // Index 3 lies between "0,0" in column 2 and "0,1", so the cells from there on must move right
  // in both rows, not only in the first.
  ASSERT_EQ(p.InsertCols(3, 1), 1);
  EXPECT_EQ(Texts(p), (Rows{"||0,0||0,1|0,2|", "||1,0||1,1|1,2|"}));
  EXPECT_EQ(p.GetColCount(), 7);
  ASSERT_EQ(p.RemoveCols(0, 2), 1);
  ASSERT_EQ(p.RemoveCols(1, 1), 1);
  EXPECT_EQ(Texts(p), (Rows{"0,0|0,1|0,2|", "1,0|1,1|1,2|"}));

  ASSERT_EQ(p.InsertRows(1, 2), 1);
  ASSERT_EQ(p.InsertRows(4, 1), 1);
  EXPECT_EQ(Texts(p), (Rows{"0,0|0,1|0,2|", "|||", "|||", "1,0|1,1|1,2|", "|||"}));
  ASSERT_EQ(p.RemoveRows(1, 2), 1);
  // A count of zero succeeds and changes nothing.
  EXPECT_EQ(p.RemoveRows(0, 0), 1);
  EXPECT_EQ(p.RemoveCols(0, 0), 1);
  EXPECT_EQ(p.InsertCols(0, 0), 1);
  EXPECT_EQ(Texts(p), (Rows{"0,0|0,1|0,2|", "1,0|1,1|1,2|", "|||"}));
  // Removing the last column leaves the rows standing, the state that Reset(3, 0) also produces.
  ASSERT_EQ(p.RemoveCols(0, 4), 1);
  EXPECT_EQ(p.GetColCount(), 0);
  EXPECT_EQ(p.GetRowCount(), 3);
}

TEST_F(MemTable, SizesAndAttributes) {
  Make(3, 3);
  p.SetRowHeight(1, 2, 77);
  p.SetColWidth(0, 1, 55);
  EXPECT_EQ(p.GetRowHeight(0), p.GetDefaultRowHeight());
  EXPECT_EQ(p.GetRowHeight(2), 77);
  EXPECT_EQ(p.GetColWidth(0), 55);
  p.SetCellTextColour(1, 1, 0xFF);
  p.SetCellBackground(1, 1, 0xFF00);
  p.SetCellFontName(1, 1, "Arial");
  p.SetCellFontSize(1, 1, 60);
  // The negative inset is not stored as given; it reads back as 9 below.
  p.SetCellInset(1, 1, -5);
  CTableCell cell;
  // The last argument chooses whether the content comes along: 0 leaves data null, 1 brings the
  // text.
  ASSERT_EQ(p.GetCell(cell, 1, 1, 0), 1);
  EXPECT_EQ(cell.data, nullptr);  // attributes only
  EXPECT_EQ(cell.GetTextColour(), 0xFFu);
  EXPECT_EQ(cell.GetBackground(), 0xFF00u);
  EXPECT_EQ(cell.GetFontSize(), 60);
  EXPECT_EQ(cell.GetInset(), 9);
  ASSERT_EQ(p.GetCell(cell, 1, 1, 1), 1);
  EXPECT_STREQ(cell.GetText(), "1,1");
  ASSERT_EQ(p.SetCell(0, 0, cell), 1);
  EXPECT_EQ(CellText(p, 0, 0), "1,1");

  // The kind decides which setter is accepted: this cell refuses text and takes bytes, while the
  // text cell at 0,1 refuses bytes.
  p.SetCellKind(2, 2, 3);
  EXPECT_EQ(p.SetCellText(2, 2, "x"), 0);
  ASSERT_EQ(p.SetCellData(2, 2, "\x01\x02", 2), 1);
  EXPECT_EQ(p.SetCellData(0, 1, "\x01", 1), 0);
  ASSERT_EQ(p.GetCell(cell, 2, 2, 1), 1);
  int length = 0;
  EXPECT_NE(cell.GetBinary(&length), nullptr);
  EXPECT_EQ(length, 2);

  p.AddCellFlags(0, 2, CELL_BOLD | CELL_ITALIC);
  p.RemoveCellFlags(0, 2, CELL_ITALIC | 1);
  EXPECT_EQ(Flags(0, 2), CELL_BOLD);

  CString title;
  // Titles count from 1, indexes from 0.
  p.GetColTitle(0, title);
  EXPECT_EQ(title.Compare("1"), 0);
  CPrintSettings settings;
  settings.copies = 6;
  EXPECT_EQ(p.SetPrintSettings(&settings), 1);
  EXPECT_EQ(p.GetPrintSettings()->copies, 6);
}

TEST_F(MemTable, NewCellsTakeTheDefaultCell) {
  Make(1, 1);
  // The pattern mixes what a default cell keeps (bold, the 5, integer input, font) with what it
  // must drop: text, merge bits and kind bits.
  CTableCell pattern("not copied", CELL_BOLD | 5 | CELL_INPUT_INT | CELL_MERGE_DOWN | CELL_KIND_PICTURE_DATA, 0x10,
                     0x20, "Arial", 55, 2);
  pattern.AddFlags(CELL_KIND_BINARY);
  p.SetDefaultCell(pattern);
  EXPECT_EQ(p.GetDefaultCell().data, nullptr);
  ASSERT_EQ(p.InsertRows(1, 1), 1);
  ASSERT_EQ(p.InsertCols(0, 1), 1);
  // The cell at 1,1 came from the inserted row and was pushed right by the inserted column; the
  // one at 0,0 came from the column. Both ways of making cells are covered.
  for (auto [row, col] : {std::pair{1, 1}, std::pair{0, 0}}) {
    CTableCell cell;
    ASSERT_EQ(p.GetCell(cell, row, col, 1), 1);
    EXPECT_EQ(cell.GetFlags(), CELL_BOLD | 5u | CELL_INPUT_INT);
    EXPECT_EQ(cell.GetFontSize(), 55);
    EXPECT_EQ(cell.data, nullptr);
    // The inherited integer input filters the text, so the "x" is lost.
    ASSERT_EQ(p.SetCellText(row, col, "12x"), 1);
    EXPECT_EQ(CellText(p, row, col), "12");
  }
  // Resetting makes every cell from it as well.
  ASSERT_EQ(p.Reset(2, 2), 1);
  EXPECT_EQ(Flags(1, 1), CELL_BOLD | 5u | CELL_INPUT_INT);
}

TEST(DefaultMeasures, FromTheDefaultFaceAtRealSize) {
  const SIZE text = MeasureDefaultCellText();
  // 宋体 at 4 mm: "W" is some millimetres wide and about 4 mm high.
  EXPECT_GT(text.cx, 10);
  // Measures are in tenths of a millimetre, so 4 mm text should be near 40.
  EXPECT_GT(text.cy, 30);
  EXPECT_LT(text.cy, 60);
  int32_t width = 0, height = 0;
  MeasureDefaultCellSize(&width, &height);
  // A text measuring 20 by 40 would give a cell of 298 by 58.
  EXPECT_EQ(width, 14 * text.cx + 18);
  EXPECT_EQ(height, text.cy + 18);
  CMemDataProvider p;
  EXPECT_EQ(p.GetDefaultColWidth(), width);
  EXPECT_EQ(p.GetDefaultRowHeight(), height);
}

// A block merged over rows 3-5 and columns 1-2 of a 7 x 4 table.
void MergeBlock(CDataProvider& p) {
  // Each cell points at its neighbours inside the block: row 3 only down, row 4 both ways, row 5
  // only up. Flags are added to those present, so callers start from a table without merges.
  for (int r = 3; r <= 5; ++r) {
    for (int c = 1; c <= 2; ++c) {
      uint32_t bits = (r > 3 ? CELL_MERGE_UP : 0) | (r < 5 ? CELL_MERGE_DOWN : 0);
      bits |= c == 1 ? CELL_MERGE_RIGHT : CELL_MERGE_LEFT;
      p.AddCellFlags(r, c, bits);
    }
  }
}

TEST_F(MemTable, InsertingRowsCarriesLines) {
  Make(3, 2);
  p.AddCellFlags(0, 0, CELL_LINE_TOP | CELL_LINE_LEFT | CELL_LINE_BOTTOM);
  p.AddCellFlags(0, 1, CELL_LINE_RIGHT);
  // The new rows take their lines from the old first row, but the top line must stay on the
  // table's edge, so row 2, the old first row, loses it.
  ASSERT_EQ(p.InsertRowsEx(0, 2), 1);
  EXPECT_EQ(Flags(0, 0) & CELL_LINE_MASK, CELL_LINE_TOP | CELL_LINE_LEFT | CELL_LINE_BOTTOM);
  EXPECT_EQ(Flags(1, 0) & (CELL_LINE_LEFT | CELL_LINE_BOTTOM), CELL_LINE_LEFT | CELL_LINE_BOTTOM);
  EXPECT_EQ(Flags(2, 0) & CELL_LINE_MASK, CELL_LINE_LEFT | CELL_LINE_BOTTOM);  // the top edge moved up
  EXPECT_EQ(Flags(0, 1) & CELL_LINE_MASK, CELL_LINE_RIGHT);
  EXPECT_EQ(CellText(p, 2, 0), "0,0");

  // Appended rows are plain default cells.
  ASSERT_EQ(p.InsertRowsEx(5, 1), 1);
  EXPECT_EQ(Flags(5, 0) & CELL_LINE_MASK, 0u);

  // Columns mirror it: the left edge moves to the new first column.
  p.AddCellFlags(2, 0, CELL_LINE_TOP);
  ASSERT_EQ(p.InsertColsEx(0, 1), 1);
  EXPECT_EQ(Flags(2, 0) & CELL_LINE_MASK, CELL_LINE_LEFT | CELL_LINE_TOP | CELL_LINE_BOTTOM);
  EXPECT_EQ(Flags(2, 1) & CELL_LINE_MASK, CELL_LINE_TOP | CELL_LINE_BOTTOM);
}

TEST_F(MemTable, InsertingInsideAMergedBlockGrowsIt) {
  Make(7, 4);
  MergeBlock(p);
  // Rows 3 and 4 are joined, so a row put between them must link both ways or the block would
  // split. Column 0 is outside and gets no bits.
  ASSERT_EQ(p.InsertRowsEx(4, 1), 1);
  EXPECT_EQ(Flags(4, 1) & CELL_MERGE_MASK, CELL_MERGE_UP | CELL_MERGE_DOWN | CELL_MERGE_RIGHT);
  EXPECT_EQ(Flags(4, 2) & CELL_MERGE_MASK, CELL_MERGE_UP | CELL_MERGE_DOWN | CELL_MERGE_LEFT);
  EXPECT_EQ(Flags(4, 0) & CELL_MERGE_MASK, 0u);
  // Row 2 is not joined to row 3, so the new row stays free and the block, now four rows high,
  // moves to rows 4-7.
  ASSERT_EQ(p.InsertRowsEx(3, 1), 1);  // above the block
  EXPECT_EQ(Flags(3, 1) & CELL_MERGE_MASK, 0u);
  EXPECT_EQ(Flags(4, 1) & CELL_MERGE_MASK, CELL_MERGE_DOWN | CELL_MERGE_RIGHT);

  ASSERT_EQ(p.InsertColsEx(2, 1), 1);  // inside it across
  for (int r = 4; r <= 7; ++r) EXPECT_EQ(Flags(r, 2) & CELL_MERGE_ACROSS, CELL_MERGE_ACROSS) << r;
  // The new column copies the vertical links of its row, keeping the block's top and bottom ends
  // closed.
  EXPECT_EQ(Flags(4, 2) & CELL_MERGE_ALONG, CELL_MERGE_DOWN);
  EXPECT_EQ(Flags(7, 2) & CELL_MERGE_ALONG, CELL_MERGE_UP);
}

TEST_F(MemTable, RemovingRowsClosesMergedBlocks) {
  Make(7, 4);
  MergeBlock(p);
  // Only row 3 of the block is left, so its downward link must go, or it would join the unrelated
  // row below. The link across stays.
  ASSERT_EQ(p.RemoveRowsEx(4, 2), 1);
  EXPECT_EQ(Flags(3, 1) & CELL_MERGE_MASK, CELL_MERGE_RIGHT);
  EXPECT_EQ(Flags(4, 1) & CELL_MERGE_MASK, 0u);  // the row that was 6

  ASSERT_EQ(p.Reset(7, 4), 1);
  MergeBlock(p);
  // The old row 4 becomes the block's first row and must lose its upward link.
  ASSERT_EQ(p.RemoveRowsEx(3, 1), 1);
  EXPECT_EQ(Flags(3, 1) & CELL_MERGE_MASK, CELL_MERGE_DOWN | CELL_MERGE_RIGHT);
  EXPECT_EQ(Flags(4, 2) & CELL_MERGE_MASK, CELL_MERGE_UP | CELL_MERGE_LEFT);

  ASSERT_EQ(p.Reset(7, 4), 1);
  MergeBlock(p);
  ASSERT_EQ(p.RemoveRowsEx(4, 1), 1);  // the middle: the block stays whole
  EXPECT_EQ(Flags(3, 1) & CELL_MERGE_ALONG, CELL_MERGE_DOWN);
  EXPECT_EQ(Flags(4, 1) & CELL_MERGE_ALONG, CELL_MERGE_UP);

  ASSERT_EQ(p.Reset(7, 4), 1);
  MergeBlock(p);
  // One column of the block remains, so the links across vanish and those along the rows stay.
  ASSERT_EQ(p.RemoveColsEx(2, 1), 1);
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(Flags(r, 1) & CELL_MERGE_ACROSS, 0u) << r;
  EXPECT_EQ(Flags(4, 1) & CELL_MERGE_ALONG, CELL_MERGE_ALONG);
}

TEST_F(MemTable, RemovingFirstRowsMovesTheTopEdge) {
  Make(4, 2);
  p.AddCellFlags(1, 0, CELL_LINE_BOTTOM);
  p.AddCellFlags(2, 1, CELL_LINE_TOP);
  // The new first row takes its top line from the bottom line of the last removed row. Column 0
  // gains one from row 1; column 1 loses its own because row 1 had none there.
  ASSERT_EQ(p.RemoveRowsEx(0, 2), 1);
  EXPECT_EQ(Texts(p), (Rows{"2,0|2,1", "3,0|3,1"}));
  EXPECT_TRUE(Flags(0, 0) & CELL_LINE_TOP);
  EXPECT_FALSE(Flags(0, 1) & CELL_LINE_TOP);

  p.AddCellFlags(0, 0, CELL_LINE_RIGHT);
  ASSERT_EQ(p.RemoveColsEx(0, 1), 1);
  EXPECT_TRUE(Flags(0, 0) & CELL_LINE_LEFT);
  EXPECT_FALSE(Flags(1, 0) & CELL_LINE_LEFT);
  ASSERT_EQ(p.RemoveRowsEx(0, 2), 1);  // nothing left to take the edge
  EXPECT_EQ(p.GetRowCount(), 0);
}

TEST_F(MemTable, FixedRowsNeverCutAMergedBlock) {
  Make(5, 2);
  p.AddCellFlags(0, 1, CELL_MERGE_DOWN);
  p.AddCellFlags(1, 1, CELL_MERGE_UP | CELL_MERGE_DOWN);
  p.AddCellFlags(2, 1, CELL_MERGE_UP);
  // Rows 0-2 are joined in column 1, so 1 and 2 both grow to 3, while 4 cuts nothing and 10 is
  // held to the five rows.
  const int cases[][2] = {{1, 3}, {2, 3}, {3, 3}, {4, 4}, {0, 0}, {-5, 0}, {10, 5}};
  for (const auto& c : cases) {
    p.NormalizeFixedRows(c[0]);
    EXPECT_EQ(p.GetFixedRowCount(), c[1]) << c[0];
  }
  p.SetFixedRowCount(1);
  // Here -1 starts from the present count, 1, which then grows to 3.
  p.NormalizeFixedRows(-1);
  EXPECT_EQ(p.GetFixedRowCount(), 3);

  // A block reaching the last row: the whole table is fixed.
  p.AddCellFlags(2, 0, CELL_MERGE_DOWN);
  p.AddCellFlags(3, 0, CELL_MERGE_DOWN);
  p.AddCellFlags(4, 0, CELL_MERGE_DOWN);
  // The blocks chain: column 1 pulls the count from 1 to 3, then the downward links in column 0
  // carry it from row 2 to the end.
  p.NormalizeFixedRows(1);
  EXPECT_EQ(p.GetFixedRowCount(), 5);

  p.AddCellFlags(1, 0, CELL_MERGE_RIGHT);
  p.NormalizeFixedCols(1);
  EXPECT_EQ(p.GetFixedColCount(), 2);

  // Removing rows inside the fixed part fits it to the rows that are left.
  p.SetFixedRowCount(4);
  // Five rows less three leaves two, so the fixed count drops from 4 to 2, not to 4 - 3 = 1.
  ASSERT_EQ(p.RemoveRowsEx(1, 3), 1);
  EXPECT_EQ(p.GetFixedRowCount(), 2);
}

}  // namespace
