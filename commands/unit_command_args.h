// Reading window and unit arguments of the commands that act on windows and
// units, and writing unit results. A window or unit argument is a UnitRef
// {window id, unit id} typed with the unit's data type.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "runtime_app.h"
#include "value_slot.h"
#include "window_ids.h"

namespace unitcmd {

struct UnitRef {
  uint32_t windowId = 0;
  uint32_t unitId = 0;
};

inline bool HasArg(int argc, const ValueSlot* args, int i) { return i < argc && args[i].type != 0; }

inline UnitRef RefOf(const ValueSlot& slot) {
  UnitRef ref;
  std::memcpy(&ref.windowId, slot.value, 4);
  std::memcpy(&ref.unitId, slot.value + 4, 4);
  return ref;
}

inline int32_t IntOf(const ValueSlot& slot) {
  int32_t v;
  std::memcpy(&v, slot.value, 4);
  return v;
}
inline int32_t IntArg(int argc, const ValueSlot* args, int i, int32_t fallback = 0) {
  return HasArg(argc, args, i) ? IntOf(args[i]) : fallback;
}

// Unit id 0 and an id without the unit flag (the window's own record) name
// the window itself.
inline bool NamesWindow(uint32_t unitId) { return unitId == 0 || GetIdFlags(unitId) == 0; }

inline uint32_t TypeState(TypeCode type) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  return info ? info->state : 0;
}

inline void SetBool(ValueSlot* result, bool v) {
  int32_t word = v ? 1 : 0;
  std::memcpy(result->value, &word, 4);
}
inline void SetInt(ValueSlot* result, int32_t v) { std::memcpy(result->value, &v, 4); }
// A result of unit type: the reference and its data type.
inline void SetUnitResult(ValueSlot* result, uint32_t windowId, uint32_t unitId, TypeCode type) {
  std::memcpy(result->value, &windowId, 4);
  std::memcpy(result->value + 4, &unitId, 4);
  result->type = type;
}

// The window handle of the unit argument; a missing window or unit is fatal.
HWND ResolveUnitHandle(const ValueSlot* slot);

}  // namespace unitcmd
