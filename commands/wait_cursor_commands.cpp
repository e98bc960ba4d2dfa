// The wait cursor and the cursor it replaced.
#include <windows.h>

#include "command_functions.h"

namespace {
// The cursor from before the first of nested wait-cursor calls; null when
// none is saved.
HCURSOR SavedCursor = nullptr;
}  // namespace

extern "C" void __cdecl CmdSetWaitCursor(ValueSlot*, int, ValueSlot*) {
  HCURSOR replaced = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (!SavedCursor) SavedCursor = replaced;
}

extern "C" void __cdecl CmdRestroeCursor(ValueSlot*, int, ValueSlot*) {
  if (SavedCursor) {
    SetCursor(SavedCursor);
    SavedCursor = nullptr;
  }
  // Moving the mouse to where it is makes the window under it set its own
  // cursor again.
  POINT at;
  if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}
