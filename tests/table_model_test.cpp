// The table model: its links and what they are told, in order, for each
// operation - the current row following inserted and removed rows, merged
// areas, lines, finding columns, range setters and appending another
// provider's rows - and links that attach or detach links while told.
#include <gtest/gtest.h>

#include <utility>

#include "cell_flags.h"
#include "table_model_fixture.h"

using namespace kotest;
using Rows = std::vector<std::string>;

namespace {

// Links ---------------------------------------------------------------------

TEST(TableLinks, ListKeepsEachLinkOnceInOrder) {
  RecordingLink a, b, c;  // links outlive their models here
  CTableModel model, other;
  // A null link is ignored, and so is the second adding of b below, so the count ends at 3.
  model.AddLink(nullptr);
  a.Attach(&model);
  b.Attach(&model);
  c.Attach(&model);
  model.AddLink(&b);
  EXPECT_EQ(model.GetLinkCount(), 3);
  model.RemoveLink(&a);
  EXPECT_EQ(model.FindLink(&b), 0);
  EXPECT_EQ(model.FindLink(&c), 1);
  EXPECT_EQ(model.FindLink(&a), -1);

  // The sender is not told; null reaches all.
  EXPECT_EQ(model.Notify(TABLE_NOTIFY_REFRESH, 0, 0, &b), 1);
  // Notify answers how many links it told: c alone when b was the sender, both now. That leaves b
  // with one notice and c with two.
  EXPECT_EQ(model.Notify(TABLE_NOTIFY_REFRESH, 0, 0, nullptr), 2);
  EXPECT_EQ(b.notices.size(), 1u);
  EXPECT_EQ(c.notices.size(), 2u);

  // Attaching elsewhere leaves the old list.
  c.Attach(&other);
  EXPECT_EQ(c.GetModel(), &other);
  EXPECT_EQ(model.FindLink(&c), -1);
  EXPECT_EQ(other.FindLink(&c), 0);
  c.Attach(nullptr);
  EXPECT_EQ(other.GetLinkCount(), 0);
  EXPECT_EQ(c.GetModel(), nullptr);
}

TEST(TableLinks, DeletedModelLetsGoOfItsLinks) {
  RecordingLink link;
  {
    // The inner block ends the model's life before the link's. Its destructor has to clear the
    // link's model pointer, otherwise the detach below would reach into a destroyed object.
    CTableModel model;
    link.Attach(&model);
  }
  EXPECT_EQ(link.GetModel(), nullptr);
  link.Attach(nullptr);  // the owner's usual detach touches no dead model
}

// Links change the list while they are told: a detaches itself, b detaches
// c (not yet told) and a (already told) and attaches d, which joins only
// later notices; b leaving and coming back is still told once.
TEST(TableLinks, LinksChangingTheListWhileTold) {
  RecordingLink a, b, c, d;
  CTableModel model;
  for (RecordingLink* l : {&a, &b, &c}) l->Attach(&model);
  a.onNotice = [&](int, int) { a.Attach(nullptr); };
  bool first = true;
  b.onNotice = [&](int, int) {
    if (!std::exchange(first, false)) return;
    c.Attach(nullptr);
    d.Attach(&model);
    b.Attach(nullptr);
    b.Attach(&model);
  };
  EXPECT_EQ(model.Notify(TABLE_NOTIFY_REFRESH, 0, 0, nullptr), 2);
  EXPECT_EQ(a.notices.size(), 1u);
  EXPECT_EQ(b.notices.size(), 1u);
  EXPECT_TRUE(c.notices.empty());
  EXPECT_TRUE(d.notices.empty());

  // The list is now d, b: d was attached while b was still in it, and b then left and rejoined at
  // the end.
  EXPECT_EQ(model.Notify(TABLE_NOTIFY_REFRESH, 0, 0, nullptr), 2);
  EXPECT_EQ(a.notices.size(), 1u);
  EXPECT_EQ(b.notices.size(), 2u);
  EXPECT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(model.FindLink(&d), 0);
  EXPECT_EQ(model.FindLink(&b), 1);

  // A link detaching every other link, itself included, mid-notice.
  c.Attach(&model);
  d.onNotice = [&](int, int) { model.DetachLinks(); };
  // The list is d, b, c when this round starts. d is told first and empties it, so the answer is 1
  // and b and c hear nothing.
  EXPECT_EQ(model.Notify(TABLE_NOTIFY_REFRESH, 0, 0, nullptr), 1);
  EXPECT_EQ(c.notices.size(), 0u);
  EXPECT_EQ(model.GetLinkCount(), 0);
  EXPECT_EQ(b.GetModel(), nullptr);
}

// A listener storing its pending input on the commit notice: the cell
// change reaches every link before the commit notice goes on.
TEST_F(ModelTest, CommitHandlerWritesBackIntoTheModel) {
  // Bind attaches link first, so it hears the commit before other does. Its write sends a complete
  // cell notice from inside the commit notice, which is why other records the cell change ahead of
  // the commit.
  Bind(3, 2);
  RecordingLink other;
  other.Attach(&model);
  link.onNotice = [&](int kind, int) {
    if (kind == TABLE_NOTIFY_COMMIT) model.SetCellText(model.GetCurrentRow(), 1, "typed");
  };
  ASSERT_EQ(model.SetCurrentRow(2), 1);
  // The commit goes out while the current row is still 0. If the row moved first, the pending text
  // would land in row 2.
  EXPECT_EQ(CellText(p, 0, 1), "typed");
  EXPECT_EQ(other.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {0, 1, 1, 1}), Commit(), RowNotice(2)}));
}

