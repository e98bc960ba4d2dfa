// What an open of a CDbTable builds before it commits: the files it opened,
// the locks it holds on them and what it read. Private to the table's files.
#pragma once
#include <memory>
#include <vector>

#include "db_table.h"

struct CDbTable::OpenState {
  struct Index {
    std::unique_ptr<CCipherFile> file;
    DbIndexDesc desc;
    CString path;
  };
  std::unique_ptr<CCipherFile> main;
  std::unique_ptr<CCipherFile> aux;
  std::vector<Index> indexes;
  std::vector<CCipherFile*> heldLocks;  // whole-file locks to give back on failure
  CString fullPath;
  DbFileHeader header{};
  std::vector<DbFieldDesc> fields;
  int firstRecordOffset = 0;

  ~OpenState();
};
using OpenState = CDbTable::OpenState;

CString FullPathOf(const char* path);
