// Sorting the records of the current database that meet a condition into a
// new file: by key fields (ko_Sort) or by a number computed per record
// (ko_CalcSort). The new file's bookmarks are 1 .. n in sorted order and the
// deleted flags are kept; the current database is not changed.
#include "command_args.h"
#include "command_functions.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_copy_records.h"
#include "db_copy_target.h"
#include "db_locks.h"
#include "db_record_values.h"
#include "db_sort_entries.h"
#include "db_table.h"
#include "value_services.h"

namespace {
// Flags of ko_Sort's third argument: an array of bools gives one per key
// field, a single value one, an omitted argument none.
std::vector<bool> AscendingFlags(const ValueSlot& arg) {
  std::vector<bool> flags;
  if (arg.type == (TYPE_BOOL | TYPE_ARRAY_FLAG)) {
    int count = 0;
    const auto* words = static_cast<const int32_t*>(GetArrayElements(cmdargs::SlotValue<const void*>(arg), &count));
    for (int i = 0; i < count; ++i) flags.push_back(words[i] != 0);
  } else if (arg.type != 0) {
    flags.push_back(cmdargs::SlotValue<int32_t>(arg) != 0);
  }
  return flags;
}

// Copies the records of the sorted entries; the header counts the records
// written, also when a record could not be read again.
int CopySorted(CDbTable& source, const dbcmd::SortEntries& entries, dbcmd::CopyTarget& target, int batch) {
  dbcmd::CopyRecordWriter writer(target, batch);
  std::vector<uint8_t> record(static_cast<size_t>(source.GetRecordLength()));
  int32_t written = 0;
  const int rc = RunDbAccess(DBERR_UNKNOWN, [&] {
    for (int i = 0; i < entries.Count(); ++i) {
      if (int rc = dbcmd::ReadRecordAgain(source, entries.RecordAt(i), record.data())) return rc;
      if (int rc = dbcmd::BuildCopyRecord(source, record.data(), written + 1, target, writer.Next())) return rc;
      writer.Commit();
      ++written;
    }
    return 0;
  });
  const int end = RunDbAccess(DBERR_UNKNOWN, [&] {
    writer.Finish(written);
    return 0;
  });
  return rc ? rc : end;
}

// The common course of both commands once the keys are known: the new file,
// the entries of one scan under the condition (argument 4), the sort, the
// copy. Fields of the new file from the fifth argument on.
template <class MakeKey, class Compare>
int SortInto(CDbTable& source, int argc, ValueSlot* args, int keyLength, MakeKey&& makeKey, const Compare& compare) {
  dbcmd::CopyTarget target;
  if (int rc = dbcmd::CreateCopyTarget(&source, cmdargs::ArgText(argc, args, 0), argc, args, 4, target)) return rc;
  CDbTableUse use(source);
  dbcmd::DbBulkBracket bulk(source);
  if (int rc = bulk.Begin()) return rc;
  dbcmd::SortEntries entries(keyLength);
  int batch = 1;
  if (int rc = dbcmd::GatherSortEntries(source, dbcmd::ConditionArg(argc, args, 3), entries, keyLength, makeKey,
                                        &batch))
    return rc;
  entries.Sort(compare);
  const int rc = CopySorted(source, entries, target, batch);
  const int end = bulk.End();  // what program code wrote to the source meanwhile
  return rc ? rc : end;
}
}  // namespace

extern "C" void __cdecl CmdSort(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* source = dbcmd::CurrentDb();
  if (source == nullptr) return dbcmd::SetResultFromError(result);
  dbcmd::SortKeys keys;
  int rc = dbcmd::CollectSortKeys(*source, cmdargs::ArgSlot(argc, args, 1), keys);
  if (rc == 0) {
    const dbcmd::KeyOrder order(keys, AscendingFlags(cmdargs::ArgSlot(argc, args, 2)));
    auto makeKey = [&](const uint8_t* record, uint8_t* key) { dbcmd::CopySortKey(keys, record, key); };
    rc = SortInto(*source, argc, args, keys.length, makeKey, order);
  }
  dbcmd::SetLastError(rc);
  dbcmd::SetResultFromError(result);
}

extern "C" void __cdecl CmdCalcSort(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* source = dbcmd::CurrentDb();
  if (source == nullptr) return dbcmd::SetResultFromError(result);
  const ValueSlot& value = cmdargs::ArgSlot(argc, args, 1);
  const bool ascending = cmdargs::ArgBool(argc, args, 2, true);
  auto makeKey = [&](const uint8_t*, uint8_t* key) {
    const double number = dbcmd::PerRecordNumber(value);
    std::memcpy(key, &number, sizeof number);
  };
  auto order = [ascending](const uint8_t* a, const uint8_t* b) {
    double x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return dbcmd::CompareSortNumbers(x, y, ascending);
  };
  dbcmd::SetLastError(SortInto(*source, argc, args, 8, makeKey, order));
  dbcmd::SetResultFromError(result);
}