// Binding and state -------------------------------------------------------------

TEST_F(ModelTest, ProviderFlagsAndCommit) {
  Bind(3, 2);
  model.SetCurrentRow(2);
  link.Take();
  // Binding again, even to the same provider, commits first and puts the current row back to 0. No
  // row notice tells of that move; a listener has to infer it from the provider notice.
  model.SetProvider(&p);
  EXPECT_EQ(model.GetCurrentRow(), 0);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Bound()}));

  // Of these three calls just the first AddFlags changes anything, so one notice is expected. Its
  // code is 1 and its argument the old flags, 0.
  model.SetFlags(0);
  model.AddFlags(TABLE_READONLY);
  model.AddFlags(TABLE_READONLY);
  EXPECT_TRUE(model.IsReadOnly());
  EXPECT_EQ(link.Take(), (Notices{{TABLE_NOTIFY_FLAGS, 1, {0}}}));

  // Read-only: nothing to commit; unbound: neither.
  model.CommitEdits();
  model.SetProvider(nullptr);
  EXPECT_EQ(link.Take(), (Notices{Bound()}));
  model.RemoveFlags(TABLE_READONLY);
  link.Take();
  model.CommitEdits();
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(ModelTest, SetCurrentRowClampsAndStaysQuietOnTheSameRow) {
  struct Case {
    int rows, from, to, answer, now;
    Notices told;
  };
  // The answer is 1 just when the row really changes. With 3 rows the last is 2, so 5 from row 0
  // clamps to 2 and moves, while 9 from row 2 clamps to the same row and sends neither a commit
  // nor a row notice.
  const Case cases[] = {
      {3, 0, 5, 1, 2, {Commit(), RowNotice(2)}},
      {3, 2, -4, 1, 0, {Commit(), RowNotice(0)}},
      {3, 1, 1, 0, 1, {}},
      {3, 2, 9, 0, 2, {}},  // clamped onto the current row
      {0, 0, 5, 0, 0, {}},  // an empty table has only row 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.from << " -> " << c.to);
    Bind(c.rows, 2);
    model.SetCurrentRow(c.from);
    link.Take();
    EXPECT_EQ(model.SetCurrentRow(c.to), c.answer);
    EXPECT_EQ(model.GetCurrentRow(), c.now);
    EXPECT_EQ(link.Take(), c.told);
  }
  Bind(3, 2);
  // A nonzero second argument moves the row without the commit notice.
  EXPECT_EQ(model.SetCurrentRow(1, 1), 1);
  EXPECT_EQ(link.Take(), (Notices{RowNotice(1)}));
}

// Shape -------------------------------------------------------------------------

