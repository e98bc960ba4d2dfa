// Converting between the program's coordinates in a drawing unit's scale
// mode and device pixels: on a device context the scale mode has been
// applied to (ApplyScaleMode), or on a window's client device context made
// for the purpose. The drawing panel, its commands and the printer share them.
#pragma once
#include <windows.h>

#include "dc.h"
#include "drawing_support.h"

inline POINT ToLogical(HDC dc, POINT device) {
  ::DPtoLP(dc, &device, 1);
  return device;
}
inline POINT ToDevice(HDC dc, POINT logical) {
  ::LPtoDP(dc, &logical, 1);
  return logical;
}
// Sizes convert as the distance from the origin, so they keep their sign
// whatever way the mode's axes run.
inline SIZE SizeToLogical(HDC dc, SIZE device) {
  POINT p[2] = {{0, 0}, {device.cx, device.cy}};
  ::DPtoLP(dc, p, 2);
  return {p[1].x - p[0].x, p[1].y - p[0].y};
}
inline SIZE SizeToDevice(HDC dc, SIZE logical) {
  POINT p[2] = {{0, 0}, {logical.cx, logical.cy}};
  ::LPtoDP(dc, p, 2);
  return {p[1].x - p[0].x, p[1].y - p[0].y};
}

// A window's client device context in a scale mode, for conversions and
// measuring outside painting.
class CScaledClientDC : public CClientDC {
public:
  CScaledClientDC(CWnd* window, int scaleMode) : CClientDC(window) { ApplyScaleMode(m_hDC, scaleMode); }
};
