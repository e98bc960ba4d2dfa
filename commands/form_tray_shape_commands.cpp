// The form's notification-area icon and a form shaped by a picture. Both
// name the form by its window and take an icon or picture as a file name or
// as the file's bytes.
#include <windows.h>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "unit_common.h"
#include "unit_support.h"
#include "win_form_unit.h"

using namespace cmdargs;

namespace {
// The form of the window argument's window, whatever unit the argument
// names; a missing window is the fatal error of ResolveUnitArg.
CWinFormUnit* FormOfWindowArg(int argc, const ValueSlot* args) {
  ValueSlot window{};
  SetSlotValue(&window, UnitRef{ArgUnitRef(argc, args, 0).windowId, 0});
  return FormFromObject(reinterpret_cast<uint32_t>(ResolveUnitArg(&window)));
}

}  // namespace

// Without an icon the form's tray icon goes.
extern "C" void __cdecl CmdSetTrayIcon(ValueSlot*, int argc, ValueSlot* args) {
  CWinFormUnit* form = FormOfWindowArg(argc, args);
  CByteBuffer file;
  Bytes icon = FileOrBytesArg(argc, args, 1, file);
  HICON loaded = LoadIconFromBytes(icon.data, icon.size, 0);
  if (!loaded) loaded = LoadIconFromBytes(icon.data, icon.size, 1);
  const char* tip = ArgGiven(argc, args, 2) ? ArgText(argc, args, 2) : nullptr;
  if (form) {
    form->SetTrayIcon(loaded, tip);
  } else if (loaded) {
    DestroyIcon(loaded);
  }
}

extern "C" void __cdecl CmdSetShapePic(ValueSlot* result, int argc, ValueSlot* args) {
  CWinFormUnit* form = FormOfWindowArg(argc, args);
  CByteBuffer file;
  Bytes picture = FileOrBytesArg(argc, args, 1, file);
  auto transparent = static_cast<COLORREF>(ArgInt(argc, args, 2, 0xFFFFFF));
  SetResultBool(result, form && picture.size > 0 &&
                            form->SetShapeFromPicture(picture.data, picture.size, transparent) == 1);
}
