// The cell commands by number on the data sources of a loaded program: each
// attribute's codes written over a range and read back with the notice a
// listener sees, font names, what cells outside the table, an unbound data
// source and a unit of another kind answer, ranges cut at the table's end,
// texts and data, merging, lines, and the template of new cells.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cell_flags.h"
#include "data_source_program.h"
#include "scenario.h"

namespace {
using namespace kotest::tables;
using kotest::Changed;
using kotest::Notices;
using kotest::RecordingLink;
using kotest::Texts;

// The model's flags of a cell named as the program names it.
uint32_t FlagsAt(int row, int col) { return Model(kMain).GetCellFlags(row - 1, col - 1); }

// Rows and columns go out as the program counts them, from 1. Get(unit, command, 2, 3) and
// FlagsAt(2, 3) therefore mean the same cell, which the model itself knows as (1, 2).
int32_t Get(uint32_t unit, int command, int row, int col) { return AsInt(On(unit, command, {Int(row), Int(col)})); }

// A range command on (row, col, rows, cols) with its value (omitted when none).
void OnRange(uint32_t unit, int command, int row, int col, int rows, int cols, ValueSlot value = Omitted()) {
  // The value always travels as a fifth argument. A command called without one gets Omitted() in
  // that place, not a shorter list.
  On(unit, command, {Int(row), Int(col), Int(rows), Int(cols), value});
}
}  // namespace

