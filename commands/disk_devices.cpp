// The machine's disk devices for the disk identity code, by device path.
#include <windows.h>

#include "disk_identity.h"

namespace {

// Owns its handle from construction; copying is deleted because a second destructor would close
// the same handle again.
class SystemDiskDevice : public DiskDevice {
public:
  explicit SystemDiskDevice(HANDLE handle) : handle_(handle) {}
  ~SystemDiskDevice() override { CloseHandle(handle_); }
  SystemDiskDevice(const SystemDiskDevice&) = delete;
  SystemDiskDevice& operator=(const SystemDiskDevice&) = delete;

  bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize) override {
    // Required by DeviceIoControl when no OVERLAPPED is passed. The count is dropped, so callers
    // cannot tell a short reply from a full one.
    DWORD returned = 0;
    return DeviceIoControl(handle_, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
  }

private:
  HANDLE handle_;
};

class SystemDiskDevicesImpl : public DiskDevices {
public:
  std::unique_ptr<DiskDevice> Open(const char* path) const override {
    HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // CreateFileA reports failure with this value, not null, so a null test would miss it.
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<SystemDiskDevice>(handle);
  }
};

}  // namespace

const DiskDevices& SystemDiskDevices() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid between calls.
  static const SystemDiskDevicesImpl devices;
  return devices;
}
