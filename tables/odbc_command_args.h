// The arguments of the ODBC commands: the external database unit first,
// then texts, byte sets and flags, any of them possibly omitted (TypeCode 0
// or past argc). Texts read are borrowed from the caller.
#pragma once
#include <cstdint>
#include <cstring>

#include "command_arg_readers.h"
#include "odbc_db_unit.h"
#include "unit_support.h"
#include "value_slot.h"

namespace odbcargs {
using cmdargs::Flag;
using cmdargs::Given;
using cmdargs::SetInt;
using cmdargs::TextOrNull;

inline TypeCode TypeOf(int argc, const ValueSlot* args, int i) { return Given(argc, args, i) ? args[i].type : 0; }

// The text of argument i; "" when omitted.
inline const char* Text(int argc, const ValueSlot* args, int i) {
  const char* text = TextOrNull(argc, args, i);
  return text ? text : "";
}

// Argument 0 as the unit: a missing window or unit is the fatal runtime
// error; a unit of another type gives null, and the command does nothing.
inline CODBCDBUnit* Unit(int argc, const ValueSlot* args) {
  static const ValueSlot kOmitted{};
  return dynamic_cast<CODBCDBUnit*>(ResolveUnitArg(argc > 0 ? &args[0] : &kOmitted));
}
}  // namespace odbcargs
