// The printer unit argument of the printer commands.
#pragma once
#include "command_args.h"
#include "printer_unit.h"

// Argument 0 as a printer unit: a missing unit is the fatal runtime error,
// a unit of another kind gives null (the command then does nothing).
inline CPrinterUnit* PrinterArg(int argc, ValueSlot* args) {
  return dynamic_cast<CPrinterUnit*>(cmdargs::ArgUnit(argc, args, 0));
}
