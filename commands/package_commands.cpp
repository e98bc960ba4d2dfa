// The package commands: load a package from a file or from bytes, unload
// it, and ask whether it is loaded.
#include "command_args.h"
#include "command_functions.h"
#include "packages.h"
#include "runtime_app.h"

using namespace cmdargs;

// The package name is passed only when a second argument is given.
extern "C" void __cdecl CmdLoadOVKFile(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = argc >= 2 ? ArgText(argc, args, 1, nullptr) : nullptr;
  SetResultBool(result, LoadOVKFile(ArgText(argc, args, 0), name) != 0);
}

extern "C" void __cdecl CmdLoadOVKData(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes image = ArgBytes(argc, args, 1);
  SetResultBool(result, image.size > 0 && LoadOVKData(ArgText(argc, args, 0), image.data, image.size) != 0);
}

extern "C" void __cdecl CmdUnloadOVK(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, theApp.UnloadPackage(ArgText(argc, args, 0)) != 0);
}

extern "C" void __cdecl CmdIsOVKLoaded(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, theApp.IsPackageLoaded(ArgText(argc, args, 0)) != 0);
}
