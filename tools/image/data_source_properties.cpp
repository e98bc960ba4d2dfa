#include "data_source_properties.h"

namespace kobuild {

// Delete allowed goes before insert allowed, against the order of the keys.
Bytes DataSourcePropertyBytes(const DataSourceProperties& s) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {s.readOnly, s.deleteAllowed, s.insertAllowed}) w.i32(v);
  w.counted(s.provider);
  return w.take();
}

// The mode goes before the file name, against the order of the keys.
Bytes DBProviderPropertyBytes(const DBProviderProperties& p) {
  ByteWriter w;
  w.u32(2);
  w.i32(p.byteSetMode);
  w.counted(p.file);
  w.counted(p.password);
  return w.take();
}

}  // namespace kobuild
