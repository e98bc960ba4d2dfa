// Writing cells: single texts and data, the range setters of attributes,
// clearing, the default cell and the print settings.
#include "cell_flags.h"
#include "data_provider.h"
#include "table_model.h"

// Answers 0 for a cell outside the table or a text the provider refuses; listeners hear only of a
// write the provider accepted.
int CTableModel::SetCellText(int row, int col, const char* text) {
  if (!IsCellValid(row, col) || !m_provider->SetCellText(row, col, text)) return 0;
  NotifyCellsChanged(row, col, 1, 1);
  return 1;
}

int CTableModel::SetCellData(int row, int col, const void* bytes, int length) {
  if (!IsCellValid(row, col) || !m_provider->SetCellData(row, col, bytes, length)) return 0;
  NotifyCellsChanged(row, col, 1, 1);
  return 1;
}

// Runs the setter over the clamped range row by row, then sends one notification for the whole
// block instead of one per cell. The setter returns nothing, so a 1 means that the range was
// valid, not that the provider took every value.
int CTableModel::SetEachCell(int row, int col, int rows, int cols, const std::function<void(int, int)>& set) {
  if (!ClampRange(row, rows, col, cols)) return 0;
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) set(r, c);
  NotifyCellsChanged(row, col, rows, cols);
  return 1;
}

int CTableModel::SetCellTextColour(int row, int col, int rows, int cols, COLORREF colour) {
  // The lambda may capture by reference, as SetEachCell calls it only before returning and does
  // not keep it.
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellTextColour(r, c, colour); });
}

int CTableModel::SetCellBackground(int row, int col, int rows, int cols, COLORREF colour) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellBackground(r, c, colour); });
}

int CTableModel::SetCellFontName(int row, int col, int rows, int cols, const char* name) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellFontName(r, c, name); });
}

int CTableModel::SetCellFontSize(int row, int col, int rows, int cols, int size) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellFontSize(r, c, size); });
}

int CTableModel::SetCellInset(int row, int col, int rows, int cols, int inset) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellInset(r, c, inset); });
}

int CTableModel::SetCellKind(int row, int col, int rows, int cols, int kind) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) { m_provider->SetCellKind(r, c, kind); });
}

int CTableModel::SetCellFlagsMasked(int row, int col, int rows, int cols, uint32_t bits, uint32_t mask) {
  return SetEachCell(row, col, rows, cols, [&](int r, int c) {
    // Cell flags outside the mask are kept: flags 0x35 with mask 0x0F and bits 0x02 become 0x32.
    // The new bits are not masked here, so the caller must keep them inside the mask.
    m_provider->SetCellFlags(r, c, bits | (m_provider->GetCellFlags(r, c) & ~mask));
  });
}

int CTableModel::SetCellInputType(int row, int col, int rows, int cols, uint32_t inputType) {
  // Only the input-type bits: any other bit of the value would land on the
  // cells' other flags.
  return SetCellFlagsMasked(row, col, rows, cols, inputType & CELL_INPUT_MASK, CELL_INPUT_MASK);
}

int CTableModel::ClearCells(int row, int col, int rows, int cols) {
  if (!ClampRange(row, rows, col, cols)) return 0;
  // An empty range counts as done; returning here spares listeners a notification about no cells,
  // which SetEachCell would send.
  if (rows == 0 || cols == 0) return 1;
  return SetEachCell(row, col, rows, cols, [&](int r, int c) {
    // The way to empty a cell follows its kind, because CTableCell::SetText refuses data cells and
    // SetBinary refuses the others. No flags are written here.
    if (m_provider->GetCellFlags(r, c) & CELL_DATA_KINDS)
      m_provider->SetCellData(r, c, nullptr, 0);
    else
      m_provider->SetCellText(r, c, "");
  });
}

int CTableModel::SetDefaultCell(const CTableCell* cell) {
  if (!m_provider || !cell) return 0;
  // Listeners are not notified from here, unlike with the range setters above.
  m_provider->SetDefaultCell(*cell);
  return 1;
}

int CTableModel::SetPrintSettings(const CPrintSettings* settings) {
  // The provider is asked last and may refuse the settings; then 0 is answered and no change is
  // announced.
  if (!m_provider || !settings || !m_provider->SetPrintSettings(settings)) return 0;
  NotifyChanged(TABLE_CHANGE_PRINT_SETTINGS);
  return 1;
}

void CTableModel::NotifyCellsChanged(int row, int col, int rows, int cols) {
  NotifyRange(TABLE_CHANGE_CELLS, row, col, rows, cols);
}
