// The table commands that save and load a data source's whole table or a
// block of its cells, as a byte set or a file. Loading a block writes every
// cell it covers, read-only ones too (the program asked for it; only the
// grid's paste spares them); with growth allowed the table gains the rows
// and columns the block needs, without it a block that does not fit is
// refused. Anything that cannot be read or written answers false (an empty
// byte set for the savers).
#include "byte_buffer.h"
#include "command_functions.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;

namespace {
constexpr int kOverwriteReadOnly = 0;  // LoadRange's keepReadOnly

void AnswerBuffer(ValueSlot* result, int saved, const CByteBuffer& buffer) {
  SetPointer(result, saved && buffer.GetSize() > 0 ? AllocByteSet(buffer.GetData(), buffer.GetSize()) : nullptr);
}
}  // namespace

extern "C" void __cdecl CmdSaveDS(ValueSlot* result, int argc, ValueSlot* args) {
  CByteBuffer buffer;
  const int saved = Model(argc, args).SaveToBuffer(buffer);
  AnswerBuffer(result, saved, buffer);
}

extern "C" void __cdecl CmdLoadDS(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  int length = 0;
  const uint8_t* bytes = Bytes(argc, args, 1, &length);
  SetBool(result, model.LoadFromMemory(bytes, length) == 1);
}

extern "C" void __cdecl CmdSaveDSFile(ValueSlot* result, int argc, ValueSlot* args) {
  SetBool(result, Model(argc, args).SaveToFile(TextOrNull(argc, args, 1)) == 1);
}

extern "C" void __cdecl CmdLoadDSFile(ValueSlot* result, int argc, ValueSlot* args) {
  SetBool(result, Model(argc, args).LoadFromFile(TextOrNull(argc, args, 1)) == 1);
}

// (unit, range): the block as a cell-block file's bytes.
extern "C" void __cdecl CmdSaveDSCell(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  CByteBuffer buffer;
  AnswerBuffer(result, model.SaveRangeToBuffer(buffer, r.row, r.col, r.rows, r.cols), buffer);
}

// (unit, row, col, bytes, [allow growth = true]).
extern "C" void __cdecl CmdLoadDSCell(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  int length = 0;
  const uint8_t* bytes = Bytes(argc, args, 3, &length);
  SetBool(result, model.LoadRangeFromMemory(bytes, length, Position(argc, args, 1), Position(argc, args, 2),
                                            Flag(argc, args, 4, true) ? 1 : 0, nullptr, nullptr, nullptr,
                                            kOverwriteReadOnly) == 1);
}

// (unit, range, file name).
extern "C" void __cdecl CmdSaveDSCellFile(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  const CellRange r = Range(argc, args, 1);
  SetBool(result, model.SaveRangeToFile(TextOrNull(argc, args, 5), r.row, r.col, r.rows, r.cols) == 1);
}

// (unit, row, col, file name, [allow growth = true]).
extern "C" void __cdecl CmdLoadDSCellFile(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  SetBool(result, model.LoadRangeFromFile(TextOrNull(argc, args, 3), Position(argc, args, 1), Position(argc, args, 2),
                                          Flag(argc, args, 4, true) ? 1 : 0, nullptr, nullptr, nullptr,
                                          kOverwriteReadOnly) == 1);
}
