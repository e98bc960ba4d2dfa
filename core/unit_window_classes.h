// The window classes the runtime registers for its units, the runtime's own
// cursors, and the mouse-pointer values of units.
#pragma once
#include <windows.h>

const char* RegisterUnitWindowClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon);
// Registers every class of the table (idempotent).
void RegisterRuntimeWindowClasses();
HCURSOR RuntimeHandCursor();
// A unit's mouse-pointer property: an index, a cursor id or cursor file bytes.
HCURSOR LoadMousePointer(const void* data, int length);
