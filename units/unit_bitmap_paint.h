// The paint body of units that show a picture of the library in a design
// host instead of what they show at run time.
#pragma once
#include <windows.h>

// Inside a WM_PAINT of window: nothing when the clip box is empty; else the
// clip box in the button-face colour and the bitmap resource centred in the
// client area (a negative offset is 0).
void PaintUnitBitmap(HWND window, int bitmapId);
