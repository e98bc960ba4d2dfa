// The property data of units whose records hold only words (the scroll bars,
// progress bar, slider, spin, timer, the socket units and the general
// provider): per unit type its statement's name, and each word's key and
// default in archive order.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_writer.h"

namespace kobuild {

struct WordRecordKey {
  const char* key;
  int32_t value;  // the default
};
struct WordRecordStatement {
  const char* statement;
  uint32_t coreType;
  std::vector<WordRecordKey> keys;  // in archive order
};

std::span<const WordRecordStatement> WordRecordStatements();
// The statement of that name, or null.
const WordRecordStatement* FindWordRecordStatement(const std::string& statement);
// Version 1, then the words.
Bytes WordRecordBytes(const std::vector<int32_t>& words);

}  // namespace kobuild
