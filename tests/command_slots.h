// Argument and result records for calling commands the way compiled code
// does: ValueSlots built from plain values, a call by number through the
// CoreCommandTable, and readers of the result.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "value_slot.h"

namespace kotest::slots {
template <class T>
ValueSlot Of(TypeCode type, T value) {
  static_assert(sizeof(T) <= 8);
  ValueSlot s{};
  std::memcpy(s.value, &value, sizeof value);
  s.type = type;
  return s;
}
inline ValueSlot Int(int32_t v) { return Of(TYPE_INT, v); }
inline ValueSlot Bool(bool v) { return Of(TYPE_BOOL, static_cast<int32_t>(v ? 1 : 0)); }
inline ValueSlot Double(double v) { return Of(TYPE_DOUBLE, v); }
inline ValueSlot Date(double v) { return Of(TYPE_DATETIME, v); }
inline ValueSlot Text(const char* t) { return Of(TYPE_TEXT, t); }
inline ValueSlot Omitted() { return ValueSlot{}; }
// A unit of a window as an argument: the window's id, then the unit's.
inline ValueSlot UnitRef(uint32_t window, uint32_t unit, TypeCode type) {
  ValueSlot s{};
  std::memcpy(s.value, &window, 4);
  std::memcpy(s.value + 4, &unit, 4);
  s.type = type;
  return s;
}

// The command's result record, zeroed before the call as compiled code does.
inline ValueSlot Call(int number, std::vector<ValueSlot> args) {
  ValueSlot result{};
  CoreCommandTable[number](&result, static_cast<int>(args.size()), args.data());
  return result;
}

template <class T>
T ValueOf(const ValueSlot& s) {
  T v;
  std::memcpy(&v, s.value, sizeof v);
  return v;
}
inline int32_t AsInt(const ValueSlot& s) { return ValueOf<int32_t>(s); }
inline double AsDouble(const ValueSlot& s) { return ValueOf<double>(s); }
inline std::string AsText(const ValueSlot& s) {
  const char* p = ValueOf<const char*>(s);
  return p ? p : "";
}
// The texts of a one-dimensional text array result; a null element reads as
// "<null>" and a null or other array as {"<not one dimension>"}.
inline std::vector<std::string> AsTexts(const ValueSlot& s) {
  const auto* array = ValueOf<const int32_t*>(s);
  if (!array || array[0] != 1) return {"<not one dimension>"};
  std::vector<std::string> texts;
  const auto* elements = reinterpret_cast<char* const*>(array + 2);
  for (int i = 0; i < array[1]; ++i) texts.push_back(elements[i] ? elements[i] : "<null>");
  return texts;
}
}  // namespace kotest::slots
