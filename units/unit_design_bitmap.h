// The design-time picture of units that show nothing of their own at run
// time (or not in a design host): a bitmap resource of the library centred
// on the button-face colour.
#pragma once
#include <windows.h>

// The whole WM_PAINT of such a unit: with an empty clip box nothing is
// drawn; otherwise the clip box is filled and the bitmap drawn centred in
// the client area (a negative offset is 0).
void PaintUnitBitmap(HWND window, int bitmapId);