TEST_F(ModelTest, InsertRowsMovesTheCurrentRowWithItsRow) {
  struct Case {
    int rows, current, first, count, answer, now;
    Notices told;
  };
  // The current row moves by count when it is at or after first: row 4 with 3 rows inserted at 2
  // becomes 7. An insertion at the row count appends, but 7 in a table of 6 is refused. A count of
  // 0 succeeds in silence, a negative one fails. The row notice comes last, and just when the row
  // moved.
  const Case cases[] = {
      {6, 4, 2, 3, 1, 7, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {2, 3}), RowNotice(7)}},
      {6, 1, 2, 3, 1, 1, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {2, 3})}},
      {6, 2, 2, 1, 1, 3, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {2, 1}), RowNotice(3)}},
      // Appending to an empty table moves the current row past the only row.
      {0, 0, 0, 1, 1, 1, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {0, 1}), RowNotice(1)}},
      {6, 4, 6, 2, 1, 4, {Commit(), Changed(TABLE_CHANGE_ROWS_INSERTED, {6, 2})}},
      {6, 4, 2, 0, 1, 4, {}},
      {6, 4, 7, 1, 0, 4, {}},
      {6, 4, -1, 1, 0, 4, {}},
      {6, 4, 2, -1, 0, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", insert " << c.first << "+" << c.count);
    Bind(c.rows, 2);
    model.SetCurrentRow(c.current);
    link.Take();
    EXPECT_EQ(model.InsertRows(c.first, c.count), c.answer);
    EXPECT_EQ(model.GetCurrentRow(), c.now);
    EXPECT_EQ(link.Take(), c.told);
  }
}

TEST_F(ModelTest, RemoveRowsClampsAndKeepsTheCurrentRowOnItsRecord) {
  struct Case {
    int current, first, count, answer, now;
    Notices told;
  };
  // Here first must be an existing row, so 5 is refused in a table of 5, where an insertion would
  // accept it. The count is clamped and told clamped: 10 from row 2 becomes 3. A current row
  // inside the removed block goes to first, which can be one past the new end, as row 2 is when
  // two rows remain.
  const Case cases[] = {
      // Inside the removed rows: to the first of them (the caller clamps).
      {3, 2, 10, 1, 2, {Commit(), Changed(TABLE_CHANGE_ROWS_REMOVED, {2, 3}), RowNotice(2)}},
      {1, 2, 10, 1, 1, {Commit(), Changed(TABLE_CHANGE_ROWS_REMOVED, {2, 3})}},
      // After them: up with its record.
      {4, 1, 2, 1, 2, {Commit(), Changed(TABLE_CHANGE_ROWS_REMOVED, {1, 2}), RowNotice(2)}},
      {4, 1, 0, 1, 4, {}},
      {4, 5, 1, 0, 4, {}},
      {4, -1, 1, 0, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", remove " << c.first << "+" << c.count);
    Bind(5, 2);
    model.SetCurrentRow(c.current);
    link.Take();
    EXPECT_EQ(model.RemoveRows(c.first, c.count), c.answer);
    EXPECT_EQ(model.GetCurrentRow(), c.now);
    EXPECT_EQ(link.Take(), c.told);
  }
  // Cell texts hold the position they were made with and so identify a record: with rows 1 and 2
  // gone, old row 4 is row 2 and still reads "4,0".
  Bind(5, 2);
  model.SetCurrentRow(4);
  model.RemoveRows(1, 2);
  EXPECT_EQ(CellText(p, model.GetCurrentRow(), 0), "4,0");
}

