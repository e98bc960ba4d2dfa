/*
 * Forwards each read or write of a table model to the matching function in the registered hook
 * table. The table is asked for on every call, and both the model and the hook are tested first,
 * so a missing one gives the function's neutral answer instead of a call through null.
 */
#include "model_access.h"

#include "data_binding.h"

namespace {
const DataBindingHooks& Hooks() { return RegisteredDataBindingHooks(); }
}  // namespace

int ModelCurrentRow(const CTableModel* model) {
  return model && Hooks().currentRow ? Hooks().currentRow(model) : 0;
}

int ModelFindColumn(const CTableModel* model, const char* column) {
  return model && column && Hooks().findColumn ? Hooks().findColumn(model, column) : -1;
}

CString ModelCellText(const CTableModel* model, int row, int col) {
  CString text;
  if (model && Hooks().cellText) Hooks().cellText(model, row, col, text);
  return text;
}

CString ModelDisplayText(const CTableModel* model, int row, int col) {
  CString text;
  if (model && Hooks().displayText) Hooks().displayText(model, row, col, text);
  return text;
}

void ModelCellBinary(const CTableModel* model, int row, int col, CByteBuffer& bytes) {
  // Cleared before the test, so the caller's old bytes do not survive when there is no model or
  // hook.
  bytes.Clear();
  if (model && Hooks().cellBinary) Hooks().cellBinary(model, row, col, bytes);
}

bool ModelIsReadOnly(const CTableModel* model) {
  // Without a model or hook the answer is false, though ModelSetCellText would still answer 0.
  return model && Hooks().isReadOnly && Hooks().isReadOnly(model) != 0;
}

int ModelSetCellText(CTableModel* model, int row, int col, const char* text) {
  return model && Hooks().setCellText ? Hooks().setCellText(model, row, col, text) : 0;
}
