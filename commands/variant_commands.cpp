// Copying, clearing, typing, counting and reading variants, and making
// variant arrays. A variant argument points at a VARIANT on the runtime heap
// that a command changes in place. These commands leave the thread's last
// object error as it was.
//
// Variant type numbers (the core type 变体类型): 0 empty, 1 number, 2 text,
// 3 logical, 4 date-time, 5 object, 6 error, 7-12 an array of the kinds 1-6,
// 13 an array of variants; -1 (reported only) for any other VARIANT type.
#include <objbase.h>
#include <oaidl.h>

#include <iterator>

#include "command_args.h"
#include "command_functions.h"
#include "variant_args.h"
#include "variant_arrays.h"
#include "variant_get_as.h"

using namespace cmdargs;

namespace {
constexpr int kArrayOfVariants = 13;

// The type number of a single VARIANT type: 0-6, or -1.
int KindOfVarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return 0;
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_HRESULT: return 1;
    case VT_BSTR: case VT_LPSTR: case VT_LPWSTR: return 2;
    case VT_BOOL: return 3;
    case VT_DATE: case VT_FILETIME: return 4;
    case VT_DISPATCH: case VT_UNKNOWN: return 5;
    case VT_ERROR: return 6;
    default: return -1;
  }
}

// What each kind 1-6 is set as; an array of a kind holds elements of it.
constexpr VARTYPE kVarTypeOfKind[] = {VT_EMPTY, VT_I4, VT_BSTR, VT_BOOL, VT_DATE, VT_DISPATCH, VT_ERROR};

// The element types of ko_VariantCreateArray, by the program's number 1-10.
constexpr VARTYPE kCreatedElementTypes[] = {VT_UI1, VT_I2,   VT_I4,   VT_R4,      VT_R8,
                                            VT_BSTR, VT_BOOL, VT_DATE, VT_UNKNOWN, VT_VARIANT};

// Makes v a one-dimensional array of count elements with lower bound 1;
// false, with v unchanged, when the array cannot be made.
bool MakeArray(VARIANT* v, VARTYPE elementType, ULONG count) {
  SAFEARRAYBOUND bound{count, 1};
  SAFEARRAY* array = SafeArrayCreate(elementType, 1, &bound);
  if (!array) return false;
  VariantClear(v);
  V_VT(v) = VT_ARRAY | elementType;
  V_ARRAY(v) = array;
  return true;
}

// An emptied variant made of type number n; false for a number outside
// 0-13. Kinds 5 and 6 and the arrays are built here: no coercion makes them
// from an empty variant.
bool SetToTypeNumber(VARIANT* v, int n) {
  if (n == 0) return true;
  if (n >= 1 && n <= 4) return SUCCEEDED(VariantChangeType(v, v, 0, kVarTypeOfKind[n]));
  if (n == 5) {
    V_VT(v) = VT_DISPATCH;
    V_DISPATCH(v) = nullptr;
    return true;
  }
  if (n == 6) {
    V_VT(v) = VT_ERROR;
    V_ERROR(v) = S_OK;
    return true;
  }
  if (n >= 7 && n <= kArrayOfVariants)
    return MakeArray(v, n == kArrayOfVariants ? static_cast<VARTYPE>(VT_VARIANT) : kVarTypeOfKind[n - 6], 0);
  return false;
}
}  // namespace

extern "C" void __cdecl CmdVariantCopy(ValueSlot*, int argc, ValueSlot* args) {
  VARIANT* v = VariantArg(argc, args, 0);
  if (!v) return;
  V_VT(v) = VT_EMPTY;
  if (VARIANT* source = VariantArg(argc, args, 1)) VariantCopy(v, source);
}

extern "C" void __cdecl CmdVariantClear(ValueSlot*, int argc, ValueSlot* args) {
  if (VARIANT* v = VariantArg(argc, args, 0)) ResetVariant(v);
}

extern "C" void __cdecl CmdVariantGetType(ValueSlot* result, int argc, ValueSlot* args) {
  const VARIANT* v = VariantArg(argc, args, 0);
  if (!v) return;
  VARTYPE vt = V_VT(v);
  if (!(vt & VT_ARRAY)) {
    SetResultInt(result, KindOfVarType(vt));
    return;
  }
  VARTYPE element = vt & VT_TYPEMASK;
  int kind = KindOfVarType(element);
  // An array of empties reports empty, of unknown elements -1.
  SetResultInt(result, element == VT_VARIANT ? kArrayOfVariants : kind > 0 ? kind + 6 : kind);
}

extern "C" void __cdecl CmdVariantGetCount(ValueSlot* result, int argc, ValueSlot* args) {
  const VARIANT* v = VariantArg(argc, args, 0);
  if (!v || !(V_VT(v) & VT_ARRAY)) {
    SetResultInt(result, -1);
    return;
  }
  SetResultInt(result, static_cast<int32_t>(SafeArrayElementCount(VariantArray(v))));
}

#define KO_VARIANT_GET(name, wanted) \
  extern "C" void __cdecl name(ValueSlot* result, int argc, ValueSlot* args) { VariantGetAs(result, argc, args, wanted); }

KO_VARIANT_GET(CmdVariantGetText, VT_BSTR)
KO_VARIANT_GET(CmdVariantGetNum, VT_R8)
KO_VARIANT_GET(CmdVariantGetBool, VT_BOOL)
KO_VARIANT_GET(CmdVariantGetDate, VT_DATE)
KO_VARIANT_GET(CmdVariantGetObject, VT_UNKNOWN)
KO_VARIANT_GET(CmdVariantGetVariant, VT_VARIANT)
KO_VARIANT_GET(CmdVariantGetBin, VT_BYTE_SET)
#undef KO_VARIANT_GET

extern "C" void __cdecl CmdVariantCreateArray(ValueSlot* result, int argc, ValueSlot* args) {
  VARIANT* v = VariantArg(argc, args, 0);
  int type = ArgInt(argc, args, 1);
  int count = ArgInt(argc, args, 2);
  if (!v || type < 1 || type > static_cast<int>(std::size(kCreatedElementTypes)) || count < 0) return;
  SetResultBool(result, MakeArray(v, kCreatedElementTypes[type - 1], static_cast<ULONG>(count)));
}

extern "C" void __cdecl CmdSetVariantType(ValueSlot* result, int argc, ValueSlot* args) {
  VARIANT* v = VariantArg(argc, args, 0);
  if (!v) return;
  ResetVariant(v);
  SetResultBool(result, SetToTypeNumber(v, ArgInt(argc, args, 1)));
}