TEST_F(ModelTest, ColumnsSizesResetAndFixedPart) {
  Bind(3, 3);
  model.SetCurrentRow(2);
  link.Take();
  // Column 3 equals the column count and so appends, giving 4 columns, and RemoveCols clamps its 9
  // to those 4. With 0 columns left, inserting at 1 is past the end and refused without a notice.
  EXPECT_EQ(model.InsertCols(3, 1), 1);
  EXPECT_EQ(model.RemoveCols(0, 9), 1);
  EXPECT_EQ(model.GetColCount(), 0);
  EXPECT_EQ(model.InsertCols(1, 1), 0);
  EXPECT_EQ(model.GetCurrentRow(), 2);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Changed(TABLE_CHANGE_COLS_INSERTED, {3, 1}), Commit(),
                                  Changed(TABLE_CHANGE_COLS_REMOVED, {0, 4})}));

  Bind(3, 3);
  // Nine rows from row 1 are clamped to rows 1 and 2. The count of 0 in the next call succeeds
  // untold, and a first column past the end fails. Sizes change without a commit notice.
  EXPECT_EQ(model.SetRowHeight(1, 9, 77), 1);
  EXPECT_EQ(model.SetColWidth(2, 0, 55), 1);
  EXPECT_EQ(model.SetColWidth(3, 1, 55), 0);
  EXPECT_EQ(model.GetRowHeight(2), 77);
  EXPECT_EQ(model.GetRowHeight(3), 0);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_ROW_HEIGHTS)}));

  // The fixed part widens over a merged area, and tells only a change.
  p.SetCellFlags(0, 1, CELL_MERGE_DOWN);
  p.SetCellFlags(1, 1, CELL_MERGE_UP);
  EXPECT_EQ(model.SetFixedRows(1), 1);
  EXPECT_EQ(model.GetFixedRowCount(), 2);
  EXPECT_EQ(model.SetFixedRows(2), 1);
  EXPECT_EQ(model.SetFixedCols(0), 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_FIXED_ROWS)}));

  model.SetCurrentRow(2);
  link.Take();
  // A negative row count is taken as 0. The current row returns to 0 without a commit or row
  // notice, so listeners learn of it from the reset notice.
  EXPECT_EQ(model.Reset(-2, 4), 1);
  EXPECT_EQ(model.GetRowCount(), 0);
  EXPECT_EQ(model.GetColCount(), 4);
  EXPECT_EQ(model.GetCurrentRow(), 0);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_RESET)}));
}

