// The table commands on a data source's shape: fixed rows and columns, row
// heights and column widths, the size, inserting, appending and removing
// rows and columns, and appending the rows of another data source or
// provider unit. Each is the model's operation on 1-based numbers; the
// model checks and clamps them and tells the listeners.
#include <cstring>

#include "command_functions.h"
#include "data_provider.h"
#include "data_src_unit.h"
#include "library_info.h"
#include "provider_unit.h"
#include "request_codes.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;

namespace {
using Reading = int (CTableModel::*)() const;
using Sizing = int (CTableModel::*)(int, int, int);
using Spanning = int (CTableModel::*)(int, int);

void Answer(ValueSlot* result, int argc, ValueSlot* args, Reading read) { SetInt(result, (Model(argc, args).*read)()); }

// (unit, row or column, [count = 1]) as the logical result.
void ChangeSpan(ValueSlot* result, int argc, ValueSlot* args, Spanning change) {
  CTableModel& model = Model(argc, args);
  SetBool(result, (model.*change)(Position(argc, args, 1), Int(argc, args, 2, 1)) == 1);
}

// (unit, first, [count = 1], size).
void SetSizes(int argc, ValueSlot* args, Sizing set) {
  CTableModel& model = Model(argc, args);
  (model.*set)(Position(argc, args, 1), Int(argc, args, 2, 1), Int(argc, args, 3));
}

// The provider of a data-source or provider unit named by argument i, when
// its data type says it is one and the unit lives; null otherwise.
CDataProvider* SourceProvider(int argc, const ValueSlot* args, int i) {
  if (!Given(argc, args, i)) return nullptr;
  const auto* type =
      reinterpret_cast<const DataTypeInfo*>(SendRequest(REQ_GET_DATA_TYPE_INFO, static_cast<int>(args[i].type), 0));
  if (!type || !(DataTypeState(type) & DTF_WINDOW_UNIT)) return nullptr;
  int32_t ids[2];  // window id, unit id
  std::memcpy(ids, args[i].value, sizeof ids);
  auto* object = reinterpret_cast<CWnd*>(SendRequest(REQ_FIND_UNIT, ids[0], ids[1]));
  if (!object) return nullptr;
  // The object is looked at as the class it really is: a unit named with a
  // data type other than its own gives nothing.
  if (DataTypeState(type) & DTF_DATA_SOURCE) {
    auto* source = dynamic_cast<CDataSrcUnit*>(object);
    return source ? source->m_model.GetProvider() : nullptr;
  }
  if (DataTypeState(type) & DTF_DATA_PROVIDER) {
    auto* provider = dynamic_cast<CProviderUnit*>(object);
    return provider ? provider->Provider() : nullptr;
  }
  return nullptr;
}
}  // namespace

extern "C" void __cdecl CmdGetFixedRowCount(ValueSlot* result, int argc, ValueSlot* args) {
  Answer(result, argc, args, &CTableModel::GetFixedRowCount);
}

// Omitted keeps the count and only widens it past a cut merged area.
extern "C" void __cdecl CmdSetFixedRowCount(ValueSlot*, int argc, ValueSlot* args) {
  Model(argc, args).SetFixedRows(Int(argc, args, 1, -1));
}

extern "C" void __cdecl CmdGetFixedColCount(ValueSlot* result, int argc, ValueSlot* args) {
  Answer(result, argc, args, &CTableModel::GetFixedColCount);
}

extern "C" void __cdecl CmdSetFixedColCount(ValueSlot*, int argc, ValueSlot* args) {
  Model(argc, args).SetFixedCols(Int(argc, args, 1, -1));
}

extern "C" void __cdecl CmdGetRowHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SetInt(result, Model(argc, args).GetRowHeight(Position(argc, args, 1)));
}

extern "C" void __cdecl CmdSetRowHeight(ValueSlot*, int argc, ValueSlot* args) {
  SetSizes(argc, args, &CTableModel::SetRowHeight);
}

extern "C" void __cdecl CmdGetColWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SetInt(result, Model(argc, args).GetColWidth(Position(argc, args, 1)));
}

extern "C" void __cdecl CmdSetColWidth(ValueSlot*, int argc, ValueSlot* args) {
  SetSizes(argc, args, &CTableModel::SetColWidth);
}

// (unit, [rows = 1], [columns = 1]): that many default cells.
extern "C" void __cdecl CmdInitSize(ValueSlot* result, int argc, ValueSlot* args) {
  SetBool(result, Model(argc, args).Reset(Int(argc, args, 1, 1), Int(argc, args, 2, 1)) == 1);
}

extern "C" void __cdecl CmdGetRowCount(ValueSlot* result, int argc, ValueSlot* args) {
  Answer(result, argc, args, &CTableModel::GetRowCount);
}

extern "C" void __cdecl CmdGetColCount(ValueSlot* result, int argc, ValueSlot* args) {
  Answer(result, argc, args, &CTableModel::GetColCount);
}

// Before the row; one past the last appends.
extern "C" void __cdecl CmdInsertRow(ValueSlot* result, int argc, ValueSlot* args) {
  ChangeSpan(result, argc, args, &CTableModel::InsertRows);
}

extern "C" void __cdecl CmdAppendRow(ValueSlot* result, int argc, ValueSlot* args) {
  SetBool(result, Model(argc, args).AppendRows(Int(argc, args, 1, 1)) == 1);
}

extern "C" void __cdecl CmdRemoveRow(ValueSlot* result, int argc, ValueSlot* args) {
  ChangeSpan(result, argc, args, &CTableModel::RemoveRows);
}

extern "C" void __cdecl CmdInsertCol(ValueSlot* result, int argc, ValueSlot* args) {
  ChangeSpan(result, argc, args, &CTableModel::InsertCols);
}

extern "C" void __cdecl CmdRemoveCol(ValueSlot* result, int argc, ValueSlot* args) {
  ChangeSpan(result, argc, args, &CTableModel::RemoveCols);
}

// (unit, source unit, [first row = 1], [count = all]): the rows of another
// data source's table or of a provider unit's, appended below.
extern "C" void __cdecl CmdDSAppend(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  CDataProvider* source = SourceProvider(argc, args, 1);
  if (!source) return;
  SetBool(result, model.AppendRowsFrom(source, ZeroBased(Int(argc, args, 2, 1)), Int(argc, args, 3, -1)) == 1);
}
