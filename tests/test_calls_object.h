// A small automation object made in the test: an interface described with
// CreateTypeLib2 and dispatched by CreateStdDispatch, whose methods show how
// arguments arrived and answer through by-reference parameters.
//   Twice(long x, [out] long* y)            *y = 2x
//   Middle(long a, [optional] VARIANT b, long c) -> long: b's type, plus
//                                           0x10000 when b is the missing-argument sign
//   Sum([vararg] SAFEARRAY(VARIANT) values) total of the values as numbers
//   Total() -> long                         what Sum last counted
//   Fail() -> long                          fails with E_FAIL
//   Echo([in, out] VARIANT* v)              v becomes the text "回"
//   Rename([in, out] BSTR* s)               s becomes s + "!"
#pragma once
#include <objbase.h>
#include <oaidl.h>

namespace kotest::objects {
// A new object answering IDispatch (one reference for the caller), or null.
IUnknown* NewTestCallsObject();
}  // namespace kotest::objects
