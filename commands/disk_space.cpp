#include "disk_space.h"

#include <windows.h>

namespace disks {
int32_t DiskKilobytes(const std::string& root, bool total) {
  // Looked up at run time: the oldest systems have only GetDiskFreeSpaceA,
  // whose cluster counts stop at 2 GiB.
  using FreeSpaceExFn = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  static const auto freeSpaceEx =
      reinterpret_cast<FreeSpaceExFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
  if (freeSpaceEx) {
    ULARGE_INTEGER available, totalBytes, totalFree;
    if (!freeSpaceEx(root.c_str(), &available, &totalBytes, &totalFree)) return -1;
    return KilobytesAsInt32((total ? totalBytes : available).QuadPart >> 10);
  }
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return -1;
  uint64_t bytes = uint64_t{sectorsPerCluster} * bytesPerSector * (total ? totalClusters : freeClusters);
  return KilobytesAsInt32((bytes + 512) / 1024);  // to the nearest unit
}
}  // namespace disks
