// Starting another program (Run): its command line, whether to wait for it,
// and the show state of its first window.
#include <windows.h>

#include <string>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

namespace {

// Window modes 1..6 by the show state the new program's first window gets.
constexpr WORD kShowStates[] = {SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNOACTIVATE,
                                SW_MINIMIZE};
constexpr int kDefaultMode = 2;
constexpr DWORD kIdleWaitMs = 1000;

WORD ShowStateOfMode(int mode) {
  if (mode < 1) mode = 1;
  if (mode > 6) mode = 6;
  return kShowStates[mode - 1];
}

}  // namespace

// With wait the user-interface thread blocks, handling no messages, until
// the program ends; without, it waits at most a second for the program to
// become idle.
extern "C" void __cdecl CmdRun(ValueSlot* result, int argc, ValueSlot* args) {
  std::string line = ArgText(argc, args, 0);
  bool wait = ArgBool(argc, args, 1);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = ShowStateOfMode(ArgInt(argc, args, 2, kDefaultMode));
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return;
  if (wait)
    WaitForSingleObject(process.hProcess, INFINITE);
  else
    WaitForInputIdle(process.hProcess, kIdleWaitMs);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  SetResultBool(result, true);
}
