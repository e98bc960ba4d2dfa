#include "list_unit_properties.h"

namespace kobuild {

// The words, the font data and the item data, the text, the item list, the
// data source and column, the binding option.
Bytes ComboBoxPropertyBytes(const ComboBoxProperties& c) {
  ByteWriter w;
  w.u32(3);
  for (int32_t v : {c.kind, c.maxLength, c.selStart, c.selLength, c.sorted, c.rowSpacing}) w.i32(v);
  w.u32(c.textColour);
  w.u32(c.backColour);
  w.i32(c.currentItem);
  w.countedBytes(c.font);
  w.countedBytes(c.itemData);
  w.counted(c.text);
  w.textList(c.items);
  w.counted(c.dataSource);
  w.counted(c.dataColumn);
  w.i32(c.bindingOption);
  return w.take();
}

// The words, the font data and the item data, the item list, the data
// source and column, the binding option.
Bytes ListBoxPropertyBytes(const ListBoxProperties& l) {
  ByteWriter w;
  w.u32(3);
  for (int32_t v : {l.border, l.sorted, l.multiColumn, l.rowSpacing}) w.i32(v);
  w.u32(l.textColour);
  w.u32(l.backColour);
  w.i32(l.multipleSelection);
  w.i32(l.currentItem);
  w.countedBytes(l.font);
  w.countedBytes(l.itemData);
  w.textList(l.items);
  w.counted(l.dataSource);
  w.counted(l.dataColumn);
  w.i32(l.bindingOption);
  return w.take();
}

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
