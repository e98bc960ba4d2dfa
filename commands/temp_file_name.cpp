// GetTempFileName: a free file name in a directory, made from the tick count;
// no file is created.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "file_routines.h"
#include "path_edit.h"

using namespace cmdargs;

namespace {
// Every candidate the process tries takes the next step of this count, so
// two calls in one millisecond never answer the same name, even when the
// first one stepped over names that were taken.
std::atomic<uint32_t> candidatesTried{0};

// The longest name a candidate adds to the directory: eight hex digits and ".tmp".
constexpr size_t kLongestName = 12;

std::string DirectoryArg(int argc, const ValueSlot* args) {
  if (ArgGiven(argc, args, 0)) return ArgText(argc, args, 0);
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof temp, temp);
  return n > 0 && n < sizeof temp ? temp : "";
}
}  // namespace

extern "C" void __cdecl CmdGetTempFileName(ValueSlot* result, int argc, ValueSlot* args) {
  std::string directory = DirectoryArg(argc, args);
  if (!directory.empty() && !EndsWithBackslash(directory.c_str())) directory += '\\';
  if (directory.size() + kLongestName >= MAX_PATH) return;  // no such path can be used
  std::string candidate;
  do {
    char name[16];
    std::snprintf(name, sizeof name, "%lx.tmp", static_cast<unsigned long>(GetTickCount() + candidatesTried++));
    candidate = directory + name;
  } while (FileExists(candidate.c_str()));
  SetResultTextCopy(result, candidate);
}