// Every setter stores its value by the command's codes, one notice for the
// cell; reading answers the code back. The flag setters leave each other's
// bits alone.
SCENARIO(CellCommands, EachAttributeThroughItsCodes) {
  // The link goes on the model after loading, so it hears only what the commands change. It is
  // local to the scenario, hence the Attach(nullptr) at the end, before it goes out of scope.
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  struct Case {
    const char* what;
    int set, get;
    ValueSlot value;
    // The code expected back, which is not always the one written: type 7 reads as 1, inset -5 as
    // 9, input type 9 as 0.
    int32_t read;
    // A row without a mask compares 0 with 0 below, so colours, sizes and insets are checked by
    // their read value alone.
    uint32_t mask = 0, bits = 0;  // the model's flags & mask afterwards
  };
  // The four face bits as the model holds them. In the command's code they are 1, 2, 4 and 8, so 9
  // is bold and struck out. Of 0x36 only the low four bits count, which make 6, italic and
  // underlined.
  const uint32_t kFace = CELL_BOLD | CELL_ITALIC | CELL_UNDERLINE | CELL_STRIKEOUT;
  // All rows write the same cell, so their order matters: each starts from what the row before
  // left. "type 4 again", "input 1", "alignment 2" and "password by a word" stand before an
  // omitted value so that the return to the default is a real change. Codes out of range fall back
  // to the default and are not clamped: alignment 15 gives 1, not 14.
  const Case cases[] = {
      {"type 2", kSetType, kGetType, Int(2), 2, CELL_KIND_MASK, CELL_KIND_PICTURE_FILE},
      {"type 3", kSetType, kGetType, Int(3), 3, CELL_KIND_MASK, CELL_KIND_PICTURE_DATA},
      {"type 4", kSetType, kGetType, Int(4), 4, CELL_KIND_MASK, CELL_KIND_BINARY},
      {"type 7", kSetType, kGetType, Int(7), 1, CELL_KIND_MASK, 0},
      {"type 4 again", kSetType, kGetType, Int(4), 4, CELL_KIND_MASK, CELL_KIND_BINARY},
      {"type omitted", kSetType, kGetType, Omitted(), 1, CELL_KIND_MASK, 0},
      {"text colour", kSetTextColor, kGetTextColor, Int(0x123456), 0x123456},
      {"text colour omitted", kSetTextColor, kGetTextColor, Omitted(), 0},
      {"background", kSetBackground, kGetBackground, Int(0x00FF00), 0x00FF00},
      {"background omitted", kSetBackground, kGetBackground, Omitted(), static_cast<int32_t>(0xFF000000)},
      {"font size", kSetFontSize, kGetFontSize, Int(55), 55},
      {"font size omitted", kSetFontSize, kGetFontSize, Omitted(), 40},
      {"face 9", kSetFontAttr, kGetFontAttr, Int(9), 9, kFace, CELL_BOLD | CELL_STRIKEOUT},
      {"face with higher bits", kSetFontAttr, kGetFontAttr, Int(0x36), 6, kFace, CELL_ITALIC | CELL_UNDERLINE},
      {"face omitted", kSetFontAttr, kGetFontAttr, Omitted(), 0, kFace, 0},
      {"inset", kSetExtra, kGetExtra, Int(20), 20},
      {"inset negative", kSetExtra, kGetExtra, Int(-5), 9},
      {"inset 33", kSetExtra, kGetExtra, Int(33), 33},
      {"inset omitted", kSetExtra, kGetExtra, Omitted(), 9},
      {"input 3", kSetInputType, kGetInputType, Int(3), 3, CELL_INPUT_MASK, CELL_INPUT_INT},
      {"input 8", kSetInputType, kGetInputType, Int(8), 8, CELL_INPUT_MASK, CELL_INPUT_DATETIME},
      {"input 9", kSetInputType, kGetInputType, Int(9), 0, CELL_INPUT_MASK, 0},
      {"input 1", kSetInputType, kGetInputType, Int(1), 1, CELL_INPUT_MASK, CELL_INPUT_BYTE},
      {"input omitted", kSetInputType, kGetInputType, Omitted(), 0, CELL_INPUT_MASK, 0},
      {"alignment 5", kSetAlignMode, kGetAlignMode, Int(5), 5, CELL_ALIGN_MASK, 5},
      {"alignment 0", kSetAlignMode, kGetAlignMode, Int(0), 1, CELL_ALIGN_MASK, 1},
      {"alignment 14", kSetAlignMode, kGetAlignMode, Int(14), 14, CELL_ALIGN_MASK, 14},
      {"alignment 15", kSetAlignMode, kGetAlignMode, Int(15), 1, CELL_ALIGN_MASK, 1},
      {"alignment -3", kSetAlignMode, kGetAlignMode, Int(-3), 1, CELL_ALIGN_MASK, 1},
      {"alignment 2", kSetAlignMode, kGetAlignMode, Int(2), 2, CELL_ALIGN_MASK, 2},
      {"alignment omitted", kSetAlignMode, kGetAlignMode, Omitted(), 1, CELL_ALIGN_MASK, 1},
      {"password", kSetPwdMode, kGetPwdMode, Bool(true), 1, CELL_PASSWORD, CELL_PASSWORD},
      {"password off", kSetPwdMode, kGetPwdMode, Bool(false), 0, CELL_PASSWORD, 0},
      {"password by a word", kSetPwdMode, kGetPwdMode, Int(7), 1, CELL_PASSWORD, CELL_PASSWORD},
      {"password omitted", kSetPwdMode, kGetPwdMode, Omitted(), 0, CELL_PASSWORD, 0},
      {"read-only", kDSSetReadOnly, kDSGetReadOnly, Bool(true), 1, CELL_READONLY, CELL_READONLY},
      {"read-only off", kDSSetReadOnly, kDSGetReadOnly, Bool(false), 0, CELL_READONLY, 0},
      {"read-only omitted", kDSSetReadOnly, kDSGetReadOnly, Omitted(), 0, CELL_READONLY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away whatever notices are still waiting, so that the single notice expected below
    // belongs to this row.
    link.Take();
    OnRange(kMain, c.set, 2, 3, 1, 1, c.value);
    EXPECT_EQ(Get(kMain, c.get, 2, 3), c.read);
    EXPECT_EQ(FlagsAt(2, 3) & c.mask, c.bits);
    // The notice counts from 0: cell (2, 3) is {1, 2} followed by one row and one column. It comes
    // even when the stored value stays as it was, as for alignment -3, which finds the 1 left by
    // alignment 15.
    EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {1, 2, 1, 1})}));
  }

  // The flag setters one after the other: each keeps the others' bits.
  OnRange(kMain, kSetType, 2, 3, 1, 1, Int(4));
  // The rows above end with each of these attributes omitted, which leaves only alignment 1 in the
  // flags. The comparison below can therefore do without a mask and name exactly the six values
  // written here.
  OnRange(kMain, kSetAlignMode, 2, 3, 1, 1, Int(5));
  OnRange(kMain, kSetFontAttr, 2, 3, 1, 1, Int(9));
  OnRange(kMain, kSetInputType, 2, 3, 1, 1, Int(3));
  OnRange(kMain, kSetPwdMode, 2, 3, 1, 1, Bool(true));
  OnRange(kMain, kDSSetReadOnly, 2, 3, 1, 1, Bool(true));
  EXPECT_EQ(FlagsAt(2, 3),
            CELL_KIND_BINARY | 5 | CELL_BOLD | CELL_STRIKEOUT | CELL_INPUT_INT | CELL_PASSWORD | CELL_READONLY);
  // Switching one bit off must take that bit alone. A setter that rebuilt the flags from scratch
  // would fail here.
  OnRange(kMain, kSetPwdMode, 2, 3, 1, 1, Bool(false));
  EXPECT_EQ(FlagsAt(2, 3), CELL_KIND_BINARY | 5 | CELL_BOLD | CELL_STRIKEOUT | CELL_INPUT_INT | CELL_READONLY);

  // A stored alignment of 0 (from a file, say) reads as 1, an input type
  // above 8 as none.
  Table(kMain).SetCellFlags(0, 0, 0);
  // The alignment command turns 0 into 1 before storing, so a stored 0 can only be made by writing
  // the flags past the commands. The getter has to apply the same fallback for itself.
  EXPECT_EQ(Get(kMain, kGetAlignMode, 1, 1), 1);
  // Multiplying by CELL_INPUT_UNIT puts the number 9 into the bits of the input type. The rest of
  // the flags is 0.
  Table(kMain).SetCellFlags(0, 0, 9 * CELL_INPUT_UNIT);
  EXPECT_EQ(Get(kMain, kGetInputType, 1, 1), 0);
  link.Attach(nullptr);
}

