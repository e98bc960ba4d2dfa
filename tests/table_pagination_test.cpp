// Cutting a table model's rows into pages: the page list each case of
// heights, merges, fixed rows, ranges, scales and odd/even choices gives.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "mem_data_provider.h"
#include "page_list.h"
#include "print_settings.h"
#include "table_model.h"

namespace {
struct Page {
  // Rows are indexes from 0 with both ends included. A page of headings without rows of its own
  // has last one below first, as in {1, 4, 3}.
  int number, first, last;
  bool operator==(const Page&) const = default;
};
// Lets a failed comparison print a page as {2: 4-7} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Page& p) {
  return os << '{' << p.number << ": " << p.first << '-' << p.last << '}';
}
using Pages = std::vector<Page>;

// The defaults make a table 500 high and 1000 wide, which at a scale of 100 exactly fills a
// content width of 1000.
struct Table {
  int rows = 10;
  int fixedRows = 0;
  std::vector<std::pair<int, int>> heights;  // (row, height); every other row is 50 high
  std::vector<std::pair<int, int>> merges;   // (first row, rows) merged in column 0
  int colWidth = 500;                        // two columns
};

struct Case {
  const char* name;
  Table table;
  int width, height;  // the content size
  std::function<void(CPrintSettings&)> settings;
  Pages expected;
};

void NoChange(CPrintSettings&) {}

Pages Paginate(const Case& c) {
  CMemDataProvider provider;
  provider.Reset(c.table.rows, 2);
  CTableModel model;
  model.SetProvider(&provider);
  // The height of 50 has to go on before the case's own heights, which then replace it row by row.
  model.SetRowHeight(0, c.table.rows, 50);
  for (auto [row, height] : c.table.heights) model.SetRowHeight(row, 1, height);
  model.SetColWidth(0, 2, c.table.colWidth);
  for (auto [row, rows] : c.table.merges) EXPECT_EQ(model.MergeCells(row, 0, rows, 1), 1) << c.name;
  // Fixed rows come after the merges because SetFixedRows widens over a merged area, which has to
  // exist by then.
  if (c.table.fixedRows) EXPECT_EQ(model.SetFixedRows(c.table.fixedRows), 1) << c.name;
  CPrintSettings settings;
  c.settings(settings);
  PageList pages(5);
  model.Paginate(c.width, c.height, settings, pages);
  Pages out;
  for (int i = 0; i < pages.GetSize(); ++i) out.push_back({pages[i].number, pages[i].firstRow, pages[i].lastRow});
  return out;
}
}  // namespace

