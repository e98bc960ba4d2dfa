// The message box command: the message as its value's text, the button that
// closed the box as its code less one (IDOK 0 ... IDNO 6).
#include <windows.h>

#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "value_text.h"
#include "window_arg.h"

using namespace cmdargs;

extern "C" void __cdecl CmdMsgBox(ValueSlot* result, int argc, ValueSlot* args) {
  std::string message = ValueText(ArgSlot(argc, args, 0));
  UINT flags = static_cast<UINT>(ArgInt(argc, args, 1, 0));
  const char* caption = ArgText(argc, args, 2, "信息：");
  HWND owner = ArgOwnerWindow(argc, args, 3);
  // A box that is not system-modal holds up every window of the thread.
  if (!(flags & MB_SYSTEMMODAL)) flags |= MB_TASKMODAL;
  int answer = ::MessageBoxA(owner, message.c_str(), caption, flags);
  SetResultInt(result, answer >= IDOK && answer <= IDNO ? answer - IDOK : 0);
}
