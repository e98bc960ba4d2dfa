// The record scan of the bulk commands: the records of one table in file
// order, read many at a time, each examined through the table's scan record
// so that field reads, the deleted flag and the record number inside a
// condition see it. The current record number is the one examined and is
// restored afterwards; so is the scan record (a scan inside a condition of
// another scan on the same table leaves the outer one's record in place).
#pragma once
#include <cstdint>

#include "db_table.h"
#include "value_slot.h"

namespace dbcmd {

// Puts the table's scan record and current record back on every way out;
// for commands that examine records one at a time themselves.
class ScanRecordScope {
public:
  explicit ScanRecordScope(CDbTable& table)
      : m_table(table), m_record(table.m_currentRecord), m_scan(table.m_scanRecord) {}
  ~ScanRecordScope() {
    m_table.m_scanRecord = m_scan;
    m_table.m_currentRecord = m_record;
  }
  ScanRecordScope(const ScanRecordScope&) = delete;
  ScanRecordScope& operator=(const ScanRecordScope&) = delete;

private:
  CDbTable& m_table;
  int m_record;
  const uint8_t* m_scan;
};

// A visitor answers 0 to go on, kScanStop to end the scan without error,
// or a DBERR_ code that ends it with that code.
constexpr int kScanStop = 1;

struct RecordVisitor {
  void* context;
  int (*visit)(void* context, int record, const uint8_t* bytes);
};

// The scan of a table already in bulk mode. `condition` may be null (every
// record); otherwise a bool or a sub-statement evaluated per record. The
// batch holds `batchRecords` records (out; for callers that size a buffer
// of their own). The walk begins at record `start`. Answers 0 or a code.
int ScanRecordsInBulk(CDbTable& table, const ValueSlot* condition, RecordVisitor visitor,
                      int* batchRecords = nullptr, int start = 0);

// The same inside a bulk bracket of its own; the end of the bracket writes
// what the scan's visitor changed, and its failure is the answer then.
int ScanRecords(CDbTable& table, const ValueSlot* condition, RecordVisitor visitor, int* batchRecords = nullptr);

// A lambda as visitor: int(int record, const uint8_t* bytes).
template <class Fn>
RecordVisitor Visitor(Fn& fn) {
  return {&fn, [](void* c, int record, const uint8_t* bytes) { return (*static_cast<Fn*>(c))(record, bytes); }};
}

// The condition argument i: null when omitted (every record).
const ValueSlot* ConditionArg(int argc, const ValueSlot* args, int i);

}  // namespace dbcmd
