// A read-only record set named by its query: the whole result in memory and
// a current row that walks both ways. Before the first row the set is at its
// beginning (BOF), after the last at its end (EOF); an empty set is at both.
#pragma once
#include <string>

#include "odbc_value.h"
#include "result_rows.h"

namespace odbcdb {
class RecordSet {
public:
  // Runs the query; the current row is the first. False when it fails.
  bool Open(SQLHDBC dbc, const std::string& query);

  bool IsBOF() const { return rows_.rows.empty() || position_ < 0; }
  bool IsEOF() const { return rows_.rows.empty() || position_ >= Count(); }
  void MoveFirst() { position_ = 0; }
  void MoveLast() { position_ = Count() - 1; }
  void MovePrev() { position_ = position_ < 0 ? -1 : position_ - 1; }
  void MoveNext() { position_ = position_ >= Count() ? Count() : position_ + 1; }

  // The current row's column into the record; type 0 when there is no such
  // column or row, or the value is SQL NULL.
  void Read(int column, OdbcValue& record) const;
  void Read(const std::string& columnName, OdbcValue& record) const;

private:
  int Count() const { return static_cast<int>(rows_.rows.size()); }
  ResultRows rows_;
  int position_ = 0;
};
}  // namespace odbcdb
