// Reading the arguments of the byte-set commands and writing their results.
#pragma once
#include <cstdint>
#include <cstring>

#include "command_args.h"
#include "runtime_values.h"

namespace byteset {

struct Bytes {
  const uint8_t* data;
  int size;
};

using cmdargs::HasArg;
// An omitted argument answers `fallback`.
inline int ArgInt(int argc, const ValueSlot* args, int i, int fallback) { return cmdargs::IntArg(argc, args, i, fallback); }

// A null or omitted byte set is the empty one.
inline Bytes ArgBytes(int argc, const ValueSlot* args, int i) {
  if (i >= argc) return {nullptr, 0};
  const uint8_t* set;
  std::memcpy(&set, args[i].value, 4);
  return {ByteSetData(set), ByteSetLength(set)};
}

inline void SetPointer(ValueSlot* result, const void* p) { std::memcpy(result->value, &p, 4); }

// A new byte set of the bytes; none for an empty result.
inline void SetBytesResult(ValueSlot* result, const uint8_t* data, int size) {
  SetPointer(result, AllocByteSet(data, size));
}

}  // namespace byteset
