// Reading a variant, or one element of a variant array, as a value of the
// language: the shared body of the variant reading commands.
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include "value_slot.h"

// The byte-set type among the wanted types: an array of bytes.
constexpr VARTYPE VT_BYTE_SET = VT_ARRAY | VT_UI1;

// args[0] is the variant, args[1] the optional element number. Stores into
// result the variant (or the element) as wanted, one of VT_BSTR, VT_R8,
// VT_BOOL, VT_DATE, VT_UNKNOWN (an object), VT_VARIANT or VT_BYTE_SET.
// Whatever cannot be read so gives the default of the wanted type: an empty
// text, 0.0, false, the date -657434, an empty object, a VT_EMPTY variant, a
// null byte set.
void VariantGetAs(ValueSlot* result, int argc, const ValueSlot* args, VARTYPE wanted);
