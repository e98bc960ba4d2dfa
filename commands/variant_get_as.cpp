// A variant or one of its elements as a value; see variant_get_as.h.
#include "variant_get_as.h"

#include <vector>

#include "com_holder.h"
#include "com_values.h"
#include "command_args.h"
#include "variant_args.h"
#include "variant_arrays.h"

using namespace cmdargs;

namespace {
// The first day of year 100, the earliest date a variant can hold.
constexpr double kDefaultDate = -657434.0;

TypeCode ValueTypeOfWanted(VARTYPE wanted) {
  switch (wanted) {
    case VT_BSTR: return TYPE_TEXT;
    case VT_R8: return TYPE_DOUBLE;
    case VT_BOOL: return TYPE_BOOL;
    case VT_DATE: return TYPE_DATETIME;
    case VT_UNKNOWN: return TYPE_COMOBJECT;
    case VT_VARIANT: return TYPE_VARIANT;
    default: return 0;
  }
}

void StoreDefault(ValueSlot* result, VARTYPE wanted) {
  switch (wanted) {
    case VT_DATE: SetResultDate(result, kDefaultDate); break;
    case VT_UNKNOWN: SetSlotValue(result, NewComObjectHolder(nullptr)); break;
    case VT_VARIANT: SetSlotValue(result, NewRuntimeVariant()); break;
    default: SetResultInt64(result, 0); break;
  }
}

// A single value (a variant that is no array, or an element) coerced to
// the wanted type.
bool StoreValue(ValueSlot* result, const VARIANT* value, VARTYPE wanted) {
  if (wanted != VT_BYTE_SET) return VariantToValue(value, ValueTypeOfWanted(wanted), result->value, false);
  VARIANT bytes;
  VariantInit(&bytes);
  uint8_t* set = nullptr;
  if (SUCCEEDED(VariantCopyInd(&bytes, const_cast<VARIANT*>(value))) &&
      SUCCEEDED(VariantChangeType(&bytes, &bytes, 0, VT_BYTE_SET)))
    set = SafeArrayToByteSet(V_ARRAY(&bytes), VT_UI1);
  VariantClear(&bytes);
  SetResultBytes(result, set);
  return set != nullptr;
}

bool Store(ValueSlot* result, const VARIANT* v, int argc, const ValueSlot* args, VARTYPE wanted) {
  if (!(V_VT(v) & VT_ARRAY)) return StoreValue(result, v, wanted);
  SAFEARRAY* array = VariantArray(v);
  VARTYPE elementType = V_VT(v) & VT_TYPEMASK;
  if (ArgGiven(argc, args, 1)) {
    std::vector<LONG> subscripts;
    VARIANT element;
    if (!ElementNumberToSubscripts(array, ArgInt(argc, args, 1), subscripts) ||
        !GetVariantElement(array, subscripts.data(), elementType, &element))
      return false;
    bool stored = StoreValue(result, &element, wanted);
    VariantClear(&element);
    return stored;
  }
  // A whole array is only a variant or, of bytes, a byte set.
  if (wanted == VT_VARIANT) return VariantToValue(v, TYPE_VARIANT, result->value, false);
  if (wanted != VT_BYTE_SET) return false;
  uint8_t* set = SafeArrayToByteSet(array, elementType);
  SetResultBytes(result, set);
  return set != nullptr;
}
}  // namespace

void VariantGetAs(ValueSlot* result, int argc, const ValueSlot* args, VARTYPE wanted) {
  const VARIANT* v = VariantArg(argc, args, 0);
  if (!v || !Store(result, v, argc, args, wanted)) StoreDefault(result, wanted);
}
