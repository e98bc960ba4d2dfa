/*
 * Reads and writes the properties of windows, units, menu items and free-standing objects by
 * number. A window or unit request starts in FindTarget and then takes one of three ways: a menu
 * item is handled in its record, an index below kCommonPropertyCount in the record and the live
 * window, and a higher index by the unit type's own get or set entry. Values from those entries
 * pass through ConvertPropertyValue, and values for them through BuildWriteValue, both choosing by
 * the property's kind. Results are packed into 64 bits, with texts and byte sets as 32-bit
 * addresses.
 */
#include "property_access.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core_data_types.h"
#include "input_codes.h"
#include "menu_builder.h"
#include "property_fonts.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "tab_page_hook.h"
#include "unit_record.h"
#include "unit_window_classes.h"
#include "window_ids.h"
#include "window_objects.h"

namespace {
constexpr char kWindowNotRegistered[] = "未载入欲访问窗口组件所在的窗口";
constexpr char kNoSuchUnit[] = "指定窗口或窗口组件不存在或尚未载入";
constexpr char kReadNotLoaded[] = "读取组件属性时发现指定窗口尚未载入";
constexpr char kWriteNotLoaded[] = "修改组件属性时发现指定窗口尚未载入";
// Bounds left and top on both sides of zero, and width and height from above.
constexpr int kCoordinateLimit = 32627;

// The first argument is the low half: Words(1, 2) is 0x0000000200000001.
uint64_t Words(uint32_t low, uint32_t high = 0) { return (static_cast<uint64_t>(high) << 32) | low; }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A missing description counts as None, which reads as 0 and writes a zeroed value.
PropertyKind KindOf(const PropertyInfo* info) { return info ? PropertyKindOf(info->type) : PropertyKind::None; }

// A new byte set of cursor data whose first word (a system cursor id, or a
// pointer number) is turned by `convert`.
std::vector<uint8_t> ConvertedCursorData(const uint8_t* bytes, int length, int (*convert)(int)) {
  // Working on a copy leaves the caller's bytes unchanged. A zero or negative length gives an
  // empty set, and a set shorter than four bytes is copied without conversion.
  std::vector<uint8_t> copy(bytes, bytes + (length > 0 ? length : 0));
  if (copy.size() >= 4) WriteWord(copy.data(), static_cast<uint32_t>(convert(static_cast<int>(ReadWord(copy.data())))));
  return copy;
}

// What FindTarget found: the window, the unit's record with its length, and its position in the
// window's unit list. The id is the one the list holds at that position, and the menu-item test
// uses it.
struct UnitTarget {
  WindowRecord* window = nullptr;
  uint8_t* record = nullptr;
  int length = 0;
  int index = -1;
  uint32_t id = 0;
};

UnitTarget FindTarget(uint32_t windowId, uint32_t unitId) {
  UnitTarget t;
  // The report must not return here: t.window is still null and is dereferenced next.
  if (!theApp.m_windows.Find(windowId, &t.window, nullptr))
    theApp.ReportRuntimeError(kWindowNotRegistered, 0, static_cast<int>(windowId), static_cast<int>(unitId));
  CUnitRecordList& units = t.window->units;
  // Unit id 0 stands for the window itself, whose record is the first in the list.
  if (unitId == 0) {
    t.index = 0;
    t.record = units.GetAt(0, &t.length);
  } else {
    t.record = units.Find(unitId, &t.length, &t.index);
  }
  // A unit id the window does not know (removed at run time) is the same
  // error as a missing unit in commands.
  if (!t.record) theApp.ReportRuntimeError(kNoSuchUnit, 0, static_cast<int>(windowId), static_cast<int>(unitId));
  t.id = units.GetIdAt(t.index);
  return t;
}

// The window rectangle in its parent's client coordinates for a child
// window, in screen coordinates for a pop-up or top-level one.
RECT PlacedRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  HWND parent = GetParent(h);
  // A RECT is two POINTs, so a count of 2 maps both corners in one call. The style test is needed
  // because GetParent answers the owner for a pop-up window, and a pop-up is placed in screen
  // coordinates.
  if (parent && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Menu items keep their four properties in their records.
uint64_t ReadMenuItem(uint8_t* record, int index) {
  MenuItemFields item(record);
  uint32_t flags = ReadWord(item.flags);
  switch (index) {
    case 0: return reinterpret_cast<uint32_t>(AllocText(item.caption));
    case 1: return (flags & MENU_CHECKED) ? 1 : 0;
    case 2: return (flags & MENU_DISABLED) ? 1 : 0;
    // The record stores "hidden" while the property means "visible", so the answer is inverted.
    case 3: return (flags & MENU_HIDDEN) ? 0 : 1;
    default: return 0;
  }
}

void WriteMenuItem(const UnitTarget& t, int index, uint32_t low) {
  MenuItemFields item(t.record);
  uint32_t flags = ReadWord(item.flags);
  if (index == 0) {
    const char* caption = reinterpret_cast<const char*>(low);
    if (!caption) caption = "";
    // An equal caption returns before the record is edited and the menu rebuilt.
    if (std::strcmp(caption, item.caption) == 0) return;
    // ReplaceBytes addresses the field by its offset in the record. Both lengths count the NUL, so
    // changing "Open" to "Close" replaces 5 bytes with 6.
    int position = static_cast<int>(reinterpret_cast<uint8_t*>(item.caption) - t.record);
    t.window->units.ReplaceBytes(t.index, position, static_cast<int>(std::strlen(item.caption)) + 1, caption,
                                 static_cast<int>(std::strlen(caption)) + 1);
  } else {
    // Indexed by property number; slot 0 is the caption, which was handled above, and has no bit.
    static const uint32_t kBits[4] = {0, MENU_CHECKED, MENU_DISABLED, MENU_HIDDEN};
    if (index < 1 || index > 3) return;
    bool set = index == 3 ? low == 0 : low != 0;  // visible is the opposite of hidden
    uint32_t changed = set ? (flags | kBits[index]) : (flags & ~kBits[index]);
    if (changed == flags) return;
    WriteWord(item.flags, changed);
  }
  // Reached only after a real change, since equal captions, equal flags and unknown indexes have
  // returned already.
  theApp.RebuildMenu(t.window);
}

// ReadCommon and WriteCommon cast the property index straight to UnitPlacement, so both numberings
// must agree.
static_assert(PROP_LEFT == PLACE_LEFT && PROP_TOP == PLACE_TOP && PROP_WIDTH == PLACE_WIDTH &&
              PROP_HEIGHT == PLACE_HEIGHT);

uint64_t ReadCommon(uint8_t* record, int index) {
  UnitRecordView unit(record);
  // A live window is asked for its present state; the record answers only when there is none.
  HWND live = LiveWindowOfRecord(record);
  switch (index) {
    case PROP_LEFT:
    case PROP_TOP:
      if (live) {
        RECT r = PlacedRect(live);
        return static_cast<uint32_t>(index == PROP_LEFT ? r.left : r.top);
      }
      return static_cast<uint32_t>(unit.block.Placement(static_cast<UnitPlacement>(index)));
    case PROP_WIDTH:
    case PROP_HEIGHT:
      if (live) {
        RECT r;
        // Sizes are differences of edges, so no mapping to the parent's coordinates is needed
        // here, unlike for left and top.
        GetWindowRect(live, &r);
        return static_cast<uint32_t>(index == PROP_WIDTH ? r.right - r.left : r.bottom - r.top);
      }
      return static_cast<uint32_t>(unit.block.Placement(static_cast<UnitPlacement>(index)));
    case PROP_TAG: return reinterpret_cast<uint32_t>(AllocText(unit.tag));
    // IsWindowVisible also fails when a parent is hidden, so a live unit can read as invisible
    // although its own UNIT_VISIBLE flag is set.
    case PROP_VISIBLE: return live ? (IsWindowVisible(live) ? 1 : 0) : (unit.Has(UNIT_VISIBLE) ? 1 : 0);
    case PROP_DISABLED: return live ? (IsWindowEnabled(live) ? 0 : 1) : (unit.Has(UNIT_DISABLED) ? 1 : 0);
    case PROP_MOUSE_POINTER: {
      // The cursor field is a 4-byte length followed by that many bytes. The stored system cursor
      // id is turned back into the pointer number that WriteCommon accepts.
      int length = static_cast<int>(ReadWord(unit.cursorData));
      std::vector<uint8_t> copy = ConvertedCursorData(unit.cursorData + 4, length, CursorIndexOfId);
      return reinterpret_cast<uint32_t>(AllocByteSet(copy.data(), static_cast<int>(copy.size())));
    }
    default: return 0;
  }
}

// True when a core tab with a live window lists the unit on a page other than
// the one the tab shows; of several such tabs the last in record order
// decides. A tab that reports no page hides nothing.
bool OnHiddenTabPage(const CUnitRecordList& units, uint32_t unitId) {
  bool hidden = false;
  // Starts at 1 because record 0 belongs to the window.
  for (int i = 1; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    if (!record || RecordType(record) != CORE_TAB) continue;
    UnitRecordView tab(record);
    if (!LiveWindowOfRecord(record)) continue;
    int page = 0;
    for (int c = 0; c < tab.block.ChildCount(); ++c) {
      // A zero id ends a page: in the list 5, 7, 0, 9 the units 5 and 7 are on page 0 and unit 9
      // is on page 1.
      uint32_t child = tab.block.ChildId(c);
      if (child == 0) {
        ++page;
      } else if (child == unitId) {
        int current = TabCurrentPage(tab.block.Object());
        hidden = current >= 0 && page != current;
        break;
      }
    }
  }
  return hidden;
}

void WriteCommon(const UnitTarget& t, uint32_t windowId, int index, uint32_t low) {
  UnitRecordView unit(t.record);
  HWND live = LiveWindowOfRecord(t.record);
  int32_t v = static_cast<int32_t>(low);
  switch (index) {
    case PROP_LEFT:
    case PROP_TOP: {
      // The clamped value goes to both the record and the window, so 40000 is stored and applied
      // as 32627.
      v = Clamp(v, -kCoordinateLimit, kCoordinateLimit);
      unit.block.SetPlacement(static_cast<UnitPlacement>(index), v);
      if (live) {
        // MoveWindow sets all four values at once, so the three that do not change are taken from
        // the present rectangle, in the coordinates MoveWindow expects.
        RECT r = PlacedRect(live);
        int x = index == PROP_LEFT ? v : r.left, y = index == PROP_TOP ? v : r.top;
        MoveWindow(live, x, y, r.right - r.left, r.bottom - r.top, TRUE);
      }
      return;
    }
    case PROP_WIDTH:
    case PROP_HEIGHT: {
      // Sizes have 0 as their lower bound, so -5 becomes 0.
      v = Clamp(v, 0, kCoordinateLimit);
      unit.block.SetPlacement(static_cast<UnitPlacement>(index), v);
      if (live) {
        RECT r;
        GetWindowRect(live, &r);
        int w = index == PROP_WIDTH ? v : r.right - r.left, h = index == PROP_HEIGHT ? v : r.bottom - r.top;
        SetWindowPos(live, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
    }
    case PROP_TAG: {
      const char* tag = reinterpret_cast<const char*>(low);
      if (!tag) tag = "";
      // The tag is replaced like a menu caption: by its offset in the record, with the NUL counted
      // on both sides.
      int position = static_cast<int>(reinterpret_cast<uint8_t*>(unit.tag) - t.record);
      t.window->units.ReplaceBytes(t.index, position, static_cast<int>(std::strlen(unit.tag)) + 1, tag,
                                   static_cast<int>(std::strlen(tag)) + 1);
      return;
    }
    case PROP_VISIBLE: {
      // The flag is stored first, so the wish is kept even when there is no window or the unit is
      // not shown below.
      unit.SetFlag(UNIT_VISIBLE, v != 0);
      if (!live) return;
      if (v == 0) {
        ShowWindow(live, SW_HIDE);
      } else if (t.index == 0) {
        // Index 0 is the window itself, which is shown through ShowLoadedWindow instead of a plain
        // ShowWindow.
        theApp.ShowLoadedWindow(windowId, 1);
      } else {
        DataTypeInfo* type = theApp.GetDataTypeInfo(unit.Type(), nullptr);
        if (type && (type->state & DTF_WINDOWLESS)) return;
        // Showing a unit of another page would make it appear over the page the tab displays now,
        // so only its flag changes.
        if (OnHiddenTabPage(t.window->units, t.id)) return;
        // SW_SHOWNA shows the unit without activating it, so the active window stays as it is.
        ShowWindow(live, SW_SHOWNA);
      }
      return;
    }
    case PROP_DISABLED:
      unit.SetFlag(UNIT_DISABLED, v != 0);
      if (live) EnableWindow(live, v == 0);
      return;
    case PROP_MOUSE_POINTER: {
      const uint8_t* set = reinterpret_cast<const uint8_t*>(low);
      std::vector<uint8_t> data = ConvertedCursorData(ByteSetData(set), ByteSetLength(set), CursorIdOfIndex);
      // The old handle is destroyed before SetCursor overwrites the only copy the block holds.
      if (HCURSOR old = reinterpret_cast<HCURSOR>(unit.block.Cursor())) DestroyCursor(old);
      HCURSOR fresh = data.empty() ? nullptr : LoadMousePointer(data.data(), static_cast<int>(data.size()));
      unit.block.SetCursor(reinterpret_cast<uint32_t>(fresh));
      int position = static_cast<int>(unit.cursorData - t.record);
      // The new field is built whole, length word and data, so 10 bytes of data give a field of
      // 14. The size of the old field comes from its own length word, which is read before the
      // replacement.
      std::vector<uint8_t> field(4 + data.size());
      WriteWord(field.data(), static_cast<uint32_t>(data.size()));
      if (!data.empty()) std::memcpy(field.data() + 4, data.data(), data.size());
      t.window->units.ReplaceBytes(t.index, position, 4 + static_cast<int>(ReadWord(unit.cursorData)), field.data(),
                                   static_cast<int>(field.size()));
      if (live) {
        // Setting the mouse to the position it already has makes Windows ask for the pointer
        // again, so the new one appears without the user moving the mouse.
        POINT at;
        GetCursorPos(&at);
        SetCursorPos(at.x, at.y);
      }
      return;
    }
    default: return;
  }
}

// Answers null for a missing type, an index out of range or a type without a property table;
// KindOf accepts that null.
const PropertyInfo* PropertyOf(DataTypeInfo* type, int index) {
  return type && index >= 0 && index < type->propertyCount && type->properties ? type->properties + index : nullptr;
}

// The unit's value for a write, by the property's kind.
void BuildWriteValue(const PropertyInfo* info, int subField, uint32_t low, uint32_t high, void* unit,
                     UnitGetPropertyFn get, int ownIndex, PropertyValue* out, std::vector<uint8_t>* scratch,
                     LOGFONTA* font) {
  *out = {};
  // For bytes, cursors, texts and fonts, out receives an address into the caller's data, scratch
  // or font. These must stay alive and unchanged until the set entry has returned.
  switch (KindOf(info)) {
    case PropertyKind::Word: out->value = low; return;
    case PropertyKind::TwoWords: *out = {low, high}; return;
    case PropertyKind::Bool: out->value = low != 0 ? 1 : 0; return;
    // A negative choice is written as 0, so -1 selects the first entry.
    case PropertyKind::Choice: out->value = static_cast<int32_t>(low) < 0 ? 0 : low; return;
    case PropertyKind::Bytes: {
      const uint8_t* set = reinterpret_cast<const uint8_t*>(low);
      // A null byte set leaves the zeroed address and length from above.
      if (set) *out = {reinterpret_cast<uint32_t>(ByteSetData(set)), static_cast<uint32_t>(ByteSetLength(set))};
      return;
    }
    case PropertyKind::Cursor: {
      const uint8_t* set = reinterpret_cast<const uint8_t*>(low);
      *scratch = ConvertedCursorData(ByteSetData(set), ByteSetLength(set), CursorIdOfIndex);
      if (!scratch->empty()) *out = {reinterpret_cast<uint32_t>(scratch->data()), static_cast<uint32_t>(scratch->size())};
      return;
    }
    // A null text is passed on as an empty string, so the set entry receives a valid address.
    case PropertyKind::Text: out->value = low ? low : reinterpret_cast<uint32_t>(""); return;
    case PropertyKind::Font:
      if (subField == kFontWhole) {
        if (!WriteFontField(font, subField, low)) return;  // no FontValue: no font
      } else {
        PropertyValue current{};
        // Changing one field needs the whole font, so the current one is read first and the other
        // fields keep their values. Without a get entry the start is the font that FontOfValue
        // makes of a zeroed value.
        if (get) get(unit, ownIndex, &current);
        *font = FontOfValue(current);
        WriteFontField(font, subField, low);
      }
      *out = {reinterpret_cast<uint32_t>(font), sizeof(LOGFONTA)};
      return;
    case PropertyKind::None: return;
  }
}
}  // namespace

uint64_t ConvertPropertyValue(const PropertyInfo* info, int subField, const PropertyValue* value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(value->value);
  // For bytes and cursors, value holds the address and extra the length.
  int length = static_cast<int>(value->extra);
  switch (KindOf(info)) {
    case PropertyKind::Word:
    case PropertyKind::Choice: return value->value;
    case PropertyKind::TwoWords: return Words(value->value, value->extra);
    // Only exactly 1 reads as true.
    case PropertyKind::Bool: return value->value == 1 ? 1 : 0;
    case PropertyKind::Bytes:
      // No data answers a null address, not an empty byte set.
      if (length == 0 || !bytes) return 0;
      return reinterpret_cast<uint32_t>(AllocByteSet(bytes, length));
    case PropertyKind::Cursor: {
      if (length == 0 || !bytes) return 0;
      std::vector<uint8_t> copy = ConvertedCursorData(bytes, length, CursorIndexOfId);
      return reinterpret_cast<uint32_t>(AllocByteSet(copy.data(), length));
    }
    case PropertyKind::Text: return reinterpret_cast<uint32_t>(AllocText(reinterpret_cast<const char*>(value->value)));
    // Here subField picks which part of the font is answered.
    case PropertyKind::Font: return ReadFontField(FontOfValue(*value), subField);
    case PropertyKind::None: return 0;
  }
  return 0;
}

uint64_t CRuntimeApp::GetUnitProperty(uint32_t windowId, uint32_t unitId, int index, int subField) {
  UnitTarget t = FindTarget(windowId, unitId);
  // Menu items number their properties on their own, from 0 (caption) to 3 (visible), so this test
  // must come before the one for the common range.
  if (IsMenuItemId(t.id)) return ReadMenuItem(t.record, index);
  if (index < kCommonPropertyCount) return ReadCommon(t.record, index);
  uint32_t object = UnitRecordView(t.record).block.Object();
  // Common properties can fall back on the record, but a unit's own properties are held by its
  // object and need a live window.
  if (!LiveWindowOfRecord(t.record))
    ReportRuntimeError(kReadNotLoaded, 0, static_cast<int>(windowId), static_cast<int>(unitId));
  DataTypeInfo* type = GetDataTypeInfo(RecordType(t.record), nullptr);
  PropertyValue value{};
  // The get entry counts the unit's own properties from 0, while PropertyOf below takes the full
  // index with the common ones included. Without a get entry the value stays zeroed.
  if (auto get = reinterpret_cast<UnitGetPropertyFn>(GetUnitEntry(RecordType(t.record), UNIT_GET_PROPERTY)))
    get(reinterpret_cast<void*>(object), index - kCommonPropertyCount, &value);
  return ConvertPropertyValue(PropertyOf(type, index), subField, &value);
}

void CRuntimeApp::SetUnitProperty(uint32_t windowId, uint32_t unitId, int index, int subField, uint32_t low,
                                  uint32_t high) {
  UnitTarget t = FindTarget(windowId, unitId);
  // Menu items and common properties use only the low word; subField and high matter just for the
  // unit's own properties.
  if (IsMenuItemId(t.id)) return WriteMenuItem(t, index, low);
  if (index < kCommonPropertyCount) return WriteCommon(t, windowId, index, low);
  uint32_t object = UnitRecordView(t.record).block.Object();
  if (!LiveWindowOfRecord(t.record))
    ReportRuntimeError(kWriteNotLoaded, 0, static_cast<int>(windowId), static_cast<int>(unitId));
  TypeCode typeCode = RecordType(t.record);
  auto set = reinterpret_cast<UnitSetPropertyFn>(GetUnitEntry(typeCode, UNIT_SET_PROPERTY));
  // A type without a set entry ignores the write without an error.
  if (!set) return;
  auto get = reinterpret_cast<UnitGetPropertyFn>(GetUnitEntry(typeCode, UNIT_GET_PROPERTY));
  int own = index - kCommonPropertyCount;
  PropertyValue value{};
  // scratch and font back the addresses that BuildWriteValue puts into value, so they live until
  // the set call is over.
  std::vector<uint8_t> scratch;
  LOGFONTA font{};
  BuildWriteValue(PropertyOf(GetDataTypeInfo(typeCode, nullptr), index), subField, low, high,
                  reinterpret_cast<void*>(object), get, own, &value, &scratch, &font);
  // An answer of 1 from the set entry means that the unit has to be created again; with any other
  // answer the write is finished.
  if (set(reinterpret_cast<void*>(object), own, &value, nullptr) != 1) return;
  // The window is looked up again from the object, since the set call may have changed it.
  HWND h = LiveWindowOfObject(object);
  if (!h) return;
  int at = t.window->FindUnitByHwnd(h, false);
  // Position 0 is the window itself, which is not re-created here, and a negative position means
  // no unit was found.
  if (at <= 0) return;
  // Messages already waiting are handled before the lock is raised. Those that the re-creation
  // causes are pumped while it is held, so it may be lowered only after the second pump.
  PumpPendingMessages();
  ++m_eventLock;
  RecreateUnit(windowId, t.window, at);
  PumpPendingMessages();
  // The test keeps the count from going below 0 if code run by the pump has already lowered it.
  if (m_eventLock > 0) --m_eventLock;
}

// An object has no window or common properties, so the same index, unshifted, goes to the get
// entry and to the property table.
uint64_t CRuntimeApp::GetObjectProperty(TypeCode typeCode, void* object, int index, int subField) {
  LibraryInfo* library = nullptr;
  DataTypeInfo* type = GetDataTypeInfo(typeCode, &library);
  PropertyValue value{};
  if (auto get = reinterpret_cast<UnitGetPropertyFn>(GetUnitEntry(typeCode, UNIT_GET_PROPERTY)))
    get(object, index, &value);
  return ConvertPropertyValue(PropertyOf(type, index), subField, &value);
}

void CRuntimeApp::SetObjectProperty(TypeCode typeCode, void* object, int index, int subField, uint32_t low,
                                    uint32_t high) {
  auto set = reinterpret_cast<UnitSetPropertyFn>(GetUnitEntry(typeCode, UNIT_SET_PROPERTY));
  // Leaving before BuildWriteValue avoids preparing a value that nothing would take.
  if (!set) return;
  auto get = reinterpret_cast<UnitGetPropertyFn>(GetUnitEntry(typeCode, UNIT_GET_PROPERTY));
  PropertyValue value{};
  std::vector<uint8_t> scratch;
  LOGFONTA font{};
  BuildWriteValue(PropertyOf(GetDataTypeInfo(typeCode, nullptr), index), subField, low, high, object, get, index,
                  &value, &scratch, &font);
  set(object, index, &value, nullptr);  // objects are never re-created
}

// Answers null when the type is unknown or has no interface function; callers must test the result
// before calling it.
void* GetUnitEntry(TypeCode type, int service) {
  DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  return info && info->interfaceFn ? info->interfaceFn(service) : nullptr;
}

// This and the three functions below give the property methods C names and the __cdecl convention.
// In 32-bit code the 64-bit result comes back in EDX:EAX, so a caller that needs one word reads
// EAX alone.
extern "C" uint64_t __cdecl HelperGetProperty(uint32_t windowId, uint32_t unitId, int index, int subField) {
  return theApp.GetUnitProperty(windowId, unitId, index, subField);
}
extern "C" void __cdecl HelperSetProperty(uint32_t windowId, uint32_t unitId, int index, int subField, uint32_t low,
                                          uint32_t high) {
  theApp.SetUnitProperty(windowId, unitId, index, subField, low, high);
}
extern "C" uint64_t __cdecl ReadObjectProperty(TypeCode type, void* object, int index, int subField) {
  return theApp.GetObjectProperty(type, object, index, subField);
}
extern "C" void __cdecl WriteObjectProperty(TypeCode type, void* object, int index, int subField, uint32_t low,
                                            uint32_t high) {
  theApp.SetObjectProperty(type, object, index, subField, low, high);
}
