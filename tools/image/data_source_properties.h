// The property data of the data source as the compiler writes it (record
// version 1). The general provider's record holds only words: it is with
// the word records.
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct DataSourceProperties {
  std::string provider;  // the unit name of a provider unit of the same window
  int32_t readOnly = 0, insertAllowed = 1, deleteAllowed = 1;
};
Bytes DataSourcePropertyBytes(const DataSourceProperties& source);

}  // namespace kobuild
