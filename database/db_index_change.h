// One change of a record across the open indexes of a table, made in all of
// them or in none: each index is bracketed as it is changed, and the brackets
// write their pages only when every index took its change and the caller's
// own write of the main file went through. An index that refuses, or a
// change given up (by Abandon or by leaving scope, an exception included),
// leaves every index file as it was. Used by the record and field layers.
#pragma once
#include "db_index_desc.h"
#include "index_file.h"

class CDbIndexChange {
public:
  CDbIndexChange() = default;
  ~CDbIndexChange() { Abandon(); }
  CDbIndexChange(const CDbIndexChange&) = delete;
  CDbIndexChange& operator=(const CDbIndexChange&) = delete;

  // The bracketed accessor of one index, begun on first use; null when the
  // bracket cannot begin (*code says why).
  CDbIndexFile* Index(int slot, CDbIndexStore* file, const DbIndexDesc* desc, int* code);
  // Writes every change; the first failure is the answer.
  int Commit();
  void Abandon();

private:
  int End(bool commit);

  CDbIndexFile m_indexes[kDbMaxIndexes];
  bool m_begun[kDbMaxIndexes] = {};
};
