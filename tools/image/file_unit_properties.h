// The property data of the drive box, the directory box and the file box as
// the compiler writes it: each unit's property archive at its current version.
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct DriverBoxProperties {
  char drive = 0;  // an upper-case letter; 0 is the current drive
  int32_t kind = 0;  // 0 all, 1 removable, 2 fixed, 3 CD-ROM, 4 remote, 5 RAM disk
  uint32_t textColour = 0;
  uint32_t backColour = 0xFFFFFF;
};
Bytes DriverBoxPropertyBytes(const DriverBoxProperties& drive);

struct DirBoxProperties {
  int32_t border = 1;  // 0-5
  uint32_t backColour = 0xFFFFFF;
};
Bytes DirBoxPropertyBytes(const DirBoxProperties& dir);

struct FileBoxProperties {
  int32_t multiple = 0;
  int32_t normal = 1, archive = 1, readOnly = 1, system = 0, hidden = 0;
  double after = 0, before = 0;  // OLE dates; 0 is no limit
  int32_t border = 1;
  uint32_t textColour = 0;
  uint32_t backColour = 0xFFFFFF;
  std::string patterns;  // ";"-separated; empty is "*.*"
};
Bytes FileBoxPropertyBytes(const FileBoxProperties& file);

}  // namespace kobuild
