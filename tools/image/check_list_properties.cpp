#include "check_list_properties.h"

namespace kobuild {

// The words, the font data and the item data, then the item list.
Bytes ChkListBoxPropertyBytes(const ChkListBoxProperties& c) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {c.border, c.sorted, c.multiColumn, c.rowSpacing, c.singleCheck, c.currentItem}) w.i32(v);
  w.countedBytes(c.font);
  w.countedBytes(c.itemData);
  w.textList(c.items);
  return w.take();
}

}  // namespace kobuild
