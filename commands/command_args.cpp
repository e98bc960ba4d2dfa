// The argument readers that need the runtime: resolving unit arguments and
// looking up their data types.
#include "command_args.h"

#include "runtime_app.h"
#include "unit_support.h"

namespace cmdargs {

CWnd* ArgUnit(int argc, const ValueSlot* args, int i) {
  return ResolveUnitArg(ArgGiven(argc, args, i) ? &args[i] : nullptr);
}

uint32_t ArgTypeState(int argc, const ValueSlot* args, int i) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(ArgType(argc, args, i), nullptr);
  return info ? info->state : 0;
}

}  // namespace cmdargs
