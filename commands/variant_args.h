// Variant arguments of the variant commands: a pointer to a 16-byte VARIANT
// on the runtime heap, changed in place.
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include "command_args.h"

// The VARIANT of variant argument i; null when omitted.
inline VARIANT* VariantArg(int argc, const ValueSlot* args, int i) {
  return cmdargs::ArgGiven(argc, args, i) ? cmdargs::SlotValue<VARIANT*>(args[i]) : nullptr;
}

// Clears the VARIANT and zeroes all its bytes.
inline void ResetVariant(VARIANT* v) {
  VariantClear(v);
  ZeroMemory(v, sizeof *v);
}
