// Window messages as sequence steps: the names of the messages tests compare,
// and a subclassing recorder that logs what windows receive and passes every
// message on.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sequence.h"

namespace kotest {
// Turns window messages into steps of a comparable sequence. MessageStep packs one message into a
// Step, and MessageName gives its number a readable text when the log asks for one.
// MessageRecorder puts its own procedure in front of a watched window's: each message is logged
// first, then either answered with 0 or handed to the procedure that was there before. The log,
// the watched windows and the kept messages are function-level statics, so all users of the
// recorder in one process share them.
inline std::string MessageName(uint32_t message) {
  static const std::pair<UINT, const char*> names[] = {
      {WM_CREATE, "WM_CREATE"},       {WM_DESTROY, "WM_DESTROY"},         {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},           {WM_ACTIVATE, "WM_ACTIVATE"},       {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_PAINT, "WM_PAINT"},             {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NOTIFY, "WM_NOTIFY"},
      {WM_NCCREATE, "WM_NCCREATE"},   {WM_NCDESTROY, "WM_NCDESTROY"},     {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"},         {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},           {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},   {WM_COMMAND, "WM_COMMAND"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
  };
  for (auto [number, name] : names)
    if (number == message) return name;
  // Numbers from WM_APP up are named by their distance from it, so 0x8005 reads WM_APP+5. Lower
  // numbers that the table lacks give an empty text.
  return message >= WM_APP ? "WM_APP+" + std::to_string(message - WM_APP) : "";
}

// The handle is cast straight to 32 bits, which compiles only where pointers have that width.
inline Step MessageStep(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return {reinterpret_cast<uint32_t>(window), 0, message,
          {static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)}};
}

// Subclasses the windows it is told to watch and logs every message they
// receive, in order, into one sequence; a message it is told to keep is
// answered 0 and not passed on.
class MessageRecorder {
public:
  static Sequence& Log() {
    static Sequence log(MessageName);
    return log;
  }
  static void Watch(HWND window) {
    // Watching a window twice would save Proc as its own predecessor, and Proc would then call
    // itself without end.
    for (auto& watched : Procs())
      if (watched.first == window) return;
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    Procs().emplace_back(window, old);
  }
  static void Keep(UINT message) {
    if (std::find(Kept().begin(), Kept().end(), message) == Kept().end()) Kept().push_back(message);
  }

private:
  static std::vector<std::pair<HWND, WNDPROC>>& Procs() {
    static std::vector<std::pair<HWND, WNDPROC>> procs;
    return procs;
  }
  static std::vector<UINT>& Kept() {
    static std::vector<UINT> kept;
    return kept;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the kept check, so a message that is answered 0 still appears in the sequence.
    Log().Add(MessageStep(window, message, wParam, lParam));
    for (UINT kept : Kept())
      if (kept == message) return 0;
    for (auto& [watched, old] : Procs())
      if (watched == window) return CallWindowProcA(old, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
  }
};
}  // namespace kotest
