// Reading, writing and calling an object's members by name, late-bound
// through its IDispatch and its type information.
#pragma once
#include "value_slot.h"

enum InvokeMode : int {
  INVOKE_GET = 1,   // read a property, or call a method that answers the value
  INVOKE_SET = 2,   // write a property: its arguments, then the value
  INVOKE_CALL = 3,  // call a method
};

// args[0] is the object, args[1] the member's name, args[2...] the member's
// arguments in declaration order (trailing omitted ones dropped, a middle one
// passed as a missing argument). result->type, set by the caller, is the type
// wanted back, or 0 to drop the member's answer. Always leaves the outcome as
// the thread's last object error; on failure a wanted result is the empty
// value of its type.
void InvokeObjectMember(ValueSlot* result, int argc, ValueSlot* args, InvokeMode mode);
