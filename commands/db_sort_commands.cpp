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

// Both commands once the keys are known: the sorted records copied.
template <class MakeKey, class Compare>
int SortInto(CDbTable& source, int argc, ValueSlot* args, int keyLength, MakeKey&& makeKey, const Compare& compare) {
  return dbcmd::SortedPass(source, argc, args, keyLength, makeKey, compare,
                           [&](const dbcmd::SortEntries& entries, dbcmd::CopyTarget& target, int batch) {
                             return CopySorted(source, entries, target, batch);
                           });
}
}  // namespace

extern "C" void __cdecl CmdSort(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& source) {
    dbcmd::SortKeys keys;
    if (int rc = dbcmd::CollectSortKeys(source, cmdargs::ArgSlot(argc, args, 1), keys)) return rc;
    const dbcmd::KeyOrder order(keys, AscendingFlags(cmdargs::ArgSlot(argc, args, 2)));
    auto makeKey = [&](const uint8_t* record, uint8_t* key) { dbcmd::CopySortKey(keys, record, key); };
    return SortInto(source, argc, args, keys.length, makeKey, order);
  });
}

extern "C" void __cdecl CmdCalcSort(ValueSlot* result, int argc, ValueSlot* args) {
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
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& source) { return SortInto(source, argc, args, 8, makeKey, order); });
}
