// The reference of the window memory benchmark: the smallest Win32 program a
// user would write for what the window example shows, a window with two
// buttons, running its message loop until the window is closed.
#include <windows.h>

namespace {
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "MinimalWindow";
  if (!RegisterClassA(&wc)) return 1;
  HWND window = CreateWindowExA(0, "MinimalWindow", "minimal", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                nullptr, instance, nullptr);
  if (!window) return 1;
  CreateWindowExA(0, "BUTTON", "one", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 30, window, nullptr,
                  instance, nullptr);
  CreateWindowExA(0, "BUTTON", "two", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 60, 100, 30, window, nullptr,
                  instance, nullptr);
  ShowWindow(window, show);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
