// Checking positions and reading the table. Nothing here calls the provider
// with a position outside the table.
#include <cstdlib>

#include "data_provider.h"
#include "table_model.h"

namespace {
// Brings count into 0..limit - first.
void ClampCount(int first, int limit, int& count) {
  // The callers have checked that first lies in 0..limit - 1, so the difference is at least 1.
  // Comparing with it avoids first + count, which could overflow for a huge count. With first 7,
  // limit 10 and count 5, count becomes 3.
  if (count > limit - first) count = limit - first;
  // A negative count turns into 0, which the callers take as success with nothing to do.
  if (count < 0) count = 0;
}

// One attribute of a cell read without its data, or `invalid`.
template <class T, class Get>
T ReadAttribute(const CTableModel& model, int row, int col, T invalid, Get get) {
  // The position check is left to GetCell, so `invalid` comes back both for a position outside the
  // table and for a cell the provider does not deliver.
  CTableCell cell;
  return model.GetCell(cell, row, col, 0) ? static_cast<T>(get(cell)) : invalid;
}
}  // namespace

int CTableModel::IsRowValid(int row) const { return m_provider && row >= 0 && row < m_provider->GetRowCount(); }

int CTableModel::IsColValid(int col) const { return m_provider && col >= 0 && col < m_provider->GetColCount(); }

int CTableModel::IsCellValid(int row, int col) const { return IsRowValid(row) && IsColValid(col); }

// count is changed in place, and stays as it was when first is no row. The row just past the end
// is refused even for a count of 0, so a place to append at does not pass here. A result of 1 can
// still leave count at 0.
int CTableModel::ClampRows(int first, int& count) const {
  if (!IsRowValid(first)) return 0;
  ClampCount(first, m_provider->GetRowCount(), count);
  return 1;
}

int CTableModel::ClampCols(int first, int& count) const {
  if (!IsColValid(first)) return 0;
  ClampCount(first, m_provider->GetColCount(), count);
  return 1;
}

// Rows go first: when the column is then refused, rows may already have been clamped although the
// result is 0.
int CTableModel::ClampRange(int row, int& rows, int col, int& cols) const {
  return ClampRows(row, rows) && ClampCols(col, cols);
}

int CTableModel::GetRowCount() const { return m_provider ? m_provider->GetRowCount() : 0; }

int CTableModel::GetColCount() const { return m_provider ? m_provider->GetColCount() : 0; }

int CTableModel::GetFixedRowCount() const { return m_provider ? m_provider->GetFixedRowCount() : 0; }

int CTableModel::GetFixedColCount() const { return m_provider ? m_provider->GetFixedColCount() : 0; }

int CTableModel::GetRowHeight(int row) const { return IsRowValid(row) ? m_provider->GetRowHeight(row) : 0; }

int CTableModel::GetColWidth(int col) const { return IsColValid(col) ? m_provider->GetColWidth(col) : 0; }

void CTableModel::GetColTitle(int col, CString& title) const {
  title.Empty();
  if (IsColValid(col)) m_provider->GetColTitle(col, title);
}

// The check short-circuits, so for a bad position the provider is not called and cell keeps what
// it held. The && also turns any nonzero answer of the provider into 1.
int CTableModel::GetCell(CTableCell& cell, int row, int col, int withData) const {
  return IsCellValid(row, col) && m_provider->GetCell(cell, row, col, withData);
}

int CTableModel::GetCellKind(int row, int col) const {
  return ReadAttribute(*this, row, col, 0, [](const CTableCell& c) { return c.GetKind(); });
}

uint32_t CTableModel::GetCellFlags(int row, int col) const {
  return ReadAttribute(*this, row, col, 0u, [](const CTableCell& c) { return c.GetFlags(); });
}

COLORREF CTableModel::GetCellTextColour(int row, int col) const {
  return ReadAttribute<COLORREF>(*this, row, col, 0, [](const CTableCell& c) { return c.GetTextColour(); });
}

// Without a cell the background reads as white, while the text colour above falls back to 0,
// black.
COLORREF CTableModel::GetCellBackground(int row, int col) const {
  return ReadAttribute<COLORREF>(*this, row, col, 0xFFFFFF, [](const CTableCell& c) { return c.GetBackground(); });
}

int CTableModel::GetCellFontSize(int row, int col) const {
  return ReadAttribute(*this, row, col, 0, [](const CTableCell& c) { return c.GetFontSize(); });
}

int CTableModel::GetCellInset(int row, int col) const {
  return ReadAttribute(*this, row, col, 0, [](const CTableCell& c) { return c.GetInset(); });
}

uint32_t CTableModel::GetCellInputType(int row, int col) const {
  return ReadAttribute(*this, row, col, 0u, [](const CTableCell& c) { return c.GetInputType(); });
}

void CTableModel::GetCellFontName(int row, int col, CString& name) const {
  CTableCell cell;
  if (GetCell(cell, row, col, 0))
    cell.GetFontName(name);
  else
    name = CTableCell::kDefaultFontName;
}

// The text needs the cell's data, hence the 1 where the attribute readers pass 0. Emptying text
// first makes a failed read give an empty text instead of the caller's old one.
void CTableModel::GetDisplayText(int row, int col, CString& text) const {
  CTableCell cell;
  text.Empty();
  if (GetCell(cell, row, col, 1)) cell.GetDisplayText(text);
}

void CTableModel::GetCellText(int row, int col, CString& text) const {
  CTableCell cell;
  text.Empty();
  if (GetCell(cell, row, col, 1)) cell.GetTextCopy(text);
}

// A text that starts with a digit is taken as a 1-based column number and is not looked up as a
// title: "3" gives 2, "0" gives -1, and "2nd" gives 1 because strtol stops at the letter. Any
// other text is compared with the titles from the left, so the first of several equal titles wins.
int CTableModel::FindColumn(const char* text) const {
  if (!m_provider || !text || !*text) return -1;
  if (*text >= '0' && *text <= '9') {
    // strtol rather than atoi: a number past the range is defined (LONG_MAX).
    const long number = std::strtol(text, nullptr, 10);
    // Testing for at least 1 before subtracting keeps "0" from becoming column -1; IsColValid then
    // rejects numbers past the last column.
    return number >= 1 && IsColValid(static_cast<int>(number - 1)) ? static_cast<int>(number - 1) : -1;
  }
  CString title;
  for (int col = 0; col < m_provider->GetColCount(); ++col) {
    m_provider->GetColTitle(col, title);
    if (title.Compare(text) == 0) return col;
  }
  return -1;
}

// The pointer is the provider's own answer, not a copy. Callers must expect null, with or without
// a provider.
CPrintSettings* CTableModel::GetPrintSettings() const { return m_provider ? m_provider->GetPrintSettings() : nullptr; }
