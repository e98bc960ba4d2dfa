// ko_VariantSet: a variant, or one element of a variant array, set from a
// value of the language. A byte set or an array value becomes an array with
// lower bound 1; an object goes as its IUnknown. This command leaves the
// thread's last object error as it was.
#include <objbase.h>
#include <oaidl.h>

#include <cstring>
#include <vector>

#include "com_holder.h"
#include "com_values.h"
#include "command_args.h"
#include "command_functions.h"
#include "variant_args.h"
#include "variant_arrays.h"

using namespace cmdargs;

namespace {
bool IsArrayValue(const ValueSlot& value) { return (value.type & TYPE_ARRAY_FLAG) || value.type == TYPE_BYTES; }

// The value as a new VARIANT; false for a type the value table lacks.
bool MakeVariant(const ValueSlot& value, VARIANT* out) {
  VariantInit(out);
  if (IsArrayValue(value)) {
    VARTYPE elementType = VT_EMPTY;
    SAFEARRAY* array = ValueArrayToSafeArray(value, &elementType);
    if (!array) return false;
    V_VT(out) = VT_ARRAY | elementType;
    V_ARRAY(out) = array;
    return true;
  }
  if (IsObjectValueType(value.type)) {
    // An object without IUnknown leaves the variant empty.
    const auto* holder = SlotValue<const ComObjectHolder*>(value);
    IUnknown* unknown = nullptr;
    if (holder && holder->object &&
        SUCCEEDED(holder->object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown))) && unknown) {
      V_VT(out) = VT_UNKNOWN;
      V_UNKNOWN(out) = unknown;
    }
    return true;
  }
  return ValueToVariant(value, VT_UNKNOWN, out);
}

bool SetWhole(VARIANT* target, const ValueSlot& value) {
  // Made before the target is cleared: the value may be the target itself.
  VARIANT made;
  bool ok = MakeVariant(value, &made);
  ResetVariant(target);
  if (ok) std::memcpy(target, &made, sizeof made);
  return ok;
}

bool SetElement(VARIANT* target, const ValueSlot& value, int32_t number) {
  SAFEARRAY* array = VariantArray(target);
  VARTYPE elementType = V_VT(target) & VT_TYPEMASK;
  std::vector<LONG> subscripts;
  // An array goes into an element only as a variant.
  if (!array || (IsArrayValue(value) && elementType != VT_VARIANT) ||
      !ElementNumberToSubscripts(array, number, subscripts))
    return false;
  VARIANT made;
  if (!MakeVariant(value, &made)) return false;
  bool stored = PutVariantElement(array, subscripts.data(), &made, elementType);
  VariantClear(&made);
  return stored;
}
}  // namespace

extern "C" void __cdecl CmdVariantSet(ValueSlot* result, int argc, ValueSlot* args) {
  VARIANT* target = VariantArg(argc, args, 0);
  if (!target) return;
  const ValueSlot& value = ArgSlot(argc, args, 1);
  bool set = ArgGiven(argc, args, 2) ? SetElement(target, value, ArgInt(argc, args, 2)) : SetWhole(target, value);
  SetResultBool(result, set);
}
