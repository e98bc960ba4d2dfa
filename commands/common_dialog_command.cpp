// Running a common-dialog unit from a program.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "common_dlg_unit.h"
#include "unit_common.h"

using namespace cmdargs;

// A unit of another type runs nothing and answers 0.
extern "C" void __cdecl CmdOpenDlg(ValueSlot* result, int argc, ValueSlot* args) {
  if (CCommonDlgUnit* dialog = LiveUnitOf<CCommonDlgUnit>(ArgUnit(argc, args, 0))) SetResultInt(result, dialog->Open());
}
