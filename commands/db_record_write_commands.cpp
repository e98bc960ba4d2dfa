// Appending a record from a list of values (ko_Append) and rewriting fields
// of the current record from one (ko_Modify). Memo and byte-set values go to
// the auxiliary file and every index is kept in step with the record.
#include <cstring>
#include <vector>

#include "command_args.h"
#include "db_command_support.h"
#include "db_field_values.h"
#include "db_index_keys.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_table.h"

namespace {
using namespace dbcmd;

enum class WriteMode { append = 1, modify = 2 };

// The values for the fields, in field order; an omitted one has type 0.
using FieldValues = std::vector<RawValue>;

// Stores every given value into the image; a failing auxiliary write does
// not stop the others, and the last failing code is the answer.
int StoreValues(const CDbTable& t, FieldValues& values, uint8_t* image) {
  int kept = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i].type == 0) continue;
    const DbFieldDesc& field = *t.GetFieldDesc(static_cast<int>(i));
    uint8_t scratch[8];
    RawValue value = values[i];
    ValueForField(field, &value, scratch);
    KeepError(kept, StoreFieldValue(t, field, value, image));
  }
  return kept;
}

int AppendValues(CDbTable& t, FieldValues& values) {
  DbLockGuard countLock(t);
  if (int rc = countLock.Offset(kDbCountOffset)) return rc;
  DbLockGuard recordLock(t);
  int indexCode = 0;
  int rc = RunDbAccess(DBERR_UNKNOWN, [&]() -> int {
    int32_t words[2];
    if (int read = ReadCountWordsAt(t, words, 2)) return read;
    const int32_t count = words[0] < 0 ? 0 : words[0];
    const int32_t bookmark = words[1] < 1 ? 1 : words[1];
    const int64_t at = t.FieldOffset(count, -1);
    if (at + t.GetRecordLength() > 0x7FFFFFFF) return DBERR_BAD_SEEK;
    if (int lock = recordLock.Record(count)) return lock;
    // A count that claims more records than the file holds must not leave
    // a gap of unwritten bytes before the new record.
    if (at > static_cast<int64_t>(t.GetMainFile()->GetLength())) return DBERR_BAD_SEEK;
    std::vector<uint8_t> image(static_cast<size_t>(t.GetRecordLength()), 0);
    const int aux = StoreValues(t, values, image.data());
    std::memcpy(image.data(), &bookmark, 4);
    CCipherFile& file = *t.GetMainFile();
    file.Seek(static_cast<LONG>(at), CFile::begin);
    file.Write(image.data(), static_cast<UINT>(image.size()));
    DbIndexAccess access(t);
    uint8_t key[kDbMaxKeySize];
    indexCode = InsertRecordKeys(count, image.data(), t, access, key);
    const int32_t next[2] = {count + 1, bookmark + 1};
    file.Seek(kDbCountOffset, CFile::begin);
    file.Write(next, 8);
    t.m_currentRecord = count;
    return aux;
  });
  return rc ? rc : indexCode;
}

int ModifyCurrent(CDbTable& t, FieldValues& values, const IndexSet& keys) {
  const int record = t.m_currentRecord;
  DbLockGuard lock(t);
  if (int rc = lock.Record(record)) return rc;
  int indexCode = 0;
  int rc = RunDbAccess(DBERR_UNKNOWN, [&]() -> int {
    std::vector<uint8_t> old;
    if (int read = ReadRecordImage(t, record, old)) return read;
    std::vector<uint8_t> image(old);
    const int aux = StoreValues(t, values, image.data());
    WriteRecordFields(t, record, image.data());
    DbIndexAccess access(t);
    access.Begin(&keys);
    indexCode = UpdateRecordKeys(record, old.data(), image.data(), t, access, keys);
    KeepError(indexCode, access.End());
    return aux;
  });
  return rc ? rc : indexCode;
}

int AppendOrModifyRecord(CDbTable& t, int argc, const ValueSlot* args, WriteMode mode) {
  if (mode == WriteMode::modify && t.m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  const int n = argc < t.GetFieldCount() ? argc : t.GetFieldCount();
  FieldValues values(static_cast<size_t>(n > 0 ? n : 0));
  IndexSet keys;
  // Every value is checked before anything is locked or written.
  for (int i = 0; i < n; ++i) {
    if (!cmdargs::ArgGiven(argc, args, i)) continue;
    const DbFieldDesc& field = *t.GetFieldDesc(i);
    if (!ArgRawValue(args[i], &values[i]) || !ValueFitsField(values[i].type, field)) return DBERR_VALUE_TYPE;
    if (mode == WriteMode::modify) NoteIndexesOfField(t, i, keys);
  }
  return mode == WriteMode::append ? AppendValues(t, values) : ModifyCurrent(t, values, keys);
}

}  // namespace

extern "C" void __cdecl CmdAppend(ValueSlot* result, int argc, ValueSlot* args) {
  RunOnCurrentDb(result, [&](CDbTable& t) { return AppendOrModifyRecord(t, argc, args, WriteMode::append); });
}

extern "C" void __cdecl CmdModify(ValueSlot* result, int argc, ValueSlot* args) {
  RunOnCurrentDb(result, [&](CDbTable& t) { return AppendOrModifyRecord(t, argc, args, WriteMode::modify); });
}
