// Reading command arguments and writing results, shared by every command
// family: an omitted argument has TypeCode 0; values are copied out of and
// into the 8 value bytes of a ValueSlot.
#pragma once
#include <cstdint>
#include <cstring>

#include "value_slot.h"

namespace cmdargs {

inline bool HasArg(int argc, const ValueSlot* args, int i) { return i < argc && args[i].type != 0; }

template <typename T>
inline T ArgValue(const ValueSlot* args, int i) {
  static_assert(sizeof(T) <= 8);
  T v;
  std::memcpy(&v, args[i].value, sizeof v);
  return v;
}

inline int32_t IntArg(const ValueSlot* args, int i) { return ArgValue<int32_t>(args, i); }
inline double DoubleArg(const ValueSlot* args, int i) { return ArgValue<double>(args, i); }

// An omitted argument answers `fallback`.
inline int32_t IntArg(int argc, const ValueSlot* args, int i, int32_t fallback) {
  return HasArg(argc, args, i) ? IntArg(args, i) : fallback;
}

template <typename T>
inline void SetResult(ValueSlot* result, T value) {
  static_assert(sizeof(T) <= 8);
  std::memcpy(result->value, &value, sizeof value);
}

}  // namespace cmdargs
