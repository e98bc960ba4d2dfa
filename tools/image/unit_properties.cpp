/*
 * Turns the property structs of the simpler units into their stored bytes. Each writer puts out a
 * version word, then the fixed-size words, then any counted pictures, fonts and texts, and returns
 * the buffer with take(). The order of the writes is the format and differs from that of the
 * struct fields: the button has its picture before its font, the label its font before its
 * picture.
 */
#include "unit_properties.h"

#include <windows.h>

namespace kobuild {

Bytes ButtonPropertyBytes(const ButtonProperties& b) {
  ByteWriter w;
  w.u32(1);
  w.i32(b.isDefault);
  w.i32(b.hAlign);
  w.i32(b.vAlign);
  w.countedBytes(b.picture);
  w.countedBytes(b.font);
  w.counted(b.caption);
  return w.take();
}

Bytes ShapeBoxPropertyBytes(const ShapeBoxProperties& s) {
  ByteWriter w;
  w.u32(1);
  // The list needs one element type, so signed fields are cast to uint32_t with their bits
  // unchanged; -1 would go out as 0xFFFFFFFF.
  for (uint32_t v : {s.backColour, static_cast<uint32_t>(s.shape), static_cast<uint32_t>(s.outline3d),
                     static_cast<uint32_t>(s.lineStyle), static_cast<uint32_t>(s.lineWidth), s.lineColour,
                     s.fillColour})
    w.u32(v);
  return w.take();
}

Bytes LabelPropertyBytes(const LabelProperties& l) {
  ByteWriter w;
  w.u32(2);
  for (uint32_t v : {static_cast<uint32_t>(l.effect), static_cast<uint32_t>(l.frameWidth),
                     static_cast<uint32_t>(l.border), l.frameColour1, l.frameColour2, l.frameColour3, l.textColour,
                     l.backColour, static_cast<uint32_t>(l.pictureMode), static_cast<uint32_t>(l.gradientMode),
                     l.gradientColour1, l.gradientColour2, l.gradientColour3, static_cast<uint32_t>(l.hAlign),
                     static_cast<uint32_t>(l.vAlign), static_cast<uint32_t>(l.wordWrap)})
    w.u32(v);
  w.countedBytes(l.font);
  w.countedBytes(l.picture);
  w.counted(l.caption);
  w.counted(l.dataSource);
  w.counted(l.dataColumn);
  return w.take();
}

Bytes PicBoxPropertyBytes(const PicBoxProperties& p) {
  ByteWriter w;
  w.u32(2);
  for (uint32_t v : {static_cast<uint32_t>(p.border), p.backColour, static_cast<uint32_t>(p.layout),
                     static_cast<uint32_t>(p.animate)})
    w.u32(v);
  w.countedBytes(p.picture);
  w.counted(p.dataSource);
  w.counted(p.dataColumn);
  return w.take();
}

// Read from the running machine when the record is made, so a link without a hover colour of its
// own takes that machine's setting.
HyperLinkerProperties::HyperLinkerProperties() : hoverColour(GetSysColor(COLOR_HIGHLIGHT)) {}

Bytes HyperLinkerPropertyBytes(const HyperLinkerProperties& l) {
  ByteWriter w;
  w.u32(1);
  for (uint32_t v : {static_cast<uint32_t>(l.linkKind), l.linkColour, l.visitedColour, l.hoverColour, l.backColour,
                     static_cast<uint32_t>(l.border)})
    w.u32(v);
  w.countedBytes(l.font);
  w.counted(l.caption);
  w.counted(l.email);
  w.counted(l.web);
  return w.take();
}

Bytes PicButtonPropertyBytes(const PicButtonProperties& b) {
  ByteWriter w;
  w.u32(1);
  w.i32(b.mode);
  w.i32(b.pushed);
  w.u32(b.transparent);
  // An empty picture is passed on as well, so the four keep their places.
  for (const Bytes* picture : {&b.normal, &b.hover, &b.pressed, &b.disabled}) w.countedBytes(*picture);
  return w.take();
}

}  // namespace kobuild
