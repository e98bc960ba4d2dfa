// The pages a table prints on: each page names the number printed on it and
// the rows it shows (0-based, inclusive; the fixed rows are repeated above
// them and are never part of a page). A page of headings only has a last
// row one less than its first.
#pragma once
#include <cstdint>

#include "int_array.h"

struct PageItem {
  int32_t number;
  int32_t firstRow;
  int32_t lastRow;
};
static_assert(sizeof(PageItem) == 12);

// Grows by the table arrays' rule; SetSize(0, -1) empties it.
class PageList : public GrowableArray<PageItem> {
public:
  PageList() = default;
  explicit PageList(int growBy) : GrowableArray<PageItem>(growBy) {}

  // False (and nothing added) when memory is short.
  bool Add(const PageItem& item) {
    const int count = GetSize();
    if (!SetSize(count + 1)) return false;
    (*this)[count] = item;
    return true;
  }
};
