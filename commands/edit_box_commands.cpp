// Adding text to the end of an edit box, as if typed there (no undo).
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "edit_box_unit.h"
#include "unit_common.h"

using namespace cmdargs;

// A missing unit is the fatal error of ResolveUnitArg; a unit of another type
// gets nothing. Each text raises the box's change event, whose handler may
// close the form: the box is looked up again before every text.
extern "C" void __cdecl CmdAddText(ValueSlot*, int argc, ValueSlot* args) {
  CWnd* unit = ArgUnit(argc, args, 0);
  for (int i = 1; i < argc; ++i) {
    CEditBoxUnit* box = LiveUnitOf<CEditBoxUnit>(unit);
    if (!box) return;
    box->AppendText(ArgText(argc, args, i));
  }
}