TEST(TableModel, UnboundModelAnswersNothing) {
  RecordingLink link;
  CTableModel model;
  link.Attach(&model);
  CTableCell cell;
  CString text = "x";
  EXPECT_EQ(model.Reset(2, 2), 0);
  EXPECT_EQ(model.InsertRows(0, 1), 0);
  EXPECT_EQ(model.SetCellText(0, 0, "a"), 0);
  EXPECT_EQ(model.MergeCells(0, 0, 1, 1), 0);
  EXPECT_EQ(model.GetCell(cell, 0, 0, 1), 0);
  EXPECT_EQ(model.FindColumn("1"), -1);
  EXPECT_EQ(model.GetPrintSettings(), nullptr);
  model.GetCellText(0, 0, text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(model.SetCurrentRow(3), 0);
  EXPECT_TRUE(link.notices.empty());
}

// Reading -----------------------------------------------------------------------

// Titles of its own, one of them a digit.
class TitledTable : public CMemDataProvider {
public:
  void GetColTitle(int col, CString& title) override {
    static const char* const titles[] = {"甲", "0", "乙", "甲"};
    title = titles[col];
  }
};

TEST(TableModel, FindColumnByNumberOrTitle) {
  TitledTable p;
  ASSERT_EQ(p.Reset(1, 4), 1);
  CTableModel model;
  model.SetProvider(&p);
  // Text starting with a digit is read as a column number counted from 1, ignoring what follows
  // the digits: "4abc" gives index 3. It is not tried as a title, so "0" finds nothing although
  // column 1 has that title. Other text has to equal a title, and the first match wins. The
  // leading space makes " 1" such text.
  const std::pair<const char*, int> cases[] = {
      {"3", 2}, {"4abc", 3}, {"0", -1}, {"5", -1}, {"99999999999", -1}, {"甲", 0},
      {"乙", 2}, {"丙", -1},  {" 1", -1}, {"", -1},  {nullptr, -1},
  };
  for (const auto& [text, col] : cases) EXPECT_EQ(model.FindColumn(text), col) << (text ? text : "null");
}

TEST_F(ModelTest, ReadingOutsideTheTableAnswersTheStatedValues) {
  Bind(2, 2);
  model.SetCellBackground(1, 1, 1, 1, RGB(1, 2, 3));
  EXPECT_EQ(model.GetCellBackground(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(model.GetCellBackground(2, 0), 0xFFFFFFu);
  EXPECT_EQ(model.GetCellFontSize(0, -1), 0);
  CString name, text;
  model.GetCellFontName(0, 5, name);
  EXPECT_STREQ(name, "宋体");
  model.GetCellText(1, 0, text);
  EXPECT_STREQ(text, "1,0");
  model.GetColTitle(1, text);
  EXPECT_STREQ(text, "2");
  model.GetColTitle(2, text);
  EXPECT_STREQ(text, "");
}

// Cells -------------------------------------------------------------------------

TEST_F(ModelTest, RangeSettersClampAndTellTheClampedRange) {
  Bind(3, 3);
  // Five rows and columns from (1, 1) are cut to the 2 x 2 cells left in a 3 x 3 table, and the
  // notice gives the cut range. A start outside the table, as in the inset call, fails untold.
  EXPECT_EQ(model.SetCellFontSize(1, 1, 5, 5, 60), 1);
  EXPECT_EQ(model.SetCellTextColour(0, 2, 0, 1, RGB(9, 9, 9)), 1);  // empty: still told
  EXPECT_EQ(model.SetCellInset(3, 0, 1, 1, 5), 0);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {1, 1, 2, 2}), Changed(TABLE_CHANGE_CELLS, {0, 2, 0, 1})}));
  EXPECT_EQ(model.GetCellFontSize(2, 2), 60);
  EXPECT_EQ(model.GetCellFontSize(0, 1), 40);

  p.SetCellFlags(0, 0, CELL_BOLD | CELL_INPUT_BOOL | 5);
  // The fifth argument is set and the sixth cleared, and a set bit need not be in the cleared
  // mask: bold goes, italic comes, and the input type and the 5 stay.
  EXPECT_EQ(model.SetCellFlagsMasked(0, 0, 1, 1, CELL_ITALIC, CELL_BOLD), 1);
  EXPECT_EQ(Flags(0, 0), CELL_ITALIC | CELL_INPUT_BOOL | 5);
  // Only the input-type bits of the value reach the cells.
  EXPECT_EQ(model.SetCellInputType(0, 0, 1, 2, CELL_INPUT_INT | CELL_READONLY), 1);
  EXPECT_EQ(Flags(0, 0), CELL_ITALIC | CELL_INPUT_INT | 5);
  EXPECT_EQ(model.GetCellInputType(0, 1), CELL_INPUT_INT);
}

TEST_F(ModelTest, WritingAndClearingCells) {
  Bind(2, 2);
  model.SetCellKind(1, 1, 1, 1, 3);
  link.Take();
  EXPECT_EQ(model.SetCellText(1, 1, "no"), 0);  // a byte-set cell takes no text
  EXPECT_EQ(model.SetCellData(1, 1, "\1\2", 2), 1);
  EXPECT_EQ(model.SetCellText(0, 1, "写"), 1);
  EXPECT_EQ(model.SetCellText(0, 2, "x"), 0);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {1, 1, 1, 1}), Changed(TABLE_CHANGE_CELLS, {0, 1, 1, 1})}));

  EXPECT_EQ(model.ClearCells(0, 0, 0, 2), 1);  // empty: nothing, not even a notice
  EXPECT_TRUE(link.Take().empty());
  // Two columns from column 1 clamp to one. Clearing empties text and bytes alike but keeps the
  // kind, so (1, 1) still has kind 3, with length 0.
  EXPECT_EQ(model.ClearCells(0, 1, 2, 2), 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {0, 1, 2, 1})}));
  EXPECT_EQ(Texts(p), (Rows{"0,0|", "1,0|"}));
  CTableCell cell;
  ASSERT_EQ(model.GetCell(cell, 1, 1, 1), 1);
  int length = -1;
  cell.GetBinary(&length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(model.GetCellKind(1, 1), 3);

  CPrintSettings settings;
  settings.scale = 150;
  EXPECT_EQ(model.SetPrintSettings(&settings), 1);
  EXPECT_EQ(model.SetPrintSettings(nullptr), 0);
  EXPECT_EQ(model.GetPrintSettings()->scale, 150);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_PRINT_SETTINGS)}));

  CTableCell bold;
  bold.SetFlags(CELL_BOLD);
  EXPECT_EQ(model.SetDefaultCell(&bold), 1);
  EXPECT_EQ(model.SetDefaultCell(nullptr), 0);
  model.AppendRows(1);
  EXPECT_EQ(model.GetCellFlags(2, 0), CELL_BOLD);
}

