// Keys under HKEY_CLASSES_ROOT for the tests of registered components:
// whether one exists, and removing what a failed run may have left.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
inline bool ClassKeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline void RemoveClassKeyTree(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  char child[256];
  while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS) RemoveClassKeyTree(path + "\\" + child);
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

// Removes the key and everything below it when the test ends.
struct RegistryLeftovers {
  std::string path;
  ~RegistryLeftovers() { RemoveClassKeyTree(path); }
};
}  // namespace kotest
