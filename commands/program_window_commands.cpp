// Loading one of the program's windows from its template (LoadWin), and the
// window handle of a window or unit (GetHWnd).
#include "afxwin.h"
#include "command_args.h"
#include "command_functions.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace cmdargs;

// Argument 1, when given, names the owner: a window that is not loaded gives
// 0 at once. A modal load returns when the window has closed.
extern "C" void __cdecl CmdLoadWin(ValueSlot* result, int argc, ValueSlot* args) {
  LoadWindowRecord load{static_cast<uint32_t>(ArgInt(argc, args, 0)), 0, ArgBool(argc, args, 2) ? 1 : 0};
  if (ArgGiven(argc, args, 1)) {
    load.parentObject = static_cast<uint32_t>(SendRequest(REQ_FIND_UNIT, static_cast<int>(ArgUnitRef(argc, args, 1).windowId), 0));
    if (!load.parentObject) return;
  }
  SetResultBool(result, SendRequest(REQ_LOAD_WINDOW, reinterpret_cast<int>(&load), 0) == 0);
}

// A missing window or unit is the look-up's fatal error; an object that has
// no window answers 0.
extern "C" void __cdecl CmdGetHWnd(ValueSlot* result, int argc, ValueSlot* args) {
  CWnd* object = ArgUnit(argc, args, 0);
  SetResultInt(result, static_cast<int32_t>(reinterpret_cast<uintptr_t>(object->GetSafeHwnd())));
}