// Merged areas and lines ----------------------------------------------------------

constexpr uint32_t D = CELL_MERGE_DOWN, U = CELL_MERGE_UP, L = CELL_MERGE_LEFT, R = CELL_MERGE_RIGHT;

TEST_F(ModelTest, MergingDissolvesEveryTouchedArea) {
  Bind(5, 5);
  ASSERT_EQ(model.MergeCells(1, 1, 2, 2), 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {1, 1, 2, 2})}));
  // The new area overlaps the first just at (2, 2), yet the whole first area is split. The notice
  // covers both areas: rows and columns 1 to 3.
  ASSERT_EQ(model.MergeCells(2, 2, 2, 2), 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {1, 1, 3, 3})}));
  using F = std::vector<std::vector<uint32_t>>;
  EXPECT_EQ(AllFlags(), (F{{0, 0, 0, 0, 0},
                           {0, 0, 0, 0, 0},
                           {0, 0, D | R, D | L, 0},
                           {0, 0, U | R, U | L, 0},
                           {0, 0, 0, 0, 0}}));

  // Any cell of an area splits the whole area.
  ASSERT_EQ(model.SplitCell(3, 3), 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {2, 2, 2, 2})}));
  EXPECT_EQ(AllFlags(), F(5, std::vector<uint32_t>(5, 0)));

  // Three columns: the middle one is merged both ways; clamped at the edge.
  ASSERT_EQ(model.MergeCells(4, 2, 1, 9), 1);
  EXPECT_EQ(AllFlags()[4], (std::vector<uint32_t>{0, 0, R, L | R, L}));
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {4, 2, 1, 3})}));
  EXPECT_EQ(model.MergeCells(0, 0, 0, 3), 1);
  EXPECT_EQ(model.MergeCells(5, 0, 1, 1), 0);
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(ModelTest, GrowingToMergedAreasEndsAtTheTableEdges) {
  Bind(3, 3);
  // Bits a damaged file may bring: merged up and left out of the table, and
  // cells merged towards neighbours that do not merge back.
  p.SetCellFlags(0, 0, U | L);
  p.SetCellFlags(1, 1, D | R);
  p.SetCellFlags(2, 2, U | L);
  // The rectangle's far ends are included. Cell (1, 1) pulls in row 2 and column 2, and (2, 2)
  // points back inside, so growing ends with cells 1 to 2 both ways.
  RECT r{1, 1, 1, 1};
  model.ExpandToMerged(r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{1, 1, 2, 2}));
  r = {-5, -5, 0, 0};
  model.ExpandToMerged(r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 0, 0}));
}

