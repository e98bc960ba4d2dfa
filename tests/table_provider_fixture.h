// A small in-memory table for the provider tests: every cell holds its own
// position as text ("r,c"), so that moves show in what the cells say.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mem_data_provider.h"

namespace kotest {

inline std::string CellText(CDataProvider& p, int row, int col) {
  CTableCell cell;
  if (!p.GetCell(cell, row, col, 1)) return "?";
  return cell.GetText();
}

// The texts of the table, row by row, each row's cells joined by '|'.
inline std::vector<std::string> Texts(CDataProvider& p) {
  std::vector<std::string> rows;
  for (int r = 0; r < p.GetRowCount(); ++r) {
    std::string line;
    for (int c = 0; c < p.GetColCount(); ++c) line += (c ? "|" : "") + CellText(p, r, c);
    rows.push_back(line);
  }
  return rows;
}

class MemTable : public ::testing::Test {
protected:
  void Make(int rows, int cols) {
    ASSERT_EQ(p.Reset(rows, cols), 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) ASSERT_EQ(p.SetCellText(r, c, (std::to_string(r) + "," + std::to_string(c)).c_str()), 1);
  }
  uint32_t Flags(int row, int col) { return p.GetCellFlags(row, col); }

  CMemDataProvider p;
};

}  // namespace kotest
