// The arguments of the cell and table commands: the data-source unit first,
// then 1-based rows and columns, ranges, numbers, flags, texts and byte
// sets, any optional one possibly omitted (TypeCode 0 or past argc). Texts
// and byte sets read are borrowed from the caller. Results are written into
// the value bytes only.
#pragma once
#include <cstdint>
#include <cstring>

#include "command_arg_readers.h"
#include "runtime_values.h"
#include "value_slot.h"

class CTableModel;

namespace tableargs {
using cmdargs::Flag;
using cmdargs::Given;
using cmdargs::Int;
using cmdargs::SetInt;
using cmdargs::TextOrNull;

// The bytes of a byte-set argument; null and 0 for an omitted or empty one.
inline const uint8_t* Bytes(int argc, const ValueSlot* args, int i, int* length) {
  const uint8_t* set = nullptr;
  if (Given(argc, args, i)) std::memcpy(&set, args[i].value, sizeof set);
  *length = ByteSetLength(set);
  return ByteSetData(set);
}

// A 1-based row or column number as the model's 0-based one; the lowest
// number stays outside every table instead of wrapping round.
inline int ZeroBased(int32_t number) { return number == INT32_MIN ? -1 : number - 1; }
inline int Position(int argc, const ValueSlot* args, int i) { return ZeroBased(Int(argc, args, i)); }

// Row, column, then the optional row and column counts (1 each).
struct CellRange {
  int row, col, rows, cols;
};
inline CellRange Range(int argc, const ValueSlot* args, int first) {
  return {Position(argc, args, first), Position(argc, args, first + 1), Int(argc, args, first + 2, 1),
          Int(argc, args, first + 3, 1)};
}

// Argument 0 as a data source: its table model. A missing window or unit is
// the fatal runtime error; a unit of another kind gives a model without a
// table, on which getters answer their "none" values and setters do nothing.
CTableModel& Model(int argc, const ValueSlot* args);

inline void SetBool(ValueSlot* result, bool value) { SetInt(result, value ? 1 : 0); }
// A heap text or byte set (null for the empty one) as the result.
template <class T>
inline void SetPointer(ValueSlot* result, T* block) {
  std::memcpy(result->value, &block, sizeof block);
}
}  // namespace tableargs
