// The print setup dialog run as the user meets it: DoModal on the test's
// thread while a second thread reads the controls and answers them, with
// the texts in the dialog's own code page (GBK).
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "thread_dialog.h"

namespace kotest::print_setup {
inline HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

inline std::string Text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}
inline std::string Text(HWND dialog, int id) { return Text(Item(dialog, id)); }
inline void SetText(HWND dialog, int id, const char* text) {
  SendMessageA(Item(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }
inline bool Checked(HWND dialog, int id) { return SendMessageA(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
// A click that returns once the dialog has handled it (not for buttons that
// open a modal window: post theirs).
inline void Click(HWND dialog, int id) { SendMessageA(Item(dialog, id), BM_CLICK, 0, 0); }
inline void PostClick(HWND dialog, int id) { PostMessageA(Item(dialog, id), BM_CLICK, 0, 0); }

inline std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  HWND combo = Item(dialog, id);
  for (int i = 0, n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    std::string text(static_cast<size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    items.push_back(text.c_str());
  }
  return items;
}
inline int ComboSelection(HWND dialog, int id) {
  return static_cast<int>(SendMessageA(Item(dialog, id), CB_GETCURSEL, 0, 0));
}
inline void SelectCombo(HWND dialog, int id, int index) { SendMessageA(Item(dialog, id), CB_SETCURSEL, index, 0); }

// A press of the spin's upper or lower arrow.
inline void Spin(HWND dialog, int spinId, bool up) {
  HWND spin = Item(dialog, spinId);
  RECT r;
  GetClientRect(spin, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(spin, WM_LBUTTONUP, 0, at);
}

inline HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

namespace detail {
struct OtherDialog {
  HWND except, found;
};
inline BOOL CALLBACK FindOtherDialog(HWND window, LPARAM p) {
  auto* s = reinterpret_cast<OtherDialog*>(p);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (window == s->except || lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}
}  // namespace detail

// A visible dialog of the thread other than `except` (the window the
// dialog opened over itself); null when none shows within the time.
inline HWND WaitForOtherDialog(DWORD threadId, HWND except, DWORD timeoutMs = 10000) {
  detail::OtherDialog search{except, nullptr};
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    EnumThreadWindows(threadId, detail::FindOtherDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  }
  return nullptr;
}

inline bool WaitGone(HWND window, DWORD timeoutMs = 5000) {
  for (DWORD waited = 0; IsWindow(window) && waited < timeoutMs; waited += 20) Sleep(20);
  return !IsWindow(window);
}

// Runs show() (which shows the dialog modally) on this thread while drive
// gets the dialog on a second thread; a dialog the driver leaves open is
// cancelled, so that a failing test never hangs. Answers what show answered.
template <typename Show>
auto RunDriven(Show show, const std::function<void(HWND dialog, DWORD threadId)>& drive) {
  const DWORD thread = GetCurrentThreadId();
  std::thread driver([&] {
    HWND dialog = WaitForThreadDialog(thread);
    if (!dialog) return;
    drive(dialog, thread);
    if (!WaitGone(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  auto answer = show();
  driver.join();
  return answer;
}
}  // namespace kotest::print_setup
