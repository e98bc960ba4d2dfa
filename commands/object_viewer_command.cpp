// Showing what an object offers: the "cominf" helper module's "ShowObjInf"
// (standard call, one argument: the object's interface, null for an empty
// object). Without the module or its function nothing happens.
#include <objbase.h>

#include "command_functions.h"
#include "object_args.h"
#include "runtime_app.h"

namespace {
using ShowObjInfFn = void(__stdcall*)(IUnknown* object);
}  // namespace

extern "C" void __cdecl CmdViewObjInf(ValueSlot*, int argc, ValueSlot* args) {
  auto show = reinterpret_cast<ShowObjInfFn>(reinterpret_cast<void*>(theApp.m_cominfModule.GetProc("ShowObjInf")));
  if (!show) return;
  const ComObjectHolder* holder = HolderArg(argc, args, 0);
  show(holder ? holder->object : nullptr);
}
