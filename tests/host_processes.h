// Processes of the host (Linux) that a test starts and stops by process id:
// Wine starts a host program from a Unix command line but gives no handle
// to wait on, so the shell that starts it writes the id to a file, and the
// test watches /proc through drive Z:. Every wait is bounded.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace kotest {
// The Windows path (drive Z:) of a host path.
inline std::string HostPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Waits up to ms for the condition; answers its last value.
template <class Condition>
bool WaitUntil(DWORD ms, Condition condition) {
  DWORD until = GetTickCount() + ms;
  while (!condition()) {
    if (static_cast<LONG>(until - GetTickCount()) <= 0) return condition();
    Sleep(10);
  }
  return true;
}

// The threads this process has now.
inline int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

// Runs a shell command line on the host without waiting for it.
inline bool RunHostShell(const std::string& script) {
  std::string line = "/bin/sh -c \"" + script + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return true;
}

// A live process (not yet ended, nor ended and waiting to be reaped).
inline bool HostProcessAlive(int pid) {
  std::ifstream stat(HostPath("/proc/" + std::to_string(pid) + "/stat"));
  std::string all;
  if (!std::getline(stat, all)) return false;
  size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

// Runs the script and waits (up to 5 s) for it to end; answers the first
// line it wrote to its standard output, "" when it did not end in time.
inline std::string RunHostShellWaiting(const std::string& script, const std::string& outFile) {
  DeleteFileA(HostPath(outFile).c_str());
  if (!RunHostShell("{ " + script + "; } > " + outFile + ".tmp; mv " + outFile + ".tmp " + outFile)) return "";
  std::string line;
  bool ended = WaitUntil(5000, [&] {
    std::ifstream in(HostPath(outFile));
    return static_cast<bool>(in) && (std::getline(in, line) || in.eof());
  });
  DeleteFileA(HostPath(outFile).c_str());
  return ended ? line : "";
}

// Whether a shell test ([ ... ]) holds on the host: files Wine cannot look
// at, such as links to devices.
inline bool HostCondition(const std::string& test, const std::string& outFile) {
  return RunHostShellWaiting("if " + test + "; then echo yes; else echo no; fi", outFile) == "yes";
}

// Starts the command in the background, then waits (in the shell, at most
// 5 s) until the condition holds; answers its process id, 0 when it did not
// start or the condition never held.
inline int StartHostProcess(const std::string& command, const std::string& readyTest, const std::string& outFile) {
  std::string pid = RunHostShellWaiting(command + " </dev/null >/dev/null 2>&1 & p=$!; i=0; while [ $i -lt 100 ] && ! { " +
                                            readyTest + "; }; do sleep 0.05; i=$((i+1)); done; if " + readyTest +
                                            "; then echo $p; else echo 0; fi",
                                        outFile);
  return std::atoi(pid.c_str());
}

// Ends the process (TERM, then KILL after 3 s); true once it is gone.
inline bool StopHostProcess(int pid) {
  if (pid <= 0) return true;
  RunHostShell("kill " + std::to_string(pid));
  if (WaitUntil(3000, [&] { return !HostProcessAlive(pid); })) return true;
  RunHostShell("kill -9 " + std::to_string(pid));
  return WaitUntil(3000, [&] { return !HostProcessAlive(pid); });
}
}  // namespace kotest
