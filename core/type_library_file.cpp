#include "type_library_file.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// The library format: a fixed header of 84 bytes (flags at 20, the count of
// types at 32), a help module's name offset when flag 0x100 is set, one
// offset per type, then fifteen segments of {offset, length, two reserved
// words}; an absent segment has offset -1.
constexpr char kMagic[] = "MSFT";
constexpr size_t kHeaderBytes = 84;
constexpr uint32_t kHelpModuleFlag = 0x100;
constexpr size_t kSegments = 15, kSegmentBytes = 16;

bool WholeImage(const std::vector<char>& file) {
  auto word = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  if (file.size() < kHeaderBytes) return false;
  int32_t types = word(32);
  if (types < 0 || static_cast<size_t>(types) > file.size() / 4) return false;
  size_t directory = kHeaderBytes + ((word(20) & kHelpModuleFlag) ? 4 : 0) + static_cast<size_t>(types) * 4;
  if (directory + kSegments * kSegmentBytes > file.size()) return false;
  for (size_t i = 0; i < kSegments; ++i) {
    int32_t offset = word(directory + i * kSegmentBytes), length = word(directory + i * kSegmentBytes + 4);
    if (offset == -1) continue;
    if (offset < 0 || length < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > file.size())
      return false;
  }
  return true;
}
}  // namespace

bool TypeLibraryFileIsWhole(const wchar_t* path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;  // the system's loader says what is wrong
  std::vector<char> file;
  char magic[4] = {};
  DWORD read = 0;
  LARGE_INTEGER size{};
  bool library = ReadFile(h, magic, 4, &read, nullptr) && read == 4 && std::memcmp(magic, kMagic, 4) == 0;
  bool whole = true;
  if (library) {
    whole = GetFileSizeEx(h, &size) && size.QuadPart < (LONGLONG{1} << 30);
    if (whole) {
      file.resize(static_cast<size_t>(size.QuadPart));
      SetFilePointer(h, 0, nullptr, FILE_BEGIN);
      whole = ReadFile(h, file.data(), static_cast<DWORD>(file.size()), &read, nullptr) && read == file.size() &&
              WholeImage(file);
    }
  }
  CloseHandle(h);
  return whole;
}
