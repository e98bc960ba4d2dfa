/*
 * Serialises each property struct field by field into a ByteWriter; the order of the calls is the
 * record's layout, so it can't change without breaking its reader.
 */
#include "file_unit_properties.h"

#include <cstring>

namespace kobuild {
// Each ends with empty font data (its length 0).
Bytes DriverBoxPropertyBytes(const DriverBoxProperties& d) {
  ByteWriter w;
  w.u32(1);
  // One byte with no padding behind it, so kind starts at byte 5.
  w.u8(static_cast<uint8_t>(d.drive));
  w.i32(d.kind);
  w.u32(d.textColour);
  w.u32(d.backColour);
  w.u32(0);
  return w.take();
}

Bytes DirBoxPropertyBytes(const DirBoxProperties& d) {
  ByteWriter w;
  w.u32(1);
  w.i32(d.border);
  w.u32(d.backColour);
  w.u32(0);
  return w.take();
}

Bytes FileBoxPropertyBytes(const FileBoxProperties& f) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {f.multiple, f.normal, f.archive, f.readOnly, f.system, f.hidden}) w.i32(v);
  w.f64(f.after);
  w.f64(f.before);
  w.i32(f.border);
  w.u32(f.textColour);
  w.u32(f.backColour);
  w.counted(f.patterns);
  w.u32(0);
  return w.take();
}

}  // namespace kobuild
