// ko_Replace: named fields of the current record, or with a condition of
// every record that meets it, set from values that may be sub-statements
// evaluated per record (reading the record's old values through the scan
// record). The program code it runs may close the table: the command holds
// it until it ends.
#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "command_args.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_field_values.h"
#include "db_index_keys.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_record_scan.h"
#include "db_table.h"
#include "helper_services.h"
#include "helper_table.h"
#include "runtime_error.h"

namespace {
using namespace dbcmd;

struct ReplacePair {
  const DbFieldDesc* field;
  const ValueSlot* value;
};

// A pair's value for one record, with the bytes it points at.
struct TakenValue {
  CByteBuffer buffer;
  uint8_t own[8];
  uint8_t converted[8];
  RawValue value;
};

class Replacer {
public:
  Replacer(CDbTable& table, const std::vector<ReplacePair>& pairs, const IndexSet& keys)
      : m_table(table), m_pairs(pairs), m_keys(keys), m_access(table), m_taken(pairs.size()) {}

  void BeginIndexes() { m_access.Begin(&m_keys); }
  // The last auxiliary or index code remembered, the end of the index
  // accesses included.
  int EndIndexes() {
    KeepError(m_kept, m_access.End());
    return m_kept;
  }

  // Rewrites one record from its old bytes. Every value is taken before
  // anything is stored, so that a value of the wrong type leaves the record
  // and its auxiliary values as they were.
  int Rewrite(int record, const uint8_t* old) {
    for (size_t j = 0; j < m_pairs.size(); ++j) {
      TakenValue& t = m_taken[j];
      TypeCode type = 0;
      void* data = nullptr;
      int size = 0;
      GetArgBytes(m_pairs[j].value, &t.buffer, t.own, &type, &data, &size);
      t.value = {type, data, size};
      if (!ValueForField(*m_pairs[j].field, &t.value, t.converted)) return DBERR_EXPRESSION_TYPE;
    }
    m_image.assign(old, old + m_table.GetRecordLength());
    for (size_t j = 0; j < m_pairs.size(); ++j)
      KeepError(m_kept, StoreFieldValue(m_table, *m_pairs[j].field, m_taken[j].value, m_image.data()));
    WriteRecordFields(m_table, record, m_image.data());
    KeepError(m_kept, UpdateRecordKeys(record, old, m_image.data(), m_table, m_access, m_keys));
    return 0;
  }

private:
  CDbTable& m_table;
  const std::vector<ReplacePair>& m_pairs;
  const IndexSet& m_keys;
  DbIndexAccess m_access;
  std::vector<TakenValue> m_taken;
  std::vector<uint8_t> m_image;
  int m_kept = 0;
};

int ReplaceWithCondition(CDbTable& t, const ValueSlot* condition, Replacer& replacer) {
  DbBulkBracket bulk(t);
  if (int rc = bulk.Begin()) return rc;
  replacer.BeginIndexes();
  auto rewrite = [&](int record, const uint8_t* bytes) { return replacer.Rewrite(record, bytes); };
  const int rc = ScanRecordsInBulk(t, condition, Visitor(rewrite));
  const int kept = replacer.EndIndexes();
  const int end = bulk.End();
  return rc ? rc : kept ? kept : end;
}

int ReplaceCurrent(CDbTable& t, Replacer& replacer) {
  const int record = t.m_currentRecord;
  DbLockGuard lock(t);
  if (int rc = lock.Record(record)) return rc;
  replacer.BeginIndexes();
  int rc;
  {
    ScanRecordScope scope(t);
    rc = RunDbAccess(DBERR_UNKNOWN, [&]() -> int {
      std::vector<uint8_t> old;
      if (int read = ReadRecordImage(t, record, old)) return read;
      t.m_scanRecord = old.data();
      t.m_currentRecord = record;
      return replacer.Rewrite(record, old.data());
    });
  }
  const int kept = replacer.EndIndexes();
  return rc ? rc : kept;
}

int ReplaceFields(CDbTable& t, int argc, const ValueSlot* args) {
  const ValueSlot* condition = ConditionArg(argc, args, 0);
  if (condition == nullptr && t.m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  std::vector<ReplacePair> pairs;
  IndexSet keys;
  for (int j = 0; j < (argc - 1) / 2; ++j) {
    const ValueSlot& name = args[2 * j + 1];
    const ValueSlot& value = args[2 * j + 2];
    if (name.type != TYPE_TEXT) HelperRaiseError(RTERR_ARG_TYPE, 0, 0);
    int field = -1;
    const DbFieldDesc* desc = t.FindFieldDesc(cmdargs::SlotValue<const char*>(name), &field);
    if (desc == nullptr) continue;  // a name of no field drops its pair
    if (value.type != TYPE_LAZYARG && !ValueFitsField(value.type, *desc)) return DBERR_VALUE_TYPE;
    pairs.push_back({desc, &value});
    NoteIndexesOfField(t, field, keys);
  }
  if (pairs.empty()) return 0;
  Replacer replacer(t, pairs, keys);
  return condition ? ReplaceWithCondition(t, condition, replacer) : ReplaceCurrent(t, replacer);
}
}  // namespace

extern "C" void __cdecl CmdReplace(ValueSlot* result, int argc, ValueSlot* args) {
  RunOnCurrentDb(result, [&](CDbTable& t) {
    CDbTableUse use(t);
    return ReplaceFields(t, argc, args);
  });
}
