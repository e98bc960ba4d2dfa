// The commands on drives: their space, their labels, and the current drive.
#include <direct.h>
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "disk_space.h"
#include "drive_letter.h"

using namespace cmdargs;

extern "C" void __cdecl CmdGetDiskTotalSpace(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, disks::DiskKilobytes(disks::DriveRootOf(argc, args, 0), true));
}

// Counts what the caller may use, which a disk quota can make less than the volume's free space; a
// failed query gives -1.
extern "C" void __cdecl CmdGetDiskFreeSpace(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, disks::DiskKilobytes(disks::DriveRootOf(argc, args, 0), false));
}

extern "C" void __cdecl CmdGetDiskLabel(ValueSlot* result, int argc, ValueSlot* args) {
  char label[500];
  // The temporary root string lives until the call returns. On failure no result is set, while an
  // unlabelled volume gives empty text.
  if (GetVolumeInformationA(disks::DriveRootOf(argc, args, 0).c_str(), label, sizeof label, nullptr, nullptr,
                            nullptr, nullptr, 0))
    SetResultText(result, AllocText(label));
}

extern "C" void __cdecl CmdSetDiskLabel(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, SetVolumeLabelA(disks::DriveRootOf(argc, args, 0).c_str(), ArgText(argc, args, 1)));
}

extern "C" void __cdecl CmdChDrive(ValueSlot* result, int argc, ValueSlot* args) {
  char letter = disks::DriveLetterOf(argc, args, 0);
  // No letter counts as success and leaves the drive alone. _chdrive numbers drives from 1, so 'C'
  // gives 67 - 65 + 1 = 3.
  SetResultBool(result, !letter || _chdrive(letter - 'A' + 1) == 0);
}
