// The commands on directories: the current one, making one, and removing one
// with everything in it.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "directory_tree.h"

using namespace cmdargs;

// The current directory belongs to the whole process, so relative paths used afterwards resolve
// against the new one.
extern "C" void __cdecl CmdChDir(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, SetCurrentDirectoryA(ArgText(argc, args, 0)));
}

extern "C" void __cdecl CmdCurDir(ValueSlot* result, int, ValueSlot*) {
  char directory[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof directory, directory);
  // On success n excludes the terminator; when the buffer is too small it is the size needed.
  // Failure (0) and a path that does not fit both set no result.
  if (n > 0 && n < sizeof directory) SetResultText(result, AllocText(directory));
}

extern "C" void __cdecl CmdMkDir(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, CreateDirectoryA(ArgText(argc, args, 0), nullptr));
}

extern "C" void __cdecl CmdRmDir(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, RemoveDirectoryTree(ArgText(argc, args, 0)));
}
