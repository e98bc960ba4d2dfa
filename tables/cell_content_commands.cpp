// The cell commands on content and structure: a cell's text and data,
// emptying a range, merging and splitting, and the lines of a range and of
// one cell. Positions are 1-based; the model checks them, so a cell outside
// the table reads as empty and is never written.
#include "cell_codes.h"
#include "command_functions.h"
#include "table_cell.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;
using namespace cellcodes;

namespace {
constexpr int kRemoveLines = 1;  // SetLines' mode that clears

void ChangeLines(int argc, ValueSlot* args, int mode) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  model.SetLines(r.row, r.col, r.rows, r.cols, Int(argc, args, 5, kAllEdges) & kLineMask, mode);
}
}  // namespace

// The text as stored, a password's too; data cells have none.
extern "C" void __cdecl CmdGetText(ValueSlot* result, int argc, ValueSlot* args) {
  CString text;
  Model(argc, args).GetCellText(Position(argc, args, 1), Position(argc, args, 2), text);
  SetPointer(result, AllocText(text));
}

// The provider brings the text into the cell's input type and refuses
// data cells.
extern "C" void __cdecl CmdSetText(ValueSlot*, int argc, ValueSlot* args) {
  const char* text = TextOrNull(argc, args, 3);
  Model(argc, args).SetCellText(Position(argc, args, 1), Position(argc, args, 2), text ? text : "");
}

// The bytes of a picture-data or byte-set cell; text cells have none.
extern "C" void __cdecl CmdDSGetData(ValueSlot* result, int argc, ValueSlot* args) {
  CTableCell cell;
  int length = 0;
  const uint8_t* data = nullptr;
  if (Model(argc, args).GetCell(cell, Position(argc, args, 1), Position(argc, args, 2), 1))
    data = cell.GetBinary(&length);
  SetPointer(result, data && length > 0 ? AllocByteSet(data, length) : nullptr);
}

// An empty byte set empties the cell's data; text cells refuse.
extern "C" void __cdecl CmdDSSetData(ValueSlot*, int argc, ValueSlot* args) {
  int length = 0;
  const uint8_t* bytes = Bytes(argc, args, 3, &length);
  Model(argc, args).SetCellData(Position(argc, args, 1), Position(argc, args, 2), bytes, length);
}

extern "C" void __cdecl CmdEmptyCell(ValueSlot*, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  model.ClearCells(r.row, r.col, r.rows, r.cols);
}

// Every merged area the range touches is dissolved first.
extern "C" void __cdecl CmdCmb(ValueSlot*, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  model.MergeCells(r.row, r.col, r.rows, r.cols);
}

// The whole merged area holding the cell.
extern "C" void __cdecl CmdDSSplit(ValueSlot*, int argc, ValueSlot* args) {
  Model(argc, args).SplitCell(Position(argc, args, 1), Position(argc, args, 2));
}

// (unit, row, col, direction 1 left, 2 up, 3 right, 4 down).
extern "C" void __cdecl CmdHasCmb(ValueSlot* result, int argc, ValueSlot* args) {
  const uint32_t flag = MergeFlag(Int(argc, args, 3));
  const uint32_t flags = Model(argc, args).GetCellFlags(Position(argc, args, 1), Position(argc, args, 2));
  SetBool(result, flag != 0 && (flags & flag) != 0);
}

extern "C" void __cdecl CmdAddLine(ValueSlot*, int argc, ValueSlot* args) { ChangeLines(argc, args, 0); }

extern "C" void __cdecl CmdRemoveLine(ValueSlot*, int argc, ValueSlot* args) { ChangeLines(argc, args, kRemoveLines); }

// True when the cell has every line the mask asks for; the inner-line bits
// mean nothing for one cell, and asking for none is true.
extern "C" void __cdecl CmdHasLine(ValueSlot* result, int argc, ValueSlot* args) {
  const uint32_t wanted = CellLineFlags(Int(argc, args, 3) & kLineMask);
  const uint32_t flags = Model(argc, args).GetCellFlags(Position(argc, args, 1), Position(argc, args, 2));
  SetBool(result, (flags & wanted) == wanted);
}
