// The label message: a program's two numbers handed to a label's handler.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "label_unit.h"

using namespace cmdargs;

// Sent, the answer is the handler's; posted (told not to wait), 0 at once
// while the handler runs later. A unit that is no label gets nothing.
extern "C" void __cdecl CmdSendLabelMsg(ValueSlot* result, int argc, ValueSlot* args) {
  auto* label = dynamic_cast<CLabelUnit*>(ArgUnit(argc, args, 0));
  auto first = static_cast<WPARAM>(ArgInt(argc, args, 1, 0));
  auto second = static_cast<LPARAM>(ArgInt(argc, args, 2, 0));
  HWND window = label ? label->LiveWindow() : nullptr;
  if (!window) return;
  if (ArgBool(argc, args, 3, true)) {
    SetResultInt(result, static_cast<int32_t>(::SendMessageA(window, UWM_LABEL_MESSAGE, first, second)));
  } else {
    ::PostMessageA(window, UWM_LABEL_MESSAGE, first, second);
  }
}
