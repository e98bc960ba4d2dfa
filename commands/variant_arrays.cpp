// SAFEARRAY elements by number and arrays made from and read into the
// language's values; see variant_arrays.h.
#include "variant_arrays.h"

#include <climits>
#include <cstring>

#include "com_values.h"
#include "command_args.h"
#include "runtime_values.h"
#include "value_services.h"

using namespace cmdargs;

namespace {
// Values whose bytes in the language are already the element's bytes.
bool CopiesAsBytes(TypeCode type) {
  // A logical value is missing here because it is an int32 of 0 or 1 in the language but a 16-bit
  // 0 or -1 in a SAFEARRAY. Types not listed are converted one element at a time.
  switch (type) {
    case TYPE_BYTE:
    case TYPE_SHORT:
    case TYPE_INT:
    case TYPE_FLOAT:
    case TYPE_DOUBLE:
    case TYPE_DATETIME: return true;
    default: return false;
  }
}

bool CopyElements(SAFEARRAY* array, const uint8_t* elements, int bytes) {
  void* data = nullptr;
  // Access locks the array, and a locked array cannot be destroyed, so each successful call needs
  // the matching SafeArrayUnaccessData.
  if (FAILED(SafeArrayAccessData(array, &data))) return false;
  if (bytes > 0) std::memcpy(data, elements, static_cast<size_t>(bytes));
  SafeArrayUnaccessData(array);
  return true;
}
}  // namespace

SAFEARRAY* VariantArray(const VARIANT* v) {
  if (!(V_VT(v) & VT_ARRAY)) return nullptr;
  if (!(V_VT(v) & VT_BYREF)) return V_ARRAY(v);
  return V_ARRAYREF(v) ? *V_ARRAYREF(v) : nullptr;
}

ULONG SafeArrayElementCount(const SAFEARRAY* array) {
  if (!array || array->cDims == 0) return 0;
  ULONG count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  return count;
}

bool ElementNumberToSubscripts(SAFEARRAY* array, int32_t number, std::vector<LONG>& subscripts) {
  if (!array || array->cDims == 0) return false;
  // Widened before the subtraction so that the smallest int32 cannot overflow; zero and negative
  // numbers are then refused.
  int64_t rest = static_cast<int64_t>(number) - 1;
  if (rest < 0) return false;
  UINT dimensions = SafeArrayGetDim(array);
  subscripts.assign(dimensions, 0);
  for (UINT d = 0; d < dimensions; ++d) {
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, d + 1, &lower)) || FAILED(SafeArrayGetUBound(array, d + 1, &upper)))
      return false;
    int64_t size = static_cast<int64_t>(upper) - lower + 1;
    if (size <= 0) return false;
    // Peels off one dimension per round, like digits of a number with mixed bases. With bounds
    // 1..2 and 1..3, number 4 starts as rest 3: the first subscript is 1 + 3 % 2 = 2 and rest
    // becomes 1, then the second is 1 + 1 % 3 = 2 and rest becomes 0.
    subscripts[d] = static_cast<LONG>(lower + rest % size);
    rest /= size;
  }
  // Anything left over means the number was too large: in that 2 by 3 array, number 7 ends with
  // rest 1.
  return rest == 0;
}

bool GetVariantElement(SAFEARRAY* array, LONG* subscripts, VARTYPE elementType, VARIANT* out) {
  VariantInit(out);
  HRESULT hr;
  switch (elementType) {
    case VT_VARIANT: hr = SafeArrayGetElement(array, subscripts, out); break;
    // A DECIMAL overlays the whole VARIANT, its type field included, which is why the type is
    // written only after the fetch.
    case VT_DECIMAL: hr = SafeArrayGetElement(array, subscripts, &V_DECIMAL(out)); break;
    case VT_RECORD: return false;
    default:
      // Every other element fits the VARIANT's 8 value bytes.
      if (array->cbElements > sizeof(V_CY(out))) return false;
      hr = SafeArrayGetElement(array, subscripts, &V_UI1(out));
      break;
  }
  if (FAILED(hr)) {
    VariantInit(out);
    return false;
  }
  if (elementType != VT_VARIANT) V_VT(out) = elementType;
  return true;
}

