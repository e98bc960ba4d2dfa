/*
 * Flattens a form into a version word, eighteen 32-bit scalars and then parts of varying length.
 */
#include "form_properties.h"

namespace kobuild {

namespace {
void Text(ByteWriter& w, const std::string& s) { w.counted(s); }
// An empty block still writes its length word, 0.
void Block(ByteWriter& w, const Bytes& b) {
  w.u32(static_cast<uint32_t>(b.size()));
  w.raw(b);
}
}  // namespace

Bytes FormPropertyBytes(const FormProperties& f) {
  ByteWriter w;
  w.u32(6);
  // This order is the archive's, not the struct's; the casts keep backColour's bits.
  for (int32_t v : {f.borderStyle, f.pictureMode, static_cast<int32_t>(f.backColour), f.maxButton, f.minButton,
                    f.controlBox, f.startState, f.movable, f.musicMode, f.enterMovesFocus, f.escCloses, f.f1Help,
                    f.helpContext, f.taskbarButton, f.clientDrag, f.shape, f.topmost, f.keepTitleActive})
    w.u32(static_cast<uint32_t>(v));
  Text(w, f.className);
  Block(w, f.picture);
  Block(w, f.icon);
  Block(w, f.music);
  Text(w, f.caption);
  Text(w, f.helpFile);
  return w.take();
}

}  // namespace kobuild
