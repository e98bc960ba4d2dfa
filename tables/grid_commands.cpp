// The commands on a grid unit itself: caret and selection, fitting the zoom
// to the width, the clipboard and printing. Rows and columns are 1-based;
// optional counts default to 1. None of them raises the grid's events.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "command_arg_readers.h"
#include "command_functions.h"
#include "grid_wnd.h"
#include "runtime_values.h"
#include "unit_support.h"
#include "value_slot.h"

namespace {
using cmdargs::SetInt;

// Argument 0 as the grid: a missing window or unit is the fatal runtime
// error; a unit of another type gives null, and the command does nothing.
CGridWnd* GridArg(int argc, const ValueSlot* args) {
  static const ValueSlot kOmitted{};
  return dynamic_cast<CGridWnd*>(ResolveUnitArg(argc > 0 ? &args[0] : &kOmitted));
}

// Sums of program values in 64 bits, brought back into int: a count past
// the end reaches as far as the table goes.
int Clamped(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The cell of arguments 1 and 2, 0-based.
struct CellArgs {
  int row, col;
};
CellArgs CellOf(int argc, const ValueSlot* args) {
  return {Clamped(int64_t{cmdargs::Int(argc, args, 1, 0)} - 1), Clamped(int64_t{cmdargs::Int(argc, args, 2, 0)} - 1)};
}
}  // namespace

extern "C" void __cdecl CmdGDSetCaret(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) {
    const CellArgs cell = CellOf(argc, args);
    grid->MoveCaret(cell.row, cell.col);
  }
}

extern "C" void __cdecl CmdGDSelect(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) {
    const CellArgs cell = CellOf(argc, args);
    const int rows = cmdargs::Int(argc, args, 3, 1), cols = cmdargs::Int(argc, args, 4, 1);
    grid->SelectRange(cell.row, cell.col, Clamped(int64_t{cell.row} + rows - 1), Clamped(int64_t{cell.col} + cols - 1));
  }
}

extern "C" void __cdecl CmdGDSelectAll(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) grid->SelectAll(1);
}

extern "C" void __cdecl CmdGDCaretRow(ValueSlot* result, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) SetInt(result, grid->GetSelTop() + 1);
}

extern "C" void __cdecl CmdGDCaretCol(ValueSlot* result, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) SetInt(result, grid->GetSelLeft() + 1);
}

extern "C" void __cdecl CmdGDSelectRows(ValueSlot* result, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) SetInt(result, grid->GetSelRowCount());
}

extern "C" void __cdecl CmdGDSelectCols(ValueSlot* result, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) SetInt(result, grid->GetSelColCount());
}

extern "C" void __cdecl CmdGDInWin(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) grid->ZoomToFitWidth();
}

extern "C" void __cdecl CmdGDCopyAll(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) grid->CopySelection();
}

extern "C" void __cdecl CmdGDCopy(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) {
    const CellArgs cell = CellOf(argc, args);
    grid->CopyCells(cell.row, cell.col, cmdargs::Int(argc, args, 3, 1), cmdargs::Int(argc, args, 4, 1));
  }
}

extern "C" void __cdecl CmdGDPasteToCaret(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) grid->PasteAtSelection(0);
}

extern "C" void __cdecl CmdGDPaste(ValueSlot*, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) {
    const CellArgs cell = CellOf(argc, args);
    grid->PasteCells(cell.row, cell.col, 0);
  }
}

// Answers the job's error as a new text, empty after a finished or
// cancelled job.
extern "C" void __cdecl CmdGDPrint(ValueSlot* result, int argc, ValueSlot* args) {
  if (CGridWnd* grid = GridArg(argc, args)) {
    const char* name = cmdargs::TextOrNull(argc, args, 2);
    CString error;
    grid->PrintGrid(name && *name ? name : nullptr, cmdargs::Flag(argc, args, 1, true) ? 1 : 0, &error);
    if (!error.IsEmpty()) {
      char* text = AllocText(error);
      std::memcpy(result->value, &text, sizeof text);
    }
  }
}

// One preview per grid: an open one is brought forward.
extern "C" void __cdecl CmdGDPrintPreview(ValueSlot*, int argc, ValueSlot* args) {
  CGridWnd* grid = GridArg(argc, args);
  if (!grid) return;
  if (grid->m_preview.m_hWnd && ::IsWindow(grid->m_preview.m_hWnd)) {
    ::SetActiveWindow(grid->m_preview.m_hWnd);
    return;
  }
  grid->m_preview.Create(grid);
}
