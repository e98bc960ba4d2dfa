// The unit statements of a description (label, picbox, hscroll, ...): one
// row per statement naming the unit's core type, its keys in archive order
// and how its record becomes the unit's property data. Keys a statement
// leaves out keep the unit's defaults.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_writer.h"
#include "statement_keys.h"

namespace kobuild {

// What a second statement on the same unit does.
enum class Again {
  replaces,  // it describes the whole record again, from the defaults
  adds,      // it adds its keys to the record (so it names at least one)
  refused,   // an error: the unit's properties are already described
};

struct UnitStatement {
  std::string_view name;
  uint32_t coreType;  // the core type number of the unit it describes
  Again again;
  std::vector<KeyRow> keys;
  std::function<std::any()> defaults;  // a record at the unit's defaults
  std::function<Bytes(const std::any& record)> bytes;
};

// The statement of that name, or null.
const UnitStatement* FindUnitStatement(std::string_view name);
// The keys of a statement, as "a, b, c", for error messages.
std::string KeyList(const UnitStatement& statement);

}  // namespace kobuild
