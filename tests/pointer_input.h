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

// Posts one input and waits until the system's state of `key` says it went
// down or up, then pumps a little so that its message is handled.
inline void PostInput(INPUT input, int key, bool down) {
  SendInput(1, &input, sizeof input);
  if (key) PumpUntil([&] { return ((GetAsyncKeyState(key) & 0x8000) != 0) == down; });
  for (int i = 0; i < 4; ++i) {
    Sleep(10);
    PumpPaints();
  }
}

// Posted button input (MOUSEEVENTF_LEFTDOWN, ...) at the pointer, each
// flag's message handled before the next is posted.
inline void PostButtons(std::initializer_list<DWORD> flags) {
  for (DWORD flag : flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    bool down = flag == MOUSEEVENTF_LEFTDOWN;
    PostInput(input, down || flag == MOUSEEVENTF_LEFTUP ? VK_LBUTTON : 0, down);
  }
}

// A posted key going down or up.
inline void PostKey(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  PostInput(input, key, !up);
}

// Posted strokes: each key down and up before the next.
inline void PostKeys(std::initializer_list<WORD> keys) {
  for (WORD key : keys) {
    PostKey(key, false);
    PostKey(key, true);
  }
}

// A click at a client point of the window; false when the pointer would not
// stay there.
inline bool ClickPointer(HWND window, POINT client) {
  if (!MovePointer(window, client)) return false;
  PostButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  return true;
}

// A click that no earlier click can pair with into a double click.
inline bool SingleClickPointer(HWND window, POINT client) {
  Sleep(GetDoubleClickTime() + 50);
  return ClickPointer(window, client);
}

// A double click at a client point: after the double-click time, so that no
// earlier click makes a pair with it, its four events posted at once, so that
// no delay of this thread can split them.
inline bool DoubleClickPointer(HWND window, POINT client) {
  Sleep(GetDoubleClickTime() + 50);
  if (!MovePointer(window, client)) return false;
  INPUT input[4] = {};
  for (int i = 0; i < 4; ++i) {
    input[i].type = INPUT_MOUSE;
    input[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  SendInput(4, input, sizeof input[0]);
  PumpUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; });
  for (int i = 0; i < 4; ++i) {
    Sleep(10);
    PumpPaints();
  }
  return true;
}

// A press at `from`, held `holdMs`, the pointer carried to `to` in `steps`
// steady moves, and the release there (all client points of the window).
inline bool DragPointer(HWND window, POINT from, POINT to, int steps = 5, int holdMs = 0) {
  if (!MovePointer(window, from)) return false;
  PostButtons({MOUSEEVENTF_LEFTDOWN});
  Sleep(holdMs);
  ClientToScreen(window, &from);
  ClientToScreen(window, &to);
  bool stayed = true;
  for (int i = 1; i <= steps && stayed; ++i)
    stayed = MovePointerTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  PostButtons({MOUSEEVENTF_LEFTUP});
  return stayed;
}
}  // namespace kotest
