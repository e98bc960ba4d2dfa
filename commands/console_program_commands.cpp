// Running a console program and handing its output, its errors and its exit
// code to the program's variables.
#include <cstdint>

#include "command_args.h"
#include "command_functions.h"
#include "cstring.h"
#include "file_routines.h"
#include "helper_table.h"

using namespace cmdargs;

namespace {
// Argument i, when given, carries the address of one of the program's
// variables; null when omitted.
template <typename T>
T* VariableArg(int argc, const ValueSlot* args, int i) {
  return ArgGiven(argc, args, i) ? SlotValue<T*>(args[i]) : nullptr;
}

// The text variable's old text is freed and replaced by a copy of text.
void GiveText(int argc, const ValueSlot* args, int i, const CString& text) {
  char** variable = VariableArg<char*>(argc, args, i);
  if (!variable) return;
  HelperFree(*variable);
  *variable = AllocTextN(text, text.GetLength());
}
}  // namespace

// The variables given receive the empty texts and -1 when the program could
// not be started.
extern "C" void __cdecl CmdRunConsoleApp(ValueSlot* result, int argc, ValueSlot* args) {
  CString output, errors;
  int exitCode = -1;
  SetResultBool(result, RunConsoleProgram(ArgText(argc, args, 0), &output, &errors, &exitCode) == 1);
  GiveText(argc, args, 1, output);
  GiveText(argc, args, 2, errors);
  if (int32_t* code = VariableArg<int32_t>(argc, args, 3)) *code = exitCode;
}
