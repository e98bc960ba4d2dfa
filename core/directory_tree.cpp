#include "directory_tree.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_walk.h"

namespace {
std::string FullPathOf(const char* path) {
  DWORD need = GetFullPathNameA(path, 0, nullptr, nullptr);
  if (need == 0) return {};
  std::string full(need, '\0');
  DWORD n = GetFullPathNameA(path, need, full.data(), nullptr);
  if (n == 0 || n >= need) return {};
  full.resize(n);
  return full;
}

// "\\?\X:\..." and "\\.\X:\..." as "X:\...", "\\?\UNC\server\..." as
// "\\server\...": the full-path rules do not apply behind such a prefix, so
// it goes before the path is made full again.
std::string WithoutDevicePrefix(std::string path) {
  if (path.size() >= 4 && path[0] == '\\' && path[1] == '\\' && (path[2] == '?' || path[2] == '.') &&
      path[3] == '\\') {
    path.erase(0, 4);
    if (_strnicmp(path.c_str(), "UNC\\", 4) == 0) path = "\\" + path.substr(3);
  }
  return path;
}

// A full path that names "X:", "X:\", "\\server", "\\server\share" or
// "\\server\share\".
bool IsRootForm(const std::string& full) {
  if (full.size() >= 2 && full[1] == ':') return full.size() == 2 || (full.size() == 3 && full[2] == '\\');
  if (full.size() < 2 || full[0] != '\\' || full[1] != '\\') return false;
  const char* server = full.c_str() + 2;
  int slash = FindCharInText(server, '\\');
  if (slash < 0) return true;
  const char* share = server + slash + 1;
  slash = FindCharInText(share, '\\');
  return slash < 0 || share[slash + 1] == 0;
}

// The path made full, its device prefix gone, or "" when it cannot be made
// full.
std::string NormalPathOf(const char* path) {
  std::string full = FullPathOf(path);
  std::string plain = WithoutDevicePrefix(full);
  return plain == full ? full : FullPathOf(plain.c_str());
}

using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);

// Systems before Vista have no final paths; there only the reparse-point
// attribute tells a link.
FinalPathFn FinalPathLookup() {
  static const auto fn =
      reinterpret_cast<FinalPathFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
  return fn;
}

// Where the system says the directory lies, links followed; "" when it
// cannot be opened.
std::string FinalPathOf(const std::string& directory) {
  HANDLE h = CreateFileA(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string final(MAX_PATH, '\0');
  DWORD n = FinalPathLookup()(h, final.data(), static_cast<DWORD>(final.size()), 0);
  if (n >= final.size()) {
    final.resize(n);
    n = FinalPathLookup()(h, final.data(), n, 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= final.size()) return {};
  final.resize(n);
  return final;
}

struct Entry {
  std::string name;
  DWORD attributes;
};

// Every name but "." and ".." (dot-names included), read before anything is
// deleted so that the deletions do not disturb the listing.
std::vector<Entry> EntriesOf(const std::string& directory) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return entries;
  do {
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    entries.push_back({found.cFileName, found.dwFileAttributes});
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return entries;
}

// The walk below a directory whose final path is `final` ("" on a system
// without final paths). A subdirectory is entered only when it is no reparse
// point and, where final paths exist, it resolves to its parent's final path
// plus its own name.
void DeleteContents(const std::string& directory, const std::string& final) {
  for (const Entry& entry : EntriesOf(directory)) {
    std::string path = directory + "\\" + entry.name;
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileA(path.c_str());
      continue;
    }
    if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      if (!FinalPathLookup()) {
        DeleteContents(path, {});
      } else {
        std::string inner = FinalPathOf(path);
        if (!inner.empty() && lstrcmpiA(inner.c_str(), (final + "\\" + entry.name).c_str()) == 0)
          DeleteContents(path, inner);
      }
    }
    RemoveDirectoryA(path.c_str());
  }
}

// Deletes the contents of a full path that is no root and no link.
void DeleteContentsOfTree(const std::string& full) {
  DWORD attributes = GetFileAttributesA(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return;
  if (!FinalPathLookup()) {
    DeleteContents(full, {});
    return;
  }
  std::string final = FinalPathOf(full);
  if (final.empty() || IsRootForm(NormalPathOf(final.c_str()))) return;
  DeleteContents(full, final);
}
}  // namespace

void DeleteDirectoryContents(const char* directory) {
  std::string full = directory ? NormalPathOf(directory) : std::string();
  if (!full.empty()) DeleteContentsOfTree(full);
}

int RemoveDirectoryTree(const char* path) {
  if (!path) return 0;
  while (*path == ' ') ++path;
  size_t n = std::strlen(path);
  // "X:" alone is the drive's current directory, refused as a root is.
  if (n == 0 || (n == 2 && path[1] == ':')) return 0;
  std::string full = NormalPathOf(path);
  if (full.empty() || IsRootForm(full)) return 0;
  DeleteContentsOfTree(full);
  return RemoveDirectoryA(full.c_str());
}
