// Commands about the running program: its command line, where its file lies,
// and the two commands of earlier versions of the language that now stop
// the program.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "command_line_split.h"
#include "helper_table.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "text_array.h"

using namespace cmdargs;

namespace {

void SetResultRequestText(ValueSlot* result, RequestCode code) {
  SetResultText(result, AllocText(reinterpret_cast<const char*>(SendRequest(code, 0, 0))));
}

}  // namespace

extern "C" void __cdecl CmdRef(ValueSlot*, int, ValueSlot*) { RaiseRuntimeError("“参考”命令已不再支持"); }

extern "C" void __cdecl CmdGetSubAdr(ValueSlot*, int, ValueSlot*) {
  RaiseRuntimeError("“取子程序地址”命令不被支持");
}

// Argument 0 is the address of the caller's text array variable; its old
// array is freed before the new one is stored.
extern "C" void __cdecl CmdGetCmdLine(ValueSlot*, int argc, ValueSlot* args) {
  auto** variable = ArgGiven(argc, args, 0) ? SlotValue<int32_t**>(args[0]) : nullptr;
  if (!variable) return;
  int32_t* fresh = NewTextArray(SplitCommandLine(GetCommandLineA()));
  SendRequest(REQ_FREE_ARRAY, static_cast<int>(args[0].type), reinterpret_cast<int>(*variable));
  *variable = fresh;
}

extern "C" void __cdecl CmdGetRunPath(ValueSlot* result, int, ValueSlot*) {
  SetResultRequestText(result, REQ_GET_EXE_DIR);
}

extern "C" void __cdecl CmdGetRunFileName(ValueSlot* result, int, ValueSlot*) {
  SetResultRequestText(result, REQ_GET_EXE_NAME);
}
