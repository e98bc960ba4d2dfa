// What the core asks the table layer about data binding, handed down at
// start-up: a data source's model, a provider unit's provider, how a model
// gives its provider and stores its editors' pending input, the model's side
// of its links, and the reads and writes of the units bound to it.
#include "byte_buffer.h"
#include "data_binding.h"
#include "data_src_unit.h"
#include "provider_unit.h"
#include "table_cell.h"
#include "table_model.h"

namespace {
CTableModel* ModelOfUnit(CWnd* unit) {
  auto* source = dynamic_cast<CDataSrcUnit*>(unit);
  return source ? &source->m_model : nullptr;
}

CDataProvider* ProviderOfUnit(CWnd* unit) {
  auto* provider = dynamic_cast<CProviderUnit*>(unit);
  return provider ? provider->Provider() : nullptr;
}

CDataProvider* ProviderOfModel(CTableModel* model) { return model ? model->GetProvider() : nullptr; }

void CommitModelEdits(CTableModel* model) {
  if (model) model->CommitEdits();
}

bool AddLink(CTableModel* model, CDataLink* link) {
  model->AddLink(link);
  return model->FindLink(link) >= 0;
}
void RemoveLink(CTableModel* model, CDataLink* link) { model->RemoveLink(link); }

int CurrentRow(const CTableModel* model) { return model->GetCurrentRow(); }
int FindColumn(const CTableModel* model, const char* column) { return model->FindColumn(column); }
void CellText(const CTableModel* model, int row, int col, CString& text) { model->GetCellText(row, col, text); }
void DisplayText(const CTableModel* model, int row, int col, CString& text) {
  model->GetDisplayText(row, col, text);
}
void CellBinary(const CTableModel* model, int row, int col, CByteBuffer& bytes) {
  CTableCell cell;
  int length = 0;
  const uint8_t* data = model->GetCell(cell, row, col, 1) ? cell.GetBinary(&length) : nullptr;
  if (data && length > 0) bytes.Append(data, length);
}
int IsReadOnly(const CTableModel* model) { return model->IsReadOnly(); }
int SetCellText(CTableModel* model, int row, int col, const char* text) { return model->SetCellText(row, col, text); }

struct DataBindingRegistration {
  DataBindingRegistration() {
    RegisterDataBindingHooks({.modelOfUnit = &ModelOfUnit,
                              .providerOfUnit = &ProviderOfUnit,
                              .providerOfModel = &ProviderOfModel,
                              .commitEdits = &CommitModelEdits,
                              .addLink = &AddLink,
                              .removeLink = &RemoveLink,
                              .currentRow = &CurrentRow,
                              .findColumn = &FindColumn,
                              .cellText = &CellText,
                              .displayText = &DisplayText,
                              .cellBinary = &CellBinary,
                              .isReadOnly = &IsReadOnly,
                              .setCellText = &SetCellText});
  }
} registration;
}  // namespace
