// Conversions between the language's values and VARIANTs, one table for both
// directions:
//   object types          VT_UNKNOWN (VT_DISPATCH where a parameter asks for it)
//   variant               the VARIANT itself, copied
//   logical               VT_BOOL (true as -1)
//   date-time             VT_DATE
//   text                  VT_BSTR (through UTF-16 in the system code page)
//   byte, short           VT_UI1, VT_I2
//   int and 64-bit int    VT_I4 (64-bit passes its low 32 bits; read back sign-extended)
//   float, double         VT_R4, VT_R8
// The object and variant commands and the member invoker share them.
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include "com_holder.h"
#include "value_slot.h"

// The VARIANT type of a language type by the table; VT_EMPTY when it has none.
VARTYPE VarTypeOfValueType(TypeCode type);
// The width of such a value in a slot, a variable or an array element; 0
// when the table lacks the type.
int ValueWidthOfType(TypeCode type);

// Stores the VARIANT as a value of type into dest: the value bytes of a slot,
// or, by reference, the variable whose address dest holds (a variant or
// object variable whose pointer is null gets a new VARIANT or holder).
// False, with nothing stored, when the VARIANT cannot be coerced to the type.
bool VariantToValue(const VARIANT* source, TypeCode type, void* dest, bool byRef);

// An object as a VARIANT. A record gives VT_RECORD; wanted VT_UNKNOWN gives
// the interface; wanted VT_DISPATCH its IDispatch (a null VT_UNKNOWN when it
// has none); for any other wanted type (a VARIANT parameter, a variable list)
// VT_DISPATCH when it answers IDispatch, else VT_UNKNOWN. Each with a new
// reference; an empty holder gives a null VT_UNKNOWN.
void ComObjectToVariant(VARTYPE wanted, const ComObjectHolder* holder, VARIANT* out);

// A value slot as a new VARIANT by the table (objects through
// ComObjectToVariant with objectWanted); a slot with TYPE_ARRAY_FLAG is read
// through the variable's address. False for a type the table lacks.
bool ValueToVariant(const ValueSlot& value, VARTYPE objectWanted, VARIANT* out);

// The VARIANT type a type description stands for, with VT_BYREF for a
// pointer and VT_ARRAY for a safe or C array.
VARTYPE TypeDescToVT(ITypeInfo* info, const TYPEDESC* desc);

// out refers to holder's value (to holder itself for VT_VARIANT); false for a
// type that cannot be referred to.
bool MakeByRefVariant(VARIANT* out, VARIANT* holder);
