// A peer program of the host for the network tests: a python3 script of
// tests/peers, started by the test and stopped by its process id.
//
// Wine starts a host program without giving a process handle, so the script
// writes "PORT PID" into a ready file of the test's temporary folder; the
// test waits for that file (bounded), and stops the peer with the host's
// kill. Every peer also ends by itself after a while, should a test die
// before stopping it.
#pragma once
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "temp_dir.h"

#ifndef KOVERT_PEERS_DIR
#error "KOVERT_PEERS_DIR names the folder of the peer scripts (a host path)"
#endif

namespace kotest {
// The host path of a Windows path (Wine's own conversion), or "" when there is none.
inline std::string HostPath(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(const WCHAR*);
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  WCHAR wide[MAX_PATH];
  if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH)) return "";
  char* unix = toUnix(wide);
  if (!unix) return "";
  std::string path = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

// Starts a host program by its command line (the program as a Windows path).
inline bool StartHostProgram(std::string commandLine) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  return true;
}

class HostPeer {
public:
  // Runs tests/peers/<script> with the ready file first, then args; waits up
  // to waitMs for it to be ready.
  HostPeer(const std::string& script, const std::string& args, DWORD waitMs = 10000) {
    std::string ready = folder_.Path("ready");
    std::string command = "Z:\\usr\\bin\\python3 " + std::string(KOVERT_PEERS_DIR) + "/" + script + " " +
                          HostPath(ready) + " " + args;
    if (!StartHostProgram(command)) return;
    for (DWORD start = GetTickCount(); GetTickCount() - start < waitMs; Sleep(20)) {
      std::ifstream file(ready);
      if (file >> port_ >> pid_) return;
    }
    port_ = pid_ = 0;
  }
  ~HostPeer() { Stop(); }
  HostPeer(const HostPeer&) = delete;
  HostPeer& operator=(const HostPeer&) = delete;

  bool Ready() const { return pid_ > 0; }
  int Port() const { return port_; }
  void Stop() {
    if (pid_ > 0) StartHostProgram("Z:\\bin\\kill -TERM " + std::to_string(pid_));
    pid_ = 0;
  }

private:
  TempDir folder_;
  int port_ = 0;
  int pid_ = 0;
};
}  // namespace kotest
