// The program's environment variables, through the C runtime's copy of the
// process environment, which _putenv keeps in step with the process's own:
// programs started afterwards inherit the changes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

extern "C" void __cdecl CmdGetEnv(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = ArgText(argc, args, 0);
  const char* value = *name ? std::getenv(name) : nullptr;
  SetResultText(result, value ? AllocText(value) : nullptr);
}

// An empty value removes the variable. An empty name, or one holding "=",
// is refused: "A=B" joined with "=" and a value would set A instead.
extern "C" void __cdecl CmdPutEnv(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = ArgText(argc, args, 0);
  if (!*name || std::strchr(name, '=')) return;
  std::string assignment = std::string(name) + "=" + ArgText(argc, args, 1);
  SetResultBool(result, _putenv(assignment.c_str()) == 0);
}
