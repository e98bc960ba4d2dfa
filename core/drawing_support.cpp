/*
 * Wraps a few window and GDI calls: icons in two sizes, an error box, combo-box filling, and the
 * mapping and stretch modes for drawing. The functions do not depend on each other, and the one
 * computed value kept between calls is the stretch mode.
 */
#include "drawing_support.h"

#include <cstring>

// Either pointer may be null to skip that size. Without LR_SHARED the caller owns the icons and
// must destroy them.
void LoadIconPair(HMODULE module, LPCSTR resource, HICON* large, HICON* small) {
  if (large) *large = static_cast<HICON>(LoadImageA(module, resource, IMAGE_ICON, 32, 32, 0));
  if (small) *small = static_cast<HICON>(LoadImageA(module, resource, IMAGE_ICON, 16, 16, 0));
}

void ShowErrorBox(const char* text) { MessageBoxA(nullptr, text, "错误", MB_ICONERROR | MB_OK); }

void AddComboStrings(HWND combo, const char* list) {
  for (const char* p = list; p && *p; p += std::strlen(p) + 1)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
}

void ApplyScaleMode(HDC dc, int mode) {
  static const int kMetricModes[] = {MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS};
  if (mode == 0) {
    SetMapMode(dc, MM_TEXT);
    return;
  }
  if (mode >= 1 && mode <= 5) SetMapMode(dc, kMetricModes[mode - 1]);
  // MM_ANISOTROPIC keeps the metric mode's extents but lets them be changed, so negating the
  // window height turns y downward at the same scale.
  SetMapMode(dc, MM_ANISOTROPIC);
  SIZE extent;
  GetWindowExtEx(dc, &extent);
  SetWindowExtEx(dc, extent.cx, -extent.cy, nullptr);
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  if (origin.x || origin.y) SetViewportOrgEx(dc, 0, 0, nullptr);
  GetWindowOrgEx(dc, &origin);
  if (origin.x || origin.y) SetWindowOrgEx(dc, 0, 0, nullptr);
}

// Every drawing command asks, and asking the screen costs many times what
// the drawing does: the display's depth is read once, on first use.
int DefaultStretchMode() {
  static const int mode = [] {
    DEVMODEA display = {};
    display.dmSize = sizeof display;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &display)) return COLORONCOLOR;
    return display.dmBitsPerPel > 16 ? HALFTONE : COLORONCOLOR;
  }();
  return mode;
}
