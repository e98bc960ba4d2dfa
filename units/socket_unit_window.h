// What the socket units share: a window that is hidden at run time (the
// runtime never shows it) and bordered in a design host, where it paints its
// picture, and events whose handlers may destroy the unit.
#pragma once
#include <windows.h>

#include "unit_design_bitmap.h"
#include "unit_window_classes.h"
#include "unit_wnd.h"

// Registers the unit's class (arrow cursor, no brush) and creates its window.
template <class Unit>
bool CreateSocketUnitWindow(Unit& unit, const char* className, const UnitCreateArgs& args) {
  const char* registered = RegisterUnitWindowClass(className, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                   static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  return unit.CreateUnitWindow(registered, nullptr, args.style | (unit.m_designFlag == 1 ? WS_BORDER : 0), args);
}

// The design picture in a design host, else the default painting.
template <class Unit>
LRESULT PaintSocketUnit(Unit& unit, int bitmapId, WPARAM wParam, LPARAM lParam) {
  if (unit.m_designFlag != 1) return unit.DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(unit.m_hWnd, bitmapId);
  return 0;
}

// Raises the unit's event; false when its handler destroyed the unit, which
// must then not be touched.
template <class Unit>
bool RaiseAndLive(Unit& unit, int event) {
  HWND self = unit.m_hWnd;
  unit.RaiseEvent(event);
  return ::IsWindow(self) != 0;
}
