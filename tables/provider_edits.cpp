// The base class's algorithms on flags, rows and columns, built on the
// virtual operations alone. Rows and columns are mirror images: each
// algorithm is written once along an Axis ("along" counts rows for the row
// forms, "across" the columns) and the cell at (along i, across j) is
// (i, j) for rows and (j, i) for columns.
//
// Invariants they keep: a line between two cells is stored on both; a merged
// area carries merge bits towards every neighbour inside it.
#include <vector>

#include "cell_flags.h"
#include "data_provider.h"

struct CDataProvider::Axis {
  bool rows;
  int (CDataProvider::*count)();
  int (CDataProvider::*acrossCount)();
  int (CDataProvider::*insert)(int, int);
  int (CDataProvider::*remove)(int, int);
  int (CDataProvider::*fixed)();
  void (CDataProvider::*setFixed)(int);
  uint32_t leadLine;    // the outer edge before the first position
  uint32_t trailLine;   // the edge after a position
  uint32_t mergeBack;   // merged with the position before
  uint32_t mergeOn;     // merged with the position after
  uint32_t mergeCross;  // the merge bits of the other direction
};

namespace {
const CDataProvider::Axis* RowAxis();
const CDataProvider::Axis* ColAxis();
}  // namespace

uint32_t CDataProvider::GetCellFlags(int row, int col) {
  CTableCell cell;
  return GetCell(cell, row, col, 0) ? cell.GetFlags() : 0;
}

void CDataProvider::AddCellFlags(int row, int col, uint32_t bits) {
  SetCellFlags(row, col, GetCellFlags(row, col) | bits);
}

void CDataProvider::RemoveCellFlags(int row, int col, uint32_t bits) {
  SetCellFlags(row, col, GetCellFlags(row, col) & ~bits);
}

int CDataProvider::InsertRowsEx(int first, int count) { return InsertEx(*RowAxis(), first, count); }
int CDataProvider::InsertColsEx(int first, int count) { return InsertEx(*ColAxis(), first, count); }
int CDataProvider::RemoveRowsEx(int first, int count) { return RemoveEx(*RowAxis(), first, count); }
int CDataProvider::RemoveColsEx(int first, int count) { return RemoveEx(*ColAxis(), first, count); }
void CDataProvider::NormalizeFixedRows(int n) { NormalizeFixed(*RowAxis(), n); }
void CDataProvider::NormalizeFixedCols(int n) { NormalizeFixed(*ColAxis(), n); }

namespace {
// Flags by (along, across) position.
uint32_t FlagsAt(CDataProvider& p, const CDataProvider::Axis& a, int i, int j) {
  return a.rows ? p.GetCellFlags(i, j) : p.GetCellFlags(j, i);
}
void SetFlagsAt(CDataProvider& p, const CDataProvider::Axis& a, int i, int j, uint32_t flags) {
  if (a.rows)
    p.SetCellFlags(i, j, flags);
  else
    p.SetCellFlags(j, i, flags);
}
}  // namespace

// The inserted positions take the line bits of the one they were inserted
// before; inserted at the start, they take over the outer edge; inserted
// inside a merged area, they become part of it.
int CDataProvider::InsertEx(const Axis& a, int first, int count) {
  if (!(this->*a.insert)(first, count)) return 0;
  const int after = first + count;
  if (after == (this->*a.count)()) return 1;
  const int across = (this->*a.acrossCount)();
  for (int j = 0; j < across; ++j) {
    const uint32_t f = FlagsAt(*this, a, after, j);
    for (int i = first; i < after; ++i) {
      uint32_t v = (FlagsAt(*this, a, i, j) & ~CELL_LINE_MASK) | (f & CELL_LINE_MASK);
      if (i == 0) v = (f & a.leadLine) ? v | a.leadLine : v & ~a.leadLine;
      if (f & a.mergeBack) v |= a.mergeBack | a.mergeOn | (f & a.mergeCross);
      SetFlagsAt(*this, a, i, j, v);
    }
    if (first == 0 && (f & a.leadLine)) SetFlagsAt(*this, a, after, j, f & ~a.leadLine);
  }
  return 1;
}

