// DbIndexDesc: what a table keeps about each of its open index files, built
// from the index header and the table's fields when the index is opened or
// created. The index engine reads it for every key operation.
#pragma once
#include <cstdint>

constexpr int kDbMaxIndexes = 10;
constexpr int kDbMaxKeyFields = 8;
constexpr int kDbMaxKeySize = 80;

struct DbIndexDesc {
  int32_t keyMode;     // header word at 16
  int32_t keyOptions;  // header word at 20
  int32_t pageSize;
  int32_t keySize;
  int32_t keysPerPage;  // (page size - 8) / (key size + 4)
  int32_t halfPage;     // keys per page / 2
  int32_t keyFieldCount;
  int32_t keyFields[kDbMaxKeyFields];  // the table's field numbers, in key order
  int32_t keyTypes[kDbMaxKeyFields];   // field type, or minus the text size
};
static_assert(sizeof(DbIndexDesc) == 92);
