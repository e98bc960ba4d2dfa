// The units of one loaded window as the table units walk them while they
// bind by name: a unit's own name, the live windows of every unit, and the
// objects of the units of one kind. Windows and objects are gathered first,
// so that a unit told something may change the records meanwhile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "cstring.h"

class CWnd;

// The unit name of that unit of the window; empty when there is none.
CString UnitNameOf(uint32_t windowId, uint32_t unitId);
// The windows of the window's unit records that exist (menu items are no
// units), in record order.
std::vector<HWND> LiveUnitWindows(uint32_t windowId);
// The objects of the window's units whose data type has every bit of state
// (DTF_ bits), in record order.
std::vector<CWnd*> UnitObjectsWithState(uint32_t windowId, uint32_t state);
