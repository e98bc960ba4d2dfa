// The arguments of the ODBC commands: the external database unit first,
// then texts, byte sets and flags, any of them possibly omitted (TypeCode 0
// or past argc). Texts read are borrowed from the caller.
#pragma once
#include <cstdint>
#include <cstring>

#include "odbc_db_unit.h"
#include "unit_support.h"
#include "value_slot.h"

namespace odbcargs {
inline bool Given(int argc, const ValueSlot* args, int i) { return i < argc && args[i].type != 0; }

inline TypeCode TypeOf(int argc, const ValueSlot* args, int i) { return Given(argc, args, i) ? args[i].type : 0; }

// The text of argument i; null when omitted, "" for a given null text.
inline const char* TextOrNull(int argc, const ValueSlot* args, int i) {
  if (!Given(argc, args, i)) return nullptr;
  const char* text;
  std::memcpy(&text, args[i].value, sizeof text);
  return text ? text : "";
}
inline const char* Text(int argc, const ValueSlot* args, int i) {
  const char* text = TextOrNull(argc, args, i);
  return text ? text : "";
}

// A flag counts only when given and not 0.
inline int Flag(int argc, const ValueSlot* args, int i) {
  if (!Given(argc, args, i)) return 0;
  int32_t word;
  std::memcpy(&word, args[i].value, sizeof word);
  return word != 0 ? 1 : 0;
}

// Argument 0 as the unit: a missing window or unit is the fatal runtime
// error; a unit of another type gives null, and the command does nothing.
inline CODBCDBUnit* Unit(int argc, const ValueSlot* args) {
  static const ValueSlot kOmitted{};
  return dynamic_cast<CODBCDBUnit*>(ResolveUnitArg(argc > 0 ? &args[0] : &kOmitted));
}

inline void SetInt(ValueSlot* result, int32_t value) { std::memcpy(result->value, &value, sizeof value); }
}  // namespace odbcargs
