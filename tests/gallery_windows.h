// Finding the gallery example's units from outside its process, by class and
// place, and reading its status label: for the tests that drive its forms.
#pragma once
#include <windows.h>

#include <string>

#include "child_process.h"
#include "form_windows.h"
#include "pointer_input.h"

namespace kotest {
namespace gallery_detail {
struct Search {
  const char* windowClass;
  POINT at;
  HWND found = nullptr;
};
inline BOOL CALLBACK MatchPlace(HWND h, LPARAM context) {
  auto* s = reinterpret_cast<Search*>(context);
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  if (lstrcmpiA(name, s->windowClass) != 0) return TRUE;
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  if (r.left != s->at.x || r.top != s->at.y) return TRUE;
  s->found = h;
  return FALSE;
}
}  // namespace gallery_detail

// A window below `root` of this class whose top left corner lies at (left,
// top) of its parent's client area; null when there is none.
inline HWND FindPlacedWindow(HWND root, const char* windowClass, int left, int top) {
  gallery_detail::Search search{windowClass, {left, top}};
  EnumChildWindows(root, &gallery_detail::MatchPlace, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The screen's colour at a client point of the window.
inline COLORREF ScreenPixel(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// The status label's text once it is the expected one, or what it was when the wait ended.
inline std::string WaitForStatus(HWND status, const std::string& expected, int ms = 3000) {
  std::string text;
  PumpUntil([&] { return (text = TextOf(status)) == expected; }, ms);
  return text;
}

// Starts an example program as a user does, korun.exe with its image beside
// the tests, drives it while it runs and answers how it ended.
inline ChildResult RunExample(const std::string& name, WhileRunning drive, void* context) {
  std::string bin = FolderOfSelf();
  return RunChild("\"" + bin + "\\korun.exe\" \"" + bin + "\\examples\\" + name + ".img\"", 90000, drive,
                  context);
}
inline ChildResult RunGallery(WhileRunning drive, void* context) { return RunExample("gallery", drive, context); }
}  // namespace kotest
