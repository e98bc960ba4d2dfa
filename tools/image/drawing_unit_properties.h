// The property data of the drawing panel (type 8) and of the printer (type
// 33) as the compiler writes them: each unit's property archive at its
// current version (1). Colours left at kColourDefault are the system's: the
// button face behind a panel, no background behind text.
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"
#include "unit_properties.h"

namespace kobuild {

// The pen, brush, text colours and font that both units draw with.
struct DrawingTools {
  int32_t penStyle = 1;   // 0-6
  int32_t drawMode = 12;  // 0-15: the raster operation less 1
  int32_t penWidth = 0;
  uint32_t penColour = 0;
  int32_t brushStyle = 1;  // 0-55
  uint32_t brushColour = 0xFFFFFF, textColour = 0, textBackColour = kColourDefault;
  Bytes font;  // 60-byte font data, or none for the default font
};

struct DrawPanelProperties : DrawingTools {
  int32_t border = 0;  // 0-5
  uint32_t backColour = kColourDefault;
  Bytes picture;            // picture file bytes
  int32_t pictureMode = 1;  // 0 natural, 1 tiled, 2 fitted
  int32_t autoRedraw = 0;   // 1: the drawing is kept and repainted without the paint event
  int32_t scaleMode = 0;    // 0 pixels, 1 0.1 mm, 2 0.01 mm, 3 0.01 inch, 4 0.001 inch, 5 twips
};
Bytes DrawPanelPropertyBytes(const DrawPanelProperties& panel);

// Not "PrinterProperties": the spooler's header declares a function of that name.
struct PrinterUnitProperties : DrawingTools {
  int32_t scaleMode = 1;  // as the panel's; margins and coordinates are in it
  std::string jobName;
  int32_t copies = 1;  // -1: left to the print dialog and the printer
  int32_t collate = 0;
  int32_t minPage = -1, maxPage = -1, fromPage = 1, toPage = -1;
  int32_t printRange = -1;  // -1 no selection offered, 0 all pages, 1 the selection
  int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};
Bytes PrinterUnitPropertyBytes(const PrinterUnitProperties& printer);

}  // namespace kobuild
