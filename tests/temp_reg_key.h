// A registry key for one test, named uniquely for the run and removed with
// everything below it afterwards. The key itself is not created: the code
// under test creates it.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
class TempRegKey {
public:
  // parent: "" for directly under the root, else a path ending in a backslash.
  TempRegKey(HKEY root, const std::string& parent) : root_(root) {
    static int made = 0;
    name_ = "kovert-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
            std::to_string(++made);
    path_ = parent + name_;
  }
  ~TempRegKey() { Remove(root_, path_); }
  TempRegKey(const TempRegKey&) = delete;
  TempRegKey& operator=(const TempRegKey&) = delete;

  HKEY Root() const { return root_; }
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  std::string Path(const std::string& below) const { return path_ + "\\" + below; }

private:
  static bool Remove(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    char child[256];
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS && Remove(root, path + "\\" + child)) {
    }
    RegCloseKey(key);
    return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
  }
  HKEY root_;
  std::string name_;
  std::string path_;
};
}  // namespace kotest
