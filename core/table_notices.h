// The notices a table model sends its links, as (kind, code, argument), and
// the model's flag bits. Listeners outside this library (support libraries
// embedding a link) see these numbers, so their values are fixed.
#pragma once
#include <cstdint>

// The model's flags: only bit 0 is used.
constexpr uint32_t TABLE_READONLY = 0x1;

// Kinds of notice.
enum : int {
  TABLE_NOTIFY_CHANGED = 1,   // code: a TABLE_CHANGE_ code; argument as below
  TABLE_NOTIFY_FLAGS = 2,     // code: the new flags; argument: the old ones
  TABLE_NOTIFY_PROVIDER = 3,  // a provider was bound or unbound
  TABLE_NOTIFY_COMMIT = 4,    // bound editors store their pending input now
  TABLE_NOTIFY_ROW = 5,       // code: the new current row
  TABLE_NOTIFY_REFRESH = 6,   // everything is shown again
};

// Codes of TABLE_NOTIFY_CHANGED. A range argument points to a TableRange, an
// insertion or removal argument to a TableSpan; the others pass 0.
enum : int {
  TABLE_CHANGE_RESET = 0,
  TABLE_CHANGE_FIXED_ROWS = 1,
  TABLE_CHANGE_FIXED_COLS = 2,
  TABLE_CHANGE_ROWS_INSERTED = 3,  // span
  TABLE_CHANGE_COLS_INSERTED = 4,  // span
  TABLE_CHANGE_ROWS_REMOVED = 5,   // span
  TABLE_CHANGE_COLS_REMOVED = 6,   // span
  TABLE_CHANGE_MERGED = 7,         // range of the merged area
  TABLE_CHANGE_ROW_HEIGHTS = 8,
  TABLE_CHANGE_COL_WIDTHS = 9,
  TABLE_CHANGE_CELLS = 10,  // range
  TABLE_CHANGE_LINES = 11,  // range
  TABLE_CHANGE_PRINT_SETTINGS = 12,
};

struct TableRange {
  int32_t row, col, rows, cols;
};
struct TableSpan {
  int32_t first, count;
};
static_assert(sizeof(TableRange) == 16 && sizeof(TableSpan) == 8);
