// Reading the arguments of the built-in commands and writing their results:
// the one set every command family uses.
//
// Omitted: argument i is omitted when i >= argc or its slot's TypeCode is 0.
// The compiled caller passes an omitted optional argument as TypeCode 0 with
// zero value bytes, and passes every required argument with its type, so
// "omitted" and "zero" agree for required arguments; commands rely on the
// type for optional ones. ArgGiven is the only place that looks at argc or
// at TypeCode 0; commands do not index args themselves to read a value.
//
// Conventions:
// - Readers take (argc, args, i, fallback) and answer the fallback when the
//   argument is omitted. A given null text is the empty text and a given null
//   byte set the empty byte set, never the fallback.
// - Texts and byte sets read are borrowed: they belong to the caller.
// - The result record arrives zeroed; setters write only its value bytes
//   (SetResultUnit also its type). SetResultText, SetResultBytes and
//   SetResultArray take a block already on the runtime heap (AllocText,
//   AllocByteSet, HelperAlloc), null for the empty value; the ...Copy setters
//   allocate the copy themselves.
// - Unit arguments are a UnitRef {window id, unit id} typed with the unit's
//   data type; ArgUnit resolves one, and a missing window or unit is fatal.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime_values.h"
#include "value_slot.h"
#include "window_ids.h"

class CWnd;

class CByteBuffer;

namespace cmdargs {

// The slot's value bytes as T; the raw access every reader and setter uses.
template <typename T>
inline T SlotValue(const ValueSlot& slot) {
  static_assert(sizeof(T) <= 8);
  T v;
  std::memcpy(&v, slot.value, sizeof v);
  return v;
}

template <typename T>
inline void SetSlotValue(ValueSlot* slot, T value) {
  static_assert(sizeof(T) <= 8);
  std::memcpy(slot->value, &value, sizeof value);
}

// ---- Readers --------------------------------------------------------------

inline bool ArgGiven(int argc, const ValueSlot* args, int i) { return i < argc && args[i].type != 0; }

// The argument's slot; a zeroed slot (type 0) when omitted. For commands
// that look at the argument's own type.
inline const ValueSlot& ArgSlot(int argc, const ValueSlot* args, int i) {
  static const ValueSlot kOmitted{};
  return ArgGiven(argc, args, i) ? args[i] : kOmitted;
}

inline TypeCode ArgType(int argc, const ValueSlot* args, int i) { return ArgSlot(argc, args, i).type; }

inline int32_t ArgInt(int argc, const ValueSlot* args, int i, int32_t fallback = 0) {
  return ArgGiven(argc, args, i) ? SlotValue<int32_t>(args[i]) : fallback;
}

inline double ArgDouble(int argc, const ValueSlot* args, int i, double fallback = 0.0) {
  return ArgGiven(argc, args, i) ? SlotValue<double>(args[i]) : fallback;
}

// Any non-zero word is true.
inline bool ArgBool(int argc, const ValueSlot* args, int i, bool fallback = false) {
  return ArgGiven(argc, args, i) ? SlotValue<int32_t>(args[i]) != 0 : fallback;
}

inline const char* ArgText(int argc, const ValueSlot* args, int i, const char* fallback = "") {
  if (!ArgGiven(argc, args, i)) return fallback;
  const char* text = SlotValue<const char*>(args[i]);
  return text ? text : "";
}

// The bytes of a byte-set argument; {nullptr, 0} for the empty set.
struct Bytes {
  const uint8_t* data;
  int size;
};

inline Bytes ArgBytes(int argc, const ValueSlot* args, int i, Bytes fallback = {nullptr, 0}) {
  if (!ArgGiven(argc, args, i)) return fallback;
  const uint8_t* set = SlotValue<const uint8_t*>(args[i]);
  return {ByteSetData(set), ByteSetLength(set)};
}

// A non-empty text names a file, read whole into file; a byte set gives its
// own bytes. Anything else, or a file that cannot be read, gives none.
Bytes FileOrBytesArg(int argc, const ValueSlot* args, int i, CByteBuffer& file);

struct UnitRef {
  uint32_t windowId = 0;
  uint32_t unitId = 0;
  // Unit id 0 and an id without the unit flag (the window's own record)
  // name the window itself.
  bool NamesWindow() const { return unitId == 0 || GetIdFlags(unitId) == 0; }
};
static_assert(sizeof(UnitRef) == 8);

// {0, 0} when omitted.
inline UnitRef ArgUnitRef(int argc, const ValueSlot* args, int i) {
  if (!ArgGiven(argc, args, i)) return {};
  return SlotValue<UnitRef>(args[i]);
}

// The window object of a unit argument (ResolveUnitArg): never null, an
// omitted, missing or unloaded window or unit is a fatal runtime error.
CWnd* ArgUnit(int argc, const ValueSlot* args, int i);

// The DTF_ state flags of the argument's data type; 0 when omitted or when
// the type is no library type.
uint32_t ArgTypeState(int argc, const ValueSlot* args, int i);

// ---- Result setters -------------------------------------------------------

inline void SetResultInt(ValueSlot* result, int32_t v) { SetSlotValue(result, v); }
inline void SetResultInt64(ValueSlot* result, int64_t v) { SetSlotValue(result, v); }
inline void SetResultShort(ValueSlot* result, int16_t v) { SetSlotValue(result, v); }
inline void SetResultByte(ValueSlot* result, uint8_t v) { SetSlotValue(result, v); }
inline void SetResultFloat(ValueSlot* result, float v) { SetSlotValue(result, v); }
inline void SetResultDouble(ValueSlot* result, double v) { SetSlotValue(result, v); }
inline void SetResultDate(ValueSlot* result, double date) { SetSlotValue(result, date); }
// A bool result is the word 1 or 0.
inline void SetResultBool(ValueSlot* result, bool v) { SetSlotValue<int32_t>(result, v ? 1 : 0); }

inline void SetResultText(ValueSlot* result, char* heapText) { SetSlotValue(result, heapText); }
inline void SetResultTextCopy(ValueSlot* result, std::string_view text) {
  SetResultText(result, AllocTextN(text.data(), static_cast<int>(text.size())));
}

inline void SetResultBytes(ValueSlot* result, uint8_t* heapSet) { SetSlotValue(result, heapSet); }
// A new byte set of size bytes copied from data (zeros when data is null).
inline void SetResultBytesCopy(ValueSlot* result, const void* data, int size) {
  SetResultBytes(result, AllocByteSet(data, size));
}

// An array value: int32 dimension count, the sizes, then the elements.
inline void SetResultArray(ValueSlot* result, void* heapArray) { SetSlotValue(result, heapArray); }

// A result of unit type: the reference and its data type.
inline void SetResultUnit(ValueSlot* result, uint32_t windowId, uint32_t unitId, TypeCode type) {
  SetSlotValue(result, UnitRef{windowId, unitId});
  result->type = type;
}

}  // namespace cmdargs
