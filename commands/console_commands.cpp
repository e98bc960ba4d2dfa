// The console's standard streams through the C runtime: values written as
// text to standard output or standard error, lines read from standard input
// and keys read without echo.
#include <conio.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "conversions.h"
#include "value_text.h"

using namespace cmdargs;

namespace {

constexpr int kConsoleLineChars = 2049;

// Keys without echo until a carriage return, which stays, or a full buffer.
void ReadKeys(char* buffer) {
  int count = 0;
  while (count < kConsoleLineChars) {
    int key = _getch();
    if (key == EOF) break;
    buffer[count++] = static_cast<char>(key);
    if (key == '\r') break;
  }
  buffer[count] = 0;
}

}  // namespace

// Stream 2 is standard error, any other standard output. The values follow
// one another without separators or a line end, and stay in the stream's
// buffer until it is flushed.
extern "C" void __cdecl CmdFputs(ValueSlot*, int argc, ValueSlot* args) {
  FILE* stream = ArgInt(argc, args, 0, 1) == 2 ? stderr : stdout;
  char buffer[kValueTextSize];
  for (int i = 1; i < argc; ++i)
    if (const char* text = ValueTextOf(args[i], buffer)) std::fprintf(stream, "%s", text);
}

// Mode 1 (the default) reads a line, any other mode keys. The line end and
// any other control bytes at the end are removed.
extern "C" void __cdecl CmdFgets(ValueSlot* result, int argc, ValueSlot* args) {
  char buffer[kConsoleLineChars + 1] = {};
  if (ArgInt(argc, args, 0, 1) != 1)
    ReadKeys(buffer);
  else if (!std::fgets(buffer, sizeof buffer, stdin))
    return;
  size_t length = std::strlen(buffer);
  while (length && static_cast<uint8_t>(buffer[length - 1]) < 32) --length;
  SetResultTextCopy(result, {buffer, length});
}
