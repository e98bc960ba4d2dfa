// What an open of a CDbTable builds before it commits: the files it opened,
// the locks it holds on them, what it read and what it will repair. Private to the table's files.
#pragma once
#include <memory>
#include <vector>

#include "db_aux_store.h"
#include "db_main_file.h"
#include "db_table.h"
#include "index_pages.h"

struct CDbTable::OpenState {
  struct Index {
    std::unique_ptr<CDbIndexStore> file;
    DbIndexDesc desc;
    CString path;
  };
  std::unique_ptr<CDbMainFile> main;
  std::unique_ptr<CCipherFile> aux;
  std::vector<Index> indexes;
  std::vector<CCipherFile*> heldLocks;  // whole-file locks to give back on failure
  CString fullPath;
  DbFileHeader header{};
  std::vector<DbFieldDesc> fields;
  int firstRecordOffset = 0;
  // The repairs of a writable open, made only once every check has passed.
  int32_t correctedCount = -1;  // the record count to write back, or -1
  int64_t mainLength = -1;      // the length to cut the main file to, or -1
  DbAuxRepair auxRepair;

  ~OpenState();
};
using OpenState = CDbTable::OpenState;

CString FullPathOf(const char* path);
