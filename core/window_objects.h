// The run-time window objects that unit records hold (framework windows), as
// the runtime and support libraries reach them by address.
#pragma once
#include <windows.h>

#include <cstdint>

// The window handle of a run-time window object (0 for none).
HWND HandleOfWindowObject(uint32_t object);
// The window of a run-time window object while the object and its window
// both exist; null otherwise.
HWND LiveWindowOfObject(uint32_t object);
// The same for the object a unit record holds (a template record holds none).
// record may be null.
HWND LiveWindowOfRecord(uint8_t* record);
// Plain window objects around a handle (REQ_WRAP_HWND and its sisters).
uint32_t WrapWindowHandle(HWND window);
void DeleteWindowObject(uint32_t object);
HWND DetachWindowHandle(uint32_t object);
int AttachWindowHandle(HWND window, uint32_t object);
