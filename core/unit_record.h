// Views over the packed records of a window's list. A UnitRecord (the window's
// own record and every unit) and a MenuItemRecord begin with the same 24-byte
// head and two texts; what follows differs. The views only locate fields; the
// bytes stay in the record list.
#pragma once
#include <cstddef>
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

// The head every record of the list begins with.
struct RecordHead {
  uint32_t type;       // TypeCode of the unit, or of the menu for a menu item
  uint32_t sharingId;  // the unit whose event handlers this one runs; 0: its own
  uint8_t unread[16];
};
static_assert(sizeof(RecordHead) == kRecordHeadSize);
static_assert(offsetof(RecordHead, type) == 0 && offsetof(RecordHead, sharingId) == 4);

inline uint32_t RecordType(const uint8_t* record) { return ReadWord(record + offsetof(RecordHead, type)); }
inline uint32_t RecordSharingId(const uint8_t* record) { return ReadWord(record + offsetof(RecordHead, sharingId)); }
inline void SetRecordSharingId(uint8_t* record, uint32_t id) { WriteWord(record + offsetof(RecordHead, sharingId), id); }

// The fixed block of a unit record; the child ids follow it. It lies behind
// two texts, unaligned, so its fields are reached by their offsets through
// UnitBlockRef, never through a pointer to this struct.
struct UnitBlock {
  uint32_t object;  // the run-time window object; 0 in the template
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  uint32_t cursor;  // the run-time cursor handle
  uint32_t parentId;
  int32_t childCount;
};
static_assert(sizeof(UnitBlock) == 32);
static_assert(offsetof(UnitBlock, object) == 0 && offsetof(UnitBlock, left) == 4 && offsetof(UnitBlock, top) == 8);
static_assert(offsetof(UnitBlock, width) == 12 && offsetof(UnitBlock, height) == 16);
static_assert(offsetof(UnitBlock, cursor) == 20 && offsetof(UnitBlock, parentId) == 24);
static_assert(offsetof(UnitBlock, childCount) == 28);

// The four placement words, in the block's order (the common properties'
// order too).
enum UnitPlacement : int { PLACE_LEFT, PLACE_TOP, PLACE_WIDTH, PLACE_HEIGHT };

// The flags word of a unit record.
enum UnitFlags : uint32_t {
  UNIT_VISIBLE = 0x1,
  UNIT_DISABLED = 0x2,
  UNIT_TAB_STOP = 0x4,
  UNIT_MENU_OWNER_DRAWN = 0x8,  // the window's own record only: its menu items are owner-drawn
};

// Named reads and writes of one record's fixed block, in place.
class UnitBlockRef {
public:
  explicit UnitBlockRef(uint8_t* at) : m_at(at) {}
  uint8_t* Bytes() const { return m_at; }

  uint32_t Object() const { return ReadWord(m_at + offsetof(UnitBlock, object)); }
  void SetObject(uint32_t object) const { WriteWord(m_at + offsetof(UnitBlock, object), object); }
  int32_t Placement(UnitPlacement p) const { return static_cast<int32_t>(ReadWord(PlacementSlot(p))); }
  void SetPlacement(UnitPlacement p, int32_t v) const { WriteWord(PlacementSlot(p), static_cast<uint32_t>(v)); }
  uint32_t Cursor() const { return ReadWord(m_at + offsetof(UnitBlock, cursor)); }
  void SetCursor(uint32_t cursor) const { WriteWord(m_at + offsetof(UnitBlock, cursor), cursor); }
  uint32_t ParentId() const { return ReadWord(m_at + offsetof(UnitBlock, parentId)); }
  void SetParentId(uint32_t id) const { WriteWord(m_at + offsetof(UnitBlock, parentId), id); }
  int ChildCount() const { return static_cast<int>(ReadWord(ChildCountSlot())); }
  uint8_t* ChildCountSlot() const { return m_at + offsetof(UnitBlock, childCount); }
  uint8_t* ChildSlot(int i) const { return m_at + sizeof(UnitBlock) + 4 * i; }
  uint32_t ChildId(int i) const { return ReadWord(ChildSlot(i)); }
  // The first byte after the child ids.
  uint8_t* End() const { return ChildSlot(ChildCount()); }

private:
  uint8_t* PlacementSlot(UnitPlacement p) const { return m_at + offsetof(UnitBlock, left) + 4 * p; }

  uint8_t* m_at;
};

struct UnitRecordView {
  uint8_t* record = nullptr;
  UnitBlockRef block{nullptr};   // window object, geometry, cursor, parent, children
  uint8_t* cursorData = nullptr; // int32 length, then the bytes
  char* tag = nullptr;
  uint8_t* events = nullptr;     // int32 count, then {index, handler} pairs
  uint8_t* propertyData = nullptr;

  explicit UnitRecordView(uint8_t* rec) : record(rec), block(SkipText(SkipText(rec + kRecordNameOffset))) {
    cursorData = block.End();
    tag = reinterpret_cast<char*>(cursorData + 4 + ReadWord(cursorData));
    uint8_t* p = SkipText(reinterpret_cast<uint8_t*>(tag));
    m_flags = p + 4;
    m_tabOrder = p + 8;
    events = p + 12;
    propertyData = events + 4 + 8 * EventCount() + 20;
  }

  uint32_t Type() const { return RecordType(record); }
  void SetType(uint32_t t) { WriteWord(record, t); }
  uint32_t Flags() const { return ReadWord(m_flags); }
  bool Has(UnitFlags f) const { return (Flags() & f) != 0; }
  void SetFlag(UnitFlags f, bool on) const { WriteWord(m_flags, on ? (Flags() | f) : (Flags() & ~f)); }
  int32_t TabOrder() const { return static_cast<int32_t>(ReadWord(m_tabOrder)); }
  int EventCount() const { return static_cast<int>(ReadWord(events)); }
  uint8_t* EventHandlerSlot(int i) const { return events + 4 + 8 * i + 4; }

private:
  uint8_t* m_flags = nullptr;
  uint8_t* m_tabOrder = nullptr;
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
