// ko_AppendFrom: the records of another open database that meet a condition,
// appended to the current one field by field under matching names (number
// fields converted between number types, byte sets and memos copied into new
// chains), each with a new bookmark of the target and its keys in every index
// of the target. The source is current while the condition runs, so that the
// condition reads the source record being examined. A database cannot be its
// own source: reading and appending would share one file position.
#include <algorithm>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "conversions.h"
#include "db_aux_store.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_compare.h"
#include "db_copy_records.h"
#include "db_copy_target.h"
#include "db_index_keys.h"
#include "db_locks.h"
#include "db_manager.h"
#include "db_record_io.h"
#include "db_record_scan.h"
#include "db_table.h"

namespace {
struct FieldPair {
  const DbFieldDesc* from;
  const DbFieldDesc* to;
};

// Each listed source field with the target field of its name, when their
// types are equal or both numbers.
std::vector<FieldPair> PairFields(const CDbTable& target, const dbcmd::CopyFieldList& list) {
  std::vector<FieldPair> pairs;
  for (const DbFieldDesc* from : list.fields) {
    for (int i = 0; i < target.GetFieldCount(); ++i) {
      const DbFieldDesc* to = target.GetFieldDesc(i);
      if (!DbNamesEqual(from->name, to->name)) continue;
      if (from->type == to->type || (IsNumberFieldType(from->type) && IsNumberFieldType(to->type)))
        pairs.push_back({from, to});
      break;
    }
  }
  return pairs;
}

int FillField(const FieldPair& pair, const uint8_t* record, const CDbTable& source, const CDbTable& target,
              uint8_t* image) {
  const uint8_t* from = record + pair.from->offset;
  uint8_t* to = image + pair.to->offset;
  if (IsAuxFieldType(pair.to->type)) {
    int32_t first, copy;
    std::memcpy(&first, from, 4);
    if (int rc = dbcmd::CopyAuxValue(source.GetAuxFile(), target.GetAuxFile(), first, &copy)) return rc;
    std::memcpy(to, &copy, 4);
  } else if (pair.from->type != pair.to->type) {
    ConvertNumber(dbcmd::FieldTypeToTypeCode(pair.from->type), dbcmd::FieldTypeToTypeCode(pair.to->type), from, to);
  } else {
    const int size = std::min(FieldBytes(*pair.from), FieldBytes(*pair.to));
    std::memcpy(to, from, static_cast<size_t>(size));
  }
  return 0;
}

// Gives back the chains the first `filled` pairs copied into the image for a
// record that is not appended, so that no block of the target's auxiliary
// file stays without an owner.
void FreeCopiedChains(const std::vector<FieldPair>& pairs, size_t filled, const CDbTable& target, uint8_t* image) {
  for (size_t k = 0; k < filled; ++k) {
    if (!IsAuxFieldType(pairs[k].to->type)) continue;
    int32_t first;
    std::memcpy(&first, image + pairs[k].to->offset, 4);
    if (first > 0) CDbAuxStore(target.GetAuxFile()).Free(first);
    std::memset(image + pairs[k].to->offset, 0, 4);
  }
}

// Appends to the target's end; its count and next bookmark are read at the
// first record appended and written back once at the end.
class TargetAppender {
public:
  explicit TargetAppender(CDbTable& target)
      : m_target(target), m_image(static_cast<size_t>(target.GetRecordLength())), m_indexes(target) {
    m_indexes.Begin();  // an index that cannot begin brackets each insert itself
  }

  uint8_t* Image() { return m_image.data(); }
  // The last index code, the end of the index accesses included (an index
  // write that did not reach its file).
  int EndIndexes() {
    dbcmd::KeepError(m_indexCode, m_indexes.End());
    return m_indexCode;
  }

