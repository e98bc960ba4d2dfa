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

// head holds the file's first bytes (at least the header), size is the
// file's length; false when the types' offsets and the segment table do not
// fit in head or a segment runs past the end.
bool WholeImage(const std::vector<char>& head, uint64_t size, size_t* needed) {
  auto word = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, head.data() + at, 4);
    return v;
  };
  if (head.size() < kHeaderBytes) return false;
  int32_t types = word(32);
  if (types < 0 || static_cast<uint64_t>(types) > size / 4) return false;
  size_t directory = kHeaderBytes + ((word(20) & kHelpModuleFlag) ? 4 : 0) + static_cast<size_t>(types) * 4;
  *needed = directory + kSegments * kSegmentBytes;
  if (*needed > head.size()) return false;
  for (size_t i = 0; i < kSegments; ++i) {
    int32_t offset = word(directory + i * kSegmentBytes), length = word(directory + i * kSegmentBytes + 4);
    if (offset == -1) continue;
    if (offset < 0 || length < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > size)
      return false;
  }
  return true;
}

// The first count bytes of the file.
std::vector<char> ReadHead(HANDLE h, size_t count) {
  std::vector<char> head(count);
  DWORD read = 0;
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  if (!ReadFile(h, head.data(), static_cast<DWORD>(count), &read, nullptr)) read = 0;
  head.resize(read);
  return head;
}
}  // namespace

bool TypeLibraryFileIsWhole(const wchar_t* path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;  // the system's loader says what is wrong
  bool whole = true;
  LARGE_INTEGER size{};
  std::vector<char> head = ReadHead(h, kHeaderBytes);
  if (head.size() >= 4 && std::memcmp(head.data(), kMagic, 4) == 0) {
    // The header, then as much again as its directory needs.
    size_t needed = 0;
    whole = GetFileSizeEx(h, &size) && WholeImage(head, static_cast<uint64_t>(size.QuadPart), &needed);
    if (!whole && needed > head.size() && needed <= static_cast<uint64_t>(size.QuadPart)) {
      head = ReadHead(h, needed);
      whole = WholeImage(head, static_cast<uint64_t>(size.QuadPart), &needed);
    }
  }
  CloseHandle(h);
  return whole;
}
