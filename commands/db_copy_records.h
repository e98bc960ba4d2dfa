// Records of a new database from records of the source: the listed fields
// copied in list order (byte-set and memo values into new chains of the new
// auxiliary file), written in batches after the descriptors, and the count
// and next bookmark put in the header at the end.
#pragma once
#include <cstdint>
#include <vector>

#include "cipher_file.h"

class CDbTable;

namespace dbcmd {

struct CopyTarget;

// Copies the value whose chain starts at `first` from one auxiliary file into
// a new chain of another; an empty value stays empty (block 0).
int CopyAuxValue(CCipherFile* from, CCipherFile* to, int32_t first, int32_t* newFirst);

// The new record `number` (1-based; negated when the source record is flagged
// as deleted) from the source record's bytes; the aux store's code, or 0.
int BuildCopyRecord(const CDbTable& source, const uint8_t* record, int32_t number, CopyTarget& target,
                    uint8_t* out);

// Appends records to the new main file, batchRecords at a time, from where
// CreateCopyTarget left it (after the descriptors). Writes throw as CFile
// does.
class CopyRecordWriter {
public:
  CopyRecordWriter(CopyTarget& target, int batchRecords);
  // Space for the next record (the target's record length).
  uint8_t* Next();
  void Commit();  // the record given by Next is complete
  // Writes what waits, then `count` records and count + 1 as next bookmark
  // into the header.
  void Finish(int32_t count);

private:
  void Flush();

  CopyTarget& m_target;
  int m_length;
  int m_batch;
  int m_waiting = 0;
  std::vector<uint8_t> m_buffer;
};

}  // namespace dbcmd
