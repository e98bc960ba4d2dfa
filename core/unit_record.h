// Views over the packed records of a window's list. A UnitRecord (the window's
// own record and every unit) and a MenuItemRecord begin with the same 24-byte
// head and two texts; what follows differs. The views only locate fields; the
// bytes stay in the record list.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int kRecordHeadSize = 24;
constexpr int kRecordNameOffset = 24;
constexpr int kMenuRuntimeSlotsSize = 16;

inline uint32_t ReadWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void WriteWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Skips a NUL-terminated text that starts at p.
inline uint8_t* SkipText(uint8_t* p) { return p + std::strlen(reinterpret_cast<char*>(p)) + 1; }

struct UnitRecordView {
  uint8_t* record = nullptr;
  uint8_t* block = nullptr;      // fixed block B: window object, geometry, cursor, parent, children
  uint8_t* cursorData = nullptr; // int32 length, then the bytes
  char* tag = nullptr;
  uint8_t* flags = nullptr;
  uint8_t* tabOrder = nullptr;
  uint8_t* events = nullptr;     // int32 count, then {index, handler} pairs
  uint8_t* propertyData = nullptr;

  explicit UnitRecordView(uint8_t* rec) : record(rec) {
    block = SkipText(SkipText(rec + kRecordNameOffset));
    cursorData = block + 32 + 4 * ChildCount();
    tag = reinterpret_cast<char*>(cursorData + 4 + ReadWord(cursorData));
    uint8_t* p = SkipText(reinterpret_cast<uint8_t*>(tag));
    flags = p + 4;
    tabOrder = p + 8;
    events = p + 12;
    propertyData = events + 4 + 8 * EventCount() + 20;
  }

  uint32_t Type() const { return ReadWord(record); }
  void SetType(uint32_t t) { WriteWord(record, t); }
  uint32_t ParentId() const { return ReadWord(block + 24); }
  void SetParentId(uint32_t id) { WriteWord(block + 24, id); }
  int ChildCount() const { return static_cast<int>(ReadWord(block + 28)); }
  uint8_t* ChildSlot(int i) const { return block + 32 + 4 * i; }
  int EventCount() const { return static_cast<int>(ReadWord(events)); }
  uint8_t* EventHandlerSlot(int i) const { return events + 4 + 8 * i + 4; }
};

struct MenuItemView {
  uint8_t* record;
  uint8_t* handler;  // int32 handler word, just before the 16 run-time slots

  MenuItemView(uint8_t* rec, int length) : record(rec), handler(rec + length - kMenuRuntimeSlotsSize - 4) {}
};

// Bounded walks of the same layouts, for records whose bytes are not yet
// trusted (a damaged template, a list built by hand). Offsets count from the
// record's first byte.
struct UnitRecordLayout {
  int block = 0;
  int cursorData = 0;
  int tag = 0;
  int flags = 0;
  int tabOrder = 0;
  int events = 0;
  int propertyData = 0;
};
// False when the record is too short for the layout its own words describe.
bool MeasureUnitRecord(const uint8_t* record, int length, UnitRecordLayout* layout);
bool MenuItemRecordFits(const uint8_t* record, int length);

// Where the unit's property data begins: the tail of its record, up to the
// record's end (the length is the word before the record). Null when the
// record does not fit its layout.
uint8_t* LocatePropertyData(uint8_t* record);
