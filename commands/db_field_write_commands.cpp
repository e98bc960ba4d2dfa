// Writing one field of the current record (ko_Wrt on the current database,
// ko_WriteField on the current or a named one), and adding bytes or text to
// the end of a byte-set or memo value without reading it (ko_AppendBin,
// ko_AppendMemo).
#include <cstring>
#include <vector>

#include "command_args.h"
#include "db_aux_store.h"
#include "db_command_support.h"
#include "db_field_access.h"
#include "db_field_values.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_table.h"
#include "value_services.h"

namespace {
using namespace dbcmd;

int WriteFieldValue(int argc, const ValueSlot* args, DbOf mode) {
  CDbTable* t = nullptr;
  const DbFieldDesc* desc = nullptr;
  int field = -1;
  if (!ResolveDbFieldArg(argc, args, mode, &t, &desc, &field)) return t ? DBERR_NO_SUCH_FIELD : DBERR_DB_NOT_OPEN;
  const int at = mode == DbOf::current ? 1 : 2;
  const TypeCode type = FieldTypeToTypeCode(desc->type);
  std::vector<uint8_t> empty;
  RawValue value;
  uint8_t scratch[8];
  if (cmdargs::ArgGiven(argc, args, at)) {
    if (!ArgRawValue(args[at], &value) || !ValueForField(*desc, &value, scratch)) return DBERR_VALUE_TYPE;
  } else {
    empty = EmptyValueBytes(type);
    value = {type, empty.data(), static_cast<int>(empty.size())};
  }
  // The engine reads a logical as its low half-word: give it 0 or 1.
  int32_t truth = 0;
  if (type == TYPE_BOOL) {
    std::memcpy(&truth, value.data, 4);
    truth = truth != 0;
    value.data = &truth;
  }
  return t->WriteField(field, value.data, value.size);
}

enum class AuxMode { bytes = 1, memo = 2 };

// The bytes the values add: a byte set's data, a text with its NUL, a
// number by width; for a memo each value's text without its NUL. Values
// left out add nothing.
std::vector<uint8_t> BytesToAppend(int argc, const ValueSlot* args, AuxMode mode) {
  std::vector<uint8_t> bytes;
  for (int i = 1; i < argc; ++i) {
    RawValue value;
    if (!ArgRawValue(args[i], &value)) continue;
    const auto* data = static_cast<const uint8_t*>(value.data);
    int size = value.size;
    if (mode == AuxMode::memo) {
      const void* nul = std::memchr(data, 0, static_cast<size_t>(size));
      if (nul) size = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
    }
    bytes.insert(bytes.end(), data, data + size);
  }
  return bytes;
}

int AppendToAuxField(CDbTable& t, int argc, const ValueSlot* args, AuxMode mode) {
  if (t.m_currentRecord < 0) return DBERR_NO_CURRENT_RECORD;
  int field = -1;
  const DbFieldDesc* desc = FindFieldArg(t, cmdargs::ArgSlot(argc, args, 0), &field);
  if (desc == nullptr) return DBERR_FIELD_NOT_FOUND;
  if (desc->type != (mode == AuxMode::bytes ? DBF_BYTES : DBF_MEMO)) return DBERR_FIELD_TYPE;
  const std::vector<uint8_t> bytes = BytesToAppend(argc, args, mode);
  if (bytes.empty()) return 0;
  const int record = t.m_currentRecord;
  DbLockGuard lock(t);
  if (int rc = lock.Record(record)) return rc;
  return RunDbAccess(DBERR_UNKNOWN, [&]() -> int {
    CCipherFile& file = *t.GetMainFile();
    const int64_t at = t.FieldOffset(record, field);
    if (at >= static_cast<int64_t>(file.GetLength())) return DBERR_NO_CURRENT_RECORD;
    int32_t first = 0;
    file.Seek(static_cast<LONG>(at), CFile::begin);
    if (file.Read(&first, 4) != 4) return DBERR_RECORD_READ;
    int32_t newFirst = first;
    const int rc = CDbAuxStore(t.GetAuxFile()).Append(bytes.data(), static_cast<int>(bytes.size()), first, &newFirst);
    if (rc == 0 && newFirst != first) {
      file.Seek(static_cast<LONG>(at), CFile::begin);
      file.Write(&newFirst, 4);
    }
    return rc;
  });
}
}  // namespace

extern "C" void __cdecl CmdWrt(ValueSlot* result, int argc, ValueSlot* args) {
  RunDbCommand(result, [&] { return WriteFieldValue(argc, args, DbOf::current); });
}

extern "C" void __cdecl CmdWriteField(ValueSlot* result, int argc, ValueSlot* args) {
  RunDbCommand(result, [&] { return WriteFieldValue(argc, args, DbOf::named); });
}

extern "C" void __cdecl CmdAppendBin(ValueSlot* result, int argc, ValueSlot* args) {
  RunOnCurrentDb(result, [&](CDbTable& t) { return AppendToAuxField(t, argc, args, AuxMode::bytes); });
}

extern "C" void __cdecl CmdAppendMemo(ValueSlot* result, int argc, ValueSlot* args) {
  RunOnCurrentDb(result, [&](CDbTable& t) { return AppendToAuxField(t, argc, args, AuxMode::memo); });
}
