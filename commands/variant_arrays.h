// Variant arrays: SAFEARRAYs addressed by element number, their elements
// read and written as VARIANTs, and arrays made from the language's array
// values and byte sets or read back into byte sets. The variant commands use
// them; they stand on the value table of com_values.h.
//
// Element numbers count from 1 over all dimensions, the first dimension
// varying fastest (the order the elements lie in memory).
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

#include "value_slot.h"

// The array of a VT_ARRAY variant, through its reference when it is
// VT_BYREF too; null for any other variant.
SAFEARRAY* VariantArray(const VARIANT* v);

// The number of elements over all dimensions; 0 for no array or an array
// without dimensions.
ULONG SafeArrayElementCount(const SAFEARRAY* array);

// The subscripts of element number `number`, first dimension first, as
// SafeArrayGetElement and SafeArrayPutElement take them. False when the
// number lies outside the array.
bool ElementNumberToSubscripts(SAFEARRAY* array, int32_t number, std::vector<LONG>& subscripts);

// Fetches an element of an array of elementType into out as a VARIANT of
// that type (a VT_VARIANT array's element is the VARIANT itself). False,
// with out empty, when it cannot be fetched.
bool GetVariantElement(SAFEARRAY* array, LONG* subscripts, VARTYPE elementType, VARIANT* out);

// Stores value as an element of an array of elementType: value is coerced
// in place to the element type first (not for VT_VARIANT). The caller still
// owns and clears value. False when it cannot be coerced or stored, or the
// element type is not one an element can be stored as.
bool PutVariantElement(SAFEARRAY* array, LONG* subscripts, VARIANT* value, VARTYPE elementType);

// A new one-dimensional array with lower bound 1 holding every element of
// an array value (TYPE_ARRAY_FLAG: the slot holds the array) or the bytes of
// a byte set, each by the value table; *elementType is its VARIANT type.
// Null for an element type the table lacks.
SAFEARRAY* ValueArrayToSafeArray(const ValueSlot& value, VARTYPE* elementType);

// A new byte set holding every element of an array of VT_UI1 or VT_I1; null
// for an array without elements and for any other element type.
uint8_t* SafeArrayToByteSet(SAFEARRAY* array, VARTYPE elementType);
