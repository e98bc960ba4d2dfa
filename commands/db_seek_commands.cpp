// Making a record current by what it holds: key values looked up in the
// current index (ko_Seek), a condition walked from the current record
// (ko_Locate), and a bookmark found by binary search over the records, which
// lie in ascending bookmark order (ko_GotoBookmark; ko_IsRecExist only
// answers). Each holds the record-count lock while it searches, so that no
// other process appends under it. Not finding a record is not an error.
#include <cstring>
#include <vector>

#include "command_args.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_field_values.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_record_scan.h"
#include "db_table.h"
#include "helper_services.h"
#include "index_file.h"

namespace {
using namespace dbcmd;

// A key part as the field stores it: a text cut to the field's size and
// padded with zero bytes, a logical as one byte 0 or 1, other values by width.
int AppendKeyPart(const DbFieldDesc& field, const ValueSlot& arg, std::vector<uint8_t>& key) {
  RawValue value;
  uint8_t scratch[8];
  if (!ArgRawValue(arg, &value) || !ValueForField(field, &value, scratch)) return DBERR_VALUE_TYPE;
  const auto* bytes = static_cast<const uint8_t*>(value.data);
  if (field.type == DBF_TEXT) {
    const size_t size = static_cast<size_t>(field.textSize);
    const size_t take = static_cast<size_t>(value.size) < size ? static_cast<size_t>(value.size) : size;
    key.insert(key.end(), bytes, bytes + take);
    key.insert(key.end(), size - take, 0);
  } else if (field.type == DBF_BOOL) {
    int32_t word = 0;
    std::memcpy(&word, bytes, 4);
    key.push_back(word != 0 ? 1 : 0);
  } else {
    key.insert(key.end(), bytes, bytes + value.size);
  }
  return 0;
}

int SeekKey(CDbTable& t, int argc, const ValueSlot* args, bool* found) {
  const int slot = t.GetCurrentIndex();
  const DbIndexDesc* desc = slot >= 0 ? t.GetIndexDesc(slot) : nullptr;
  if (desc == nullptr) return DBERR_NO_CURRENT_INDEX;
  if (argc != desc->keyFieldCount) return DBERR_KEY_COUNT;
  std::vector<uint8_t> key;
  for (int i = 0; i < argc; ++i) {
    const DbFieldDesc* field = t.GetFieldDesc(desc->keyFields[i]);
    if (field == nullptr) return DBERR_INDEX_UPDATE;
    if (int rc = AppendKeyPart(*field, args[i], key)) return rc;
  }
  if (static_cast<int>(key.size()) != desc->keySize) return DBERR_INDEX_UPDATE;
  DbLockGuard countLock(t);
  if (int rc = countLock.Offset(kDbCountOffset)) return rc;
  CDbIndexFile index(t.GetIndexFile(slot), desc);
  int record = -1;
  const int rc = index.Seek(key.data(), &record, t.m_currentRecord < 0 ? 0 : t.m_currentRecord);
  if (rc == 0 && record >= 0) {
    t.m_currentRecord = record;
    *found = true;
  }
  return rc;
}

// Walks from the current record in batches, under the table's bulk bracket
// (the whole file locked once, as the other condition walks do, rather than
// a lock call per record). *found is the record, -1 when none meets the
// condition.
int LocateRecord(CDbTable& t, const ValueSlot& condition, int* found) {
  *found = -1;
  DbBulkBracket bulk(t);
  if (int rc = bulk.Begin()) return rc;
  auto stop = [&](int record, const uint8_t*) {
    *found = record;
    return kScanStop;
  };
  const int rc = ScanRecordsInBulk(t, &condition, Visitor(stop), nullptr, t.m_currentRecord);
  const int end = bulk.End();
  return rc ? rc : end;
}

enum class BookmarkMode { test = 1, go = 2 };

int FindRecordByBookmark(CDbTable& t, int32_t bookmark, BookmarkMode mode, bool* found) {
  if (bookmark <= 0) return 0;
  DbLockGuard countLock(t);
  if (int rc = countLock.Offset(kDbCountOffset)) return rc;
  return RunDbAccess(DBERR_UNKNOWN, [&]() -> int {
    int32_t count = 0;
    if (int read = ReadCountWordsAt(t, &count, 1)) return read;
    CCipherFile& file = *t.GetMainFile();
    int low = 0, high = count - 1;
    while (high >= low) {
      const int mid = low + (high - low) / 2;
      int32_t prefix = 0;
      {
        DbLockGuard recordLock(t);
        if (int lock = recordLock.Record(mid)) return lock;
        file.Seek(static_cast<LONG>(t.FieldOffset(mid, -1)), CFile::begin);
        if (file.Read(&prefix, 4) != 4) return DBERR_RECORD_READ;
      }
      const int64_t b = prefix < 0 ? -int64_t{prefix} : prefix;
      if (b == bookmark) {
        if (mode == BookmarkMode::go) t.m_currentRecord = mid;
        *found = true;
        return 0;
      }
      if (bookmark < b)
        high = mid - 1;
      else
        low = mid + 1;
    }
    return 0;
  });
}

// Runs a search on the current database: true when a record was found.
template <class Search>
void RunSearch(ValueSlot* result, Search&& search) {
  SetLastError(0);
  bool found = false;
  if (CDbTable* t = CurrentDb()) SetLastError(search(*t, &found));
  cmdargs::SetResultBool(result, LastError() == 0 && found);
}
}  // namespace

extern "C" void __cdecl CmdSeek(ValueSlot* result, int argc, ValueSlot* args) {
  RunSearch(result, [&](CDbTable& t, bool* found) { return SeekKey(t, argc, args, found); });
}

extern "C" void __cdecl CmdLocate(ValueSlot* result, int argc, ValueSlot* args) {
  RunSearch(result, [&](CDbTable& t, bool* found) {
    // The condition may close the table; it stays until the command ends.
    CDbTableUse use(t);
    int record = -1;
    const int rc = LocateRecord(t, cmdargs::ArgSlot(argc, args, 0), &record);
    if (rc == 0 && record >= 0) {
      t.m_currentRecord = record;
      *found = true;
    }
    return rc;
  });
}

extern "C" void __cdecl CmdIsRecExist(ValueSlot* result, int argc, ValueSlot* args) {
  RunSearch(result, [&](CDbTable& t, bool* found) {
    return FindRecordByBookmark(t, cmdargs::ArgInt(argc, args, 0), BookmarkMode::test, found);
  });
}

extern "C" void __cdecl CmdGotoBookmark(ValueSlot* result, int argc, ValueSlot* args) {
  RunSearch(result, [&](CDbTable& t, bool* found) {
    return FindRecordByBookmark(t, cmdargs::ArgInt(argc, args, 0), BookmarkMode::go, found);
  });
}
