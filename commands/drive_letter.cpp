/*
 * Finds a drive letter by ASCII range checks, whatever the locale, and builds a root path from it.
 */
#include "drive_letter.h"

#include <direct.h>

#include "command_args.h"

namespace disks {
char DriveLetterOf(int argc, const ValueSlot* args, int i) {
  char first = cmdargs::ArgText(argc, args, i)[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  return first >= 'A' && first <= 'Z' ? first : 0;
}

std::string DriveRootOf(int argc, const ValueSlot* args, int i) {
  char letter = DriveLetterOf(argc, args, i);
  // _getdrive counts from 1 for A, so 3 + 64 is 67, 'C'.
  if (!letter) letter = static_cast<char>(_getdrive() + 64);
  return {letter, ':', '\\'};
}
}  // namespace disks
