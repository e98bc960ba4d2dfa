// Opening a hyperlink unit's target from a program, as a click does but
// without changing its visited look.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "hyper_linker_unit.h"
#include "unit_common.h"

using namespace cmdargs;

// A missing unit is the fatal error of ResolveUnitArg; a unit of another type opens nothing.
extern "C" void __cdecl CmdGotoInternet(ValueSlot*, int argc, ValueSlot* args) {
  if (CHyperLinkerUnit* link = LiveUnitOf<CHyperLinkerUnit>(ArgUnit(argc, args, 0))) link->OpenLink(SW_SHOW);
}
