// The property data of units whose records hold only words (the scroll bars,
// progress bar, slider, spin and timer): one statement per unit type, keys
// named for the properties in archive order, unset keys at their defaults.
#pragma once
#include <cstdint>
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

// The statement of that name, or null.
const WordRecordStatement* FindWordRecordStatement(const std::string& statement);
// The keys of a statement, as "a, b, c", for error messages.
std::string WordRecordKeyList(const WordRecordStatement& statement);
// Version 1, then the words.
Bytes WordRecordBytes(const std::vector<int32_t>& words);

}  // namespace kobuild
