// Finds the message box a child process shows, reads its text and closes it,
// so that tests of fatal errors can check what the user would see.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
struct FoundBox {
  HWND window = nullptr;
  std::string caption;
  std::string text;
};

namespace detail {
struct Search {
  DWORD pid;
  FoundBox box;
};

inline BOOL CALLBACK LongestStatic(HWND child, LPARAM param) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0) {
    char text[2048] = {};
    GetWindowTextA(child, text, sizeof text);
    auto* best = reinterpret_cast<std::string*>(param);
    if (lstrlenA(text) > static_cast<int>(best->size())) *best = text;
  }
  return TRUE;
}

inline BOOL CALLBACK DialogOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid != search->pid || lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  search->box.window = window;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  search->box.caption = caption;
  EnumChildWindows(window, LongestStatic, reinterpret_cast<LPARAM>(&search->box.text));
  return FALSE;
}
}  // namespace detail

// Waits up to timeoutMs for a dialog of the process, reads it and presses
// the button (OK unless told).
inline FoundBox CloseMessageBoxOf(DWORD pid, DWORD timeoutMs = 20000, int button = IDOK) {
  detail::Search search{pid, {}};
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    EnumWindows(detail::DialogOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.box.window) {
      PostMessageA(search.box.window, WM_COMMAND, button, 0);
      return search.box;
    }
    Sleep(50);
  }
  return search.box;
}
}  // namespace kotest
