// The property data of the data source (record version 1) and of the
// database provider (record version 2) as the compiler writes it. The
// general provider's record holds only words: it is with the word records.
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

// The password is written in clear, as the template format holds it.
struct DBProviderProperties {
  std::string file;  // the database file
  int32_t byteSetMode = 0;  // 0 byte-set fields hidden, 1 as pictures, 2 as byte-set cells
  std::string password;
};
Bytes DBProviderPropertyBytes(const DBProviderProperties& provider);

}  // namespace kobuild