// Row and page ranges count from 1 with the end included, so rows 3 to 5 are indexes 2 to 4, and
// an end of 0 runs to the last. A page range picks from pages already numbered. Odd and even go by
// place in that range, so of pages 2 to 5 the odd ones are 2 and 4. A row range holding no rows
// still gives one page, with headings alone.
TEST(Pagination, PagesOfEachCase) {
  // A merged group that fits a page moves to the next one whole: with rows 3 and 4 joined, page
  // one stops at row 2. With rows per page set, the page grows instead and takes rows 0 to 4.
  // Scaling divides the content height: at 50 percent, 100 holds 200, four rows. At 67 percent,
  // 133 holds about 198, three rows; a scale cut down to 66 would hold 201 and take a fourth.
  const Case cases[] = {
      {"rows of 50 on pages of 200", {}, 1000, 200, NoChange, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"a merged pair never straddles a break", {.merges = {{3, 2}}}, 1000, 200, NoChange,
       {{1, 0, 2}, {2, 3, 6}, {3, 7, 9}}},
      {"a row taller than a page has one of its own", {.heights = {{5, 300}}}, 1000, 200, NoChange,
       {{1, 0, 3}, {2, 4, 4}, {3, 5, 5}, {4, 6, 9}}},
      {"a merged group taller than a page is cut after its first row", {.merges = {{4, 4}}}, 1000, 150, NoChange,
       {{1, 0, 2}, {2, 3, 3}, {3, 4, 4}, {4, 5, 7}, {5, 8, 9}}},
      {"rows per page count rows, not heights", {.heights = {{2, 1000}, {5, 900}}}, 1000, 200,
       [](CPrintSettings& s) { s.rowsPerPage = 4; }, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"rows per page keep a merged group together", {.merges = {{3, 2}}}, 1000, 200,
       [](CPrintSettings& s) { s.rowsPerPage = 4; }, {{1, 0, 4}, {2, 5, 8}, {3, 9, 9}}},
      {"a fixed row repeats above the pages and takes their height", {.rows = 11, .fixedRows = 1}, 1000, 250,
       NoChange, {{1, 1, 4}, {2, 5, 8}, {3, 9, 10}}},
      {"a row range", {}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 3, s.rangeEnd = 5; }, {{1, 2, 4}}},
      {"a row range starts after the fixed rows and runs to the end with end 0", {.fixedRows = 2}, 1000, 300,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 1, s.rangeEnd = 0; }, {{1, 2, 5}, {2, 6, 9}}},
      {"a row range past the table ends at its last row", {}, 1000, 1000,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 8, s.rangeEnd = 99; }, {{1, 7, 9}}},
      {"a row range ending on a tall row gives no empty page", {.heights = {{4, 300}}}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 1, s.rangeEnd = 5; }, {{1, 0, 3}, {2, 4, 4}}},
      {"a page range keeps the numbers of the whole table", {.rows = 20}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 1, s.rangeStart = 2, s.rangeEnd = 3; }, {{2, 4, 7}, {3, 8, 11}}},
      {"a page range to the end", {.rows = 20}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 1, s.rangeStart = 4, s.rangeEnd = 0; }, {{4, 12, 15}, {5, 16, 19}}},
      {"a page range past the last page", {.rows = 20}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 1, s.rangeStart = 7, s.rangeEnd = 9; }, {}},
      {"even pages", {.rows = 20}, 1000, 200, [](CPrintSettings& s) { s.oddEven = 2; }, {{2, 4, 7}, {4, 12, 15}}},
      {"odd and even count from the first page of the range", {.rows = 20}, 1000, 200,
       [](CPrintSettings& s) { s.oddEven = 1, s.rangeMode = 1, s.rangeStart = 2, s.rangeEnd = 5; },
       {{2, 4, 7}, {4, 12, 15}}},
      {"an unknown odd/even choice keeps no page", {}, 1000, 200, [](CPrintSettings& s) { s.oddEven = 3; }, {}},
      {"the first page number", {}, 1000, 200, [](CPrintSettings& s) { s.firstPageNumber = 7; },
       {{7, 0, 3}, {8, 4, 7}, {9, 8, 9}}},
      {"fitting a table twice the page's width halves the scale and doubles the height", {.colWidth = 1000}, 1000,
       200, [](CPrintSettings& s) { s.scale = -1; }, {{1, 0, 7}, {2, 8, 9}}},
      {"fitting a narrow table enlarges it", {.colWidth = 250}, 1000, 400, [](CPrintSettings& s) { s.scale = -1; },
       {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"shrinking leaves a table that fits at 100", {.colWidth = 250}, 1000, 200,
       [](CPrintSettings& s) { s.scale = -2; }, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"shrinking a wider table fits it", {.colWidth = 1000}, 1000, 200, [](CPrintSettings& s) { s.scale = -2; },
       {{1, 0, 7}, {2, 8, 9}}},
      {"a fixed scale", {}, 1000, 100, [](CPrintSettings& s) { s.scale = 50; }, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"a table too wide to fit prints at 20 percent", {.colWidth = 300000}, 1000, 40,
       [](CPrintSettings& s) { s.scale = -1; }, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"a table without columns cannot be fitted and prints at 100", {.colWidth = 0}, 1000, 200,
       [](CPrintSettings& s) { s.scale = -1; }, {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}}},
      {"nothing but fixed rows gives a page of headings", {.rows = 3, .fixedRows = 3}, 1000, 200, NoChange,
       {{1, 3, 2}}},
      {"a row range ending before it starts gives a page of headings", {}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 5, s.rangeEnd = 3; }, {{1, 4, 3}}},
      {"a row range past the table's end gives a page of headings", {}, 1000, 200,
       [](CPrintSettings& s) { s.rangeMode = 2, s.rangeStart = 20, s.rangeEnd = 25; }, {{1, 10, 9}}},
      {"a fitted scale is rounded: 1000 of 1500 is 67 percent, so 133 holds 3 rows", {.colWidth = 750}, 1000, 133,
       [](CPrintSettings& s) { s.scale = -1; }, {{1, 0, 2}, {2, 3, 5}, {3, 6, 8}, {4, 9, 9}}},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, and the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(Paginate(c), c.expected) << c.name;
}

TEST(Pagination, ATableWithoutProviderEmptiesTheList) {
  CTableModel model;
  CPrintSettings settings;
  PageList pages(5);
  // The list starts with one page so that the call has something to remove. Without a provider
  // Paginate still empties the list, and the grow step of 5 given at construction survives.
  ASSERT_TRUE(pages.Add({1, 0, 0}));
  model.Paginate(1000, 1000, settings, pages);
  EXPECT_EQ(pages.GetSize(), 0);
  EXPECT_EQ(pages.GetGrowBy(), 5);
}
