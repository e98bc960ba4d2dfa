// The optional owner or parent window of the dialog commands: a window value
// (the form's data type) or an int32 window handle.
#pragma once
#include <windows.h>

#include "value_slot.h"

// Null when argument i is omitted, of another type, or names a window that is
// not loaded; a handle is taken as given.
HWND ArgOwnerWindow(int argc, const ValueSlot* args, int i);
