// The drive-letter rule of the disk commands: an optional text argument
// whose first byte, upper-cased, names the drive when it is a letter A-Z.
#pragma once
#include <string>

#include "value_slot.h"

namespace disks {
// 'A'..'Z', or 0 when the argument is omitted, empty or begins with no letter.
char DriveLetterOf(int argc, const ValueSlot* args, int i);
// "X:\" of the drive the argument names, or of the current drive.
std::string DriveRootOf(int argc, const ValueSlot* args, int i);
}  // namespace disks
