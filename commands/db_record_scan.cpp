/*
 * Walks a table's records in batches, publishing each one through the table's scan state before
 * the condition and the visitor see it. ScanRecords opens a bulk bracket and delegates to
 * ScanRecordsInBulk, which saves the scan state, turns exceptions into codes and runs the loop in
 * Scan.
 */
#include "db_record_scan.h"

#include <vector>

#include "command_args.h"
#include "db_bulk_bracket.h"
#include "db_errors.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_table.h"
#include "exceptions.h"
#include "helper_services.h"

namespace dbcmd {
namespace {
int Scan(CDbTable& table, const ValueSlot* condition, RecordVisitor visitor, int* batchRecords, int start) {
  CCipherFile& file = *table.GetMainFile();
  const int length = table.GetRecordLength();
  const int batch = DbBatchRecords(length);
  if (batchRecords) *batchRecords = batch;
  int32_t count = 0;
  // The count is read once, so records appended during the walk are not visited.
  if (int rc = ReadCountWordsAt(table, &count, 1)) return rc;
  if (count <= 0 || start >= count) return 0;
  std::vector<uint8_t> buffer(static_cast<size_t>(batch) * length);
  table.m_currentRecord = start;
  file.Seek(table.GetFirstRecordOffset() + start * length, CFile::begin);
  for (int32_t done = start; done < count;) {
    // With 250 records and a batch of 100, the reads take 100, 100 and 50.
    const int m = count - done < batch ? count - done : batch;
    const UINT bytes = static_cast<UINT>(m) * length;
    if (file.Read(buffer.data(), bytes) < bytes) return DBERR_RECORD_READ;
    for (int k = 0; k < m; ++k, ++done) {
      // This points into the batch buffer, which the next read overwrites; a visitor must copy
      // what it wants to keep.
      const uint8_t* record = buffer.data() + static_cast<size_t>(k) * length;
      table.m_scanRecord = record;
      table.m_currentRecord = done;
      if (condition && !EvaluateConditionArg(condition)) continue;
      if (int rc = visitor.visit(visitor.context, done, record)) return rc == kScanStop ? 0 : rc;
    }
    // Program code in a condition may have moved the file position.
    file.Seek(table.GetFirstRecordOffset() + done * length, CFile::begin);
  }
  return 0;
}
}  // namespace

int ScanRecordsInBulk(CDbTable& table, const ValueSlot* condition, RecordVisitor visitor, int* batchRecords,
                      int start) {
  if (batchRecords) *batchRecords = DbBatchRecords(table.GetRecordLength());
  CDbTableUse use(table);
  // Scan leaves m_scanRecord pointing into its own buffer, which is gone once it returns or
  // throws. This scope stands outside the try block, so the old pointer comes back either way.
  ScanRecordScope state(table);
  try {
    return Scan(table, condition, visitor, batchRecords, start < 0 ? 0 : start);
  } catch (...) {
    return EndAccess(DBERR_UNKNOWN);  // a file exception mapped, memory running out DBERR_NO_MEMORY
  }
}

int ScanRecords(CDbTable& table, const ValueSlot* condition, RecordVisitor visitor, int* batchRecords) {
  CDbTableUse use(table);
  DbBulkBracket bulk(table);
  if (int rc = bulk.Begin()) return rc;
  int rc = ScanRecordsInBulk(table, condition, visitor, batchRecords);
  // The bracket is ended even after a failed scan, whose code then takes precedence over the one
  // from End.
  const int end = bulk.End();
  return rc ? rc : end;
}

const ValueSlot* ConditionArg(int argc, const ValueSlot* args, int i) {
  return cmdargs::ArgGiven(argc, args, i) ? &args[i] : nullptr;
}

}  // namespace dbcmd
