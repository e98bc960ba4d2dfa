// Cutting a table's rows into pages. Pages are cut by rows only: every page
// shows all columns, scaled, with the fixed rows repeated at its top; a row
// merged into the next one is never separated from it by a page break
// unless the merged rows together are taller than a page.
#include <algorithm>
#include <vector>

#include "cell_flags.h"
#include "page_list.h"
#include "print_scale.h"
#include "print_settings.h"
#include "table_model.h"

namespace {
// The first and last row to print (the last may be one less than the first:
// nothing but headings).
struct RowSpan {
  int first, last;
};

RowSpan RowsToPrint(const CPrintSettings& settings, int fixedRows, int rowCount) {
  if (settings.rangeMode != 2) return {fixedRows, rowCount - 1};
  // A range past the table's end or ending before it starts gives a page
  // of headings only, never rows the table does not have.
  const int first = std::min(std::max(std::max(settings.rangeStart, 1) - 1, fixedRows), rowCount);
  const int end = settings.rangeEnd <= 0 ? rowCount : std::min(settings.rangeEnd, rowCount);
  return {first, std::max(end - 1, first - 1)};
}

// Whether the page at position (1 for the first page emitted) is kept.
bool KeepsPosition(int oddEven, int position) {
  switch (oddEven) {
    case 0: return true;
    case 1: return position % 2 == 1;
    case 2: return position % 2 == 0;
    default: return false;
  }
}

// Some cell of the row is merged into the row below.
bool MergesDown(const CTableModel& model, int row) {
  for (int col = 0, cols = model.GetColCount(); col < cols; ++col)
    if (model.GetCellFlags(row, col) & CELL_MERGE_DOWN) return true;
  return false;
}
}  // namespace

int CTableModel::PrintScale(const CPrintSettings& settings, int width) const {
  int64_t tableWidth = 0;
  for (int col = 0, cols = GetColCount(); col < cols; ++col) tableWidth += GetColWidth(col);
  return ResolvePrintScale(settings, width, tableWidth);
}

void CTableModel::Paginate(int width, int height, const CPrintSettings& settings, PageList& pages) const {
  pages.SetSize(0, -1);
  if (!m_provider) return;
  const int rowCount = GetRowCount();
  const int fixedRows = GetFixedRowCount();

  const int scale = PrintScale(settings, width);
  int64_t available = ScaledPageHeight(height, scale);
  for (int row = 0; row < fixedRows; ++row) available -= GetRowHeight(row);

  const RowSpan rows = RowsToPrint(settings, fixedRows, rowCount);
  // A start is only taken inside the rows to print: a start past the last
  // row would make a page that shows no row at all.
  std::vector<int> starts{rows.first};
  int64_t sum = 0;
  for (int row = rows.first; row <= rows.last;) {
    int groupEnd = row;
    while (groupEnd < rows.last && MergesDown(*this, groupEnd)) ++groupEnd;
    int next = groupEnd + 1;
    if (settings.rowsPerPage > 0) {
      if (next <= rows.last && next - starts.back() >= settings.rowsPerPage) starts.push_back(next);
      row = next;
      continue;
    }
    for (int r = row; r <= groupEnd; ++r) sum += GetRowHeight(r);
    if (sum > available) {
      // The group starts the next page; when it starts this one already (it
      // alone is taller than a page), the break goes after its first row.
      next = starts.back() == row ? row + 1 : row;
      sum = 0;
      if (next > rows.last) break;
      starts.push_back(next);
    }
    row = next;
  }

  const int lastIndex = static_cast<int>(starts.size()) - 1;
  int firstIndex = 0, endIndex = lastIndex;
  if (settings.rangeMode == 1) {
    firstIndex = std::max(settings.rangeStart, 1) - 1;
    endIndex = settings.rangeEnd <= 0 ? lastIndex : std::min(settings.rangeEnd - 1, lastIndex);
  }
  for (int j = firstIndex, position = 1; j <= endIndex; ++j, ++position) {
    if (!KeepsPosition(settings.oddEven, position)) continue;
    const int lastRow = j < lastIndex ? starts[j + 1] - 1 : rows.last;
    if (!pages.Add({static_cast<int32_t>(int64_t{settings.firstPageNumber} + j), starts[j], lastRow})) return;
  }
}
