// Commands on the runtime itself. DLL redirection, packages, console
// programs, the wait cursor and the file dialog have files of their own.
#include "command_args.h"
#include "command_functions.h"
#include "runtime_app.h"

using namespace cmdargs;

// The program's error handler: a sub-program, or none when omitted.
extern "C" void __cdecl CmdSetErrorManger(ValueSlot*, int argc, ValueSlot* args) {
  theApp.m_errorHandler = static_cast<uint32_t>(ArgInt(argc, args, 0));
}
