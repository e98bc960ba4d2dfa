// Small drawing and window services the units share: program icons, the
// error box, combo-box lists, the drawing units' scale modes and the stretch
// mode for pictures.
#pragma once
#include <windows.h>

void LoadIconPair(HMODULE module, LPCSTR resource, HICON* large, HICON* small);
void ShowErrorBox(const char* text);
// `list`: texts one after another, each ended by a NUL, the whole by an empty text.
void AddComboStrings(HWND combo, const char* list);
// Scale modes 0-5: pixels, 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips; y grows downward.
void ApplyScaleMode(HDC dc, int mode);
int DefaultStretchMode();