// Merged areas that lose their edge positions are closed at the gap; removed
// from the start, the new first position takes the outer edge from the
// trailing line of the last removed one.
int CDataProvider::RemoveEx(const Axis& a, int first, int count) {
  const int across = (this->*a.acrossCount)();
  std::vector<uint32_t> remembered;
  const bool fromStart = first == 0 && across >= 1 && count >= 1 && count <= (this->*a.count)();
  if (fromStart) {
    remembered.reserve(across);
    for (int j = 0; j < across; ++j) remembered.push_back(FlagsAt(*this, a, count - 1, j));
  }
  if (!(this->*a.remove)(first, count)) return 0;
  if (count == 0) return 1;
  const int left = (this->*a.count)();
  const int before = first - 1;
  if (first < left) {
    for (int j = 0; j < across; ++j) {
      const uint32_t f = FlagsAt(*this, a, first, j);
      if ((f & a.mergeBack) && (before < 0 || !(FlagsAt(*this, a, before, j) & a.mergeOn)))
        SetFlagsAt(*this, a, first, j, f & ~a.mergeBack);
    }
  }
  if (before >= 0 && before < left) {
    for (int j = 0; j < across; ++j) {
      const uint32_t f = FlagsAt(*this, a, before, j);
      if ((f & a.mergeOn) && (first >= left || !(FlagsAt(*this, a, first, j) & a.mergeBack)))
        SetFlagsAt(*this, a, before, j, f & ~a.mergeOn);
    }
  }
  if (fromStart && left > 0) {
    for (int j = 0; j < across; ++j) {
      const uint32_t f = FlagsAt(*this, a, 0, j);
      const bool edge = (remembered[j] & a.trailLine) != 0;
      SetFlagsAt(*this, a, 0, j, edge ? f | a.leadLine : f & ~a.leadLine);
    }
  }
  if (first < (this->*a.fixed)()) NormalizeFixed(a, -1);
  return 1;
}

void CDataProvider::NormalizeFixed(const Axis& a, int n) {
  const int total = (this->*a.count)();
  if (n == -1) n = (this->*a.fixed)();
  if (n > total) n = total;
  if (n <= 0) {
    (this->*a.setFixed)(0);
    return;
  }
  const int across = (this->*a.acrossCount)();
  int i = n - 1;
  for (; i < total; ++i) {
    bool continues = false;
    for (int j = 0; j < across && !continues; ++j) continues = (FlagsAt(*this, a, i, j) & a.mergeOn) != 0;
    if (!continues) break;
  }
  (this->*a.setFixed)(i + 1 > total ? total : i + 1);
}

namespace {
const CDataProvider::Axis* RowAxis() {
  static const CDataProvider::Axis axis{true,
                                        &CDataProvider::GetRowCount,
                                        &CDataProvider::GetColCount,
                                        &CDataProvider::InsertRows,
                                        &CDataProvider::RemoveRows,
                                        &CDataProvider::GetFixedRowCount,
                                        &CDataProvider::SetFixedRowCount,
                                        CELL_LINE_TOP,
                                        CELL_LINE_BOTTOM,
                                        CELL_MERGE_UP,
                                        CELL_MERGE_DOWN,
                                        CELL_MERGE_ACROSS};
  return &axis;
}
const CDataProvider::Axis* ColAxis() {
  static const CDataProvider::Axis axis{false,
                                        &CDataProvider::GetColCount,
                                        &CDataProvider::GetRowCount,
                                        &CDataProvider::InsertCols,
                                        &CDataProvider::RemoveCols,
                                        &CDataProvider::GetFixedColCount,
                                        &CDataProvider::SetFixedColCount,
                                        CELL_LINE_LEFT,
                                        CELL_LINE_RIGHT,
                                        CELL_MERGE_LEFT,
                                        CELL_MERGE_RIGHT,
                                        CELL_MERGE_ALONG};
  return &axis;
}
}  // namespace