  // Throws as CFile does.
  int Append(bool deleted) {
    CCipherFile& file = *m_target.GetMainFile();
    if (!m_started) {
      int32_t words[2];
      if (int rc = dbcmd::ReadCountWordsAt(m_target, words, 2)) return rc;
      m_count = std::max(words[0], 0);
      m_next = std::max(words[1], 1);
      m_started = true;
    }
    const int length = m_target.GetRecordLength();
    const int64_t at = m_target.GetFirstRecordOffset() + int64_t{m_count} * length;
    if (at + length > 0x7FFFFFFF) return DBERR_BAD_SEEK;
    const int32_t prefix = deleted ? -m_next : m_next;
    std::memcpy(m_image.data(), &prefix, 4);
    file.Seek(static_cast<LONG>(at), CFile::begin);
    file.Write(m_image.data(), static_cast<UINT>(length));
    dbcmd::KeepError(m_indexCode, dbcmd::InsertRecordKeys(m_count, m_image.data(), m_target, m_indexes, m_key));
    ++m_count;
    ++m_next;
    return 0;
  }

  int WriteCount() {
    if (!m_started) return 0;
    return RunDbAccess(DBERR_RECORD_WRITE, [&] {
      const int32_t words[2] = {m_count, m_next};
      m_target.GetMainFile()->Seek(kDbCountOffset, CFile::begin);
      m_target.GetMainFile()->Write(words, 8);
      return 0;
    });
  }

private:
  CDbTable& m_target;
  std::vector<uint8_t> m_image;  // zeroed once: fields without a pair stay zero
  dbcmd::DbIndexAccess m_indexes;
  uint8_t m_key[kDbMaxKeySize];
  bool m_started = false;
  int32_t m_count = 0;
  int32_t m_next = 1;
  int m_indexCode = 0;
};

int AppendFrom(CDbTable& source, CDbTable& target, const ValueSlot* condition, const std::vector<FieldPair>& pairs) {
  dbcmd::DbBulkBracket sourceBulk(source);
  dbcmd::DbBulkBracket targetBulk(target);
  if (int rc = sourceBulk.Begin()) return rc;
  if (int rc = targetBulk.Begin()) return rc;
  int rc = 0, indexCode = 0;
  {
    TargetAppender appender(target);
    auto visit = [&](int, const uint8_t* record) {
      for (size_t k = 0; k < pairs.size(); ++k)
        if (int rc = FillField(pairs[k], record, source, target, appender.Image())) {
          FreeCopiedChains(pairs, k, target, appender.Image());  // the record is not appended
          return rc;
        }
      int32_t prefix;
      std::memcpy(&prefix, record, 4);
      return appender.Append(prefix < 0);
    };
    rc = dbcmd::ScanRecordsInBulk(source, condition, dbcmd::Visitor(visit));
    indexCode = appender.EndIndexes();
    if (int count = appender.WriteCount(); rc == 0) rc = count;
  }
  if (int end = sourceBulk.End(); rc == 0) rc = end;
  if (int end = targetBulk.End(); rc == 0) rc = end;
  return rc ? rc : indexCode;
}

// The current database is put back when the command ends (none when it
// was closed meanwhile).
class CurrentDbRestore {
public:
  CurrentDbRestore(CDbManager& dbs, const CDbTable& table) : m_dbs(dbs), m_table(table) {}
  ~CurrentDbRestore() { m_dbs.SelectTable(&m_table); }
  CurrentDbRestore(const CurrentDbRestore&) = delete;
  CurrentDbRestore& operator=(const CurrentDbRestore&) = delete;

private:
  CDbManager& m_dbs;
  const CDbTable& m_table;
};
}  // namespace

extern "C" void __cdecl CmdAppendFrom(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& target) -> int {
    CDbManager& dbs = AppDatabases();
    CDbTable* source = dbs.Find(cmdargs::ArgText(argc, args, 0));
    if (source == nullptr || !source->IsOpen()) return DBERR_DB_NOT_OPEN;
    if (source == &target) return DBERR_SHARING_VIOLATION;
    CDbTableUse useTarget(target);
    CDbTableUse useSource(*source);
    CurrentDbRestore restore(dbs, target);
    dbs.SelectTable(source);
    dbcmd::CopyFieldList list;
    dbcmd::CollectCopyFields(*source, argc, args, 2, list);
    return AppendFrom(*source, target, dbcmd::ConditionArg(argc, args, 1), PairFields(target, list));
  });
}
