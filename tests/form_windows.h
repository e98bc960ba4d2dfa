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

inline std::string TextOf(HWND h) {
  char text[64] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}
}  // namespace kotest
