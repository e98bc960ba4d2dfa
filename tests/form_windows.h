// Finding a program's form on the screen by its caption, and reading a
// window's text: for tests that drive loaded windows from outside.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
// The visible form with this caption, waiting up to ms for it; null when none.
inline HWND WaitForWindow(const char* caption, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    HWND h = FindWindowA("QZWindow", caption);
    if (h && IsWindowVisible(h)) return h;
    Sleep(20);
  }
  return nullptr;
}

// A visible top-level window of that class (and caption, unless null) of
// that process, waiting up to ms for it (the process may still be starting);
// null when none.
inline HWND WaitForProcessWindowOf(DWORD pid, const char* windowClass, const char* caption, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    for (HWND h = FindWindowA(windowClass, caption); h; h = FindWindowExA(nullptr, h, windowClass, caption)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(h, &owner);
      if (owner == pid && IsWindowVisible(h)) return h;
    }
    Sleep(50);
  }
  return nullptr;
}
// The visible form with this caption of that process.
inline HWND WaitForProcessWindow(DWORD pid, const char* caption, int ms) {
  return WaitForProcessWindowOf(pid, "QZWindow", caption, ms);
}

inline std::string TextOf(HWND h) {
  char text[64] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}
}  // namespace kotest
