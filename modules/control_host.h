// The window of a control unit: it creates the control, runs it in place in
// its client area, hands out its IUnknown (UWM_GET_CONTROL_IUNKNOWN) and
// closes it when the window goes.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstdint>

#include "library_info.h"
#include "unit_contract.h"

// The unit's create entry, for the control of that class: the runtime's
// window object of the new window, or null.
void* CreateControlUnit(const CLSID& control, LibraryNotifyFn request, DWORD style, HWND parent, int controlId,
                        int x, int y, int width, int height, uint32_t windowId, uint32_t unitId);
