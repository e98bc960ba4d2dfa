/*
 * Flattens a unit's settings into one record: version word 1, the numbers as 32-bit words, then
 * the variable-length parts. Values carry no tags, so position alone identifies them and
 * reordering a list changes the format.
 */
#include "drawing_unit_properties.h"

namespace kobuild {
namespace {
// Each braced list below needs a single element type; a colour with its top bit set turns negative
// but keeps its 32 bits.
int32_t Word(uint32_t colour) { return static_cast<int32_t>(colour); }
}  // namespace

Bytes DrawPanelPropertyBytes(const DrawPanelProperties& p) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {p.border, Word(p.backColour), p.pictureMode, p.autoRedraw, p.scaleMode, p.penStyle, p.drawMode,
                    p.penWidth, Word(p.penColour), p.brushStyle, Word(p.brushColour), Word(p.textColour),
                    Word(p.textBackColour)})
    w.i32(v);
  w.countedBytes(p.font);
  w.countedBytes(p.picture);
  return w.take();
}

Bytes PrinterUnitPropertyBytes(const PrinterUnitProperties& p) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {p.scaleMode, p.penStyle, p.drawMode, p.penWidth, Word(p.penColour), p.brushStyle,
                    Word(p.brushColour), Word(p.textColour), Word(p.textBackColour), p.marginLeft, p.marginTop,
                    p.marginRight, p.marginBottom, p.copies, p.collate, p.minPage, p.maxPage, p.fromPage, p.toPage,
                    p.printRange})
    w.i32(v);
  w.counted(p.jobName);
  w.countedBytes(p.font);
  return w.take();
}

}  // namespace kobuild
