// The object arguments of the object commands: the holder an argument points
// to, and filling it with a new interface.
#pragma once
#include "com_holder.h"
#include "command_args.h"

// The holder argument i points to; null when omitted.
inline ComObjectHolder* HolderArg(int argc, const ValueSlot* args, int i) {
  return cmdargs::ArgGiven(argc, args, i) ? cmdargs::SlotValue<ComObjectHolder*>(args[i]) : nullptr;
}

// Empties the holder and gives it object, whose reference it takes over;
// without a holder the reference is dropped and the answer is false.
inline bool StoreObject(ComObjectHolder* holder, IUnknown* object) {
  if (!holder) {
    object->Release();
    return false;
  }
  ReleaseComObject(holder);
  holder->object = object;
  return true;
}
