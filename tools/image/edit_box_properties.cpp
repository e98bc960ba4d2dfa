/*
 * Serialises edit box settings in a fixed, untagged order after version word 2.
 */
#include "edit_box_properties.h"

namespace kobuild {

Bytes EditBoxPropertyBytes(const EditBoxProperties& e) {
  ByteWriter w;
  w.u32(2);
  for (int32_t v : {e.border, static_cast<int32_t>(e.textColour), static_cast<int32_t>(e.backColour),
                    e.hideSelection, e.maxLength, e.multiLine, e.scrollBars, e.alignment, e.inputMode})
    w.i32(v);
  // Only 16 bits wide, between 32-bit words. Going through uint8_t stops sign extension: byte 0xB0
  // gives 0x00B0, not 0xFFB0.
  w.u16(e.passwordChar.empty() ? 0 : static_cast<uint8_t>(e.passwordChar[0]));
  for (int32_t v : {e.caseConversion, e.spinMode, e.spinLower, e.spinUpper, e.selectionStart, e.selectionLength})
    w.i32(v);
  w.countedBytes(e.font);
  w.counted(e.content);
  w.counted(e.dataSource);
  w.counted(e.dataColumn);
  return w.take();
}

}  // namespace kobuild
