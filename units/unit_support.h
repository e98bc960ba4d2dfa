// Services every unit type shares: the unit argument of commands, border
// styles, the "default" colour, fonts from 60-byte font data, and raising an
// event through the runtime. Finding data sources and providers by name is
// the core's (data_binding.h).
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "byte_buffer.h"
#include "length_units.h"  // PixelsToPoints, PointsToPixels
#include "unit_contract.h"
#include "value_slot.h"

class CWnd;

// The window object of the UnitRef in the slot; a missing or unloaded window
// or unit is a fatal runtime error, so the answer is never null.
CWnd* ResolveUnitArg(const ValueSlot* slot);

// 0 none, 1 client edge, 2 dialog-modal frame, 3 static edge, 4 client edge
// and dialog-modal frame, 5 thin border; other values none. Redraws the frame.
void SetBorderStyle(HWND window, int style);
// COLOUR_DEFAULT becomes the button-face colour; any other colour is unchanged.
COLORREF ResolveColour(COLORREF colour);

constexpr int kFontDataSize = 60;  // a LOGFONTA
// Deletes *font and creates it from 60 bytes of font data with the character
// set, precisions, quality and pitch the units always use; 1/0.
int CreateUnitFont(HFONT* font, const void* fontData);
// Replaces the stored font data with the value's bytes and gives the window
// the new font, or the default GUI font when the data is no 60-byte font.
void SetUnitFont(HWND window, HFONT* font, CByteBuffer& fontData, const PropertyValue* value);
// The same with the stored data (after creation).
void ApplyUnitFont(HWND window, HFONT* font, const CByteBuffer& fontData);

// An icon from the bytes of an icon file: the 32-pixel image for prefer32 1,
// else the 16-pixel one; null for no bytes or data that is no icon. The
// caller owns the icon.
HICON LoadIconFromBytes(const void* bytes, int length, int prefer32);

// What raising an event answered: whether a handler ran and, when it
// returned a value, that value.
struct EventAnswer {
  int ran = 0;
  int hasResult = 0;
  uint32_t result = 0;
  // A handler ran and returned false.
  bool ReturnedFalse() const { return ran && hasResult && result == 0; }
};
// REQ_RAISE_EVENT with up to five argument words (more are dropped).
EventAnswer RaiseUnitEventArgs(uint32_t windowId, uint32_t unitId, int index, std::initializer_list<uint32_t> args);
template <typename... Args>
EventAnswer RaiseUnitEvent(uint32_t windowId, uint32_t unitId, int index, Args... args) {
  return RaiseUnitEventArgs(windowId, unitId, index, {static_cast<uint32_t>(args)...});
}

// Whether a mouse message's point (lParam, client coordinates) lies in the
// window's client area.
inline bool PointInClient(HWND window, LPARAM lParam) {
  RECT client;
  ::GetClientRect(window, &client);
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return ::PtInRect(&client, p) != 0;
}
