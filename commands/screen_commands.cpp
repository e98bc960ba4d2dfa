// The screen's size and colour count and the mouse cursor's position.
#include <windows.h>

#include <algorithm>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

extern "C" void __cdecl CmdGetScreenWidth(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, GetSystemMetrics(SM_CXSCREEN));
}

extern "C" void __cdecl CmdGetScreenHeight(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, GetSystemMetrics(SM_CYSCREEN));
}

namespace {
POINT CursorPos() {
  POINT at{};
  GetCursorPos(&at);
  return at;
}
}  // namespace

extern "C" void __cdecl CmdGetCursorHorzPos(ValueSlot* result, int, ValueSlot*) { SetResultInt(result, CursorPos().x); }

extern "C" void __cdecl CmdGetCursorVertPos(ValueSlot* result, int, ValueSlot*) { SetResultInt(result, CursorPos().y); }

// 2 to the power of the bits per pixel over all planes. A display of 32 bits
// per pixel shows 24 bits of colour (the rest is alpha or padding), and 2 to
// the 32nd would not fit the result, so colour stops at 2 to the 24th.
extern "C" void __cdecl CmdGetColorCount(ValueSlot* result, int, ValueSlot*) {
  HDC screen = GetDC(nullptr);
  int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  SetResultInt(result, 1 << std::clamp(bits, 0, 24));
}
