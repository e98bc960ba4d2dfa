// Disk sizes as the disk commands answer them: units of 1024 bytes in an
// int32, held at 0x7FFFFFFF for disks beyond 2 TiB rather than wrapping.
#pragma once
#include <cstdint>
#include <string>

namespace disks {
inline int32_t KilobytesAsInt32(uint64_t kilobytes) {
  return kilobytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(kilobytes);
}

// The total size or the space free to the caller of the drive root; -1 on
// failure.
int32_t DiskKilobytes(const std::string& root, bool total);
}  // namespace disks
