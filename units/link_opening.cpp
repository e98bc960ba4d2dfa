/*
 * Opens a link target through the shell and, if that fails, through the command registered for
 * .htm files. The fallback reads the file kind, then that kind's open command, and puts the quoted
 * target into it.
 */
#include "link_opening.h"

#include <windows.h>
#include <shellapi.h>

namespace {
constexpr DWORD kMaxRegisteredText = 260;

// The default value of a key under HKEY_CLASSES_ROOT; false when it cannot be read.
bool ReadClassText(const std::string& path, std::string* text) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  char buffer[kMaxRegisteredText + 1] = {};
  // One byte less than the zeroed buffer is offered, so a value stored without a terminator still
  // ends.
  DWORD size = kMaxRegisteredText;
  DWORD type = 0;
  LONG status = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *text = buffer;
  return true;
}

std::string QuotedArgument(const std::string& target) {
  std::string quoted = "\"";
  // A quote inside the target would end the argument early, so it becomes %22.
  for (char c : target) quoted += c == '"' ? std::string("%22") : std::string(1, c);
  return quoted + "\"";
}
}  // namespace

std::string FallbackCommandLine(const std::string& registered, const std::string& target) {
  std::string line = registered;
  // The quoted form is tried first, as cutting at the bare one would leave its opening quote
  // behind. The line app.exe "%1" -x becomes app.exe followed by the quoted target; -x is dropped.
  size_t quoted = line.find("\"%1\"");
  size_t bare = line.find("%1");
  if (quoted != std::string::npos) {
    line.resize(quoted);
  } else if (bare != std::string::npos) {
    line.resize(bare);
  }
  return line + " " + QuotedArgument(target);
}

bool OpenLinkTarget(const std::string& target, int show) {
  if (target.empty()) return false;
  HINSTANCE shell = ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, show);
  // ShellExecute reports success with values above 32.
  if (reinterpret_cast<INT_PTR>(shell) > 32) return true;
  std::string kind, command;
  if (!ReadClassText(".htm", &kind) || !ReadClassText(kind + "\\shell\\open\\command", &command)) return false;
  return ::WinExec(FallbackCommandLine(command, target).c_str(), static_cast<UINT>(show)) > 32;
}
