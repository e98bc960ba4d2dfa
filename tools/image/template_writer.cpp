// Byte layouts of the window-template stream, its record lists and records.
#include "template_writer.h"

namespace kobuild {

namespace {
// The head that unit records and menu-item records have in common. A change here moves everything
// behind it in both kinds.
void Head(ByteWriter& w, uint32_t typeCode, uint32_t sharingId, const std::array<uint8_t, 16>& unread,
          const std::string& name, const std::string& secondText) {
  w.u32(typeCode);
  w.u32(sharingId);
  w.raw(unread);
  w.text(name);
  w.text(secondText);
}
}  // namespace

Bytes UnitRecordBytes(const UnitRecordSpec& s) {
  ByteWriter w;
  Head(w, s.typeCode, s.handlerSharingId, s.unread, s.name, s.secondText);
  w.u32(s.windowObject);
  w.i32(s.left);
  w.i32(s.top);
  w.i32(s.width);
  w.i32(s.height);
  w.u32(s.cursor);
  w.u32(s.parentId);
  w.u32(static_cast<uint32_t>(s.children.size()));
  for (uint32_t child : s.children) w.u32(child);
  w.u32(static_cast<uint32_t>(s.cursorData.size()));
  w.raw(s.cursorData);
  w.text(s.tag);
  w.i32(s.unreadAfterTag);
  w.i32(s.flags);
  w.i32(s.tabOrder);
  w.u32(static_cast<uint32_t>(s.events.size()));
  for (const EventHandler& e : s.events) {
    w.i32(e.index);
    w.i32(e.handler);
  }
  for (int32_t v : s.unreadAfterEvents) w.i32(v);
  // propertyData has no length in front of it, so it must stay last: the length that
  // RecordListWriter::buffer puts before the whole record is what marks its end.
  w.raw(s.propertyData);
  return w.take();
}

Bytes MenuItemRecordBytes(const MenuItemSpec& s) {
  ByteWriter w;
  Head(w, s.typeCode, s.handlerSharingId, s.unread, s.name, s.secondText);
  w.i32(s.shortcut);
  w.i32(s.level);
  w.i32(s.flags);
  w.text(s.caption);
  w.i32(s.handler);
  w.raw(s.runtimeSlots);
  return w.take();
}

Bytes RecordListWriter::buffer() const {
  ByteWriter w;
  for (const auto& r : records_) w.u32(r.first);
  uint32_t offset = 0;
  // Each step also counts the record's own 4-byte length word. Records of 10 and 6 bytes get the
  // offsets 0 and 14, and the whole buffer is 16 + 24 = 40 bytes.
  for (const auto& r : records_) {
    w.u32(offset);
    offset += 4 + static_cast<uint32_t>(r.second.size());
  }
  for (const auto& r : records_) {
    w.u32(static_cast<uint32_t>(r.second.size()));
    w.raw(r.second);
  }
  return w.take();
}

WindowTemplate& TemplateWriter::addWindow(uint32_t id) {
  windows_.emplace_back();
  windows_.back().id = id;
  return windows_.back();
}

Bytes TemplateWriter::bytes() const {
  ByteWriter w;
  // The byte size of the two tables that follow, 4 bytes of id and 4 of address per window: three
  // windows give 24.
  w.u32(static_cast<uint32_t>(8 * windows_.size()));
  for (const WindowTemplate& win : windows_) w.u32(win.id);
  for (size_t i = 0; i < windows_.size(); ++i) w.u32(0);  // record addresses, ignored on reading
  for (const WindowTemplate& win : windows_) {
    w.u32(win.id);
    w.i32(win.value);
    w.counted(win.text1);
    w.counted(win.text2);
    // Built before anything of it is written, because its size goes out ahead of it.
    Bytes buffer = win.records.buffer();
    w.i32(win.records.count());
    w.u32(static_cast<uint32_t>(buffer.size()));
    w.raw(buffer);
  }
  return w.take();
}

}  // namespace kobuild