// The row count needs no cell, so the unit's number alone ends the program here. This differs from
// a unit that exists but is of another kind, such as kLabel, whose getters answer their "none"
// values.
FATAL_SCENARIO(CellCommands, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadTablesProgram();
  On(UnitId(99), kGetRowCount);
}

// A missing, empty or too long name gives the default face; a name of 30
// bytes (15 two-byte characters too) is kept.
SCENARIO(CellCommands, FontNames) {
  LoadTablesProgram();
  const std::string thirty = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ", chinese = "一二三四五六七八九十一二三四五";
  // The two names just past the limit: 31 bytes with a one-byte letter more, and 32 with a
  // two-byte character more, since such a character cannot add a single byte.
  const std::string thirtyOne = thirty + "K", thirtyTwo = chinese + "六";
  // Holds only while the narrow texts are stored with two bytes for each Chinese character. In
  // UTF-8 the fifteen would take 45 bytes, and the rows at the limit would test something else.
  ASSERT_EQ(chinese.size(), 30u);
  // Names that are kept alternate with names that are turned down, so the default face has to
  // replace another one. Only the last row, the null text, starts from the default already.
  struct Case {
    ValueSlot name;
    std::string read;
  } cases[] = {{Text("黑体"), "黑体"},           {Omitted(), "宋体"},
               {Text("楷体"), "楷体"},           {Text(""), "宋体"},
               {Text(thirty.c_str()), thirty}, {Text(thirtyOne.c_str()), "宋体"},
               {Text(chinese.c_str()), chinese}, {Text(thirtyTwo.c_str()), "宋体"},
               {Of<const char*>(TYPE_TEXT, nullptr), "宋体"}};
  for (const Case& c : cases) {
    // Writes 2 x 2 cells and reads the far corner, so a setter that reached the first cell alone
    // would fail.
    OnRange(kMain, kSetFontName, 1, 1, 2, 2, c.name);
    EXPECT_EQ(AsText(On(kMain, kGetFontName, {Int(2), Int(2)})), c.read);
  }
}

