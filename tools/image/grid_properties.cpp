/*
 * Writes ten 32-bit words and then the data source text, which goes last although the struct
 * declares it first.
 */
#include "grid_properties.h"

namespace kobuild {

Bytes GridPropertyBytes(const GridProperties& g) {
  ByteWriter w;
  w.u32(1);
  w.u32(g.lineColour);
  w.u32(g.backColour);
  for (int32_t v : {g.zoom, g.multiSelect, g.showHeaders, g.showLines, g.fixedRowHeights, g.fixedColWidths,
                    g.pasteGrows})
    w.i32(v);
  w.counted(g.dataSource);
  return w.take();
}

}  // namespace kobuild
