// Value conversions shared by the whole runtime: the classes and sizes of
// TypeCodes, conversion between the six number types, and (through the
// headers below) the texts of numbers, truth values and date-times.
#pragma once
#include "date_text.h"
#include "number_text.h"
#include "value_slot.h"

// 0 for no type, 1 for a system type, 2 for a user type, 3 for a library type
// (by the top two bits: 10, 01, and 00 or 11).
int TypeClassOf(TypeCode type);
// Bytes of a value of the type; 0 for types that are not plain values.
int TypeSize(TypeCode type);

// Converts a number between TYPE_BYTE, TYPE_SHORT, TYPE_INT, TYPE_INT64,
// TYPE_FLOAT and TYPE_DOUBLE, writing the target type's width. Integers are
// extended (bytes with zeros, others with the sign) or cut to their low bits;
// floating values are truncated toward zero through a 64-bit integer; a float
// becomes a double through RoundFloat6. Other types write nothing.
void ConvertNumber(TypeCode from, TypeCode to, const void* source, void* destination);

// The float rounded to 6 significant decimal digits, as a double: the float
// nearest 1.1 gives the double 1.1.
double RoundFloat6(float value);