TEST_F(ModelTest, LinesOnEdgesInnerLinesAndDiagonals) {
  constexpr uint32_t l = CELL_LINE_LEFT, t = CELL_LINE_TOP, r = CELL_LINE_RIGHT, b = CELL_LINE_BOTTOM;
  using F = std::vector<std::vector<uint32_t>>;
  struct Case {
    const char* what;
    int row, col, rows, cols, mask;
    F flags;
  };
  // A line between two cells is stored on both, so a left edge inside the table also sets the
  // right bit of the column before it. At the table's rim there is no neighbour to set. Mask 0x30
  // draws between the cells of the range and leaves its outline alone. Diagonals go to the first
  // cell even when the range covers four.
  const Case cases[] = {
      {"left edge of column 0", 0, 0, 3, 1, 0x1, {{l, 0, 0}, {l, 0, 0}, {l, 0, 0}}},
      {"right edge of the last column", 1, 2, 1, 1, 0x4, {{0, 0, 0}, {0, 0, r}, {0, 0, 0}}},
      {"left and right edges inside", 0, 1, 1, 1, 0x5, {{r, l | r, l}, {0, 0, 0}, {0, 0, 0}}},
      {"top and bottom edges inside", 1, 0, 1, 1, 0xA, {{b, 0, 0}, {t | b, 0, 0}, {t, 0, 0}}},
      {"inner lines", 0, 0, 2, 2, 0x30, {{r | b, l | b, 0}, {t | r, t | l, 0}, {0, 0, 0}}},
      {"diagonals on the first cell", 1, 1, 9, 9, 0x1C0,
       {{0, 0, 0}, {0, CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS, 0}, {0, 0, 0}}},
      {"bits above 16 are ignored", 0, 0, 3, 3, 0x10000, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bind(3, 3);
    ASSERT_EQ(model.SetLines(c.row, c.col, c.rows, c.cols, c.mask, 0), 1);
    EXPECT_EQ(AllFlags(), c.flags);
    // ClampRange changes these in place, so it gets copies: 9 x 9 from (1, 1) becomes 2 x 2, as
    // the notice must say.
    int rows = c.rows, cols = c.cols;
    model.ClampRange(c.row, rows, c.col, cols);
    EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_LINES, {c.row, c.col, rows, cols})}));
  }
  // Mode 1 clears just the bits named.
  Bind(3, 3);
  model.SetLines(0, 0, 3, 3, 0xFF, 0);
  // 0x1 names the left edge of the range, not of each cell, so column 0 loses its left bit while
  // columns 1 and 2 keep theirs, drawn as inner lines. 0x40 removes one diagonal and leaves the
  // one set by 0x80.
  model.SetLines(0, 0, 3, 3, 0x1 | 0x40, 1);
  EXPECT_EQ(AllFlags()[0], (std::vector<uint32_t>{t | r | b | CELL_DIAGONAL_SPLIT, l | t | r | b, l | t | r | b}));
  link.Take();
  EXPECT_EQ(model.SetLines(0, 0, 0, 3, 0x1, 0), 1);
  EXPECT_EQ(model.SetLines(3, 0, 1, 1, 0x1, 0), 0);
  EXPECT_TRUE(link.Take().empty());
}

// Appending another provider's rows ---------------------------------------------

TEST_F(ModelTest, AppendRowsFromAnotherProvider) {
  CMemDataProvider source;
  ASSERT_EQ(source.Reset(3, 3), 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) source.SetCellText(r, c, ("s" + std::to_string(r) + std::to_string(c)).c_str());
  source.SetRowHeight(2, 1, 321);

  Bind(1, 2);
  // A count of -1 takes the rows from first to the end, here 1 and 2. The source is wider, so the
  // table grows to three columns and its old row gets an empty third cell.
  EXPECT_EQ(model.AppendRowsFrom(&source, 1, -1), 1);
  EXPECT_EQ(Texts(p), (Rows{"0,0|0,1|", "s10|s11|s12", "s20|s21|s22"}));
  EXPECT_EQ(model.GetRowHeight(2), 321);
  EXPECT_EQ(model.GetCurrentRow(), 0);
  EXPECT_EQ(link.Take(), (Notices{Commit(), Changed(TABLE_CHANGE_RESET)}));

  // Into an empty table the current row moves down with the rows.
  Bind(0, 3);
  EXPECT_EQ(model.AppendRowsFrom(&source, 0, 2), 1);
  EXPECT_EQ(model.GetCurrentRow(), 2);

  // The count is not clamped as in RemoveRows: 3 rows from row 1 of 3 are refused. Even with -1
  // the first row must exist, so 3 fails. The model's own provider is refused as a source.
  const struct {
    CDataProvider* from;
    int first, count, answer;
  } cases[] = {{&source, 0, 0, 1}, {&source, 3, -1, 0}, {&source, -1, 1, 0}, {&source, 1, 3, 0},
               {&source, 0, -2, 0}, {nullptr, 0, 1, 0},  {&p, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
    Bind(1, 1);
    EXPECT_EQ(model.AppendRowsFrom(c.from, c.first, c.count), c.answer);
    EXPECT_EQ(p.GetRowCount(), 1);
    EXPECT_TRUE(link.Take().empty());
  }
}

}  // namespace
