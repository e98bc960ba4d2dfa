// Runs a program as a child process and collects its exit code and output.
// The runtime is one per process, so tests that need a fresh runtime run a
// scenario of their own executable in a child.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
struct ChildResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;
  bool started = false;
};

// Called once while the child runs (for example to answer its message box).
using WhileRunning = void (*)(DWORD pid, void* context);

inline std::string SelfPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

inline std::string FolderOfSelf() {
  std::string p = SelfPath();
  return p.substr(0, p.rfind('\\'));
}

// Runs the command line with stdout and stderr captured; waits at most timeoutMs.
inline ChildResult RunChild(const std::string& commandLine, DWORD timeoutMs = 60000, WhileRunning whileRunning = nullptr,
                            void* context = nullptr) {
  ChildResult result;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return result;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::string line = commandLine;
  BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  if (!ok) {
    CloseHandle(readEnd);
    return result;
  }
  result.started = true;
  // Drain the pipe while waiting, so that neither a chatty child nor one that
  // leaves the pipe open behind it can block the test.
  auto drain = [&] {
    DWORD available = 0;
    char chunk[4096];
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available) {
      DWORD got = 0;
      if (!ReadFile(readEnd, chunk, available < sizeof chunk ? available : sizeof chunk, &got, nullptr) || !got) break;
      result.output.append(chunk, got);
    }
  };
  if (whileRunning) whileRunning(pi.dwProcessId, context);
  DWORD waited = 0;
  while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) {
    drain();
    if ((waited += 50) >= timeoutMs) {
      TerminateProcess(pi.hProcess, 0xDEAD);
      WaitForSingleObject(pi.hProcess, 5000);
      break;
    }
  }
  drain();
  CloseHandle(readEnd);
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return result;
}

// Runs one scenario test of this executable in a fresh process.
inline ChildResult RunScenario(const std::string& name, WhileRunning whileRunning = nullptr, void* context = nullptr) {
  return RunChild("\"" + SelfPath() + "\" --gtest_filter=" + name + " --kovert-child", 60000, whileRunning, context);
}

// What a parent tells its scenario child: an environment variable ("" when unset).
inline std::string EnvText(const char* name) {
  char value[MAX_PATH] = {};
  GetEnvironmentVariableA(name, value, MAX_PATH);
  return value;
}

// A manual-reset event that a parent and its child share by name.
inline HANDLE NamedEvent(const std::string& tag, const char* what) {
  return CreateEventA(nullptr, TRUE, FALSE, (tag + what).c_str());
}
}  // namespace kotest
