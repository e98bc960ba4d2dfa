/*
 * Keeps a unit in step with one cell of a data source. Binding looks the source up by name and
 * attaches to its model; the model's notices then arrive in OnNotify, which turns them into
 * reloads, read-only updates or commits on the unit. The names and ids are references held by the
 * link, so each lookup sees their current values, and the column is searched for again on each
 * access instead of being cached.
 */
#include "unit_data_link.h"

#include <cstring>

#include "data_binding.h"
#include "model_access.h"
#include "runtime_app.h"
#include "table_notices.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "wnd.h"

namespace {
// Whether a notice of the model changes what the bound column shows.
bool ChangesBoundCell(int code, intptr_t argument, int column) {
  switch (code) {
    case TABLE_CHANGE_RESET:
    case TABLE_CHANGE_COLS_INSERTED:
    case TABLE_CHANGE_COLS_REMOVED: return true;
    case TABLE_CHANGE_CELLS: {
      // Any row: the current row is not compared.
      const TableRange& range = NoticeRange(argument);
      // The range is half open: col 2 with cols 3 covers columns 2, 3 and 4, but not 5.
      return column >= range.col && column < range.col + range.cols;
    }
    default: return false;
  }
}
// The program's own disabled flag of the unit, kept in its record.
bool DisabledByProgram(uint32_t windowId, uint32_t unitId) {
  uint8_t* record = theApp.FindUnitRecord(windowId, unitId, nullptr, nullptr);
  // A unit without a record counts as not disabled.
  return record && UnitRecordView(record).Has(UNIT_DISABLED);
}
}  // namespace

int CUnitDataLink::OnNotify(int kind, int code, intptr_t argument) {
  if (!GetModel()) return 0;
  switch (kind) {
    case TABLE_NOTIFY_CHANGED:
      if (ChangesBoundCell(code, argument, Column())) m_unit->Reload();
      break;
    case TABLE_NOTIFY_PROVIDER:
    case TABLE_NOTIFY_ROW:
    case TABLE_NOTIFY_REFRESH: m_unit->Reload(); break;
    case TABLE_NOTIFY_FLAGS: m_unit->FollowReadOnly(); break;
    case TABLE_NOTIFY_COMMIT: m_unit->CommitValue(); break;
    default: break;
  }
  return 0;
}

LRESULT CUnitDataLink::OnBindMessage(WPARAM wParam) {
  if (m_sourceName.IsEmpty()) return 0;
  if (wParam != 0) {
    const char* name = BroadcastDataSourceName(m_windowId, wParam);
    if (!name || std::strcmp(name, m_sourceName) != 0) return 0;
  }
  Rebind();
  return 0;
}

void CUnitDataLink::Rebind() {
  // Attaching comes first because the link's cell and read-only queries go to the attached model;
  // in another order the unit would follow the old one.
  Attach(FindDataSource(m_windowId, m_sourceName));
  m_unit->FollowReadOnly();
  m_unit->Reload();
}

LRESULT CUnitDataLink::BoundSourceAnswer() const {
  HWND window = nullptr;
  FindDataSource(m_windowId, m_sourceName, &window);
  return reinterpret_cast<LRESULT>(window);
}

int CUnitDataLink::Column() const { return GetModel() ? ModelFindColumn(GetModel(), m_columnName) : -1; }

CString CUnitDataLink::CellText() const {
  const int column = Column();
  return column < 0 ? CString() : ModelCellText(GetModel(), ModelCurrentRow(GetModel()), column);
}

CString CUnitDataLink::DisplayText() const {
  const int column = Column();
  return column < 0 ? CString() : ModelDisplayText(GetModel(), ModelCurrentRow(GetModel()), column);
}

void CUnitDataLink::CellBinary(CByteBuffer& bytes) const {
  // Cleared before the lookup, so a missing column leaves no bytes of an earlier cell.
  bytes.Clear();
  const int column = Column();
  if (column >= 0) ModelCellBinary(GetModel(), ModelCurrentRow(GetModel()), column, bytes);
}

bool CUnitDataLink::ModelReadOnly() const { return ModelIsReadOnly(GetModel()); }

void CUnitDataLink::EnableUnlessReadOnly(CWnd& window) const {
  // The program's flag is read afresh here, so a model that turns writable does not enable a unit
  // the program disabled.
  window.EnableWindow(!ModelReadOnly() && !DisabledByProgram(m_windowId, m_unitId) ? TRUE : FALSE);
}

void CUnitDataLink::WriteCell(const char* text) {
  const int column = Column();
  if (column < 0) return;
  const int row = ModelCurrentRow(GetModel());
  // A null text compares as empty, so null against an empty cell writes nothing.
  if (std::strcmp(ModelCellText(GetModel(), row, column), text ? text : "") != 0)
    ModelSetCellText(GetModel(), row, column, text);
}
