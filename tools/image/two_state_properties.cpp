/*
 * Lays out the properties of the check box, the radio box and the colour picker, the first two
 * through Shared so that their common fields keep one order.
 */
#include "two_state_properties.h"

namespace kobuild {
namespace {
void Shared(ByteWriter& w, const TwoStateProperties& b) {
  for (int32_t v : {b.pushLike, b.flat, b.leftText, b.hAlign, b.vAlign}) w.i32(v);
  w.u32(b.textColour);
  w.u32(b.backColour);
  w.i32(b.checked);
  w.countedBytes(b.picture);
  w.countedBytes(b.font);
  w.counted(b.caption);
}
}  // namespace

Bytes CheckBoxPropertyBytes(const CheckBoxProperties& b) {
  ByteWriter w;
  w.u32(2);
  Shared(w, b);
  w.counted(b.dataSource);
  w.counted(b.dataColumn);
  return w.take();
}

Bytes RadioBoxPropertyBytes(const RadioBoxProperties& b) {
  ByteWriter w;
  w.u32(1);
  // The radio box inherits a data source and column, but its record ends before them.
  Shared(w, b);
  return w.take();
}

Bytes ColourPickerPropertyBytes(const ColourPickerProperties& p) {
  ByteWriter w;
  w.u32(1);
  w.u32(p.colour);
  w.i32(p.transparentAllowed);
  return w.take();
}

}  // namespace kobuild
