// Posted mouse input for window tests under Wine's virtual desktop on Xvfb.
// A move reaches the X display later than the system's own pointer position,
// and a motion event from before it can still carry the pointer back (the
// window then hears a move elsewhere, and the system later reads the display's
// position again without telling any window). So a move is posted again
// whenever the pointer is seen anywhere else, until it has stayed at its
// point for longer than that late reading takes: then the last move every
// window heard is the one at that point, and none is still on its way.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "unit_pixels.h"

namespace kotest {
// Pumps this thread's messages until done() holds, at most `ms` milliseconds.
template <class Done>
bool PumpUntil(Done done, int ms = 1000) {
  for (DWORD start = GetTickCount(); !done(); Sleep(5)) {
    PumpPaints();
    if (done()) break;
    if (GetTickCount() - start > static_cast<DWORD>(ms)) return false;
  }
  return true;
}

inline void PostPointerMove(POINT screen) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

// The pointer to a point of the screen, as posted input; false when it would
// not stay there within a few seconds.
inline bool MovePointerTo(POINT target) {
  PostPointerMove(target);
  constexpr DWORD kSteadyMs = 200, kGiveUpMs = 5000;
  DWORD start = GetTickCount(), since = start;
  while (GetTickCount() - since < kSteadyMs) {
    if (GetTickCount() - start > kGiveUpMs) return false;
    Sleep(5);
    PumpPaints();
    POINT at;
    GetCursorPos(&at);
    if (at.x != target.x || at.y != target.y) {
      PostPointerMove(target);
      since = GetTickCount();
    }
  }
  return true;
}

// The pointer to a client point of the window.
inline bool MovePointer(HWND window, POINT client) {
  // Mouse input honours the capture of the foreground thread only; a window
  // of another test program may have taken the foreground meanwhile.
  HWND top = GetAncestor(window, GA_ROOT);
  if (top && GetForegroundWindow() != top) SetForegroundWindow(top);
  ClientToScreen(window, &client);
  return MovePointerTo(client);
}

// The pointer to the screen's bottom right corner, where no test puts a
// window: a test that looks at a unit is not hovering it, and one that moved
// the pointer leaves it where it hovers nothing of the next test.
inline bool ParkPointer() {
  return MovePointerTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
}

// Posted button input (MOUSEEVENTF_LEFTDOWN, ...) at the pointer, each
// flag's message handled before the next is posted.
inline void PostButtons(std::initializer_list<DWORD> flags) {
  for (DWORD flag : flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof input);
    bool down = flag == MOUSEEVENTF_LEFTDOWN;
    if (down || flag == MOUSEEVENTF_LEFTUP)
      PumpUntil([&] { return ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) == down; });
    for (int i = 0; i < 4; ++i) {
      Sleep(10);
      PumpPaints();
    }
  }
}
}  // namespace kotest
