// The disk identity code and the ways it reads the identify words.
#include "disk_identity.h"

#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

uint32_t IdentifyWords[kIdentifyWordCount];

namespace {

constexpr uint32_t kSmartGetVersion = 0x74080;
constexpr uint32_t kSmartReceiveDriveData = 0x7C088;
constexpr uint32_t kScsiMiniport = 0x4D008;
constexpr uint32_t kScsiMiniportIdentify = 0x1B0501;
static_assert(kSmartGetVersion == SMART_GET_VERSION && kSmartReceiveDriveData == SMART_RCV_DRIVE_DATA);
static_assert(kScsiMiniport == IOCTL_SCSI_MINIPORT);

constexpr int kIdentifySize = 2 * kIdentifyWordCount;
constexpr uint8_t kIdentifyDevice = 0xEC;
constexpr uint8_t kIdentifyPacketDevice = 0xA1;
// Bit of the SMART device map: the first drive is a packet (ATAPI) device.
constexpr uint8_t kFirstDriveIsPacket = 0x10;

// The records the drivers take, as the system headers lay them out: a
// SENDCMDINPARAMS is passed without its one-byte data placeholder, a reply is
// a SENDCMDOUTPARAMS whose data is the 512 identify bytes.
constexpr size_t kCommandSize = sizeof(SENDCMDINPARAMS) - 1;
constexpr size_t kReplySize = sizeof(SENDCMDOUTPARAMS) - 1 + kIdentifySize;
constexpr size_t kReplyIdentifyOffset = offsetof(SENDCMDOUTPARAMS, bBuffer);
static_assert(sizeof(GETVERSIONINPARAMS) == 24);
static_assert(kCommandSize == 32 && kReplySize == 528 && kReplyIdentifyOffset == 16);
static_assert(offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bCommandReg) == 10);
static_assert(offsetof(SENDCMDINPARAMS, bDriveNumber) == 12);

// The miniport takes its SRB_IO_CONTROL header and the command in one buffer
// and answers in the same one: header, then the reply.
constexpr size_t kMiniportHeaderSize = sizeof(SRB_IO_CONTROL);
constexpr size_t kMiniportRequestSize = kMiniportHeaderSize + kCommandSize;
constexpr size_t kMiniportBufferSize = kMiniportHeaderSize + sizeof(SENDCMDOUTPARAMS) + kIdentifySize;
constexpr size_t kMiniportIdentifyOffset = kMiniportHeaderSize + kReplyIdentifyOffset;
// The first byte of word 27, the model number: a reply without it is empty.
constexpr size_t kMiniportModelOffset = kMiniportIdentifyOffset + 2 * 27;
static_assert(kMiniportHeaderSize == 28 && kMiniportRequestSize == 60 && kMiniportBufferSize == 557);
static_assert(kMiniportIdentifyOffset == 44 && kMiniportModelOffset == 98);

void TakeIdentifyWords(const uint8_t* bytes) {
  for (int n = 0; n < kIdentifyWordCount; ++n)
    IdentifyWords[n] = static_cast<uint32_t>(bytes[2 * n]) | static_cast<uint32_t>(bytes[2 * n + 1]) << 8;
}

// An identify command for drive 0 with the registers the drivers expect.
SENDCMDINPARAMS IdentifyCommand(uint8_t command) {
  SENDCMDINPARAMS in{};
  in.cBufferSize = kIdentifySize;
  in.irDriveRegs.bSectorCountReg = 1;
  in.irDriveRegs.bSectorNumberReg = 1;
  in.irDriveRegs.bDriveHeadReg = 0xA0;
  in.irDriveRegs.bCommandReg = command;
  in.bDriveNumber = 0;
  return in;
}

int32_t ReadBySmart(const DiskDevices& devices) {
  std::unique_ptr<DiskDevice> drive = devices.Open("\\\\.\\PhysicalDrive0");
  if (!drive) return 0;
  GETVERSIONINPARAMS version{};
  drive->Control(kSmartGetVersion, nullptr, 0, &version, sizeof version);
  if (version.bIDEDeviceMap == 0) return 0;
  SENDCMDINPARAMS in =
      IdentifyCommand(version.bIDEDeviceMap & kFirstDriveIsPacket ? kIdentifyPacketDevice : kIdentifyDevice);
  std::array<uint8_t, kReplySize> reply{};
  if (!drive->Control(kSmartReceiveDriveData, &in, kCommandSize, reply.data(), kReplySize)) return 0;
  TakeIdentifyWords(reply.data() + kReplyIdentifyOffset);
  return DiskCodeChecksum(IdentifyWords);
}

int32_t ReadByMiniport(const DiskDevices& devices) {
  std::unique_ptr<DiskDevice> port = devices.Open("\\\\.\\Scsi0:");
  if (!port) return 0;
  SRB_IO_CONTROL header{};
  header.HeaderLength = kMiniportHeaderSize;
  std::memcpy(header.Signature, "SCSIDISK", sizeof header.Signature);
  header.Timeout = 10000;
  header.ControlCode = kScsiMiniportIdentify;
  header.Length = kMiniportBufferSize - kMiniportHeaderSize;
  SENDCMDINPARAMS in{};
  in.irDriveRegs.bCommandReg = kIdentifyDevice;
  std::array<uint8_t, kMiniportBufferSize> buffer{};
  std::memcpy(buffer.data(), &header, kMiniportHeaderSize);
  std::memcpy(buffer.data() + kMiniportHeaderSize, &in, kCommandSize);
  if (!port->Control(kScsiMiniport, buffer.data(), kMiniportRequestSize, buffer.data(), kMiniportBufferSize))
    return 0;
  if (buffer[kMiniportModelOffset] == 0) return 0;
  TakeIdentifyWords(buffer.data() + kMiniportIdentifyOffset);
  return DiskCodeChecksum(IdentifyWords);
}

uint32_t SumWords(const uint32_t* words, int first, int last) {
  uint32_t sum = 0;
  for (int n = first; n <= last; ++n) sum += words[n];
  return sum;
}

}  // namespace

int32_t DiskCodeChecksum(const uint32_t* words) {
  uint32_t model = SumWords(words, 27, 46);
  uint32_t firmware = SumWords(words, 23, 26);
  uint32_t serial = SumWords(words, 10, 19);
  uint32_t geometry = words[6] + words[3] + words[21] + words[1];
  return static_cast<int32_t>((geometry << 16) + model + firmware + serial);
}

int32_t GetDiskIdentityCode(int* method, const DiskDevices& devices) {
  int used = DISK_METHOD_SMART;
  int32_t code = ReadBySmart(devices);
  if (!code) {
    used = DISK_METHOD_MINIPORT;
    code = ReadByMiniport(devices);
  }
  // The third way, the primary ATA channel's ports, needs kernel privilege
  // on Windows 95/98/Me, which a library has no documented way to gain: it is
  // not built, so the code is 0 when the two ways above give none.
  if (!code) {
    used = DISK_METHOD_NONE;
    std::memset(IdentifyWords, 0, sizeof IdentifyWords);
  }
  if (method) *method = used;
  return code;
}

extern "C" void __cdecl CmdGetHDiskCode(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, GetDiskIdentityCode());
}