// Outside the table, on a data source bound to nothing and on a unit of
// another kind, every getter answers its "none" value; the cells inside
// show that the table holds other values.
SCENARIO(CellCommands, GettersOutsideTheTableAnswerNone) {
  LoadTablesProgram();
  // Each attribute gets a value that differs from its "none" answer, font size 77 against 0 for
  // instance. An answer taken by mistake from a real cell then cannot pass.
  OnRange(kMain, kSetType, 1, 1, kMainRows, kMainCols, Int(2));
  // A cell of kind 2 holds a text, the picture file's name, so the numbering works after the
  // change of kind. Each cell's text becomes its own row and column, such as "2,3"; kind 4 would
  // refuse it.
  NumberCells(kMain);
  OnRange(kMain, kSetTextColor, 1, 1, kMainRows, kMainCols, Int(5));
  OnRange(kMain, kSetBackground, 1, 1, kMainRows, kMainCols, Int(0x112233));
  OnRange(kMain, kSetFontName, 1, 1, kMainRows, kMainCols, Text("黑体"));
  OnRange(kMain, kSetFontSize, 1, 1, kMainRows, kMainCols, Int(77));
  OnRange(kMain, kSetFontAttr, 1, 1, kMainRows, kMainCols, Int(15));
  OnRange(kMain, kSetExtra, 1, 1, kMainRows, kMainCols, Int(12));
  OnRange(kMain, kSetInputType, 1, 1, kMainRows, kMainCols, Int(6));
  OnRange(kMain, kSetAlignMode, 1, 1, kMainRows, kMainCols, Int(7));
  OnRange(kMain, kSetPwdMode, 1, 1, kMainRows, kMainCols, Bool(true));
  OnRange(kMain, kDSSetReadOnly, 1, 1, kMainRows, kMainCols, Bool(true));
  // 63 is 15 for the four edges plus 16 and 32 for the inner lines, which gives each cell a line
  // on all four sides.
  OnRange(kMain, kAddLine, 1, 1, kMainRows, kMainCols, Int(63));
  OnRange(kMain, kCmb, 1, 1, kMainRows, kMainCols);

  struct Getter {
    int command;
    // "None" is not the same as a new cell's default. Outside, the font size is 0 and the inset 0,
    // while a cell with these omitted reads 40 and 9; the background is 0xFFFFFF outside and
    // 0xFF000000 when omitted.
    int32_t inside, none;
  } getters[] = {{kGetType, 2, 1},         {kGetTextColor, 5, 0},   {kGetBackground, 0x112233, 0xFFFFFF},
                 {kGetFontSize, 77, 0},    {kGetFontAttr, 15, 0},   {kGetExtra, 12, 0},
                 {kGetInputType, 6, 0},    {kGetAlignMode, 7, 1},   {kGetPwdMode, 1, 0},
                 {kDSGetReadOnly, 1, 0}};
  // One step beyond each side of the table, then the extremes. INT_MIN is among them because
  // taking 1 from it, as the step from the program's numbers to the model's does, overflows.
  struct Place {
    uint32_t unit;
    int row, col;
  } places[] = {{kMain, 0, 1},       {kMain, 1, 0},       {kMain, kMainRows + 1, 1}, {kMain, 1, kMainCols + 1},
                {kMain, INT_MIN, 1}, {kMain, 1, INT_MIN}, {kMain, -1, -1},          {kUnbound, 1, 1},
                {kLabel, 1, 1}};
  // First shows that the values are really in the table; otherwise the "none" answers below would
  // prove nothing.
  for (const Getter& g : getters) EXPECT_EQ(Get(kMain, g.command, 2, 2), g.inside) << g.command;
  EXPECT_EQ(AsText(On(kMain, kGetFontName, {Int(2), Int(2)})), "黑体");
  EXPECT_EQ(AsText(On(kMain, kGetText, {Int(2), Int(3)})), "2,3");
  EXPECT_EQ(AsInt(On(kMain, kHasCmb, {Int(2), Int(2), Int(1)})), 1);
  EXPECT_EQ(AsInt(On(kMain, kHasLine, {Int(2), Int(2), Int(15)})), 1);
  for (const Place& p : places) {
    SCOPED_TRACE("unit " + std::to_string(p.unit) + " at " + std::to_string(p.row) + "," + std::to_string(p.col));
    for (const Getter& g : getters) EXPECT_EQ(Get(p.unit, g.command, p.row, p.col), g.none) << g.command;
    EXPECT_EQ(AsText(On(p.unit, kGetFontName, {Int(p.row), Int(p.col)})), "宋体");
    // The pointer itself is compared, because outside the table there is no text at all, which is
    // not the same as an empty one.
    EXPECT_EQ(ValueOf<const char*>(On(p.unit, kGetText, {Int(p.row), Int(p.col)})), nullptr);
    EXPECT_EQ(ValueOf<const uint8_t*>(On(p.unit, kDSGetData, {Int(p.row), Int(p.col)})), nullptr);
    for (int direction = 1; direction <= 4; ++direction)
      EXPECT_EQ(AsInt(On(p.unit, kHasCmb, {Int(p.row), Int(p.col), Int(direction)})), 0) << direction;
    EXPECT_EQ(AsInt(On(p.unit, kHasLine, {Int(p.row), Int(p.col), Int(1)})), 0);
    // The test asks whether all lines named in the mask are there. With none named the answer is
    // yes, even where there is no cell.
    EXPECT_EQ(AsInt(On(p.unit, kHasLine, {Int(p.row), Int(p.col), Int(0)})), 1) << "asking for no line";
  }
}

// A setter whose first cell lies outside does nothing, even when its range
// reaches into the table, and no listener hears of it; on an unbound data
// source and on a unit of another kind the setters do nothing either.
SCENARIO(CellCommands, SettersOutsideChangeNothing) {
  LoadTablesProgram();
  NumberCells(kMain);
  // Lines, a merged area and a cell of kind 4 give the removing, splitting and data commands
  // something to damage, should one of them act after all.
  OnRange(kMain, kAddLine, 1, 1, kMainRows, kMainCols, Int(63));
  OnRange(kMain, kCmb, 2, 2, 2, 2);
  OnRange(kMain, kSetType, 4, 5, 1, 1, Int(4));
  // The saved bytes stand for the whole table, so one comparison covers the attributes, texts,
  // lines and merges together.
  const std::vector<uint8_t> before = SavedTable(kMain);
  RecordingLink link;
  link.Attach(&Model(kMain));

  // Two lists, because the range commands take four numbers before their value and the cell
  // commands only two. kAddLine gets 511, the sum of all nine line bits from 1 to 256.
  struct Setter {
    int command;
    ValueSlot value;
  } rangeSetters[] = {{kSetType, Int(4)},        {kSetTextColor, Int(9)},     {kSetBackground, Int(9)},
                      {kSetFontName, Text("黑体")}, {kSetFontSize, Int(99)},     {kSetFontAttr, Int(15)},
                      {kSetExtra, Int(30)},      {kSetInputType, Int(3)},     {kSetAlignMode, Int(5)},
                      {kSetPwdMode, Bool(true)}, {kDSSetReadOnly, Bool(true)}, {kEmptyCell, Omitted()},
                      {kCmb, Omitted()},         {kAddLine, Int(511)},        {kRemoveLine, Omitted()}},
    cellSetters[] = {{kSetText, Text("外")}, {kDSSetData, ByteSet({1, 2, 3})}, {kDSSplit, Omitted()}};
  struct Place {
    int row, col;
  } outside[] = {{0, 1}, {1, 0}, {kMainRows + 1, 1}, {1, kMainCols + 1}, {INT_MIN, 2}, {-1, 2}};
  for (const Place& p : outside) {
    SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.col));
    // Three by three cells from (0, 1) cover rows 0 to 2, and from (-1, 2) rows -1 to 1. Cutting
    // such a range at the table's start instead of refusing it would change row 1 and show in the
    // saved bytes.
    for (const Setter& s : rangeSetters) OnRange(kMain, s.command, p.row, p.col, 3, 3, s.value);
    for (const Setter& s : cellSetters) On(kMain, s.command, {Int(p.row), Int(p.col), s.value});
    EXPECT_EQ(SavedTable(kMain), before);
    EXPECT_EQ(link.Take(), Notices{});
  }
  for (uint32_t unit : {kUnbound, kLabel}) {
    for (const Setter& s : rangeSetters) OnRange(unit, s.command, 1, 1, 1, 1, s.value);
    for (const Setter& s : cellSetters) On(unit, s.command, {Int(1), Int(1), s.value});
  }
  On(kLabel, kSetInitData, {Int(2)});
  // The setters must not bind the data source to a table of their own making, so it still has no
  // provider.
  EXPECT_EQ(Model(kUnbound).GetProvider(), nullptr);
  EXPECT_EQ(SavedTable(kMain), before);
  link.Attach(nullptr);
}

