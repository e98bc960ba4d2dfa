// A bulk bracket for the length of a command that does more than one record
// scan's work under it (the scan, then reading records again by number): the
// table's whole-file locks and held files from Begin to the destructor.
#pragma once
#include "db_table.h"

namespace dbcmd {

class DbBulkBracket {
public:
  explicit DbBulkBracket(CDbTable& table) : m_table(table) {}
  ~DbBulkBracket() { End(); }
  DbBulkBracket(const DbBulkBracket&) = delete;
  DbBulkBracket& operator=(const DbBulkBracket&) = delete;

  int Begin() {
    const int rc = m_table.BeginBulk();
    m_begun = rc == 0;
    return rc;
  }
  // Writes what the table held back; its code (0 when not begun).
  int End() {
    if (!m_begun) return 0;
    m_begun = false;
    return m_table.EndBulk();
  }

private:
  CDbTable& m_table;
  bool m_begun = false;
};

}  // namespace dbcmd
