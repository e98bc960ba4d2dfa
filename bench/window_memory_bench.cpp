// Peak memory of the window example (korun.exe running window.img, with
// kovert.dll) against the smallest Win32 program with a window and two
// buttons. Each runs in its own process until its window shows and settles;
// the peak working set and the peak private bytes are read from outside,
// then the window is closed. The best of several runs of each, interleaved.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr int kRuns = 3;

std::string BinFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

struct Found {
  DWORD process;
  HWND window;
};
BOOL CALLBACK FindWindowOf(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != found->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  found->window = window;
  return FALSE;
}

struct Peak {
  double workingSet = 0;  // MiB
  double privateBytes = 0;
};

// Runs the command line until its window shows, reads its peaks, closes it.
bool Measure(std::string command, Peak* peak) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info)) {
    std::printf("cannot start %s\n", command.c_str());
    return false;
  }
  Found found{info.dwProcessId, nullptr};
  for (int i = 0; i < 200 && !found.window; ++i) {
    Sleep(50);
    EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&found));
  }
  bool ok = found.window != nullptr;
  if (ok) {
    Sleep(700);  // painted and idle
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ok = GetProcessMemoryInfo(info.hProcess, &counters, sizeof counters);
    peak->workingSet = counters.PeakWorkingSetSize / 1048576.0;
    peak->privateBytes = counters.PeakPagefileUsage / 1048576.0;
    PostMessageA(found.window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ok;
}
}  // namespace

int main() {
  std::string bin = BinFolder();
  std::string example = "\"" + bin + "korun.exe\" \"" + bin + "examples\\window.img\"";
  std::string minimal = "\"" + bin + "minimal_window.exe\"";
  Peak ours{1e9, 1e9}, reference{1e9, 1e9};
  for (int run = 0; run < kRuns; ++run) {
    Peak p;
    if (!Measure(example, &p)) return 1;
    ours.workingSet = std::min(ours.workingSet, p.workingSet);
    ours.privateBytes = std::min(ours.privateBytes, p.privateBytes);
    if (!Measure(minimal, &p)) return 1;
    reference.workingSet = std::min(reference.workingSet, p.workingSet);
    reference.privateBytes = std::min(reference.privateBytes, p.privateBytes);
  }
  std::printf("window example: peak working set %.1f MiB, peak private %.1f MiB\n", ours.workingSet,
              ours.privateBytes);
  std::printf("minimal Win32 window with two buttons: peak working set %.1f MiB, peak private %.1f MiB\n",
              reference.workingSet, reference.privateBytes);
  std::printf("ratio window_memory: %.3f\n", ours.workingSet / reference.workingSet);
  return 0;
}
