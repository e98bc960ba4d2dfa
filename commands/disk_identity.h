// The disk identity code: a checksum of the first hard disk's ATA IDENTIFY
// DEVICE words (geometry, serial number, firmware revision, model number).
// The words are read through the disk's SMART interface, else through the
// SCSI miniport of port 0; the first that gives data wins.
//
// Not done: reading the words straight from the primary ATA channel's ports,
// which needs kernel privilege on Windows 95/98/Me; that way answers 0.
//
// The devices are reached through DiskDevices so that the order of the ways
// and the requests they send can be checked without a disk.
#pragma once
#include <cstdint>
#include <memory>

constexpr int kIdentifyWordCount = 256;
// One slot per 16-bit identify word, zero-extended (word n in slot n). Each
// way fills it; when every way fails it is cleared.
extern uint32_t IdentifyWords[kIdentifyWordCount];

// (w6 + w3 + w21 + w1) << 16, plus the sums of the model number (27-46),
// firmware revision (23-26) and serial number (10-19) words, wrapping.
int32_t DiskCodeChecksum(const uint32_t* words);

// The ways, by the number an internal caller is told.
enum DiskIdentityMethod : int { DISK_METHOD_NONE = 0, DISK_METHOD_SMART = 1, DISK_METHOD_MINIPORT = 2,
                                DISK_METHOD_PORTS = 3 };

// An open device; closed when the object goes.
class DiskDevice {
public:
  virtual ~DiskDevice() = default;
  // DeviceIoControl: true when the request succeeded.
  virtual bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize) = 0;
};

class DiskDevices {
public:
  virtual ~DiskDevices() = default;
  // Opens the device for reading and writing, shared; null when it cannot.
  virtual std::unique_ptr<DiskDevice> Open(const char* path) const = 0;
};

// The machine's own devices.
const DiskDevices& SystemDiskDevices();

// The code of the first way that gives one, 0 when none does; *method (when
// given) is the number of that way or 0.
int32_t GetDiskIdentityCode(int* method = nullptr, const DiskDevices& devices = SystemDiskDevices());