// Counts past the end act up to the last row and column; the notices carry
// the range as it was cut. Counts of 0 or below change no cell.
SCENARIO(CellCommands, RangesAreCutAtTheTablesEnd) {
  LoadTablesProgram();
  NumberCells(kMain);
  RecordingLink link;
  link.Attach(&Model(kMain));

  // The table has 4 rows and 5 columns, so from (3, 4) only 2 x 2 of the 10 x 10 cells exist. The
  // notice therefore says {2, 3, 2, 2}, counted from 0.
  OnRange(kMain, kSetTextColor, 3, 4, 10, 10, Int(0xABCDEF));
  for (int r = 1; r <= kMainRows; ++r)
    for (int c = 1; c <= kMainCols; ++c)
      EXPECT_EQ(Get(kMain, kGetTextColor, r, c), r >= 3 && c >= 4 ? 0xABCDEF : 0) << r << "," << c;
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {2, 3, 2, 2})}));

  // Without a value the command draws the four edges, and it draws them around the range as cut.
  // The right and bottom lines thus land on column 5 and row 4 and are not lost beyond the table.
  OnRange(kMain, kAddLine, 3, 4, 10, 10);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_LINES, {2, 3, 2, 2})}));
  EXPECT_EQ(FlagsAt(4, 5) & CELL_LINE_MASK, CELL_LINE_RIGHT | CELL_LINE_BOTTOM);
  EXPECT_EQ(FlagsAt(3, 4) & CELL_LINE_MASK, CELL_LINE_LEFT | CELL_LINE_TOP);
  EXPECT_EQ(FlagsAt(2, 4) & CELL_LINE_MASK, CELL_LINE_BOTTOM) << "the facing line above";
  EXPECT_EQ(FlagsAt(3, 3) & CELL_LINE_MASK, CELL_LINE_RIGHT) << "the facing line on the left";

  OnRange(kMain, kCmb, 3, 4, 10, 10);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {2, 3, 2, 2})}));
  EXPECT_EQ(FlagsAt(4, 5) & CELL_MERGE_MASK, CELL_MERGE_LEFT | CELL_MERGE_UP);

  // From row 2 a count of 100 leaves rows 2 to 4, three rows of one column.
  OnRange(kMain, kEmptyCell, 2, 2, 100, 1);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {1, 1, 3, 1})}));
  // Cells (3, 4) to (4, 5) are merged by now and still have their four texts: merging marks the
  // cells but empties none of them.
  EXPECT_EQ(Texts(Table(kMain)),
            (std::vector<std::string>{"1,1|1,2|1,3|1,4|1,5", "2,1||2,3|2,4|2,5", "3,1||3,3|3,4|3,5",
                                      "4,1||4,3|4,4|4,5"}));

  // These calls are judged by the saved bytes alone. Size 60 occurs nowhere in the table and (1,
  // 1) still has its text, so any effect would show.
  const std::vector<uint8_t> before = SavedTable(kMain);
  OnRange(kMain, kSetFontSize, 2, 2, 0, 1, Int(60));
  OnRange(kMain, kSetFontSize, 2, 2, -3, -3, Int(60));
  OnRange(kMain, kCmb, 2, 2, 0, 5);
  OnRange(kMain, kAddLine, 2, 2, -1, 1, Int(15));
  OnRange(kMain, kEmptyCell, 1, 1, 0, 0);
  EXPECT_EQ(SavedTable(kMain), before);
  link.Attach(nullptr);
}

