// What the sort and total commands sort: one entry per record that met the
// condition, its record number and its key (the key fields' bytes, or a
// computed number), held in memory while the records themselves stay in the
// file. The key orders are total (a NaN is below every number and equal to
// another NaN), so that the sort never sees a contradiction.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "command_args.h"
#include "db_bulk_bracket.h"
#include "db_copy_target.h"
#include "db_format.h"
#include "db_record_scan.h"
#include "db_table.h"
#include "value_slot.h"

class CDbTable;

namespace dbcmd {

// Key fields in key order and the bytes of their values together.
struct SortKeys {
  std::vector<const DbFieldDesc*> fields;
  int length = 0;
};

// The fields the argument names (a text or an array of texts); every name
// must name a field that is neither byte set nor memo, and there must be one:
// else DBERR_NO_FIELD_OR_TYPE.
int CollectSortKeys(const CDbTable& table, const ValueSlot& arg, SortKeys& keys);

// The key bytes of a record, key field after key field.
void CopySortKey(const SortKeys& keys, const uint8_t* record, uint8_t* key);

// Key order of two keys: key field by key field, the first difference
// deciding, reversed for a key field whose flag is given and false.
class KeyOrder {
public:
  KeyOrder(const SortKeys& keys, std::vector<bool> ascending = {}) : m_keys(keys), m_ascending(std::move(ascending)) {}
  int operator()(const uint8_t* a, const uint8_t* b) const;

private:
  const SortKeys& m_keys;
  std::vector<bool> m_ascending;
};

// Order of two computed numbers, smaller first when ascending; a NaN counts
// as below every number, so descending puts the NaNs last.
int CompareSortNumbers(double a, double b, bool ascending);

class SortEntries {
public:
  explicit SortEntries(int keyLength) : m_keyLength(keyLength) {}

  void Add(int record, const void* key);
  int Count() const { return static_cast<int>(m_records.size()); }
  // The i-th entry in sorted order (in order added before Sort).
  int RecordAt(int i) const { return m_records[static_cast<size_t>(m_order[i])]; }
  const uint8_t* KeyAt(int i) const { return KeyOf(m_order[i]); }

  // compare(keyA, keyB) -> -1, 0, 1. Entries with equal keys keep no
  // particular order.
  template <class Compare>
  void Sort(const Compare& compare) {
    std::sort(m_order.begin(), m_order.end(),
              [&](int32_t a, int32_t b) { return compare(KeyOf(a), KeyOf(b)) < 0; });
  }

private:
  const uint8_t* KeyOf(int32_t entry) const { return m_keys.data() + static_cast<size_t>(entry) * m_keyLength; }

  int m_keyLength;
  std::vector<int32_t> m_records;
  std::vector<uint8_t> m_keys;
  std::vector<int32_t> m_order;
};

// The course the sort and total commands share: the new file (argument 1,
// its fields from the fifth argument on), under the source's bulk bracket
// one entry per record that meets the condition (argument 4) with its key
// made by makeKey(record bytes, key out), the entries sorted by compare,
// then write(entries, new file, batch records) fills the new file. The
// first code that stopped it, else that of ending the bracket (where what
// program code wrote to the source reaches the file).
template <class MakeKey, class Compare, class Write>
int SortedPass(CDbTable& source, int argc, ValueSlot* args, int keyLength, MakeKey&& makeKey, const Compare& compare,
               Write&& write) {
  CopyTarget target;
  if (int rc = CreateCopyTarget(&source, cmdargs::ArgText(argc, args, 0), argc, args, 4, target)) return rc;
  CDbTableUse use(source);
  DbBulkBracket bulk(source);
  if (int rc = bulk.Begin()) return rc;
  SortEntries entries(keyLength);
  std::vector<uint8_t> key(static_cast<size_t>(keyLength));
  auto visit = [&](int record, const uint8_t* bytes) {
    makeKey(bytes, key.data());
    entries.Add(record, key.data());
    return 0;
  };
  int batch = 1;
  if (int rc = ScanRecordsInBulk(source, ConditionArg(argc, args, 3), Visitor(visit), &batch)) return rc;
  entries.Sort(compare);
  const int rc = write(entries, target, batch);
  const int end = bulk.End();
  return rc ? rc : end;
}

// Reads record `record` of the table again from its main file (inside the
// command's bulk bracket); DBERR_RECORD_READ when short. Throws as CFile does.
int ReadRecordAgain(CDbTable& table, int record, uint8_t* out);

}  // namespace dbcmd
