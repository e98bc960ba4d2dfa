// What every command of the table layer reads of its arguments and writes
// into its result: any argument may be omitted (TypeCode 0 or past argc);
// texts read are borrowed from the caller, results go into the value bytes.
#pragma once
#include <cstdint>
#include <cstring>

#include "value_slot.h"

namespace cmdargs {
inline bool Given(int argc, const ValueSlot* args, int i) { return i < argc && args[i].type != 0; }

inline int32_t Int(int argc, const ValueSlot* args, int i, int32_t fallback = 0) {
  if (!Given(argc, args, i)) return fallback;
  int32_t word;
  std::memcpy(&word, args[i].value, sizeof word);
  return word;
}

// Any non-zero word is true.
inline bool Flag(int argc, const ValueSlot* args, int i, bool fallback = false) {
  return Given(argc, args, i) ? Int(argc, args, i) != 0 : fallback;
}

// Null when omitted; a given null text is "".
inline const char* TextOrNull(int argc, const ValueSlot* args, int i) {
  if (!Given(argc, args, i)) return nullptr;
  const char* text;
  std::memcpy(&text, args[i].value, sizeof text);
  return text ? text : "";
}

inline void SetInt(ValueSlot* result, int32_t value) { std::memcpy(result->value, &value, sizeof value); }
}  // namespace cmdargs