// Texts as stored (a password's too, a number as its input type keeps it),
// data of picture-data and byte-set cells, each refused by the other kind,
// and emptying a range of every kind.
SCENARIO(CellCommands, TextsAndData) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  auto text = [](int row, int col) { return AsText(On(kMain, kGetText, {Int(row), Int(col)})); };
  auto data = [](int row, int col) { return AsBytes(On(kMain, kDSGetData, {Int(row), Int(col)})); };

  On(kMain, kSetText, {Int(1), Int(1), Text("甲乙")});
  EXPECT_EQ(text(1, 1), "甲乙");
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {0, 0, 1, 1})}));
  OnRange(kMain, kSetPwdMode, 1, 1, 1, 1, Bool(true));
  EXPECT_EQ(text(1, 1), "甲乙") << "a password reads as stored";
  // The input type is set before the text, so the text meets a cell that keeps whole numbers: of "
  // 12abc" the blank in front and everything from the letter on are dropped.
  OnRange(kMain, kSetInputType, 1, 3, 1, 1, Int(3));
  On(kMain, kSetText, {Int(1), Int(3), Text(" 12abc")});
  EXPECT_EQ(text(1, 3), "12");
  // Puts a text in first, so that the omitted text has something to clear.
  On(kMain, kSetText, {Int(1), Int(4), Text("x")});
  On(kMain, kSetText, {Int(1), Int(4), Omitted()});
  EXPECT_EQ(text(1, 4), "");

  // The 0 in the middle of bytes shows that data goes by its length and does not end at a zero.
  // The picture is only the beginning of a bitmap, yet it must come back as given, so the cell
  // stores it unexamined.
  const std::vector<uint8_t> bytes{1, 2, 0, 3}, picture{'B', 'M', 0, 0};
  OnRange(kMain, kSetType, 2, 1, 1, 1, Int(4));
  OnRange(kMain, kSetType, 2, 2, 1, 1, Int(3));
  OnRange(kMain, kSetType, 1, 2, 1, 1, Int(2));
  // Drops the notices of the changes of kind, so that the three counted below are those of the
  // three writes.
  link.Take();
  On(kMain, kDSSetData, {Int(2), Int(1), ByteSet(bytes)});
  On(kMain, kDSSetData, {Int(2), Int(2), ByteSet(picture)});
  On(kMain, kSetText, {Int(1), Int(2), Text("C:\\图片.bmp")});
  EXPECT_EQ(link.Take().size(), 3u);
  EXPECT_EQ(data(2, 1), bytes);
  EXPECT_EQ(data(2, 2), picture);
  EXPECT_EQ(text(2, 1), "") << "a data cell has no text";
  EXPECT_EQ(data(1, 2), std::vector<uint8_t>{}) << "a picture file's name is no data";
  EXPECT_EQ(text(1, 2), "C:\\图片.bmp");

  // Both refusals are silent: the old content stays and no notice goes out, which the empty list
  // below confirms.
  On(kMain, kSetText, {Int(2), Int(1), Text("不行")});
  On(kMain, kDSSetData, {Int(1), Int(1), ByteSet(bytes)});
  EXPECT_EQ(data(2, 1), bytes) << "a data cell refuses a text";
  EXPECT_EQ(text(1, 1), "甲乙") << "a text cell refuses data";
  EXPECT_EQ(link.Take(), Notices{});

  On(kMain, kDSSetData, {Int(2), Int(1), Of<const uint8_t*>(TYPE_BYTES, nullptr)});
  EXPECT_EQ(data(2, 1), std::vector<uint8_t>{}) << "the empty byte set empties the data";
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_CELLS, {1, 0, 1, 1})}));

  // Fills the cell again, so the 2 x 2 range now holds a text, a picture file's name, a byte set
  // and picture data, one cell of each kind.
  On(kMain, kDSSetData, {Int(2), Int(1), ByteSet(bytes)});
  OnRange(kMain, kEmptyCell, 1, 1, 2, 2);
  // Only the last notice is looked at, because refilling the cell left one of its own before it.
  EXPECT_EQ(link.Take().back(), Changed(TABLE_CHANGE_CELLS, {0, 0, 2, 2}));
  const struct {
    int row, col, type;
  } emptied[] = {{1, 1, 1}, {1, 2, 2}, {2, 1, 4}, {2, 2, 3}};
  for (const auto& e : emptied) {
    EXPECT_EQ(text(e.row, e.col), "");
    EXPECT_EQ(data(e.row, e.col), std::vector<uint8_t>{});
    EXPECT_EQ(Get(kMain, kGetType, e.row, e.col), e.type) << "emptying keeps the kind";
  }
  EXPECT_EQ(text(1, 3), "12") << "outside the range";
  link.Attach(nullptr);
}

