// Commands on the runtime itself.
// Not yet done: DLL redirection, packages, console programs, the file
// dialogs, the wait cursor and the label message.
#include <cstring>

#include "command_functions.h"
#include "runtime_app.h"

// The program's error handler: a sub-program, or none when omitted.
extern "C" void __cdecl CmdSetErrorManger(ValueSlot* result, int argc, ValueSlot* args) {
  uint32_t handler = 0;
  if (argc >= 1 && args[0].type != 0) std::memcpy(&handler, args[0].value, 4);
  theApp.m_errorHandler = handler;
}
