/*
 * Begins one access bracket per index slot on first use and later ends the begun ones together, in
 * slot order.
 */
#include "db_index_change.h"

CDbIndexFile* CDbIndexChange::Index(int slot, CDbIndexStore* file, const DbIndexDesc* desc, int* code) {
  *code = 0;
  CDbIndexFile& index = m_indexes[slot];
  if (!m_begun[slot]) {
    index.Attach(file, desc);
    if ((*code = index.BeginAccess()) != 0) return nullptr;
    m_begun[slot] = true;
  }
  return &index;
}

int CDbIndexChange::End(bool commit) {
  int result = 0;
  for (int i = 0; i < kDbMaxIndexes; ++i) {
    if (!m_begun[i]) continue;
    // Cleared first, so the destructor's End skips this slot even after a failure.
    m_begun[i] = false;
    int rc = m_indexes[i].EndAccess(commit);
    if (rc && !result) result = rc;
  }
  return result;
}

int CDbIndexChange::Commit() { return End(true); }

void CDbIndexChange::Abandon() { End(false); }