// Merging 2 x 3 cells marks each cell towards its neighbours in the area;
// a merge touching it dissolves it first; splitting any cell dissolves the
// whole area.
SCENARIO(CellCommands, MergingAndSplitting) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  auto merged = [](int row, int col, int direction) {
    return AsInt(On(kMain, kHasCmb, {Int(row), Int(col), Int(direction)}));
  };

  // The area covers rows 2 and 3, columns 2 to 4. The directions are 1 left, 2 up, 3 right and 4
  // down, so (2, 3) in the top row is joined everywhere but up, and (3, 4) in the lower right
  // corner only left and up.
  OnRange(kMain, kCmb, 2, 2, 2, 3);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {1, 1, 2, 3})}));
  EXPECT_EQ(std::vector<int>({merged(2, 3, 1), merged(2, 3, 2), merged(2, 3, 3), merged(2, 3, 4)}),
            std::vector<int>({1, 0, 1, 1}));
  EXPECT_EQ(std::vector<int>({merged(3, 4, 1), merged(3, 4, 2), merged(3, 4, 3), merged(3, 4, 4)}),
            std::vector<int>({1, 1, 0, 0}));
  // Numbers outside 1 to 4 name no direction and answer 0, even for a merged cell.
  EXPECT_EQ(merged(2, 3, 0), 0);
  EXPECT_EQ(merged(2, 3, 5), 0);

  // Rows 3 and 4, columns 4 and 5 share cell (3, 4) with the old area. The notice spans both
  // areas, rows 2 to 4 and columns 2 to 5, but the new merge is just the 2 x 2 cells asked for:
  // (3, 4) is now its upper left corner and (2, 2) is free.
  OnRange(kMain, kCmb, 3, 4, 2, 2);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {1, 1, 3, 4})})) << "grown over the touched area";
  EXPECT_EQ(FlagsAt(2, 2) & CELL_MERGE_MASK, 0u);
  EXPECT_EQ(FlagsAt(3, 4) & CELL_MERGE_MASK, CELL_MERGE_RIGHT | CELL_MERGE_DOWN);

  // Names the lower right cell, so the command has to find the rest of the area from the cell's
  // marks; the notice covers all of it.
  On(kMain, kDSSplit, {Int(4), Int(5)});
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_MERGED, {2, 3, 2, 2})}));
  for (int r = 1; r <= kMainRows; ++r)
    for (int c = 1; c <= kMainCols; ++c) EXPECT_EQ(FlagsAt(r, c) & CELL_MERGE_MASK, 0u) << r << "," << c;
  link.Attach(nullptr);
}

// Edge lines set the facing line of the neighbour outside, inner lines and
// diagonals have their own bits, bits above the ninth are ignored, and a
// cell's test looks only at its own edges and diagonals.
SCENARIO(CellCommands, Lines) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  // True only when all lines in the mask are there. The bits are 1 left, 2 top, 4 right and 8
  // bottom, then 16 and 32 for inner lines and 64, 128 and 256 for the diagonals.
  auto has = [](int row, int col, int mask) {
    return AsInt(On(kMain, kHasLine, {Int(row), Int(col), Int(mask)})) == 1;
  };

  // The left line of column 3 is also the right line of column 2, and both cells are marked. The
  // notice names just the cell asked for, so a listener has to allow for the neighbours itself.
  OnRange(kMain, kAddLine, 1, 3, 1, 1, Int(1));
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_LINES, {0, 2, 1, 1})}));
  EXPECT_TRUE(has(1, 3, 1));
  EXPECT_TRUE(has(1, 2, 4)) << "the right line of column 2";
  EXPECT_FALSE(has(1, 2, 1));

  OnRange(kMain, kAddLine, 2, 2, 2, 2);  // the four edges
  EXPECT_TRUE(has(2, 2, 3));
  EXPECT_FALSE(has(2, 2, 15));
  EXPECT_TRUE(has(3, 3, 12));
  EXPECT_TRUE(has(2, 1, 4) && has(1, 2, 8) && has(2, 4, 1) && has(4, 3, 2)) << "the facing lines outside";
  EXPECT_FALSE(has(2, 2, 4)) << "no inner line yet";
  OnRange(kMain, kAddLine, 2, 2, 2, 2, Int(16 | 32));
  EXPECT_TRUE(has(2, 2, 15) && has(3, 3, 15));
  // Cell (4, 5) has no line at all. Asked for 16 or 32, the test drops these bits and is left with
  // an empty mask, which is always met.
  EXPECT_TRUE(has(4, 5, 16) && has(4, 5, 32) && has(4, 5, 0)) << "inner-line bits mean nothing for one cell";

  OnRange(kMain, kAddLine, 1, 1, 2, 2, Int(64 | 128 | 256));
  EXPECT_EQ(FlagsAt(1, 1) & (CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS),
            CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS);
  EXPECT_EQ(FlagsAt(2, 2) & (CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS), 0u) << "the first cell only";
  EXPECT_TRUE(has(1, 1, 64 | 128 | 256));
  EXPECT_FALSE(has(1, 1, 64 | 1));

  link.Take();
  OnRange(kMain, kRemoveLine, 2, 2, 2, 2);
  EXPECT_EQ(link.Take(), (Notices{Changed(TABLE_CHANGE_LINES, {1, 1, 2, 2})}));
  EXPECT_FALSE(has(2, 2, 1) || has(2, 2, 2) || has(3, 3, 4) || has(3, 3, 8));
  EXPECT_FALSE(has(2, 1, 4) || has(1, 2, 8) || has(2, 4, 1) || has(4, 3, 2)) << "the facing lines go too";
  EXPECT_TRUE(has(2, 2, 4) && has(2, 2, 8)) << "the inner lines stay";
  // 128 belongs to CELL_DIAGONAL_SPLIT, so that bit goes while the other two diagonals of the cell
  // stay.
  OnRange(kMain, kRemoveLine, 1, 1, 1, 1, Int(128));
  EXPECT_EQ(FlagsAt(1, 1) & (CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS),
            CELL_DIAGONAL | CELL_DIAGONAL_CROSS);
  link.Attach(nullptr);
}

