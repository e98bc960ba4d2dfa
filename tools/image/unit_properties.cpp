#include "unit_properties.h"

#include <windows.h>

namespace kobuild {

Bytes ButtonPropertyBytes(const ButtonProperties& b) {
  ByteWriter w;
  w.u32(1);
  w.i32(b.isDefault);
  w.i32(b.hAlign);
  w.i32(b.vAlign);
  w.u32(static_cast<uint32_t>(b.picture.size()));
  w.raw(b.picture);
  w.u32(static_cast<uint32_t>(b.font.size()));
  w.raw(b.font);
  w.counted(b.caption);
  return w.take();
}

Bytes ShapeBoxPropertyBytes(const ShapeBoxProperties& s) {
  ByteWriter w;
  w.u32(1);
  for (uint32_t v : {s.backColour, static_cast<uint32_t>(s.shape), static_cast<uint32_t>(s.outline3d),
                     static_cast<uint32_t>(s.lineStyle), static_cast<uint32_t>(s.lineWidth), s.lineColour,
                     s.fillColour})
    w.u32(v);
  return w.take();
}

HyperLinkerProperties::HyperLinkerProperties() : hoverColour(GetSysColor(COLOR_HIGHLIGHT)) {}

Bytes HyperLinkerPropertyBytes(const HyperLinkerProperties& l) {
  ByteWriter w;
  w.u32(1);
  for (uint32_t v : {static_cast<uint32_t>(l.linkKind), l.linkColour, l.visitedColour, l.hoverColour, l.backColour,
                     static_cast<uint32_t>(l.border)})
    w.u32(v);
  w.u32(static_cast<uint32_t>(l.font.size()));
  w.raw(l.font);
  w.counted(l.caption);
  w.counted(l.email);
  w.counted(l.web);
  return w.take();
}

}  // namespace kobuild
