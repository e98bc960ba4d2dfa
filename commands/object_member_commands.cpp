// Properties and methods of objects by name, each a call of the member
// invoker with the result type the command answers; and the text of the
// thread's last object error.
#include "com_holder.h"
#include "command_args.h"
#include "command_functions.h"
#include "object_error.h"
#include "object_invoker.h"

using namespace cmdargs;

namespace {
void Invoke(ValueSlot* result, int argc, ValueSlot* args, TypeCode wanted, InvokeMode mode) {
  // The type has to be set before the call, because the invoker reads it to decide what to convert
  // the member's answer to.
  result->type = wanted;
  InvokeObjectMember(result, argc, args, mode);
}
}  // namespace

// Each use below expands to a whole exported command; a wanted type of 0 means the member's answer
// is dropped.
#define KO_MEMBER_COMMAND(name, wanted, mode) \
  extern "C" void __cdecl name(ValueSlot* result, int argc, ValueSlot* args) { Invoke(result, argc, args, wanted, mode); }

KO_MEMBER_COMMAND(CmdObjGetTextProperty, TYPE_TEXT, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjGetNumProperty, TYPE_DOUBLE, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjGetBoolProperty, TYPE_BOOL, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjGetDateProperty, TYPE_DATETIME, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjGetObjectProperty, TYPE_COMOBJECT, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjGetProperty, TYPE_VARIANT, INVOKE_GET)
KO_MEMBER_COMMAND(CmdObjRunMethod, 0, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdRunVariantMethod, TYPE_VARIANT, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdObjRunTextMethod, TYPE_TEXT, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdObjRunNumMethod, TYPE_DOUBLE, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdObjRunBoolMethod, TYPE_BOOL, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdObjRunDateMethod, TYPE_DATETIME, INVOKE_CALL)
KO_MEMBER_COMMAND(CmdObjRunObjectMethod, TYPE_COMOBJECT, INVOKE_CALL)
#undef KO_MEMBER_COMMAND

extern "C" void __cdecl CmdObjSetProperty(ValueSlot* result, int argc, ValueSlot* args) {
  // A property write has no answer to convert, so the invoker runs with type 0 and the result
  // becomes a truth value only afterwards.
  Invoke(result, argc, args, 0, INVOKE_SET);
  result->type = TYPE_BOOL;
  // The invoker returns nothing; its outcome is read from the thread's last error, which it has
  // just set.
  SetResultBool(result, GetObjError() == OBJERR_NONE);
}

extern "C" void __cdecl CmdGetErrorText(ValueSlot* result, int, ValueSlot*) {
  // Without an error the text is empty. Reading it does not reset the error.
  SetResultTextCopy(result, ObjErrorText(GetObjError()));
}