// The template takes every value in the setters' codes (the kind too,
// though new cells never take a kind); no listener hears of it. Cells made
// afterwards carry it; omitted values give the table's defaults.
SCENARIO(CellCommands, TemplateOfNewCells) {
  LoadTablesProgram();
  RecordingLink link;
  link.Attach(&Model(kMain));
  // The order is kind, text colour, background, font name, size, face, inset, alignment, input
  // type and lines. The last one, true, gives the template all four edge lines.
  On(kMain, kSetInitData, {Int(3), Int(0xFF), Int(0xFF00), Text("黑体"), Int(60), Int(9), Int(15), Int(5), Int(3),
                           Bool(true)});
  EXPECT_EQ(link.Take(), Notices{});
  // A reference to the table's own template, not a snapshot. The checks after the later
  // kSetInitData calls read through it again.
  const CTableCell& made = Table(kMain).GetDefaultCell();
  EXPECT_EQ(made.GetFlags(),
            CELL_KIND_PICTURE_DATA | CELL_BOLD | CELL_STRIKEOUT | 5 | CELL_INPUT_INT | CELL_LINE_MASK);

  // Appended: rows inserted before others take those rows' lines.
  ASSERT_EQ(AsInt(On(kMain, kAppendRow)), 1);
  // The kind reads 1 although the template's flags hold 3, and password and read-only stay off
  // because the template's values do not include them.
  const struct {
    int command;
    int32_t value;
  } expected[] = {{kGetType, 1},        {kGetTextColor, 0xFF}, {kGetBackground, 0xFF00}, {kGetFontSize, 60},
                  {kGetFontAttr, 9},    {kGetExtra, 15},       {kGetAlignMode, 5},       {kGetInputType, 3},
                  {kGetPwdMode, 0},     {kDSGetReadOnly, 0}};
  for (const auto& e : expected) EXPECT_EQ(Get(kMain, e.command, kMainRows + 1, 3), e.value) << e.command;
  EXPECT_EQ(AsText(On(kMain, kGetFontName, {Int(kMainRows + 1), Int(3)})), "黑体");
  EXPECT_EQ(AsInt(On(kMain, kHasLine, {Int(kMainRows + 1), Int(3), Int(15)})), 1);
  EXPECT_EQ(Get(kMain, kGetFontSize, kMainRows, 3), 40) << "the cells there before";

  On(kMain, kSetInitData, {});
  // A freshly constructed cell serves as the measure, so the defaults are not written out here a
  // second time.
  const CTableCell defaults;
  EXPECT_EQ(made.GetFlags(), defaults.GetFlags());
  EXPECT_EQ(made.GetTextColour(), defaults.GetTextColour());
  EXPECT_EQ(made.GetBackground(), defaults.GetBackground());
  EXPECT_EQ(made.GetFontSize(), defaults.GetFontSize());
  EXPECT_EQ(made.GetInset(), defaults.GetInset());
  CString face;
  made.GetFontName(face);
  EXPECT_EQ(std::string(static_cast<const char*>(face)), "宋体");

  // Sixteen characters of two bytes each, 32 in all, which is past the limit of 30.
  const char* tooLong = "一二三四五六七八九十一二三四五六";
  On(kMain, kSetInitData,
     {Omitted(), Omitted(), Omitted(), Text(tooLong), Int(-20), Omitted(), Int(-4), Int(0), Int(12)});
  made.GetFontName(face);
  EXPECT_EQ(std::string(static_cast<const char*>(face)), "宋体") << "a name too long";
  EXPECT_EQ(made.GetInset(), 9);
  // The 1 is the default alignment alone. The tenth value is not given, so the lines of the first
  // template are gone as well.
  EXPECT_EQ(made.GetFlags(), 1u) << "alignment 0 and input type 12 stay out";
  link.Attach(nullptr);
}
