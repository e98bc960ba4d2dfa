// Writes the window-template stream of a program image: the id table, then
// each window (id, value, two texts, its record list). A record list is the
// packed buffer the runtime keeps as well: n ids, n offsets counted from the
// end of the two arrays, then the records, each an int32 length and its bytes.
// UnitRecordBytes and MenuItemRecordBytes lay out the two kinds of record.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "byte_writer.h"
#include "image_layout.h"

namespace kobuild {

// Unit-record flag bits.
constexpr int32_t kUnitVisible = 0x1;
constexpr int32_t kUnitDisabled = 0x2;
constexpr int32_t kUnitTabStop = 0x4;
constexpr int32_t kUnitOwnerDrawnMenu = 0x8;  // the window's own record only
// Menu-item flag bits.
constexpr int32_t kMenuHidden = 0x1;
constexpr int32_t kMenuDisabled = 0x2;
constexpr int32_t kMenuChecked = 0x4;

constexpr int32_t kNoHandler = -1;

struct EventHandler {
  int32_t index = 0;
  int32_t handler = kNoHandler;  // code-section offset, or -1
};

// The bytes of a window's own record or of a unit record.
struct UnitRecordSpec {
  uint32_t typeCode = kWindowTypeCode;
  uint32_t handlerSharingId = 0;       // 0: the unit's own handlers
  std::array<uint8_t, 16> unread{};
  std::string name;
  std::string secondText;
  uint32_t windowObject = 0;           // run-time slot, 0 in a template
  int32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t cursor = 0;                 // run-time slot, 0 in a template
  uint32_t parentId = 0;               // 0: the window
  std::vector<uint32_t> children;      // 0 entries separate pages
  Bytes cursorData;
  std::string tag;
  int32_t unreadAfterTag = 0;
  int32_t flags = 0;
  int32_t tabOrder = 0;
  std::vector<EventHandler> events;
  std::array<int32_t, 5> unreadAfterEvents{};
  Bytes propertyData;
};
Bytes UnitRecordBytes(const UnitRecordSpec& spec);

struct MenuItemSpec {
  uint32_t typeCode = kMenuTypeCode;
  uint32_t handlerSharingId = 0;
  std::array<uint8_t, 16> unread{};
  std::string name;
  std::string secondText;
  int32_t shortcut = 0;  // 1-76 a shortcut key, 0 and 77 none
  int32_t level = 0;
  int32_t flags = 0;
  std::string caption;   // "-" is a separator
  int32_t handler = kNoHandler;
  std::array<uint8_t, 16> runtimeSlots{};
};
Bytes MenuItemRecordBytes(const MenuItemSpec& spec);

class RecordListWriter {
public:
  void add(uint32_t id, Bytes record) { records_.emplace_back(id, std::move(record)); }
  void addUnit(uint32_t id, const UnitRecordSpec& spec) { add(id, UnitRecordBytes(spec)); }
  void addMenuItem(uint32_t id, const MenuItemSpec& spec) { add(id, MenuItemRecordBytes(spec)); }
  int count() const { return static_cast<int>(records_.size()); }
  Bytes buffer() const;  // ids, offsets, length-prefixed records

private:
  std::vector<std::pair<uint32_t, Bytes>> records_;
};

struct WindowTemplate {
  uint32_t id = 0;
  int32_t value = 0;  // the word the runtime keeps at WindowRecord +8
  std::string text1, text2;
  RecordListWriter records;
};

class TemplateWriter {
public:
  WindowTemplate& addWindow(uint32_t id);
  int windowCount() const { return static_cast<int>(windows_.size()); }
  WindowTemplate& window(int index) { return windows_.at(index); }
  Bytes bytes() const;

private:
  std::deque<WindowTemplate> windows_;  // references stay valid as windows are added
};

}  // namespace kobuild
