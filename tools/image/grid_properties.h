// The property data of the grid unit as the compiler writes it (record
// version 1): the line and background colours, the zoom in percent, the six
// switches, then the name of the data source it shows.
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct GridProperties {
  std::string dataSource;
  uint32_t lineColour = 0, backColour = 0xFFFFFF;
  int32_t zoom = 100;
  int32_t multiSelect = 1, showHeaders = 1, showLines = 1, fixedRowHeights = 0, fixedColWidths = 0, pasteGrows = 1;
};
Bytes GridPropertyBytes(const GridProperties& grid);

}  // namespace kobuild
