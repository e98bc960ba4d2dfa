// The file box filling itself from a directory of 10,000 files against the
// plainest way to the same list: a FindFirstFile loop adding every file to a
// sorted system list box. Every round fills both in turn, the best of the
// rounds counts, and the two lists are checked to hold the same names. The
// last line gives file box time / plain loop time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "file_box_unit.h"
#include "unit_props.h"

namespace {
using bench::Now;
using bench::Timed;

constexpr int kFiles = 10000;
constexpr int kRounds = 5;

std::vector<std::string> Names(HWND list) {
  std::vector<std::string> names;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    names.emplace_back(text);
  }
  return names;
}

// Redrawing is held while the list fills, as any program filling a long list does.
void PlainFill(HWND list, const std::string& directory) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((directory + "\\*.*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    return;
  }
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
  } while (FindNextFileA(find, &found));
  FindClose(find);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}
}  // namespace

int main() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string directory = std::string(temp) + "kovert_file_box_bench";
  CreateDirectoryA(directory.c_str(), nullptr);
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\file%05d.txt", (i * 7919) % kFiles);  // not in name order
    HANDLE h = CreateFileA((directory + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  std::printf("directory: %d files\n", kFiles);
  std::fflush(stdout);

  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  HWND plain = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 200, 0,
                               200, 300, host, nullptr, nullptr, nullptr);
  CFileBoxProps props;
  int size = 0;
  HGLOBAL data = SaveUnitProps(&props, &size);
  auto create = reinterpret_cast<UnitCreateFn>(FileBoxGetInterface(UNIT_CREATE));
  auto set = reinterpret_cast<UnitSetPropertyFn>(FileBoxGetInterface(UNIT_SET_PROPERTY));
  void* unit = create(GlobalLock(data), size, WS_VISIBLE, host, 100, nullptr, 0, 0, 200, 300, 1, 2, nullptr, 0);
  GlobalUnlock(data);
  GlobalFree(data);
  if (!unit) {
    std::printf("the file box was not created\n");
    return 1;
  }
  HWND box = static_cast<CWnd*>(unit)->m_hWnd;

  double ours = 1e9, theirs = 1e9;
  bool same = true;
  PropertyValue elsewhere{reinterpret_cast<uint32_t>(temp), 0};
  PropertyValue here{reinterpret_cast<uint32_t>(directory.c_str()), 0};
  for (int round = 0; round < kRounds; ++round) {
    set(unit, FILE_DIRECTORY, &elsewhere, nullptr);  // each round fills from a changed directory
    ours = std::min(ours, Timed([&] { set(unit, FILE_DIRECTORY, &here, nullptr); }));
    theirs = std::min(theirs, Timed([&] { PlainFill(plain, directory); }));
    std::vector<std::string> a = Names(box), b = Names(plain);
    same = same && a == b && static_cast<int>(a.size()) == kFiles;
  }
  std::printf("%-28s file box %8.1f ms  plain loop %8.1f ms%s\n", "fill 10,000 files", ours * 1e3, theirs * 1e3,
              same ? "" : "  RESULTS DIFFER");

  DestroyWindow(host);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((directory + "\\*.txt").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do DeleteFileA((directory + "\\" + found.cFileName).c_str());
    while (FindNextFileA(find, &found));
    FindClose(find);
  }
  RemoveDirectoryA(directory.c_str());
  std::printf("ratio file_box: %.3f\n", ours / theirs);
  return same ? 0 : 1;
}
