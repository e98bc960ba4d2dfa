// Debugging help: texts for the debugger, breakpoints, the tick count.
//
// The breaking commands trap only while a debugger is attached: nothing in
// the runtime handles the breakpoint, so without a debugger it would end the
// program instead of letting it go on.
#include <windows.h>

#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "value_text.h"

using namespace cmdargs;

namespace {
void BreakWith(const char* text) {
  ::OutputDebugStringA(text);
  if (::IsDebuggerPresent()) ::DebugBreak();
}
}  // namespace

extern "C" void __cdecl CmdOutputDebugText(ValueSlot*, int argc, ValueSlot* args) {
  for (int i = 0; i < argc; ++i) ::OutputDebugStringA(("* " + ValueText(args[i])).c_str());
}

extern "C" void __cdecl CmdStop(ValueSlot*, int, ValueSlot*) { BreakWith("* 程序执行被“暂停”命令所中断 *"); }

extern "C" void __cdecl CmdAssert(ValueSlot*, int argc, ValueSlot* args) {
  if (ArgInt(argc, args, 0) == 0) BreakWith("* 执行“检查”命令时不能满足检查条件 *");
}

extern "C" void __cdecl CmdGetTickCount(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, static_cast<int32_t>(::GetTickCount()));
}
