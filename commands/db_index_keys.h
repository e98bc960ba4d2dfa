// Keeping a table's open indexes in step with the records a command writes:
// access to the indexes for the length of the command (each index file
// locked and its pages held once, not once per record), and entering or
// moving a record's keys. Each index goes on whatever another one answered.
#pragma once
#include <cstdint>

#include "db_index_desc.h"
#include "index_file.h"

class CDbTable;

namespace dbcmd {

// Which of the table's indexes a command touches.
struct IndexSet {
  bool slot[kDbMaxIndexes] = {};
  bool Any() const;
};

// The indexes whose key fields include the field.
void NoteIndexesOfField(const CDbTable& table, int field, IndexSet& set);

// An index whose pages the table holds (a bulk bracket, an exclusive open)
// is locked and cached already: there each operation stays a step of its
// own, so that one that fails gives back only its own change and not those
// of the records before it.
class DbIndexAccess {
public:
  explicit DbIndexAccess(const CDbTable& table);
  ~DbIndexAccess();  // ends every access still begun
  DbIndexAccess(const DbIndexAccess&) = delete;
  DbIndexAccess& operator=(const DbIndexAccess&) = delete;

  // Begins access to the indexes of the set (every index when null);
  // answers the last failing code. An index whose access could not begin
  // still works, bracketing each operation itself.
  int Begin(const IndexSet* set = nullptr);
  // Ends every access begun, writing what it changed; the last failing
  // code (a write that did not reach the file), or 0.
  int End();
  CDbIndexFile& At(int slot) { return m_indexes[slot]; }

private:
  const CDbTable& m_table;
  CDbIndexFile m_indexes[kDbMaxIndexes];
  bool m_begun[kDbMaxIndexes] = {};
};

// The raw key of an index from a record's bytes: each key field's bytes at
// its size, in key order. Answers the key's length.
int BuildRecordKey(const CDbTable& table, const DbIndexDesc& desc, const uint8_t* record, uint8_t* key);

// Enters the record's keys into every open index. A key whose length is not
// the index's key size is DBERR_INDEX_UPDATE for that index; the answer is
// the code of the last index that failed, or 0.
int InsertRecordKeys(int record, const uint8_t* bytes, const CDbTable& table, DbIndexAccess& access,
                     uint8_t* keyBuffer);

// Moves the record's entries in the indexes of the set from the old bytes'
// keys to the new ones; the last failing code, or 0.
int UpdateRecordKeys(int record, const uint8_t* oldBytes, const uint8_t* newBytes, const CDbTable& table,
                     DbIndexAccess& access, const IndexSet& set);

}  // namespace dbcmd
