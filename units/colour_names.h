// The 32 colours of the colour popup in grid order (row by row, seven to a
// row), each with the name its cell shows as a tool tip.
#pragma once
#include <windows.h>

struct ColourName {
  const char* name;
  COLORREF colour;
};

constexpr int kColourCount = 32;
extern const ColourName ColourNameTable[kColourCount];
