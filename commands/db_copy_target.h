// The new database file of the copy, sort and total commands: which fields
// of the current database it takes, and the file itself, written header and
// descriptors first (the records follow through db_copy_records.h). The new
// files take the source's password. The field list also serves appending
// from another database and the record editor.
#pragma once
#include <vector>

#include "cipher_file.h"
#include "db_format.h"
#include "value_slot.h"

class CDbTable;

namespace dbcmd {

// Fields of the source in the order listed, the record length they make
// (4 + their sizes) and whether one of them lives in the auxiliary file.
struct CopyFieldList {
  std::vector<const DbFieldDesc*> fields;
  int recordLength = 4;
  bool hasAuxField = false;
};

// The fields named by arguments first.. (each a text or an array of texts;
// letter case ignored; unknown names skipped; a field named again is taken
// once, where it was named first). None named: every field in field order.
void CollectCopyFields(const CDbTable& table, int argc, const ValueSlot* args, int first, CopyFieldList& list);

// A new database being filled: its main file (write only) and, when a listed
// field needs it, its auxiliary file; both closed with the object.
struct CopyTarget {
  CCipherFile main;
  CCipherFile aux;
  CopyFieldList fields;
};

// Writes the new main file's header (no records) and descriptors, and the
// empty auxiliary file when one is needed; the name gets the extension VDB
// when it has none, an existing file is replaced. An empty name answers
// DBERR_FILE_NOT_FOUND, a null source DBERR_NO_CURRENT_DB. On a failure both
// files are closed (what was written stays).
int CreateCopyTarget(const CDbTable* source, const char* name, int argc, const ValueSlot* args, int first,
                     CopyTarget& target);

}  // namespace dbcmd
