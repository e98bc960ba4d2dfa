// The cell commands on attributes: content kind, text colour, background,
// font face, size and style, inset, input type, alignment, and the
// password and read-only flags, each read from one cell and written over a
// range (unit, row, col, [rows], [cols], [value]); and the template of new
// cells. Positions outside the table read as the model's "none" values and
// are cut off or ignored when written.
#include <type_traits>

#include "cell_codes.h"
#include "command_functions.h"
#include "table_cell.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;
using namespace cellcodes;

namespace {
constexpr int kRangeValue = 5;  // the argument after a range

// (unit, row, col): read(model, row, col) as the result word.
template <class Read>
void AnswerCell(ValueSlot* result, int argc, ValueSlot* args, Read read) {
  const CTableModel& model = Model(argc, args);
  SetInt(result, static_cast<int32_t>(read(model, Position(argc, args, 1), Position(argc, args, 2))));
}

// (unit, range): one of the model's range setters with the value.
template <class V>
void SetOnRange(int argc, ValueSlot* args, int (CTableModel::*set)(int, int, int, int, V),
                std::type_identity_t<V> value) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  (model.*set)(r.row, r.col, r.rows, r.cols, value);
}

void SetFlagsOnRange(int argc, ValueSlot* args, uint32_t bits, uint32_t mask) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  model.SetCellFlagsMasked(r.row, r.col, r.rows, r.cols, bits, mask);
}

// A flag given true is added, anything else clears it.
void SwitchOnRange(int argc, ValueSlot* args, uint32_t bit) {
  if (Flag(argc, args, kRangeValue))
    SetFlagsOnRange(argc, args, bit, 0);
  else
    SetFlagsOnRange(argc, args, 0, bit);
}

void AnswerFlag(ValueSlot* result, int argc, ValueSlot* args, uint32_t bit) {
  AnswerCell(result, argc, args,
             [bit](const CTableModel& m, int row, int col) { return (m.GetCellFlags(row, col) & bit) != 0 ? 1 : 0; });
}

int32_t RangeValue(int argc, const ValueSlot* args, int32_t fallback) { return Int(argc, args, kRangeValue, fallback); }
}  // namespace

extern "C" void __cdecl CmdGetType(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args,
             [](const CTableModel& m, int row, int col) { return TypeOfKind(m.GetCellKind(row, col)); });
}

extern "C" void __cdecl CmdSetType(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellKind, KindOfType(RangeValue(argc, args, 1)));
}

extern "C" void __cdecl CmdGetTextColor(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args, [](const CTableModel& m, int row, int col) { return m.GetCellTextColour(row, col); });
}

extern "C" void __cdecl CmdSetTextColor(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellTextColour, static_cast<COLORREF>(RangeValue(argc, args, 0)));
}

extern "C" void __cdecl CmdGetBackground(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args, [](const CTableModel& m, int row, int col) { return m.GetCellBackground(row, col); });
}

// Without a colour the cell takes the grid's own background again.
extern "C" void __cdecl CmdSetBackground(ValueSlot*, int argc, ValueSlot* args) {
  const auto standard = static_cast<int32_t>(CTableCell::kDefaultBackground);
  SetOnRange(argc, args, &CTableModel::SetCellBackground, static_cast<COLORREF>(RangeValue(argc, args, standard)));
}

extern "C" void __cdecl CmdGetFontName(ValueSlot* result, int argc, ValueSlot* args) {
  CString name;
  Model(argc, args).GetCellFontName(Position(argc, args, 1), Position(argc, args, 2), name);
  SetPointer(result, AllocText(name));
}

// No name, an empty one or one too long for the cell gives the default face.
extern "C" void __cdecl CmdSetFontName(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellFontName, TextOrNull(argc, args, kRangeValue));
}

extern "C" void __cdecl CmdGetFontSize(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args, [](const CTableModel& m, int row, int col) { return m.GetCellFontSize(row, col); });
}

extern "C" void __cdecl CmdSetFontSize(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellFontSize, RangeValue(argc, args, CTableCell::kDefaultFontSize));
}

extern "C" void __cdecl CmdGetFontAttr(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args,
             [](const CTableModel& m, int row, int col) { return FontAttributes(m.GetCellFlags(row, col)); });
}

extern "C" void __cdecl CmdSetFontAttr(ValueSlot*, int argc, ValueSlot* args) {
  SetFlagsOnRange(argc, args, FontBits(RangeValue(argc, args, 0)), kFontMask);
}

extern "C" void __cdecl CmdGetExtra(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args, [](const CTableModel& m, int row, int col) { return m.GetCellInset(row, col); });
}

extern "C" void __cdecl CmdSetExtra(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellInset, RangeValue(argc, args, CTableCell::kDefaultInset));
}

extern "C" void __cdecl CmdGetInputType(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args,
             [](const CTableModel& m, int row, int col) { return InputType(m.GetCellInputType(row, col)); });
}

extern "C" void __cdecl CmdSetInputType(ValueSlot*, int argc, ValueSlot* args) {
  SetOnRange(argc, args, &CTableModel::SetCellInputType, InputBits(RangeValue(argc, args, 0)));
}

extern "C" void __cdecl CmdGetAlignMode(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerCell(result, argc, args,
             [](const CTableModel& m, int row, int col) { return AlignMode(m.GetCellFlags(row, col)); });
}

extern "C" void __cdecl CmdSetAlignMode(ValueSlot*, int argc, ValueSlot* args) {
  SetFlagsOnRange(argc, args, AlignBits(RangeValue(argc, args, 1)), CELL_ALIGN_MASK);
}

extern "C" void __cdecl CmdGetPwdMode(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerFlag(result, argc, args, CELL_PASSWORD);
}

extern "C" void __cdecl CmdSetPwdMode(ValueSlot*, int argc, ValueSlot* args) {
  SwitchOnRange(argc, args, CELL_PASSWORD);
}

extern "C" void __cdecl CmdDSGetReadOnly(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerFlag(result, argc, args, CELL_READONLY);
}

extern "C" void __cdecl CmdDSSetReadOnly(ValueSlot*, int argc, ValueSlot* args) {
  SwitchOnRange(argc, args, CELL_READONLY);
}

// (unit, [kind], [text colour], [background], [font name], [font size],
// [attributes], [inset], [alignment], [input type], [lines]): the cell new
// table positions are made from, in the codes of the setters above.
extern "C" void __cdecl CmdSetInitData(ValueSlot*, int argc, ValueSlot* args) {
  CTableCell cell;
  cell.SetKind(KindOfType(Int(argc, args, 1, 1)));
  cell.SetTextColour(static_cast<COLORREF>(Int(argc, args, 2, 0)));
  cell.SetBackground(static_cast<COLORREF>(Int(argc, args, 3, static_cast<int32_t>(CTableCell::kDefaultBackground))));
  cell.SetFontName(TextOrNull(argc, args, 4));
  cell.SetFontSize(Int(argc, args, 5, CTableCell::kDefaultFontSize));
  cell.SetInset(Int(argc, args, 7, CTableCell::kDefaultInset));
  uint32_t flags = cell.GetFlags() & CELL_KIND_MASK;
  flags |= FontBits(Int(argc, args, 6, 0)) | AlignBits(Int(argc, args, 8, 1)) | InputBits(Int(argc, args, 9, 0));
  if (Flag(argc, args, 10)) flags |= CELL_LINE_MASK;
  cell.SetFlags(flags);
  Model(argc, args).SetDefaultCell(&cell);
}
