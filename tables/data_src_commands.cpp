// The data-source commands on its current row, its bound units' display
// and their pending input. A move goes through the model, which keeps the
// row inside the table, lets bound editors store their input first and then
// tells every listener where the row went.
#include <algorithm>

#include "command_functions.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;

namespace {
// The row, brought into int range first (the model clamps it into the table).
void MoveTo(CTableModel& model, int64_t row) {
  model.SetCurrentRow(static_cast<int>(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX)));
}
}  // namespace

extern "C" void __cdecl CmdDSGoTop(ValueSlot*, int argc, ValueSlot* args) { MoveTo(Model(argc, args), 0); }

extern "C" void __cdecl CmdDSGoBottom(ValueSlot*, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  MoveTo(model, model.GetRowCount() - 1);
}

// (unit, [n = 1]): n rows on, or back for a negative n.
extern "C" void __cdecl CmdDSSkip(ValueSlot*, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  MoveTo(model, static_cast<int64_t>(model.GetCurrentRow()) + Int(argc, args, 1, 1));
}

extern "C" void __cdecl CmdDSGoto(ValueSlot*, int argc, ValueSlot* args) {
  MoveTo(Model(argc, args), static_cast<int64_t>(Int(argc, args, 1)) - 1);
}

// The 1-based current row, 0 when it lies outside the table.
extern "C" void __cdecl CmdDSRecNO(ValueSlot* result, int argc, ValueSlot* args) {
  const CTableModel& model = Model(argc, args);
  SetInt(result, model.IsRowValid(model.GetCurrentRow()) ? model.GetCurrentRow() + 1 : 0);
}

extern "C" void __cdecl CmdRefrush(ValueSlot*, int argc, ValueSlot* args) {
  Model(argc, args).Notify(TABLE_NOTIFY_REFRESH, 0, 0, nullptr);
}

extern "C" void __cdecl CmdSaveChange(ValueSlot*, int argc, ValueSlot* args) { Model(argc, args).CommitEdits(); }
