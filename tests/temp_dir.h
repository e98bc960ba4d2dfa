// A temporary folder for one test, removed with everything in it afterwards.
#pragma once
#include <windows.h>

#include <string>

namespace kotest {
class TempDir {
public:
  // The folder is made by CreateDirectory, which fails when the name is
  // taken: tests run at once in several processes, and a name given by
  // GetTempFileName is free again once its file is deleted for the folder.
  TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (unsigned n = GetTickCount();; ++n) {
      std::string name = std::string(base) + "kov" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(n);
      if (CreateDirectoryA(name.c_str(), nullptr)) {
        path_ = name;
        return;
      }
      if (GetLastError() != ERROR_ALREADY_EXISTS) {
        path_ = name;  // the tests that use it will say what failed
        return;
      }
    }
  }
  ~TempDir() { Remove(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& leaf) const { return path_ + "\\" + leaf; }

private:
  static void Remove(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string leaf = found.cFileName;
        if (leaf == "." || leaf == "..") continue;
        std::string full = dir + "\\" + leaf;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          Remove(full);
        else
          DeleteFileA(full.c_str());
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
  }
  std::string path_;
};
}  // namespace kotest
