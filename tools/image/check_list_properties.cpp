#include "check_list_properties.h"

namespace kobuild {

// The words, the font data and the item data, then the item list: a 16-bit
// count (0xFFFF and a 32-bit count from 0xFFFF items on), each text with its length.
Bytes ChkListBoxPropertyBytes(const ChkListBoxProperties& c) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {c.border, c.sorted, c.multiColumn, c.rowSpacing, c.singleCheck, c.currentItem}) w.i32(v);
  for (const Bytes* bytes : {&c.font, &c.itemData}) {
    w.u32(static_cast<uint32_t>(bytes->size()));
    w.raw(*bytes);
  }
  if (c.items.size() < 0xFFFF) {
    w.u16(static_cast<uint16_t>(c.items.size()));
  } else {
    w.u16(0xFFFF);
    w.u32(static_cast<uint32_t>(c.items.size()));
  }
  for (const std::string& item : c.items) w.counted(item);
  return w.take();
}

std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    items.push_back(text.substr(start, bar - start));
  items.push_back(text.substr(start));
  return items;
}

}  // namespace kobuild