bool PutVariantElement(SAFEARRAY* array, LONG* subscripts, VARIANT* value, VARTYPE elementType) {
  if (elementType != VT_VARIANT && FAILED(VariantChangeType(value, value, 0, elementType))) return false;
  void* data = nullptr;
  switch (elementType) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_ERROR: case VT_BOOL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_INT: case VT_UINT: data = &V_UI1(value); break;
    // For texts and interfaces SafeArrayPutElement takes the pointer itself, not the address of a
    // variable holding it. It stores its own copy or reference, so clearing value afterwards does
    // not harm the array.
    case VT_BSTR: data = V_BSTR(value); break;
    case VT_DISPATCH: data = V_DISPATCH(value); break;
    case VT_UNKNOWN: data = V_UNKNOWN(value); break;
    case VT_RECORD: data = V_RECORD(value); break;
    // A DECIMAL fills the whole VARIANT.
    case VT_VARIANT:
    case VT_DECIMAL: data = value; break;
    default: return false;
  }
  return SUCCEEDED(SafeArrayPutElement(array, subscripts, data));
}

SAFEARRAY* ValueArrayToSafeArray(const ValueSlot& value, VARTYPE* elementType) {
  TypeCode type = value.type & ~TYPE_ARRAY_FLAG;
  const uint8_t* elements = nullptr;
  int count = 0;
  if (value.type & TYPE_ARRAY_FLAG) {
    elements = static_cast<const uint8_t*>(GetArrayElements(SlotValue<const void*>(value), &count));
  } else if (type == TYPE_BYTES) {
    const auto* set = SlotValue<const uint8_t*>(value);
    elements = ByteSetData(set);
    count = ByteSetLength(set);
    type = TYPE_BYTE;
  }
  VARTYPE vt = VarTypeOfValueType(type);
  int width = ValueWidthOfType(type);
  // A null element pointer is accepted when the count is 0 and leads to an empty array. Dividing
  // INT_MAX keeps count * width within an int: for 8-byte elements at most 268435455 pass.
  if (vt == VT_EMPTY || count < 0 || (count > 0 && !elements) || count > INT_MAX / width) return nullptr;

  SAFEARRAYBOUND bound{static_cast<ULONG>(count), 1};
  SAFEARRAY* array = SafeArrayCreate(vt, 1, &bound);
  if (!array) return nullptr;
  bool made = true;
  if (CopiesAsBytes(type)) {
    made = CopyElements(array, elements, count * width);
  } else {
    for (LONG i = 0; made && i < count; ++i) {
      // Each element is wrapped in a temporary slot so that ValueToVariant can convert it like a
      // single value.
      ValueSlot element{};
      std::memcpy(element.value, elements + static_cast<size_t>(i) * width, static_cast<size_t>(width));
      element.type = type;
      LONG subscript = i + 1;
      VARIANT v;
      made = ValueToVariant(element, VT_UNKNOWN, &v) && PutVariantElement(array, &subscript, &v, vt);
      VariantClear(&v);
    }
  }
  if (!made) {
    // Also releases the elements stored before the one that failed.
    SafeArrayDestroy(array);
    return nullptr;
  }
  *elementType = vt;
  return array;
}

uint8_t* SafeArrayToByteSet(SAFEARRAY* array, VARTYPE elementType) {
  if (!array || (elementType != VT_UI1 && elementType != VT_I1) || array->cbElements != 1) return nullptr;
  ULONG count = SafeArrayElementCount(array);
  if (count == 0 || count > INT_MAX - 8) return nullptr;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return nullptr;
  // Copied before the access ends, since data may be used only while the array is locked.
  uint8_t* set = AllocByteSet(data, static_cast<int>(count));
  SafeArrayUnaccessData(array);
  return set;
}
