// Finds the dialog (a message box, an input box, a file dialog) that a
// thread of this process shows, so that a second thread of the test can read
// it and answer it as the user would.
#pragma once
#include <windows.h>

namespace kotest {
namespace detail {
inline BOOL CALLBACK VisibleDialog(HWND window, LPARAM out) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}
}  // namespace detail

// Null when the thread shows none within timeoutMs.
inline HWND WaitForThreadDialog(DWORD threadId, DWORD timeoutMs = 10000) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, detail::VisibleDialog, reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    Sleep(50);
  }
  return nullptr;
}
}  // namespace kotest
