// The table model tests' fixture: a recording link that keeps every notice
// it is told (with its range or span decoded), and a model bound to an
// in-memory table whose cells hold their own position ("r,c").
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "table_model.h"
#include "table_provider_fixture.h"

namespace kotest {

struct Notice {
  int kind;
  int code;
  std::vector<int> arg;  // the range, the span, or the old flags
  bool operator==(const Notice&) const = default;
};

inline Notice Changed(int code, std::vector<int> arg = {}) { return {TABLE_NOTIFY_CHANGED, code, std::move(arg)}; }
inline Notice RowNotice(int row) { return {TABLE_NOTIFY_ROW, row, {}}; }
inline Notice Commit() { return {TABLE_NOTIFY_COMMIT, 0, {}}; }
inline Notice Bound() { return {TABLE_NOTIFY_PROVIDER, 0, {}}; }

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
  static const char* const kinds[] = {"?", "CHANGED", "FLAGS", "PROVIDER", "COMMIT", "ROW", "REFRESH"};
  static const char* const codes[] = {"RESET",       "FIXED_ROWS", "FIXED_COLS",  "ROWS_INSERTED", "COLS_INSERTED",
                                      "ROWS_REMOVED", "COLS_REMOVED", "MERGED",     "ROW_HEIGHTS",   "COL_WIDTHS",
                                      "CELLS",        "LINES",      "PRINT_SETTINGS"};
  os << (n.kind >= 1 && n.kind <= 6 ? kinds[n.kind] : "?") << ' ';
  if (n.kind == TABLE_NOTIFY_CHANGED && n.code >= 0 && n.code <= 12)
    os << codes[n.code];
  else
    os << n.code;
  if (!n.arg.empty()) {
    os << " {";
    for (size_t i = 0; i < n.arg.size(); ++i) os << (i ? "," : "") << n.arg[i];
    os << '}';
  }
  return os;
}

class RecordingLink : public CDataLink {
public:
  int OnNotify(int kind, int code, intptr_t argument) override {
    notices.push_back(Decode(kind, code, argument));
    if (onNotice) onNotice(kind, code);
    return 0;
  }

  static Notice Decode(int kind, int code, intptr_t argument) {
    Notice n{kind, code, {}};
    if (kind == TABLE_NOTIFY_FLAGS) n.arg = {static_cast<int>(argument)};
    if (kind != TABLE_NOTIFY_CHANGED) return n;
    switch (code) {
      case TABLE_CHANGE_ROWS_INSERTED:
      case TABLE_CHANGE_COLS_INSERTED:
      case TABLE_CHANGE_ROWS_REMOVED:
      case TABLE_CHANGE_COLS_REMOVED: {
        const TableSpan& s = NoticeSpan(argument);
        n.arg = {s.first, s.count};
        break;
      }
      case TABLE_CHANGE_MERGED:
      case TABLE_CHANGE_CELLS:
      case TABLE_CHANGE_LINES: {
        const TableRange& r = NoticeRange(argument);
        n.arg = {r.row, r.col, r.rows, r.cols};
        break;
      }
      default:
        break;
    }
    return n;
  }

  // Answers the notices so far and forgets them.
  std::vector<Notice> Take() { return std::exchange(notices, {}); }

  std::vector<Notice> notices;
  std::function<void(int kind, int code)> onNotice;
};

using Notices = std::vector<Notice>;

class ModelTest : public MemTable {
protected:
  // A rows x cols table of "r,c" texts, bound and listened to.
  void Bind(int rows, int cols) {
    Make(rows, cols);
    model.SetProvider(&p);
    link.Attach(&model);
    link.Take();
  }
  // The cells' flags, row by row.
  std::vector<std::vector<uint32_t>> AllFlags() {
    std::vector<std::vector<uint32_t>> out(p.GetRowCount());
    for (int r = 0; r < p.GetRowCount(); ++r)
      for (int c = 0; c < p.GetColCount(); ++c) out[r].push_back(Flags(r, c) & ~1u);  // without the alignment 1
    return out;
  }

  RecordingLink link;  // before the model: a model being deleted lets go of its links
  CTableModel model;
};

}  // namespace kotest
